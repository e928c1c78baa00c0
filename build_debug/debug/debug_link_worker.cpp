#include "build_debug/debug/debug_link_worker.h"

namespace build_debug {

DebugLinkWorker::DebugLinkWorker() : thread_([this] { Serve(); }) {}

DebugLinkWorker::~DebugLinkWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void DebugLinkWorker::SetPost(Post post) {
  std::lock_guard lock(mutex_);
  post_ = std::move(post);
}

void DebugLinkWorker::Run(Job job, Done done) { Queue({std::move(job), std::move(done), false}); }

void DebugLinkWorker::RunAlways(Job job, Done done) {
  Queue({std::move(job), std::move(done), true});
}

void DebugLinkWorker::Queue(Entry entry) {
  {
    std::unique_lock lock(mutex_);
    const bool inline_run = !post_ && queue_.empty() && !busy_;
    if (!inline_run) {
      queue_.push_back(std::move(entry));
      lock.unlock();
      wake_.notify_one();
      return;
    }
    if (halted_ && !entry.always) return;
    if (entry.always) halted_ = false;
  }
  const bool ok = entry.job();
  if (!ok) {
    std::lock_guard lock(mutex_);
    halted_ = true;
  }
  if (entry.done) entry.done(ok);
}

void DebugLinkWorker::Serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopped with nothing left to run
    Entry entry = std::move(queue_.front());
    queue_.pop_front();
    if (halted_ && !entry.always) continue;
    if (entry.always) halted_ = false;
    busy_ = true;
    lock.unlock();
    const bool ok = entry.job();
    lock.lock();
    busy_ = false;
    if (!ok) halted_ = true;
    // Told under the lock: a poster taken away (its window going) is never used after.
    if (post_ && entry.done) post_([done = std::move(entry.done), ok] { done(ok); });
  }
}

}  // namespace build_debug
