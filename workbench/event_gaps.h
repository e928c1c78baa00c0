#pragma once
// The longest stretches the event loop went without turning, measured in a run without a user:
// a timer ticks every few milliseconds while the loop is free, so the distance between two ticks
// is how long a paint, a key or a Cancel would have waited. Each gap of at least the threshold
// is appended to the log as it ends, one line "gap <ms> ms at <ms> ms" (at: since the first
// tick, when the gap ended), and the run's longest as "longest <ms> ms" at the end.

#include <chrono>
#include <string>

namespace workbench {

class EventGapLog {
 public:
  using Clock = std::chrono::steady_clock;

  // An empty file name keeps the figures without writing them.
  EventGapLog(std::string log_file, std::chrono::milliseconds threshold);

  // One turn of the loop. Throws when the log cannot be written: a run measured from outside
  // must not look quieter than it was.
  void Tick(Clock::time_point now);
  // Forgets the longest gap so far: a driver timing one step restarts just before it, and the
  // gap that the step holds the loop up for counts from the tick before it.
  void Restart() { longest_ = {}; }
  // The longest gap since the start or the last Restart.
  Clock::duration Longest() const { return longest_; }
  // Appends "longest <ms> ms".
  void WriteLongest() const;

 private:
  void Append(const std::string& line) const;

  std::string log_file_;
  Clock::duration threshold_;
  Clock::time_point first_{};
  Clock::time_point last_{};
  bool started_ = false;
  Clock::duration longest_{};
};

// The milliseconds of a duration with one decimal, as the log writes them ("412.5").
std::string Milliseconds(EventGapLog::Clock::duration duration);

}  // namespace workbench
