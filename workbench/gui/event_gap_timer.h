#pragma once
// Ticks an EventGapLog from the event loop it runs in: a precise timer of a few milliseconds,
// so a tick comes late exactly by as long as the loop was held up.

#include <QObject>
#include <QTimer>
#include <chrono>

#include "workbench/event_gaps.h"

namespace gui {

class EventGapTimer : public QObject {
 public:
  static constexpr std::chrono::milliseconds kTick{2};

  explicit EventGapTimer(workbench::EventGapLog& log, QObject* parent = nullptr);

 private:
  workbench::EventGapLog& log_;
  QTimer timer_;
};

}  // namespace gui
