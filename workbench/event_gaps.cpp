#include "workbench/event_gaps.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace workbench {

std::string Milliseconds(EventGapLog::Clock::duration duration) {
  const double ms = std::chrono::duration<double, std::milli>(duration).count();
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", ms);
  return text;
}

EventGapLog::EventGapLog(std::string log_file, std::chrono::milliseconds threshold)
    : log_file_(std::move(log_file)), threshold_(threshold) {}

void EventGapLog::Tick(Clock::time_point now) {
  if (!started_) {
    started_ = true;
    first_ = now;
    last_ = now;
    return;
  }
  const Clock::duration gap = now - last_;
  last_ = now;
  if (gap > longest_) longest_ = gap;
  if (gap >= threshold_)
    Append("gap " + Milliseconds(gap) + " ms at " + Milliseconds(now - first_) + " ms");
}

void EventGapLog::WriteLongest() const { Append("longest " + Milliseconds(longest_) + " ms"); }

void EventGapLog::Append(const std::string& line) const {
  if (log_file_.empty()) return;
  std::ofstream log(log_file_, std::ios::app | std::ios::binary);
  log << line << '\n';
  log.flush();
  if (!log) throw std::runtime_error("cannot write the event gap log " + log_file_);
}

}  // namespace workbench
