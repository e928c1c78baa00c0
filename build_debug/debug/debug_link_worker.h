#pragma once
// The debug session's link on a thread of its own, so that the UI thread never waits on the
// key: the UI thread hands it jobs (each a run of link commands: a poll, a read, a packet, the
// session's opening or closing) and is told each job's result through the poster it was given.
//
// Jobs run one at a time in the order they came, so the bytes reach the key, and the
// scrambler steps, in that order. While jobs are queued or running only they use the link.
// After a job that failed the worker is halted: the jobs after it are dropped (their results
// never come) until a job that is to run whatever happened (the session's opening or closing)
// comes. So a failure is told once, and its report on the UI thread reads a link that nothing
// else is using.
//
// Without a poster (a control that has no event loop to be told through) a job runs at once
// on the calling thread and its result is told before Run returns.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace build_debug {

class DebugLinkWorker {
 public:
  // Runs a function later on the UI thread.
  using Post = std::function<void(std::function<void()>)>;
  using Job = std::function<bool()>;
  using Done = std::function<void(bool ok)>;

  DebugLinkWorker();
  // Runs the jobs still queued (a session's closing among them), then ends the thread.
  ~DebugLinkWorker();
  DebugLinkWorker(const DebugLinkWorker&) = delete;
  DebugLinkWorker& operator=(const DebugLinkWorker&) = delete;

  // The poster, or none: results of jobs that end while there is none are dropped.
  void SetPost(Post post);

  // Queues `job`; `done` runs on the UI thread with its result. Dropped while halted.
  void Run(Job job, Done done);
  // The same for a job that runs whatever failed before it; it ends the halt.
  void RunAlways(Job job, Done done);

 private:
  struct Entry {
    Job job;
    Done done;
    bool always = false;
  };
  void Queue(Entry entry);
  void Serve();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Entry> queue_;
  Post post_;
  bool halted_ = false;
  bool stop_ = false;
  bool busy_ = false;  // a job is running on the thread
  std::thread thread_;
};

}  // namespace build_debug
