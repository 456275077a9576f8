// The application context: the UI thread of the process and its queue of work.
//
// The thread that constructs the context is its UI thread. Every window, key
// event and overlay toggle runs there. Other threads hand work to it through
// CallInUIThread; the message loop (RunMainMessageLoop) runs queued functions
// between platform events until QuitFromUIThread is called.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>

#include "orun/host_sync.h"

namespace orun::ui {

class Window;

// Something that runs functions on a thread of its own (the audio system hands
// its device callbacks to one).
class FunctionDispatcher {
 public:
  virtual ~FunctionDispatcher() = default;
  // Queues fn; false when the dispatcher no longer accepts work.
  virtual bool Dispatch(std::function<void()> fn) = 0;
};

class WindowedAppContext : public FunctionDispatcher {
 public:
  WindowedAppContext();
  ~WindowedAppContext() override;
  WindowedAppContext(const WindowedAppContext&) = delete;
  WindowedAppContext& operator=(const WindowedAppContext&) = delete;

  bool IsInUIThread() const { return std::this_thread::get_id() == ui_thread_; }

  // Runs fn on the UI thread: at once when called there, else queued for the
  // message loop. False when the context no longer accepts work (after the
  // final ExecutePendingFunctionsFromUIThread); fn is then dropped.
  bool CallInUIThread(std::function<void()> fn);
  // Always queues fn, also from the UI thread: it runs from the message loop
  // after the current UI work.
  bool CallInUIThreadDeferred(std::function<void()> fn);
  bool Dispatch(std::function<void()> fn) override { return CallInUIThread(std::move(fn)); }

  // Runs every queued function on the UI thread, including those queued while
  // it runs. With is_final the context accepts no work afterwards.
  void ExecutePendingFunctionsFromUIThread(bool is_final = false);

  // Ends the message loop once the current UI work is done. UI thread only;
  // from another thread, queue it with CallInUIThread.
  void QuitFromUIThread(int exit_code = 0);
  bool HasQuitFromUIThread() const { return quit_requested_; }
  int exit_code() const { return exit_code_; }

  // Runs queued functions and platform events until QuitFromUIThread; returns
  // the exit code given to it (0 for a normal quit).
  virtual int RunMainMessageLoop() = 0;

  // Makes the platform window object behind Window::Create; null when the
  // platform cannot make one.
  virtual std::unique_ptr<Window> CreateWindowObject(std::string_view title, uint32_t width,
                                                     uint32_t height) = 0;

 protected:
  // Wakes a message loop that waits for platform events: called from any
  // thread after a function was queued and after a quit request.
  virtual void NotifyUILoopOfPendingFunctions() = 0;
  bool HasPendingFunctions();

 private:
  bool Queue(std::function<void()> fn);

  const std::thread::id ui_thread_;
  HostMutex mutex_;
  std::deque<std::function<void()>> pending_;
  bool accepting_ = true;
  bool quit_requested_ = false;
  int exit_code_ = 0;
};

// A context without any platform window system: windows are state objects that
// never reach a screen, and the loop waits for queued work only. Used where no
// display exists and by tests.
class HeadlessAppContext : public WindowedAppContext {
 public:
  HeadlessAppContext();
  ~HeadlessAppContext() override;
  int RunMainMessageLoop() override;
  std::unique_ptr<Window> CreateWindowObject(std::string_view title, uint32_t width,
                                             uint32_t height) override;

 protected:
  void NotifyUILoopOfPendingFunctions() override;

 private:
  struct Waiter;
  std::unique_ptr<Waiter> waiter_;
};

// The context of the game executable: Win32 windows and messages on Windows;
// SDL2 on Linux, under a display or with SDL's offscreen driver, and headless
// (as HeadlessAppContext) when SDL's video cannot start at all.
class SDLWindowedAppContext final : public WindowedAppContext {
 public:
  SDLWindowedAppContext();
  ~SDLWindowedAppContext() override;

  // Starts the platform's window system. False (logged) when it cannot.
  bool Initialize();
  bool headless() const;

  int RunMainMessageLoop() override;
  std::unique_ptr<Window> CreateWindowObject(std::string_view title, uint32_t width,
                                             uint32_t height) override;

  struct Platform;
  Platform& platform() { return *platform_; }

 protected:
  void NotifyUILoopOfPendingFunctions() override;

 private:
  std::unique_ptr<Platform> platform_;
};

}  // namespace orun::ui
