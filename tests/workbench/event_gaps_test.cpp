#include "workbench/event_gaps.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/services/temp_folder.h"

namespace workbench {
namespace {

using std::chrono::milliseconds;
using Clock = EventGapLog::Clock;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(EventGapLogTest, GapsFromTheThresholdOnAreLoggedAndTheLongestKept) {
  TempFolder folder("gaps");
  const std::string file = folder.Path() + "gaps.log";
  EventGapLog log(file, milliseconds(50));
  const Clock::time_point t0{};
  // Ticks at 0, 5, 55 (a gap of 50: logged), 60, 472.5 (412.5: logged), 477.
  for (auto at : {0.0, 5.0, 55.0, 60.0, 472.5, 477.0})
    log.Tick(t0 + std::chrono::duration_cast<Clock::duration>(
                      std::chrono::duration<double, std::milli>(at)));
  EXPECT_EQ(log.Longest(), milliseconds(412) + std::chrono::microseconds(500));
  log.WriteLongest();
  EXPECT_EQ(Read(file), "gap 50.0 ms at 55.0 ms\ngap 412.5 ms at 472.5 ms\nlongest 412.5 ms\n");

  // A restart forgets the longest; the gap from the tick before it on counts.
  log.Restart();
  EXPECT_EQ(log.Longest(), Clock::duration::zero());
  log.Tick(t0 + milliseconds(497));
  EXPECT_EQ(log.Longest(), milliseconds(20));
}

TEST(EventGapLogTest, ALogThatCannotBeWrittenIsAnError) {
  TempFolder folder("gaps");
  EventGapLog log(folder.Path() + "no such folder/gaps.log", milliseconds(1));
  log.Tick(Clock::time_point{});
  EXPECT_THROW(log.Tick(Clock::time_point{} + milliseconds(2)), std::runtime_error);
  EventGapLog silent("", milliseconds(1));
  silent.Tick(Clock::time_point{});
  silent.Tick(Clock::time_point{} + milliseconds(2));
  EXPECT_EQ(silent.Longest(), milliseconds(2));
}

}  // namespace
}  // namespace workbench
