#include "workbench/gui/event_gap_timer.h"

namespace gui {

EventGapTimer::EventGapTimer(workbench::EventGapLog& log, QObject* parent)
    : QObject(parent), log_(log) {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(kTick);
  connect(&timer_, &QTimer::timeout, this,
          [this] { log_.Tick(workbench::EventGapLog::Clock::now()); });
  timer_.start();
}

}  // namespace gui
