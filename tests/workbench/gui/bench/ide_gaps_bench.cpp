// The real main window, offscreen, timed by how long its event loop is held up (the longest gap
// between two ticks of a 2 ms timer, as QVKEY_GAP_LOG measures the QVKey program) while it does
// what a user does with a large source: Replace All of 1M hits over 1M lines and on one 5 MB
// line, and an assemble with tarn of 512,000 symbols in 1M lines. Each figure is printed; the
// tests check only that the work was done, never how long it took.
//
//   QT_QPA_PLATFORM=offscreen build-bench/tests/workbench/gui/ide_gaps_bench
//
// Built with -DQV_BENCHMARKS=ON; not one of the suite's tests.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "editor_control/gui/scrivlet_widget.h"
#include "platform/message_box.h"
#include "real_tarn_session.h"
#include "resources/widget_names.h"
#include "tests/build_debug/tools/generated_source.h"
#include "workbench/event_gaps.h"
#include "workbench/gui/editor_form.h"
#include "workbench/gui/event_gap_timer.h"
#include "workbench/gui/find_dialogs.h"
#include "workbench/gui/main_find.h"
#include "workbench/gui/waiting_process_runner.h"
#include "workbench/session/session.h"

namespace main_menu = widget_names::MainMenu;

namespace {

using Clock = workbench::EventGapLog::Clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

class IdeGaps : public testing_gui::RealTarnSessionTest {
 protected:
  IdeGaps() : RealTarnSessionTest("ide gaps") {
    // As the program waits for tarn: with the event loop turning.
    StartSession({boxes_, dialogs_, waiting_});
    form_ =
        std::make_unique<gui::TEditorFRM>(*session_, std::vector<std::string>{}, QSize(1024, 768));
    form_->show();
  }

  scrivlet::TScrivlet& Memo() { return form_->CurrentScrivlet()->Memo(); }

  // Turns the event loop for a while: the layout and highlighting that run in slices settle.
  static void Settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  // Posts `step` to the event loop and turns it until the step has returned and the loop has
  // been free for a moment; prints and returns the longest gap and the step's wall time.
  double LongestGap(const char* what, const std::function<void()>& step) {
    // A large file just opened is laid out in slices first.
    Settle(3000);
    workbench::EventGapLog gaps("", std::chrono::milliseconds(50));
    gui::EventGapTimer ticks(gaps);
    Settle(50);
    gaps.Restart();
    bool done = false;
    Clock::duration took{};
    QTimer::singleShot(0, [&] {
      const Clock::time_point start = Clock::now();
      step();
      took = Clock::now() - start;
      done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    Settle(300);
    std::printf("%-50s longest gap %8.1f ms, the command %8.1f ms\n", what, Ms(gaps.Longest()),
                Ms(took));
    std::fflush(stdout);
    return Ms(gaps.Longest());
  }

  void ReplaceAll(const char* what, const std::string& text, const QString& find,
                  const QString& put, int count) {
    form_->OpenSourceFile(Source("replace.src", text));
    form_->ClickMenuItem(main_menu::EditFindReplaceMENUITM);
    gui::TEditReplaceDialog& replace = form_->Find().ReplaceDialog();
    replace.FindEdit->setText(find);
    replace.ReplaceEdit->setText(put);
    const std::size_t boxes = boxes_.Boxes().size();
    boxes_.Answer(platform::kAnswerOk);
    LongestGap(what, [&] { replace.ReplaceAllBTN->click(); });
    ASSERT_EQ(boxes_.Boxes().size(), boxes + 1);
    EXPECT_EQ(boxes_.Boxes().back().text, "Replaced: " + find.toStdString() +
                                              "\rwith: " + put.toStdString() + "\r" +
                                              std::to_string(count) + " times.");
  }

  gui::WaitingProcessRunner waiting_{processes_};
  std::unique_ptr<gui::TEditorFRM> form_;
};

TEST_F(IdeGaps, ReplaceAllOfAMillionHitsOnAMillionLines) {
  std::string text;
  for (int i = 0; i < 1'000'000; ++i) text += "x a\n";
  ReplaceAll("Replace All, 1M hits on 1M lines", text, "x", "xy", 1'000'000);
}

TEST_F(IdeGaps, ReplaceAllOfAMillionHitsOnOneLine) {
  std::string text = "; ";
  for (int i = 0; i < 1'000'000; ++i) text += "x abc";
  ReplaceAll("Replace All, 1M hits on one 5 MB line", text + "\n", "x", "xy", 1'000'000);
}

TEST_F(IdeGaps, AssembleOfHalfAMillionSymbols) {
  form_->OpenSourceFile(
      Source("big.src", build_debug::GeneratedSource(64, "; benchmark source",
                                                     "the loop waits for the flag")));
  LongestGap("Assemble, 512,000 symbols in 1M lines",
             [&] { form_->ClickMenuItem(main_menu::RunAssembleMENUITM); });
  EXPECT_TRUE(session_->AssembleCompile().LastBuildOk());
  EXPECT_GE(session_->Tarn().Symbols().size(), 512'000u);
  // The reading back of the three files alone, on this thread, for comparison.
  build_debug::TarnUnit& tarn = session_->Tarn();
  const Clock::time_point start = Clock::now();
  EXPECT_TRUE(tarn.ReadTarnMap() && tarn.ReadTarnObj() && tarn.ReadTarnSym());
  std::printf("%-50s %8.1f ms\n", "  reading .map, .obj and .sym on one thread",
              Ms(Clock::now() - start));
}

}  // namespace
