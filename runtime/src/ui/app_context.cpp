// The UI thread's queue of work, and the headless context.
#include "orun/ui/app_context.h"

#include "orun/ui/window.h"

namespace orun::ui {

// The constructing thread becomes the UI thread, so create the context on the thread that will run
// the loop.
WindowedAppContext::WindowedAppContext() : ui_thread_(std::this_thread::get_id()) {}

WindowedAppContext::~WindowedAppContext() = default;

bool WindowedAppContext::Queue(std::function<void()> fn) {
  {
    std::lock_guard lock(mutex_);
    if (!accepting_) return false;
    pending_.push_back(std::move(fn));
  }
  // Called after the lock is released, so the woken loop does not run straight into a held mutex.
  NotifyUILoopOfPendingFunctions();
  return true;
}

// On the UI thread fn runs at once, ahead of anything queued. From another thread true only means
// it was accepted, not that it has run.
bool WindowedAppContext::CallInUIThread(std::function<void()> fn) {
  if (!fn) return false;
  if (IsInUIThread()) {
    {
      std::lock_guard lock(mutex_);
      if (!accepting_) return false;
    }
    fn();
    return true;
  }
  return Queue(std::move(fn));
}

bool WindowedAppContext::CallInUIThreadDeferred(std::function<void()> fn) {
  if (!fn) return false;
  return Queue(std::move(fn));
}

bool WindowedAppContext::HasPendingFunctions() {
  std::lock_guard lock(mutex_);
  return !pending_.empty();
}

// Each function runs without the lock, so it may queue more, and those run in this same call.
void WindowedAppContext::ExecutePendingFunctionsFromUIThread(bool is_final) {
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard lock(mutex_);
      if (pending_.empty()) {
        // Closed under the lock that found the queue empty, so no function can slip in between and
        // never run.
        if (is_final) accepting_ = false;
        return;
      }
      fn = std::move(pending_.front());
      pending_.pop_front();
    }
    fn();
  }
}

void WindowedAppContext::QuitFromUIThread(int exit_code) {
  // The first exit code wins; later calls only wake the loop again.
  if (!quit_requested_) exit_code_ = exit_code;
  quit_requested_ = true;
  NotifyUILoopOfPendingFunctions();
}

// ---- Headless ----

struct HeadlessAppContext::Waiter {
  HostMutex mutex;
  HostCondition wake;
  bool notified = false;
};

HeadlessAppContext::HeadlessAppContext() : waiter_(std::make_unique<Waiter>()) {}
HeadlessAppContext::~HeadlessAppContext() = default;

void HeadlessAppContext::NotifyUILoopOfPendingFunctions() {
  {
    std::lock_guard lock(waiter_->mutex);
    waiter_->notified = true;
  }
  waiter_->wake.notify_one();
}

int HeadlessAppContext::RunMainMessageLoop() {
  while (!HasQuitFromUIThread()) {
    ExecutePendingFunctionsFromUIThread();
    if (HasQuitFromUIThread()) break;
    std::unique_lock lock(waiter_->mutex);
    // The flag also covers a notification that came before the wait, which would otherwise be
    // missed.
    waiter_->wake.wait(lock, [&] { return waiter_->notified; });
    waiter_->notified = false;
  }
  return exit_code();
}

std::unique_ptr<Window> HeadlessAppContext::CreateWindowObject(std::string_view title,
                                                               uint32_t width, uint32_t height) {
  return std::make_unique<HeadlessWindow>(*this, title, width, height);
}

}  // namespace orun::ui
