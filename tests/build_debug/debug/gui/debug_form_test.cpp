// The debug window driven offscreen with its own timer, against the simulated key and a chip
// that plays the debug monitor. The tests wait for what the window shows (with a deadline),
// never for a time.

#include "build_debug/debug/gui/debug_form.h"

#include <QApplication>
#include <QKeyEvent>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/services/gui/tab_walk.h"

#include "resources/code_widget_names.h"
#include "tests/build_debug/debug/gui/debug_window_fixture.h"
#include "tests/build_debug/debug/gui/wait_until.h"

namespace debug_frm = widget_names::DebugFRM;

namespace gui {
namespace {

using namespace build_debug;
using keysim::RunScript;

// The main window and the windows around the debugger, as the session reaches them.
class Around : public ListingSurroundings {
 public:
  using ListingSurroundings::ListingSurroundings;
  bool UsesExternalAssembler() const override { return external; }
  void Show(Window window, bool) override { shown.push_back(window); }
  void EnableMainCommands(bool enabled) override { main_commands = enabled; }
  bool DebugOnly() const override { return debug_only; }
  void CloseMainWindow() override { main_closed = true; }
  void ShowIrcWindow() override { irc_shown = true; }

  bool external = false;
  bool debug_only = false;
  bool main_commands = true;
  bool main_closed = false;
  bool irc_shown = false;
  std::vector<Window> shown;
};

// Counts the redraws of the debug state.
class CountingView : public DebugView {
 public:
  bool IsShowing() const override { return true; }
  void RedrawDebugState(bool) override { ++redraws; }
  void RedrawBreakpoint() override {}
  int redraws = 0;
};

// Lines of a program: 0-1 line 10, 2-4 line 11, 5 line 12, then two words a line.
int ProgramLine(int address) {
  constexpr int kLines[] = {10, 10, 11, 11, 11, 12};
  return address < 6 ? kLines[address] : 10 + address / 2;
}

class DebugFormTest : public DebugWindowFixture<DirectLink, Around> {
 protected:
  DebugFormTest() : DebugWindowFixture(ProgramLine) {
    debug_.AddView(view_);
    boxes_.AnswerWithFirstButton();
  }
  // The window goes before the view it redraws.
  ~DebugFormTest() override { form_.reset(); }

  void Script(RunScript script) { chip_->SetRunScript(std::move(script)); }

  bool Idle() const { return Mask() == kIdleMask || Mask() == (kIdleMask | kButtonPoll); }
  int Pc() const { return debug_.Live().PC; }

  // Shows the window, which starts the session, and waits for the first picture.
  void Start() {
    form_->show();
    ASSERT_TRUE(Until([this] { return Idle(); }));
    ASSERT_TRUE(form_->Timer().isActive());
    EXPECT_EQ(Pc(), 2047);  // released at the reset vector
    EXPECT_FALSE(around_.main_commands);
  }

  CountingView view_;
};

// Round the window by Tab: every button the focus lands on shows it.
TEST_F(DebugFormTest, EveryStopShowsWhereTheFocusIs) {
  Start();
  ASSERT_TRUE(testing_gui::InFront(*form_));
  QWidget* first = QApplication::focusWidget();
  ASSERT_NE(first, nullptr);
  QTest::keyClick(first, Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(testing_gui::StopsWithoutAFocusMark(*form_, 20), QStringList());
}

TEST_F(DebugFormTest, StepHopAndJogGoByWordsAndByLines) {
  RunScript script;
  script.steps = {0};  // the program's reset jump
  Script(script);
  Start();
  EXPECT_EQ(Mask(), kIdleMask);  // no breakpoint: no Poll
  EXPECT_EQ(form_->StatusPanel().text(), "Idle");

  Click(debug_frm::StepBTN);
  EXPECT_EQ(Mask(), 0);
  ASSERT_TRUE(Until([this] { return Idle(); }));
  EXPECT_EQ(Pc(), 0);

  // Hop: steps on inside a line of two words, stops at the next line.
  int redraws = view_.redraws;
  Click(debug_frm::HopBTN);
  EXPECT_EQ(Mask(), kButtonStop);  // a line that is never left can be stopped
  ASSERT_TRUE(Until([this] { return Idle(); }));
  EXPECT_EQ(Pc(), 2);
  EXPECT_EQ(view_.redraws, redraws + 1);
  Click(debug_frm::HopBTN);  // a line of three words
  ASSERT_TRUE(Until([this] { return Idle(); }));
  EXPECT_EQ(Pc(), 5);
  EXPECT_EQ(view_.redraws, redraws + 2);

  // Jog: line after line until Stop, which ends it at once, inside a line or not: the PC
  // shown is where the chip stopped.
  Click(debug_frm::JogBTN);
  EXPECT_EQ(Mask(), kButtonStop);
  ASSERT_TRUE(Until([this] { return Pc() >= 10; }));
  EXPECT_EQ(Mask(), kButtonStop);
  Click(debug_frm::StopBTN);
  ASSERT_TRUE(Until([this] { return Idle(); }));
  EXPECT_EQ(Pc(), chip_->Monitor().pc);
  EXPECT_FALSE(form_->Control().Continuous());
}

// A line that jumps to itself, or a wait on a port bit (JNB RA.0,$: SB RA.0 then JMP back to
// it), never lets Hop or Jog leave it: Stop ends either at once, and no step goes to the chip
// once the Stop is handled.
TEST_F(DebugFormTest, StopEndsAHopOrJogThatCannotLeaveItsLine) {
  struct Case {
    const char* line;
    std::vector<std::uint16_t> words;  // from address 1, all on line 11
    const char* button;
  };
  const Case cases[] = {
      {"loop JMP loop", {0xA01}, debug_frm::JogBTN},
      {"loop JMP loop", {0xA01}, debug_frm::HopBTN},
      {"JNB RA.0,$", {0x705, 0xA01}, debug_frm::JogBTN},
      {"JNB RA.0,$", {0x705, 0xA01}, debug_frm::HopBTN},
  };
  const auto steps = [this] {
    int count = 0;
    for (const auto& command : chip_->DebugCommands())
      if (command[0] == 28 && command[16] == 0xEB && command[18] == 0xF7) ++count;
    return count;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " " + c.button);
    // The reset jump (kept by the monitor two words below the reset vector) leads to 0, a NOP
    // on line 10; the line under test follows it.
    std::vector<std::uint16_t> memory(2048, 0x0FFF);
    memory[0] = 0x000;
    image_->AddressLine[0] = 10;
    for (std::size_t i = 0; i < c.words.size(); ++i) {
      memory[1 + i] = c.words[i];
      image_->AddressLine[1 + i] = 11;
    }
    memory[2045] = 0xA00;
    chip_->Load(memory);
    Start();
    for (int pc : {0, 1}) {
      Click(debug_frm::StepBTN);
      ASSERT_TRUE(Until([&] { return Idle() && Pc() == pc; }));
    }
    Click(c.button);
    const int before = steps();
    ASSERT_TRUE(Until([&] { return steps() >= before + 3; }));
    ASSERT_TRUE(form_->Button(debug_frm::StopBTN).isEnabled());
    Click(debug_frm::StopBTN);
    ASSERT_TRUE(Until([this] { return Idle(); }));
    EXPECT_EQ(form_->StatusPanel().text(), "Idle");
    const int stopped = steps();
    const int polls = chip_->Polls();
    ASSERT_TRUE(Until([&] { return chip_->Polls() >= polls + 10; }));
    EXPECT_EQ(steps(), stopped);
    EXPECT_EQ(Mask(), kIdleMask);
    EXPECT_FALSE(form_->Control().Hop());
    form_->hide();
    QApplication::processEvents();
  }
}

TEST_F(DebugFormTest, WalkStepsUntilStop) {
  RunScript script;
  script.steps = {0};
  Script(script);
  Start();
  Click(debug_frm::WalkBTN);
  EXPECT_EQ(Mask(), kButtonStop);
  ASSERT_TRUE(Until([this] { return Pc() >= 4 && Pc() < 2047; }));
  EXPECT_EQ(Mask(), kButtonStop);
  Click(debug_frm::StopBTN);
  EXPECT_EQ(Mask(), 0);
  ASSERT_TRUE(Until([this] { return Idle(); }));
  // Stopped with fresh data: the ticks only poll, no more steps and no more reads (which
  // would take the change marks away).
  const int stopped = Pc();
  const auto reads = chip_->DataReads().size();
  const int polls = chip_->Polls();
  ASSERT_TRUE(Until([&] { return chip_->Polls() >= polls + 6; }));
  EXPECT_EQ(Pc(), stopped);
  EXPECT_EQ(chip_->DataReads().size(), reads);
}

TEST_F(DebugFormTest, RunFreeThenStop) {
  RunScript script;
  script.free_stop = 0x20;
  Script(script);
  Start();
  Click(debug_frm::RunBTN);
  EXPECT_EQ(Mask(), kButtonPoll | kButtonStop);
  ASSERT_TRUE(Until([this] { return form_->StatusPanel().text() == "Running"; }));
  std::size_t commands = chip_->DebugCommands().size();
  Click(debug_frm::StopBTN);
  EXPECT_EQ(Mask(), 0);
  ASSERT_TRUE(Until([this] { return Idle(); }));
  EXPECT_EQ(Pc(), 0x20);
  auto sent = chip_->DebugCommands();
  ASSERT_GT(sent.size(), commands);
  EXPECT_EQ(sent[commands], (std::vector<std::uint8_t>{1, 0}));  // the stop command
}

TEST_F(DebugFormTest, RunStopsAtTheBreakpointAndPollGoesOnFromIt) {
  RunScript script;
  script.polls_to_break = 4;
  Script(script);
  Start();
  debug_.ToggleBreakpoint(0x40);
  EXPECT_EQ(Mask(), kIdleMask | kButtonPoll);

  Click(debug_frm::RunBTN);
  EXPECT_EQ(Mask(), 0);
  ASSERT_TRUE(Until([this] { return Idle(); }));
  EXPECT_EQ(Pc(), 0x40);
  // Idle at the breakpoint: nothing more went to the chip.
  std::size_t packets = chip_->DebugCommands().size();
  const int polls = chip_->Polls();
  ASSERT_TRUE(Until([&] { return chip_->Polls() >= polls + 6; }));
  EXPECT_EQ(chip_->DebugCommands().size(), packets);
  EXPECT_EQ(chip_->DebugCommands().back()[16], 0xE9);  // the run to the breakpoint

  // Poll: every stop at the breakpoint is shown and the run goes on, until Stop.
  int redraws = view_.redraws;
  Click(debug_frm::PollBTN);
  EXPECT_EQ(Mask(), kButtonStop);
  ASSERT_TRUE(Until([&] { return view_.redraws >= redraws + 2; }));
  Click(debug_frm::StopBTN);
  ASSERT_TRUE(Until([this] { return Idle(); }));
  EXPECT_EQ(Pc(), 0x40);
  EXPECT_EQ(Mask(), kIdleMask | kButtonPoll);
}

TEST_F(DebugFormTest, ResetStartsTheChipAgainAtItsResetVector) {
  RunScript script;
  script.steps = {0};
  Script(script);
  Start();
  Click(debug_frm::StepBTN);
  ASSERT_TRUE(Until([this] { return Idle() && Pc() == 0; }));
  int releases = chip_->Releases();
  Click(debug_frm::ResetBTN);
  ASSERT_TRUE(Until([this] { return Idle() && Pc() == 2047; }));
  EXPECT_EQ(chip_->Releases(), releases + 1);
  auto packet = chip_->DebugCommands().back();
  EXPECT_EQ(packet[16], 0xEF);  // the action, low byte then high byte
  EXPECT_EQ(packet[18], 0xEF);
  EXPECT_EQ(packet[4], 0x07);  // PC (N - 1) and 0xF77
  EXPECT_EQ(packet[6], 0x77);
}

TEST_F(DebugFormTest, AKeyUnpluggedDuringWalkEndsTheSession) {
  Start();
  Click(debug_frm::WalkBTN);
  ASSERT_TRUE(Until([this] { return Pc() < 2047; }));
  keys_.back()->HangUp();
  ASSERT_TRUE(Until([this] { return !form_->isVisible(); }));
  ASSERT_FALSE(boxes_.Boxes().empty());
  EXPECT_EQ(boxes_.Boxes()[0].caption, kLinkCaption);
  EXPECT_FALSE(form_->Timer().isActive());
  EXPECT_FALSE(link_.IsLinkOpen());    // closed although the clock-off could not go out
  EXPECT_TRUE(around_.main_commands);  // the Run menu is back
  EXPECT_EQ(notes_.notified, std::vector<int>{-kKeyDebugHidden});
  EXPECT_TRUE(form_->Control().EndedByLostKey());
}

// A key that is gone when the session starts: the session ends at once, after the link's box,
// instead of leaving a window with every button off.
TEST_F(DebugFormTest, AKeyGoneAtTheSessionsStartEndsIt) {
  keys_.back()->HangUp();
  form_->show();
  ASSERT_TRUE(Until([this] { return !form_->isVisible(); }));
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].caption, kLinkCaption);
  EXPECT_FALSE(form_->Timer().isActive());
  EXPECT_TRUE(around_.main_commands);
  EXPECT_EQ(notes_.notified, std::vector<int>{-kKeyDebugHidden});
  EXPECT_TRUE(form_->Control().EndedByLostKey());
}

TEST_F(DebugFormTest, QuitEndsTheSessionAndADebugOnlyRunClosesTheMainWindow) {
  around_.debug_only = true;
  Start();
  keys_.back()->HangUp();  // the clock-off at the end fails
  Click(debug_frm::QuitBTN);
  ASSERT_TRUE(Until([this] { return !form_->isVisible(); }));
  EXPECT_FALSE(link_.IsLinkOpen());
  EXPECT_TRUE(around_.main_closed);
  EXPECT_TRUE(boxes_.Boxes().empty());
  EXPECT_FALSE(form_->Control().EndedByLostKey());  // a Quit, whatever the clock-off did
}

TEST_F(DebugFormTest, TheSpeedRunsFromMaxToMinAndStopsAtTheEnds) {
  const char* labels[] = {"Max", "10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "Min"};
  const int intervals[] = {40, 54, 72, 96, 129, 173, 232, 310, 416, 557, 746, 1000};
  EXPECT_EQ(form_->SpeedLabel().text(), "Max");
  EXPECT_EQ(form_->Timer().interval(), 40);
  for (int k = 1; k < 12; ++k) {
    form_->Button(debug_frm::WalkSlowerBTN).click();
    EXPECT_EQ(form_->SpeedLabel().text(), labels[k]);
    EXPECT_EQ(form_->Timer().interval(), intervals[k]);
  }
  form_->Button(debug_frm::WalkSlowerBTN).click();
  EXPECT_EQ(form_->SpeedLabel().text(), "Min");
  EXPECT_EQ(form_->Timer().interval(), 1000);
  // The numeric pad's plus is the faster button.
  for (int k = 10; k >= 0; --k) {
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, "+");
    QApplication::sendEvent(form_.get(), &plus);
    EXPECT_EQ(form_->SpeedLabel().text(), labels[k]);
  }
  form_->Button(debug_frm::WalkFasterBTN).click();
  EXPECT_EQ(form_->SpeedLabel().text(), "Max");
  QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::KeypadModifier, "-");
  QApplication::sendEvent(form_.get(), &minus);
  EXPECT_EQ(form_->SpeedLabel().text(), "10");
}

TEST_F(DebugFormTest, TheSessionShowsItsWindowsByTheAssembler) {
  image_->WatchCount = 1;
  Start();
  EXPECT_TRUE(form_->Button(debug_frm::HopBTN).isVisible());
  EXPECT_TRUE(form_->Button(debug_frm::WatchBTN).isEnabled());
  EXPECT_EQ(around_.shown, (std::vector<DebugSurroundings::Window>{DebugSurroundings::kRegisters,
                                                                   DebugSurroundings::kCode,
                                                                   DebugSurroundings::kWatch}));
  if (const char* folder = std::getenv("QV_SCREENSHOT_DIR")) {
    QApplication::processEvents();
    form_->grab().save(QString(folder) + "/debug_form.png");
  }
  form_->hide();
  QApplication::processEvents();

  around_.external = true;
  around_.shown.clear();
  image_->WatchCount = 0;
  form_->show();
  ASSERT_TRUE(Until([this] { return Idle(); }));
  EXPECT_FALSE(form_->Button(debug_frm::HopBTN).isVisible());
  EXPECT_FALSE(form_->Button(debug_frm::JogBTN).isVisible());
  EXPECT_FALSE(form_->Button(debug_frm::WatchBTN).isEnabled());
  EXPECT_EQ(around_.shown, std::vector<DebugSurroundings::Window>{DebugSurroundings::kRegisters});
}

TEST_F(DebugFormTest, ProgrammedForDebugWithCalibrationShowsTheIrcWindowFirst) {
  key_.SetIrcCalMode(1);
  form_->DebugProgrammed();
  EXPECT_TRUE(around_.irc_shown);
  ASSERT_TRUE(Until([this] { return Idle(); }));
}

}  // namespace
}  // namespace gui
