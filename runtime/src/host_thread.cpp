// Detached host threads on the POSIX threads layer that both builds' threads
// run on (the Windows build's std::thread sits on it too, so per-thread keys
// and thread_local storage end the same way for these threads as for those).
#include "orun/host_thread.h"

#include <pthread.h>

#include <memory>

namespace orun {

namespace {

using Body = std::function<void()>;

// The thread's routine: owns the body from here on. noexcept, so that an
// exception out of the body ends the process rather than unwinding into the
// threads layer.
void* RunBody(void* held) noexcept {
  const std::unique_ptr<Body> body(static_cast<Body*>(held));
  (*body)();
  return nullptr;
}

// The attributes of a detached thread with the layer's default stack, the
// same stack a std::thread gets.
class DetachedAttributes {
 public:
  DetachedAttributes() {
    error_ = pthread_attr_init(&attr_);
    if (error_ != 0) return;
    initialised_ = true;
    error_ = pthread_attr_setdetachstate(&attr_, PTHREAD_CREATE_DETACHED);
  }
  ~DetachedAttributes() {
    if (initialised_) pthread_attr_destroy(&attr_);
  }
  DetachedAttributes(const DetachedAttributes&) = delete;
  DetachedAttributes& operator=(const DetachedAttributes&) = delete;

  int error() const { return error_; }
  const pthread_attr_t* get() const { return &attr_; }

 private:
  pthread_attr_t attr_;
  bool initialised_ = false;
  int error_ = 0;
};

}  // namespace

std::error_code StartDetachedThread(std::function<void()> body) {
  if (!body) return std::make_error_code(std::errc::invalid_argument);
  const DetachedAttributes attributes;
  if (attributes.error() != 0) return {attributes.error(), std::generic_category()};
  auto held = std::make_unique<Body>(std::move(body));
  pthread_t thread;
  const int error = pthread_create(&thread, attributes.get(), &RunBody, held.get());
  if (error != 0) return {error, std::generic_category()};
  held.release();  // the thread's now
  return {};
}

}  // namespace orun
