// Guest fibers: switching keeps each fiber's registers, r1 and guest stack;
// the end of a start routine and the refused calls.
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>

#include "guest.h"
#include "guest_test.h"
#include "orun/kernel/fiber.h"
#include "orun/kernel/kernel_state.h"
#include "orun/runtime.h"

namespace {

using namespace orun;

constexpr uint32_t kThreadEntry = 0x82500000;
constexpr uint32_t kFiberA = 0x82500100;
constexpr uint32_t kFiberB = 0x82500200;
constexpr uint32_t kLong = 10000;

class KernelFiberTest : public velra::test::GuestTest {
 protected:
  // Runs body as the entry of a new guest thread of the kernel, so that the
  // fiber calls work on this kernel, and waits for the thread to end.
  void RunOnGuestThread(std::function<void(PPCContext&, uint8_t*)> body) {
    fake(kThreadEntry, std::move(body));
    const uint32_t thread = kernel.CreateThread(0, kThreadEntry, 0, 0);
    ASSERT_NE(thread, 0u);
    ASSERT_EQ(kernel.WaitForSingleObject(thread, kLong), kStatusSuccess);
  }

  KernelState kernel{memory};
};

// Every side of the ping-pong loads its own values before a switch and expects
// them back after it: volatile and non-volatile ones alike.
void SetRegisters(PPCContext& ctx, uint32_t seed) {
  ctx.r12 = seed + 12;
  ctx.r14 = seed + 14;
  ctx.r31 = uint64_t(seed) << 32 | 31;
  ctx.f14 = seed * 0.5;
  ctx.f31 = -double(seed);
  ctx.v[127].u32[0] = seed;
  ctx.cr3.eq = seed & 1;
  ctx.lr = seed + 0x100;
}

void ExpectRegisters(const PPCContext& ctx, uint32_t seed, char who) {
  EXPECT_EQ(ctx.r12, seed + 12) << who;
  EXPECT_EQ(ctx.r14, seed + 14) << who;
  EXPECT_EQ(ctx.r31, uint64_t(seed) << 32 | 31) << who;
  EXPECT_EQ(ctx.f14, seed * 0.5) << who;
  EXPECT_EQ(ctx.f31, -double(seed)) << who;
  EXPECT_EQ(ctx.v[127].u32[0], seed) << who;
  EXPECT_EQ(ctx.cr3.eq, seed & 1) << who;
  EXPECT_EQ(ctx.lr, seed + 0x100) << who;
}

TEST_F(KernelFiberTest, FibersPingPongKeepingTheirOwnStacksAndRegisters) {
  constexpr int kRounds = 4;
  std::string trace;
  uint32_t main_fiber = 0, fiber_a = 0, fiber_b = 0, thread_block = 0;

  // A fiber loops forever: it marks its entry, fills its registers and a word
  // of its own stack, switches to next and checks all of it on return.
  auto make_fiber = [&](char name, uint32_t parameter, const uint32_t& next) {
    return [&, name, parameter](PPCContext& ctx, uint8_t* base) {
      EXPECT_EQ(ctx.r3, parameter);
      EXPECT_EQ(ctx.r13, thread_block) << "a new fiber keeps the thread's r13";
      XFiber* self = KernelState::CurrentFiber();
      const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
      EXPECT_GT(r1, self->stack_base()) << name;
      EXPECT_LT(r1, self->stack_top()) << name;
      EXPECT_EQ(guest::load_u32(base, r1), 0u) << "back chain ends at a new fiber's r1";
      for (uint32_t round = 0;; ++round) {
        trace += name;
        const uint32_t seed = uint32_t(name) << 24 | round;
        SetRegisters(ctx, seed);
        guest::store_u32(base, r1 - 16, seed);
        ctx.r3 = next;
        oruncrt_SwitchToFiber(ctx, base);
        EXPECT_EQ(ctx.r1, r1) << name;
        ExpectRegisters(ctx, seed, name);
        EXPECT_EQ(guest::load_u32(base, r1 - 16), seed) << name;
      }
    };
  };
  fake(kFiberA, make_fiber('A', 0xA0A0, fiber_b));
  fake(kFiberB, make_fiber('B', 0xB0B0, main_fiber));

  RunOnGuestThread([&](PPCContext& ctx, uint8_t* base) {
    thread_block = static_cast<uint32_t>(ctx.r13);
    ctx.r3 = 0x1234;
    oruncrt_ConvertThreadToFiber(ctx, base);
    main_fiber = static_cast<uint32_t>(ctx.r3);
    ASSERT_NE(main_fiber, 0u);
    ctx.r3 = 0x8000;
    ctx.r4 = kFiberA;
    ctx.r5 = 0xA0A0;
    oruncrt_CreateFiber(ctx, base);
    fiber_a = static_cast<uint32_t>(ctx.r3);
    ctx.r3 = 0;
    ctx.r4 = kFiberB;
    ctx.r5 = 0xB0B0;
    oruncrt_CreateFiber(ctx, base);
    fiber_b = static_cast<uint32_t>(ctx.r3);
    ASSERT_NE(fiber_a, 0u);
    ASSERT_NE(fiber_b, 0u);
    EXPECT_EQ(kernel.LookupObject<XFiber>(fiber_a)->stack_size(), 0x8000u);
    EXPECT_EQ(kernel.LookupObject<XFiber>(fiber_b)->stack_size(), XFiber::kDefaultStackSize);

    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    for (uint32_t round = 0; round < kRounds; ++round) {
      const uint32_t seed = uint32_t('M') << 24 | round;
      SetRegisters(ctx, seed);
      guest::store_u32(base, r1 - 16, seed);
      ctx.r3 = fiber_a;
      oruncrt_SwitchToFiber(ctx, base);
      trace += 'M';
      EXPECT_EQ(ctx.r1, r1);
      ExpectRegisters(ctx, seed, 'M');
      EXPECT_EQ(guest::load_u32(base, r1 - 16), seed);
    }
    EXPECT_EQ(kernel.LookupObject<XFiber>(fiber_a)->state(), XFiber::State::kSuspended);
    ctx.r3 = fiber_a;
    oruncrt_DeleteFiber(ctx, base);
    ctx.r3 = fiber_b;
    oruncrt_DeleteFiber(ctx, base);
  });

  EXPECT_EQ(trace, "ABMABMABMABM");
  EXPECT_FALSE(kernel.LookupObject(fiber_a));
  EXPECT_FALSE(kernel.LookupObject(fiber_b));
  EXPECT_FALSE(kernel.LookupObject(main_fiber)) << "the thread's fiber ends with the thread";
  EXPECT_EQ(kernel.virtual_heap().free_bytes(), kVirtualWindowEnd - kVirtualWindowBegin)
      << "thread and fiber stacks are all returned";
}

TEST_F(KernelFiberTest, ReturningStartRoutineEndsTheFiberAndRefusedCallsChangeNothing) {
  bool ran = false;
  fake(kFiberA, [&](PPCContext& ctx, uint8_t*) {
    ran = true;
    ctx.r14 = 0xBAD;  // the main fiber must not see this
  });

  RunOnGuestThread([&](PPCContext& ctx, uint8_t* base) {
    const uint32_t main_fiber = kernel.ConvertThreadToFiber(ctx, 0);
    ASSERT_NE(main_fiber, 0u);
    const uint32_t fiber = kernel.CreateFiber(0, kFiberA, 0);
    ASSERT_NE(fiber, 0u);
    ctx.r14 = 0x14;
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);

    EXPECT_EQ(kernel.SwitchToFiber(ctx, main_fiber), kStatusSuccess) << "switch to self";
    EXPECT_EQ(kernel.SwitchToFiber(ctx, fiber), kStatusSuccess);
    EXPECT_TRUE(ran);
    EXPECT_EQ(ctx.r14, 0x14u);
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_TRUE(logged("kernel", "returned"));
    EXPECT_EQ(kernel.LookupObject<XFiber>(fiber)->state(), XFiber::State::kFinished);

    // Refusals: logged, nothing switched, the context untouched.
    EXPECT_EQ(kernel.SwitchToFiber(ctx, fiber), kStatusUnsuccessful);
    EXPECT_TRUE(logged("kernel", "has ended"));
    EXPECT_EQ(kernel.SwitchToFiber(ctx, 0xF8FFFFF0), kStatusInvalidHandle);
    EXPECT_EQ(kernel.DeleteFiber(main_fiber), kStatusUnsuccessful) << "the running fiber";
    EXPECT_EQ(kernel.ConvertThreadToFiber(ctx, 0), 0u) << "already a fiber";
    EXPECT_EQ(kernel.CreateFiber(0x7FFFFFFF, kFiberA, 0), 0u) << "no room for the stack";
    EXPECT_EQ(ctx.r14, 0x14u);
    EXPECT_EQ(ctx.r1, r1);

    EXPECT_EQ(kernel.DeleteFiber(fiber), kStatusSuccess);
    EXPECT_EQ(kernel.SwitchToFiber(ctx, fiber), kStatusInvalidHandle);
    EXPECT_EQ(kernel.DeleteFiber(fiber), kStatusInvalidHandle);
    EXPECT_EQ(kernel.WaitForSingleObject(main_fiber, 0), kStatusObjectTypeMismatch);
  });

  // This host thread is no fiber: it can make fibers but not switch.
  const uint32_t fiber = kernel.CreateFiber(0, kFiberA, 0);
  ASSERT_NE(fiber, 0u);
  EXPECT_EQ(kernel.SwitchToFiber(ctx, fiber), kStatusUnsuccessful);
  EXPECT_TRUE(logged("kernel", "not a fiber"));
  EXPECT_EQ(kernel.CloseHandle(fiber), kStatusSuccess) << "closing a fiber handle deletes it";
  EXPECT_EQ(kernel.virtual_heap().free_bytes(), kVirtualWindowEnd - kVirtualWindowBegin);
}

// A switch that hands over an exception: the target throws it from the switch
// it is suspended in, so its own frames unwind, and it goes on from its
// handler; the raising switch returns as any switch does. A fiber that has not
// started has no such switch (refused); the running fiber throws at once.
TEST_F(KernelFiberTest, ARaisingSwitchThrowsWhereTheTargetIsSuspended) {
  struct Stop {
    int code;
  };
  struct Unwound {
    std::string& trace;
    ~Unwound() { trace += 'u'; }
  };
  std::string trace;
  uint32_t main_fiber = 0;
  fake(kFiberA, [&](PPCContext& ctx, uint8_t* base) {
    try {
      const Unwound frame{trace};
      for (;;) {
        trace += 'A';
        ctx.r3 = main_fiber;
        oruncrt_SwitchToFiber(ctx, base);
      }
    } catch (const Stop& stop) {
      trace += std::to_string(stop.code);
    }
    ctx.r3 = main_fiber;
    oruncrt_SwitchToFiber(ctx, base);
  });
  bool b_ran = false;
  fake(kFiberB, [&](PPCContext&, uint8_t*) { b_ran = true; });

  RunOnGuestThread([&](PPCContext& ctx, uint8_t*) {
    main_fiber = kernel.ConvertThreadToFiber(ctx, 0);
    const uint32_t fiber_a = kernel.CreateFiber(0, kFiberA, 0);
    const uint32_t fiber_b = kernel.CreateFiber(0, kFiberB, 0);
    ASSERT_NE(main_fiber, 0u);
    ASSERT_NE(fiber_a, 0u);
    ASSERT_NE(fiber_b, 0u);
    EXPECT_EQ(kernel.SwitchToFiber(ctx, fiber_a), kStatusSuccess);
    EXPECT_EQ(kernel.SwitchToFiber(ctx, fiber_a), kStatusSuccess);
    ctx.r14 = 0x14;
    EXPECT_EQ(kernel.SwitchToFiber(ctx, fiber_a, std::make_exception_ptr(Stop{7})), kStatusSuccess);
    trace += 'M';
    EXPECT_EQ(ctx.r14, 0x14u);

    EXPECT_EQ(kernel.SwitchToFiber(ctx, fiber_b, std::make_exception_ptr(Stop{8})),
              kStatusUnsuccessful);
    EXPECT_TRUE(logged("kernel", "has not started"));
    EXPECT_FALSE(b_ran);
    EXPECT_EQ(kernel.LookupObject<XFiber>(fiber_b)->state(), XFiber::State::kNew);
    try {
      kernel.SwitchToFiber(ctx, main_fiber, std::make_exception_ptr(Stop{9}));
      ADD_FAILURE() << "a raise into the running fiber returned";
    } catch (const Stop& stop) {
      trace += std::to_string(stop.code);
    }
    EXPECT_EQ(kernel.DeleteFiber(fiber_a), kStatusSuccess);
    EXPECT_EQ(kernel.DeleteFiber(fiber_b), kStatusSuccess);
  });

  EXPECT_EQ(trace, "AAu7M9");
}

}  // namespace
