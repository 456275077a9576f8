// Fixture of the main-loop tests: the game's function table, a kernel of the
// test's own for threads, events and fibers, and a trace of the calls of
// routines that are not translated yet (together with marks the test adds).
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/main_loop/main_loop.h"
#include "core/unbuilt/unbuilt_routine.h"
#include "game_test.h"
#include "orun/kernel/fiber.h"
#include "orun/kernel/kernel_state.h"
#include "orun/runtime.h"
#include "platform/d3d/d3d.h"

namespace velra::test {

class MainLoopTest : public GameTest {
 protected:
  static constexpr uint32_t kThreadEntry = 0x82A79000;
  static constexpr uint32_t kLong = 10000;  // every wait of a test ends within this (ms)

  void SetUp() override {
    GameTest::SetUp();
    velra::platform::d3d::CallLog().clear();
    velra::game::set_unbuilt_observer([this](uint32_t address, PPCContext& ctx, uint8_t* b) {
      mark(fmt::format("{:08X}", address));
      if (answer) answer(address, ctx, b);
    });
  }
  void TearDown() override {
    velra::game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  // Runs body as the entry of a guest thread of the test kernel and waits for it.
  void RunOnGuestThread(std::function<void(PPCContext&, uint8_t*)> body) {
    fake(kThreadEntry, std::move(body));
    const uint32_t thread = kernel.CreateThread(0, kThreadEntry, 0, 0);
    ASSERT_NE(thread, 0u);
    ASSERT_EQ(kernel.WaitForSingleObject(thread, kLong), orun::kStatusSuccess);
  }

  void mark(std::string text) {
    std::lock_guard lock(trace_mutex);
    trace.push_back(std::move(text));
  }
  std::vector<std::string> marks() {
    std::lock_guard lock(trace_mutex);
    return trace;
  }
  // Position of the n-th occurrence of text in the trace, -1 when missing.
  int position(const std::string& text, int n = 0) {
    const auto t = marks();
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] == text && n-- == 0) return static_cast<int>(i);
    }
    return -1;
  }
  int count(const std::string& text) {
    int c = 0;
    for (const auto& t : marks()) c += t == text;
    return c;
  }
  std::vector<std::string> d3d_calls() {
    std::vector<std::string> names;
    for (const auto& r : velra::platform::d3d::CallLog().records()) names.push_back(r.name);
    return names;
  }

  // Makes the calling thread the scheduler's fiber, as the set-up does.
  void make_scheduler_fiber(PPCContext& c, uint8_t* b) {
    velra::game::kCurrentTask(b) = -1;
    c.r3 = 0;
    oruncrt_ConvertThreadToFiber(c, b);
    velra::game::kSchedulerFiber(b) = static_cast<uint32_t>(c.r3);
  }

  // What a running task does to wait n frames.
  static void wait_frames(PPCContext& c, uint8_t* b, int32_t n) {
    auto& t = velra::game::task(b, static_cast<uint32_t>(velra::game::kCurrentTask(b).get()));
    t.wait = n;
    t.flags = t.flags.get() & ~velra::game::kTaskFresh;
    c.r3 = velra::game::kSchedulerFiber(b);
    sub_82783210(c, b);
  }

  static void create_task(PPCContext& c, uint8_t* b, uint32_t id, uint32_t entry) {
    c.r3 = id;
    c.r4 = entry;
    sub_8258CD58(c, b);
  }

  // Optional answer to unbuilt routines (results they would give).
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;

  std::mutex trace_mutex;
  std::vector<std::string> trace;
  orun::KernelState kernel{memory};
};

}  // namespace velra::test
