// The UI thread's queue and the message loop; windows and their listeners.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "orun/ui/app_context.h"
#include "orun/ui/window.h"

namespace {

using orun::ui::HeadlessAppContext;

// The test's thread creates the context and runs its loop, so it is the UI thread. Only queued
// calls write order and all_on_ui, all on that one thread, so neither needs a lock.
TEST(UiAppContextTest, WorkFromOtherThreadsRunsOnTheUIThreadInOrder) {
  HeadlessAppContext context;
  std::vector<int> order;
  const auto ui_thread = std::this_thread::get_id();
  bool all_on_ui = true;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) {
      // i is captured by value because the call may run after the worker's loop has moved on.
      context.CallInUIThread([&, i] {
        all_on_ui = all_on_ui && std::this_thread::get_id() == ui_thread;
        order.push_back(i);
      });
    }
    // Queued behind the three pushes, so the loop has run 0, 1 and 2 before it returns 7.
    context.CallInUIThread([&] { context.QuitFromUIThread(7); });
  });
  const int code = context.RunMainMessageLoop();
  // The loop can end while the worker is still returning from its last call; the join keeps the
  // context and the captured locals alive until it is done.
  worker.join();
  EXPECT_EQ(code, 7);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(all_on_ui);
}

TEST(UiAppContextTest, CallInUIThreadRunsAtOnceThereDeferredWaitsForTheLoop) {
  HeadlessAppContext context;
  std::vector<std::string> order;
  // On the UI thread the function runs inside the call itself, so "immediate" lands before "after
  // calls".
  context.CallInUIThread([&] { order.push_back("immediate"); });
  context.CallInUIThreadDeferred([&] {
    order.push_back("deferred");
    // Queued while the pending functions are already running, yet the same
    // ExecutePendingFunctionsFromUIThread call runs it too.
    context.CallInUIThreadDeferred([&] { order.push_back("queued by deferred"); });
  });
  order.push_back("after calls");
  context.ExecutePendingFunctionsFromUIThread(true);
  EXPECT_EQ(order, (std::vector<std::string>{"immediate", "after calls", "deferred",
                                             "queued by deferred"}));
  // After the final run nothing is accepted any more.
  EXPECT_FALSE(context.CallInUIThread([&] { order.push_back("late"); }));
  EXPECT_FALSE(context.CallInUIThreadDeferred([&] { order.push_back("late"); }));
  EXPECT_EQ(order.size(), 4u);
}

// Several recorders write to one log, so the order between listeners can be checked. The log is
// not owned and must outlive them.
struct Recorder : orun::ui::WindowListener, orun::ui::WindowInputListener {
  std::vector<std::string>* log;
  std::string name;
  bool allow_close = true;
  bool handle_keys = false;
  Recorder(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
  void OnOpened(orun::ui::UIEvent&) override { log->push_back(name + " opened"); }
  bool OnCloseRequested(orun::ui::UIEvent&) override {
    log->push_back(name + " close?");
    return allow_close;
  }
  void OnClosing(orun::ui::UIEvent&) override { log->push_back(name + " closing"); }
  void OnClosed(orun::ui::UIEvent&) override { log->push_back(name + " closed"); }
  void OnKeyDown(orun::ui::KeyEvent& e) override {
    log->push_back(name + " key");
    // The value set here decides whether listeners with a lower z-order still get the key.
    e.handled = handle_keys;
  }
};

TEST(UiWindowTest, ListenersHearEventsAndMayRefuseClosing) {
  HeadlessAppContext context;
  auto window = orun::ui::Window::Create(context, "t", 640, 360);
  ASSERT_NE(window, nullptr);
  std::vector<std::string> log;
  Recorder a(&log, "a"), b(&log, "b");
  window->AddListener(&a);
  window->AddListener(&b);
  window->AddListener(&a);  // once only
  ASSERT_TRUE(window->Open());
  EXPECT_EQ(window->GetClientPixelWidth(), 640u);

  // One refusal is enough: a agrees, b does not, so the first request adds only the two "close?"
  // entries and no closing events.
  b.allow_close = false;
  window->RequestClose();
  EXPECT_TRUE(window->is_open());
  b.allow_close = true;
  window->RequestClose();
  EXPECT_FALSE(window->is_open());
  EXPECT_EQ(log, (std::vector<std::string>{"a opened", "b opened", "a close?", "b close?",
                                           "a close?", "b close?", "a closing", "b closing",
                                           "a closed", "b closed"}));
}

TEST(UiWindowTest, InputGoesHighestZOrderFirstUntilHandled) {
  HeadlessAppContext context;
  auto window = orun::ui::Window::Create(context, "t", 1, 1);
  std::vector<std::string> log;
  Recorder low(&log, "low"), high(&log, "high"), mid(&log, "mid");
  // Added as 0, 64, 10, so the expected high, mid, low matches neither the order of adding nor its
  // reverse.
  window->AddInputListener(&low, 0);
  window->AddInputListener(&high, 64);
  window->AddInputListener(&mid, 10);
  orun::ui::KeyEvent e(window.get(), orun::ui::VirtualKey::kA);
  window->NotifyKeyDown(e);
  EXPECT_EQ(log, (std::vector<std::string>{"high key", "mid key", "low key"}));

  log.clear();
  mid.handle_keys = true;
  // The handled flag lives in the event, so this press needs a new one. mid sets it, and low is
  // not called.
  orun::ui::KeyEvent stopped(window.get(), orun::ui::VirtualKey::kA);
  window->NotifyKeyDown(stopped);
  EXPECT_EQ(log, (std::vector<std::string>{"high key", "mid key"}));

  window->RemoveInputListener(&high);
  EXPECT_EQ(window->input_listener_count(), 2u);
}

}  // namespace
