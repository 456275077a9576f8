// Runs the test's code as a script task of the guest main thread: the
// test's thread becomes a fiber and the scheduler word names a fiber that,
// each time the task waits a frame, runs the test's frame callback and
// switches back. Waits that yield until the manager has done its work can
// so be driven frame by frame. The thread is turned back at destruction.
// A wait that outlasts the frame limit fails the test, and the task's fiber
// leaves it by throwing TaskWaitAbandoned from its yield: the test ends
// there and the tests after it still run.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <utility>

#include "guest.h"
#include "orun/kernel/fiber.h"
#include "orun/kernel/kernel_state.h"

namespace velra::test {

// Thrown out of a task wait that did not end within the frame limit.
struct TaskWaitAbandoned {};

class TaskFrames {
 public:
  using Install = std::function<void(uint32_t, std::function<void(PPCContext&, uint8_t*)>)>;
  static constexpr uint32_t kSchedulerWord = 0x834A3254;
  static constexpr uint32_t kSchedulerEntry = 0x82A79100;  // test code address of its routine
  // A wait that is still not satisfied after this many frames never ends.
  static constexpr int kFrameLimit = 10000;

  // install: the fixture's fake(); frame: one frame of the rest of the game.
  TaskFrames(PPCContext& ctx, uint8_t* base, const Install& install, std::function<void()> frame)
      : ctx_(ctx), base_(base), frame_(std::move(frame)) {
    ctx.r3 = 0;
    oruncrt_ConvertThreadToFiber(ctx, base);
    task_fiber_ = guest::r32(ctx.r3);
    install(kSchedulerEntry, [this](PPCContext& c, uint8_t* b) {
      for (;;) {
        if (++frames > kFrameLimit) {
          ADD_FAILURE() << "a task wait did not end within " << kFrameLimit << " frames";
          // The task resumes by throwing; this fiber is never resumed and
          // goes at destruction.
          const orun::Status refused = orun::CurrentKernelState().SwitchToFiber(
              c, task_fiber_, std::make_exception_ptr(TaskWaitAbandoned{}));
          // Only a refused switch comes back: nothing can end the wait then.
          ADD_FAILURE() << "the task could not be resumed to leave its wait: status " << refused;
          std::fflush(stdout);
          std::abort();
        }
        frame_();
        c.r3 = task_fiber_;
        oruncrt_SwitchToFiber(c, b);
      }
    });
    ctx.r3 = 0x10000;
    ctx.r4 = kSchedulerEntry;
    ctx.r5 = 0;
    oruncrt_CreateFiber(ctx, base);
    scheduler_fiber_ = guest::r32(ctx.r3);
    saved_word_ = guest::load_u32(base, kSchedulerWord);
    guest::store_u32(base, kSchedulerWord, scheduler_fiber_);
  }
  ~TaskFrames() {
    guest::store_u32(base_, kSchedulerWord, saved_word_);
    orun::CurrentKernelState().DeleteFiber(scheduler_fiber_);
    orun::CurrentKernelState().ConvertFiberToThread();
  }
  TaskFrames(const TaskFrames&) = delete;
  TaskFrames& operator=(const TaskFrames&) = delete;

  int frames = 0;  // frames the task has waited

 private:
  PPCContext& ctx_;
  uint8_t* base_;
  std::function<void()> frame_;
  uint32_t task_fiber_ = 0, scheduler_fiber_ = 0, saved_word_ = 0;
};

}  // namespace velra::test
