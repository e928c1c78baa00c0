// How long the UI thread is kept from its event loop during a debug session: the debug window
// with its own timer against the simulated key, a heartbeat timer of 1 ms beside it, and the
// longest interval between two heartbeats while the session starts and while Step is clicked
// ten times. Figures, not a test: it prints them and asserts nothing about time.

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "resources/code_widget_names.h"
#include "tests/build_debug/debug/gui/debug_window_fixture.h"
#include "tests/build_debug/debug/gui/wait_until.h"

namespace debug_frm = widget_names::DebugFRM;

namespace gui {
namespace {

using namespace build_debug;
using Clock = std::chrono::steady_clock;

// The longest time between two firings of a 1 ms timer since the last Take().
class Heartbeat {
 public:
  Heartbeat() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const auto now = Clock::now();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
    last_ = Clock::now();
    timer_.start();
  }
  double TakeMs() {
    const double ms = std::chrono::duration<double, std::milli>(longest_).count();
    longest_ = {};
    return ms;
  }

 private:
  QTimer timer_;
  Clock::time_point last_;
  Clock::duration longest_{};
};

class DebugStepGaps : public DebugWindowFixture<> {
 protected:
  DebugStepGaps() : DebugWindowFixture([](int a) { return 10 + a; }) {
    std::vector<std::uint16_t> memory(2048, 0x0FFF);
    memory[2045] = 0xA00;  // the program's reset jump, where the monitor keeps it
    for (int a = 0; a < 0x80; ++a) memory[static_cast<std::size_t>(a)] = 0x000;
    chip_->Load(memory);
  }

  bool Idle() const { return Mask() == kIdleMask; }
};

TEST_F(DebugStepGaps, LongestEventLoopGaps) {
  Heartbeat heartbeat;
  // Each round on a key of another seed (the scrambled bytes, and so the key's timing, differ);
  // the last two answer each reply 15 ms late, as a key behind a USB adapter may.
  for (int round = 0; round < 8; ++round) {
    keysim::KeyConfig config;
    config.seed_low = static_cast<std::uint8_t>(0x3C + 37 * round);
    config.seed_high = static_cast<std::uint8_t>(0xA7 + 91 * round);
    if (round >= 6) config.reply_delay = std::chrono::milliseconds(15);
    chip_->Install(StartKey(config));
    heartbeat.TakeMs();
    QTimer::singleShot(0, form_.get(), [this] { form_->show(); });
    ASSERT_TRUE(Until([this] { return form_->isVisible() && Idle(); }));
    const double start = heartbeat.TakeMs();
    std::vector<double> steps;
    for (int i = 0; i < 10; ++i) {
      QTimer::singleShot(0, form_.get(), [this] { form_->Button(debug_frm::StepBTN).click(); });
      const std::size_t sent = chip_->DebugCommands().size();
      ASSERT_TRUE(Until([&] { return chip_->DebugCommands().size() > sent && Idle(); }));
      steps.push_back(heartbeat.TakeMs());
    }
    const int over = static_cast<int>(
        std::count_if(steps.begin(), steps.end(), [](double ms) { return ms > 50; }));
    std::printf("round %d (reply delay %d ms): start %.1f ms; longest gap per step:", round,
                static_cast<int>(config.reply_delay.count()), start);
    for (double ms : steps) std::printf(" %.1f", ms);
    std::printf(" ms; steps with a gap over 50 ms: %d of 10\n", over);
    QTimer::singleShot(0, form_.get(), [this] { form_->hide(); });
    ASSERT_TRUE(Until([this] { return !form_->isVisible() && !link_.IsLinkOpen(); }));
  }
}

}  // namespace
}  // namespace gui
