// The background thread of the durable devices: one queue of work, run in
// order on one thread started with the first piece of work. The thread lives
// as long as the process; work still queued at the process's end is lost
// with it, as a write the system had not put on the disk would be.
#include <deque>
#include <mutex>
#include <thread>

#include "orun/host_sync.h"
#include "orun/host_thread.h"
#include "orun/vfs.h"

namespace orun::vfs {

namespace {

struct Queue {
  HostMutex mutex;
  HostCondition changed;
  std::deque<std::function<void()>> work;
  uint64_t queued = 0;    // pieces of work ever queued
  uint64_t finished = 0;  // of them, run to their end
  bool started = false;
  std::thread::id thread;
};

// Never destroyed: the thread may still wait on it while the process ends.
Queue& queue() {
  static Queue* const q = new Queue;
  return *q;
}

void run(Queue& q) {
  std::unique_lock lock(q.mutex);
  q.thread = std::this_thread::get_id();
  for (;;) {
    q.changed.wait(lock, [&] { return !q.work.empty(); });
    std::function<void()> work = std::move(q.work.front());
    q.work.pop_front();
    lock.unlock();
    work();
    work = nullptr;  // what it held goes before its end is told
    lock.lock();
    ++q.finished;
    q.changed.notify_all();
  }
}

}  // namespace

void RunInBackground(std::function<void()> work) {
  if (!work) return;
  Queue& q = queue();
  {
    std::lock_guard lock(q.mutex);
    if (!q.started) {
      q.started = !StartDetachedThread([&q] { run(q); });
    }
    if (q.started) {
      q.work.push_back(std::move(work));
      ++q.queued;
      q.changed.notify_all();
      return;
    }
  }
  work();
}

void WaitForBackground() {
  Queue& q = queue();
  std::unique_lock lock(q.mutex);
  if (!q.started || std::this_thread::get_id() == q.thread) return;
  const uint64_t target = q.queued;
  q.changed.wait(lock, [&] { return q.finished >= target; });
}

}  // namespace orun::vfs
