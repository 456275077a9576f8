// Fixture of the main-loop tests: the game's function table, a kernel of the
// test's own for threads, events and fibers, and a trace of the calls of
// routines that are not translated yet (together with marks the test adds).
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/main_loop/main_loop.h"
#include "ppc/unbuilt_routine.h"
#include "game_test.h"
#include "orun/host_sync.h"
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

  // Adds an entry to the trace, noting how many Direct3D calls came before it.
  void mark(std::string text) {
    std::lock_guard lock(trace_mutex);
    trace.push_back(std::move(text));
    trace_d3d.push_back(velra::platform::d3d::CallLog().size());
  }
  void clear_trace() {
    std::lock_guard lock(trace_mutex);
    trace.clear();
    trace_d3d.clear();
    velra::platform::d3d::CallLog().clear();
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
  // The trace with the Direct3D calls merged in where they happened, each as
  // "D3D:<name>".
  std::vector<std::string> sequence() {
    std::lock_guard lock(trace_mutex);
    const auto records = velra::platform::d3d::CallLog().records();
    std::vector<std::string> out;
    size_t next_d3d = 0;
    auto flush_d3d = [&](size_t upto) {
      for (; next_d3d < upto && next_d3d < records.size(); ++next_d3d) {
        out.push_back("D3D:" + records[next_d3d].name);
      }
    };
    for (size_t i = 0; i < trace.size(); ++i) {
      flush_d3d(trace_d3d[i]);
      out.push_back(trace[i]);
    }
    flush_d3d(records.size());
    return out;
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

  orun::HostMutex trace_mutex;
  std::vector<std::string> trace;
  std::vector<size_t> trace_d3d;  // Direct3D calls made before each trace entry
  orun::KernelState kernel{memory};
};

// MainLoopTest with worker threads of the test: each marks its name once per
// frame until the test releases it; the fixture waits for them to end before
// it drops their functions.
class WorkerLoopTest : public MainLoopTest {
 protected:
  std::function<void(PPCContext&, uint8_t*)> worker(std::string name) {
    return [this, name](PPCContext& c, uint8_t* b) {
      const uint32_t params = static_cast<uint32_t>(c.r3);
      ++alive;
      mark(name + " entered");
      for (;;) {
        velra::game::worker_wait_for_frame(c, b, params);
        if (stop) {
          c.r3 = guest::at<velra::game::WorkerParams>(b, params).done_event;
          sub_82782C60(c, b);
          --alive;
          return;
        }
        mark(name);
      }
    };
  }
  // The events of the worker synchronisation block, as the initialisation makes them.
  void create_events(uint8_t* b) {
    auto& w = velra::game::worker_sync(b);
    for (uint32_t i = 0; i < 5; ++i) {
      w.start[i] = w.chain_end[i] = kernel.CreateEventHandle(false, false);
      w.gate[i] = kernel.CreateEventHandle(true, true);
    }
    w.closed_gates = 3;
  }
  void start_worker(PPCContext& c, uint8_t* b, uint32_t entry, uint32_t params, uint32_t mask,
                    uint32_t index) {
    c.r3 = velra::game::kWorkerSync;
    c.r4 = entry;
    c.r5 = params;
    c.r6 = mask;
    c.r7 = index;
    sub_8258C9E0(c, b);
  }
  // Lets every worker see the stop flag and end.
  void release_workers(uint8_t* b) {
    stop = true;
    auto& w = velra::game::worker_sync(b);
    for (uint32_t i = 0; i < 5; ++i) kernel.SetEvent(w.gate[i]);
    for (uint32_t i = 0; i < 5; ++i) kernel.SetEvent(w.start[i]);
  }
  void TearDown() override {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLong);
    while (alive > 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(alive, 0) << "workers did not end";
    // The last worker may still be on its way out of its test function.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    MainLoopTest::TearDown();
  }
  std::atomic<bool> stop{false};
  std::atomic<int> alive{0};
};

}  // namespace velra::test
