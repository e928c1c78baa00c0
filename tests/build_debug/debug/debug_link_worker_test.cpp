// The session's link worker: jobs in the order they came, results told through the poster, the
// halt after a failure that drops what follows until a job that runs whatever happened, and the
// jobs still queued when it goes.

#include "build_debug/debug/debug_link_worker.h"

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace build_debug {
namespace {

// The UI thread's queue: what the worker posts waits here until the test runs it.
class Told {
 public:
  DebugLinkWorker::Post Post() {
    return [this](std::function<void()> told) {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(told));
    };
  }
  // Runs what has been posted until `count` results were told (or five seconds passed).
  void Await(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (told_ < count && std::chrono::steady_clock::now() < deadline) {
      std::function<void()> next;
      {
        std::lock_guard lock(mutex_);
        if (!queue_.empty()) {
          next = std::move(queue_.front());
          queue_.pop_front();
        }
      }
      if (next) {
        next();
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  }
  std::size_t Posted() {
    std::lock_guard lock(mutex_);
    return queue_.size();
  }
  DebugLinkWorker::Done Note(const std::string& name) {
    return [this, name](bool ok) {
      results += name + (ok ? "+" : "-");
      ++told_;
    };
  }
  std::string results;  // the UI thread's

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
  std::size_t told_ = 0;
};

TEST(DebugLinkWorker, RunsJobsInOrderAndDropsThoseAfterAFailureUntilOneThatAlwaysRuns) {
  Told told;
  std::string ran;  // the worker's, read once its results are told
  DebugLinkWorker worker;
  worker.SetPost(told.Post());
  auto job = [&ran](const std::string& name, bool ok) {
    return [&ran, name, ok] {
      ran += name;
      return ok;
    };
  };
  worker.Run(job("a", true), told.Note("a"));
  worker.Run(job("b", false), told.Note("b"));
  worker.Run(job("c", true), told.Note("c"));        // dropped: b failed
  worker.RunAlways(job("d", true), told.Note("d"));  // a closing: runs, ends the halt
  worker.Run(job("e", true), told.Note("e"));
  told.Await(4);
  EXPECT_EQ(told.results, "a+b-d+e+");
  EXPECT_EQ(ran, "abde");
}

TEST(DebugLinkWorker, WithoutAPosterAJobRunsAtOnceOnTheCallingThread) {
  DebugLinkWorker worker;
  const auto caller = std::this_thread::get_id();
  std::string results;
  worker.Run([&] { return std::this_thread::get_id() == caller; },
             [&](bool ok) { results += ok ? "here+" : "elsewhere"; });
  worker.Run([] { return false; }, [&](bool ok) { results += ok ? "+" : "-"; });
  worker.Run([] { return true; }, [&](bool) { results += "dropped"; });
  worker.RunAlways([] { return true; }, [&](bool ok) { results += ok ? "always+" : "-"; });
  EXPECT_EQ(results, "here+-always+");
}

TEST(DebugLinkWorker, JobsStillQueuedRunWhenItGoesAndTheirResultsAreDropped) {
  Told told;
  bool closed = false;
  {
    DebugLinkWorker worker;
    worker.SetPost(told.Post());
    worker.Run(
        [] {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          return true;
        },
        told.Note("slow"));
    worker.RunAlways([&closed] { return closed = true; }, told.Note("close"));
    worker.SetPost({});  // the window goes first
  }
  EXPECT_TRUE(closed);
  EXPECT_EQ(told.Posted(), 0u);
}

}  // namespace
}  // namespace build_debug
