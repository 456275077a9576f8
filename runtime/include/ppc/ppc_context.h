// Register file of one guest thread, as every translated function sees it.
//
// The layout is fixed: hooks and the runtime read fields at fixed offsets (the
// indirect-call target word at +332 above all), so every offset that matters is
// pinned below. The record is trivially copyable: some hooks run a body on a copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// One 128-bit vector register. Element 0 of the guest's big-endian view sits in
// the highest host lane, so u32[3] is guest word 0 and u8[15] guest byte 0.
struct alignas(16) PPCVRegister {
  union {
    uint8_t u8[16];
    uint16_t u16[8];
    uint32_t u32[4];
    uint64_t u64[2];
    float f32[4];
  };
};
static_assert(sizeof(PPCVRegister) == 16);

// One condition-register field: four flag bytes.
struct PPCCRRegister {
  uint8_t lt;
  uint8_t gt;
  uint8_t eq;
  uint8_t so;

  template <typename T>
  void compare(T left, T right, uint8_t summary_overflow) {
    lt = left < right;
    gt = left > right;
    eq = left == right;
    so = summary_overflow;
  }
  void compare_double(double left, double right) {
    const bool unordered = left != left || right != right;
    lt = !unordered && left < right;
    gt = !unordered && left > right;
    eq = !unordered && left == right;
    so = unordered;
  }
};
static_assert(sizeof(PPCCRRegister) == 4);

// Fixed-point exception register: summary overflow, overflow and carry bytes.
struct PPCXERRegister {
  uint8_t so;
  uint8_t ov;
  uint8_t ca;
  uint8_t pad;
};
static_assert(sizeof(PPCXERRegister) == 4);

// Float control word image of the host: 0x8000 flush-to-zero, 0x0040
// denormals-are-zero (the layout of the x86 MXCSR bits the game relies on).
struct PPCFPSCRRegister {
  uint32_t csr;
  static constexpr uint32_t kFlushToZero = 0x8000;
  static constexpr uint32_t kDenormalsAreZero = 0x0040;
};
static_assert(sizeof(PPCFPSCRRegister) == 4);

struct alignas(16) PPCContext {
  uint64_t r3;
  uint64_t r0;
  uint64_t r1;
  uint64_t r2;
  uint64_t r4, r5, r6, r7, r8, r9, r10, r11, r12, r13, r14, r15, r16, r17, r18, r19, r20, r21, r22,
      r23, r24, r25, r26, r27, r28, r29, r30, r31;
  uint64_t lr;
  uint64_t ctr;
  PPCXERRegister xer;
  uint32_t reserved_pad;
  uint64_t reserve;  // reservation of a load-and-reserve / store-conditional pair
  uint32_t msr;
  PPCCRRegister cr0, cr1, cr2, cr3, cr4, cr5, cr6, cr7;
  PPCFPSCRRegister fpscr;
  uint32_t spare;
  uint32_t indirect_target;  // guest address of the indirect call being resolved
  double f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19,
      f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31;
  PPCVRegister v[128];

  // General register n (0..31) in architectural numbering.
  uint64_t& gpr(int n) {
    switch (n) {
      case 0: return r0;
      case 1: return r1;
      case 2: return r2;
      case 3: return r3;
      default: return (&r4)[n - 4];
    }
  }
  double& fpr(int n) { return (&f0)[n]; }
};

static_assert(std::is_trivially_copyable_v<PPCContext>);
static_assert(offsetof(PPCContext, r3) == 0);
static_assert(offsetof(PPCContext, r0) == 8);
static_assert(offsetof(PPCContext, r1) == 16);
static_assert(offsetof(PPCContext, r2) == 24);
static_assert(offsetof(PPCContext, r4) == 32);
static_assert(offsetof(PPCContext, r31) == 248);
static_assert(offsetof(PPCContext, lr) == 256);
static_assert(offsetof(PPCContext, ctr) == 264);
static_assert(offsetof(PPCContext, xer) == 272);
static_assert(offsetof(PPCContext, reserve) == 280);
static_assert(offsetof(PPCContext, msr) == 288);
static_assert(offsetof(PPCContext, cr0) == 292);
static_assert(offsetof(PPCContext, cr7) == 320);
static_assert(offsetof(PPCContext, fpscr) == 324);
static_assert(offsetof(PPCContext, spare) == 328);
static_assert(offsetof(PPCContext, indirect_target) == 332);
static_assert(offsetof(PPCContext, f0) == 336);
static_assert(offsetof(PPCContext, f31) == 336 + 31 * 8);
static_assert(offsetof(PPCContext, v) == 592);
static_assert(sizeof(PPCContext) == 592 + 128 * 16);

// Signature of every translated guest function.
using PPCFunc = void(PPCContext& ctx, uint8_t* base);

#define PPC_FUNC(name) void name(PPCContext& ctx, uint8_t* base)
#define PPC_FUNC_IMPL(name) void name(PPCContext& ctx, uint8_t* base)
#define PPC_EXTERN_FUNC(name) extern void name(PPCContext& ctx, uint8_t* base)
