// The UI thread never waits on the key during a debug session: every opening, read and write
// of the port that the session makes, from its start to its end, happens on another thread.
// The port is the real one on a pseudo-terminal to the simulated key; the opener in between
// only notes the thread of each call.

#include <QApplication>
#include <QThread>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/code_widget_names.h"
#include "tests/build_debug/debug/gui/debug_window_fixture.h"
#include "tests/build_debug/debug/gui/wait_until.h"

namespace debug_frm = widget_names::DebugFRM;

namespace gui {
namespace {

using namespace build_debug;

// Calls of the port by thread.
struct PortCalls {
  std::atomic<int> on_ui{0};
  std::atomic<int> elsewhere{0};
  void Note() { (QThread::currentThread() == qApp->thread() ? on_ui : elsewhere)++; }
};

class NotingPort : public platform::SerialPort {
 public:
  NotingPort(std::unique_ptr<platform::SerialPort> port, PortCalls& calls)
      : port_(std::move(port)), calls_(calls) {}
  bool Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout,
            std::size_t& count) override {
    calls_.Note();
    return port_->Read(buffer, timeout, count);
  }
  bool Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout,
             std::size_t& count) override {
    calls_.Note();
    return port_->Write(bytes, timeout, count);
  }
  const std::string& DevicePath() const override { return port_->DevicePath(); }
  int Descriptor() const override { return port_->Descriptor(); }

 private:
  std::unique_ptr<platform::SerialPort> port_;
  PortCalls& calls_;
};

class NotingOpener : public platform::SerialPortOpener {
 public:
  NotingOpener(platform::SerialPortOpener& opener, PortCalls& calls)
      : opener_(opener), calls_(calls) {}
  platform::SerialOpenResult Open(std::string_view port_name, int baud) override {
    return Noted(opener_.Open(port_name, baud));
  }
  platform::SerialPortTarget LookUp(std::string_view port_name) override {
    return opener_.LookUp(port_name);
  }
  platform::SerialOpenResult OpenTarget(const platform::SerialPortTarget& target,
                                        int baud) override {
    return Noted(opener_.OpenTarget(target, baud));
  }

 private:
  platform::SerialOpenResult Noted(platform::SerialOpenResult opened) {
    calls_.Note();
    if (opened.port) opened.port = std::make_unique<NotingPort>(std::move(opened.port), calls_);
    return opened;
  }
  platform::SerialPortOpener& opener_;
  PortCalls& calls_;
};

// The session's link, over an opener that notes the thread of each call.
class NotingLink : public KeyFixture {
 protected:
  KeyLink& SessionLink() { return session_link_; }

  PortCalls calls_;
  NotingOpener noting_{opener_, calls_};
  KeyLink session_link_{noting_, messages_};
};

class DebugSessionThreadTest : public DebugWindowFixture<NotingLink> {
 protected:
  DebugSessionThreadTest() : DebugWindowFixture([](int a) { return 10 + a / 2; }) {
    std::vector<std::uint16_t> memory(2048, 0x0000);
    memory[2045] = 0xA00;  // the program's reset jump, where the monitor keeps it
    chip_->Load(memory);
  }

  bool Idle() const { return Mask() == kIdleMask || Mask() == (kIdleMask | kButtonPoll); }
  std::size_t Sent() const { return chip_->DebugCommands().size(); }
  // Clicks and waits for the chip's stop to be shown.
  void Through(const char* name) {
    const std::size_t sent = Sent();
    Click(name);
    ASSERT_TRUE(Until([&] { return Sent() > sent && Idle(); })) << name;
  }
};

TEST_F(DebugSessionThreadTest, NoPortCallOfASessionIsMadeOnTheUiThread) {
  form_->show();
  ASSERT_TRUE(Until([this] { return Idle() && form_->Timer().isActive(); }));
  Through(debug_frm::StepBTN);
  Through(debug_frm::StepBTN);
  EXPECT_EQ(debug_.Live().PC, 1);
  // Walk and a free run, each stopped; the free run's stop is its own command.
  for (const char* button : {debug_frm::WalkBTN, debug_frm::RunBTN}) {
    const std::size_t sent = Sent();
    Click(button);
    ASSERT_TRUE(Until([&] { return Sent() > sent + 1 || chip_->Running(); })) << button;
    Click(debug_frm::StopBTN);
    ASSERT_TRUE(Until([this] { return Idle(); })) << button;
  }
  // The register and code windows' changes: a register written by its own command, the PC
  // set, each read back.
  std::ignore = debug_.WriteRegister(0x09, 0x5A);
  debug_.UpdateDebugData();
  ASSERT_TRUE(Until([this] { return debug_.FreshData() && debug_.Live().Registers[9] == 0x5A; }));
  debug_.SetProgramCounter(4);
  ASSERT_TRUE(Until([this] { return debug_.FreshData() && debug_.Live().PC == 4; }));
  Through(debug_frm::ResetBTN);
  Click(debug_frm::QuitBTN);
  ASSERT_TRUE(Until([this] { return !form_->isVisible(); }));
  EXPECT_FALSE(session_link_.IsLinkOpen());
  // The clock-off has no reply: the key takes it in its own time.
  EXPECT_TRUE(Until([this] { return !chip_->ClockRunning(); }));
  EXPECT_TRUE(boxes_.Boxes().empty());

  EXPECT_EQ(calls_.on_ui.load(), 0);
  EXPECT_GT(calls_.elsewhere.load(), 20);
}

}  // namespace
}  // namespace gui
