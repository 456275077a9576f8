// The compiler's register save and restore routines. A framed routine copies
// the link register to r12 and calls the save entry of the lowest register it
// uses; its exit branches to the matching restore entry, which reloads the
// registers and the link register and returns to the framed routine's caller.
//
// Each family is one engine; every entry point is one line of the tables at
// the end, entry = family start + 4 x (first register - 14).
//   general: rK as a doubleword at r1 - 8 x (33 - K) (r31 at r1 - 16), the
//            return address word at r1 - 8;
//   float:   fK as a double at r12 - 8 x (32 - K) (f31 at r12 - 8);
//   vector:  vK at (r12 & ~15) - 16 x (128 - K); r11 is left at -16.
#include "crt.h"

namespace {

void save_gprs(PPCContext& ctx, uint8_t* base, int first) {
  const uint32_t sp = guest::r32(ctx.r1);
  for (int k = first; k <= 31; ++k) guest::store_u64(base, sp - 8 * (33 - k), ctx.gpr(k));
  guest::store_u32(base, sp - 8, guest::r32(ctx.r12));
}

void restore_gprs(PPCContext& ctx, uint8_t* base, int first) {
  const uint32_t sp = guest::r32(ctx.r1);
  for (int k = first; k <= 31; ++k) ctx.gpr(k) = guest::load_u64(base, sp - 8 * (33 - k));
  ctx.r12 = guest::load_u32(base, sp - 8);
  ctx.lr = ctx.r12;
}

void save_fprs(PPCContext& ctx, uint8_t* base, int first) {
  const uint32_t top = guest::r32(ctx.r12);
  for (int k = first; k <= 31; ++k) {
    guest::store_u64(base, top - 8 * (32 - k), std::bit_cast<uint64_t>(ctx.fpr(k)));
  }
}

void restore_fprs(PPCContext& ctx, uint8_t* base, int first) {
  const uint32_t top = guest::r32(ctx.r12);
  for (int k = first; k <= 31; ++k) {
    ctx.fpr(k) = std::bit_cast<double>(guest::load_u64(base, top - 8 * (32 - k)));
  }
}

uint32_t vector_slot(const PPCContext& ctx, int k) {
  return (guest::r32(ctx.r12) & ~15u) - 16u * static_cast<uint32_t>(128 - k);
}

// Vector registers move as 16 big-endian bytes (guest::store_v128 / load_v128).
void save_vrs(PPCContext& ctx, uint8_t* base, int first) {
  for (int k = first; k <= 127; ++k) guest::store_v128(base, vector_slot(ctx, k), ctx.v[k]);
  ctx.r11 = static_cast<uint64_t>(-16);
}

void restore_vrs(PPCContext& ctx, uint8_t* base, int first) {
  for (int k = first; k <= 127; ++k) ctx.v[k] = guest::load_v128(base, vector_slot(ctx, k));
  ctx.r11 = static_cast<uint64_t>(-16);
}

}  // namespace

// Entry points: one line each.

// general save: r14 .. r31 / f14 .. f31
PPC_FUNC_IMPL(__imp__sub_829EFDB0) { save_gprs(ctx, base, 14); }
PPC_FUNC_IMPL(__imp__sub_829EFDB4) { save_gprs(ctx, base, 15); }
PPC_FUNC_IMPL(__imp__sub_829EFDB8) { save_gprs(ctx, base, 16); }
PPC_FUNC_IMPL(__imp__sub_829EFDBC) { save_gprs(ctx, base, 17); }
PPC_FUNC_IMPL(__imp__sub_829EFDC0) { save_gprs(ctx, base, 18); }
PPC_FUNC_IMPL(__imp__sub_829EFDC4) { save_gprs(ctx, base, 19); }
PPC_FUNC_IMPL(__imp__sub_829EFDC8) { save_gprs(ctx, base, 20); }
PPC_FUNC_IMPL(__imp__sub_829EFDCC) { save_gprs(ctx, base, 21); }
PPC_FUNC_IMPL(__imp__sub_829EFDD0) { save_gprs(ctx, base, 22); }
PPC_FUNC_IMPL(__imp__sub_829EFDD4) { save_gprs(ctx, base, 23); }
PPC_FUNC_IMPL(__imp__sub_829EFDD8) { save_gprs(ctx, base, 24); }
PPC_FUNC_IMPL(__imp__sub_829EFDDC) { save_gprs(ctx, base, 25); }
PPC_FUNC_IMPL(__imp__sub_829EFDE0) { save_gprs(ctx, base, 26); }
PPC_FUNC_IMPL(__imp__sub_829EFDE4) { save_gprs(ctx, base, 27); }
PPC_FUNC_IMPL(__imp__sub_829EFDE8) { save_gprs(ctx, base, 28); }
PPC_FUNC_IMPL(__imp__sub_829EFDEC) { save_gprs(ctx, base, 29); }
PPC_FUNC_IMPL(__imp__sub_829EFDF0) { save_gprs(ctx, base, 30); }
PPC_FUNC_IMPL(__imp__sub_829EFDF4) { save_gprs(ctx, base, 31); }

// general restore: r14 .. r31 / f14 .. f31
PPC_FUNC_IMPL(__imp__sub_829EFE00) { restore_gprs(ctx, base, 14); }
PPC_FUNC_IMPL(__imp__sub_829EFE04) { restore_gprs(ctx, base, 15); }
PPC_FUNC_IMPL(__imp__sub_829EFE08) { restore_gprs(ctx, base, 16); }
PPC_FUNC_IMPL(__imp__sub_829EFE0C) { restore_gprs(ctx, base, 17); }
PPC_FUNC_IMPL(__imp__sub_829EFE10) { restore_gprs(ctx, base, 18); }
PPC_FUNC_IMPL(__imp__sub_829EFE14) { restore_gprs(ctx, base, 19); }
PPC_FUNC_IMPL(__imp__sub_829EFE18) { restore_gprs(ctx, base, 20); }
PPC_FUNC_IMPL(__imp__sub_829EFE1C) { restore_gprs(ctx, base, 21); }
PPC_FUNC_IMPL(__imp__sub_829EFE20) { restore_gprs(ctx, base, 22); }
PPC_FUNC_IMPL(__imp__sub_829EFE24) { restore_gprs(ctx, base, 23); }
PPC_FUNC_IMPL(__imp__sub_829EFE28) { restore_gprs(ctx, base, 24); }
PPC_FUNC_IMPL(__imp__sub_829EFE2C) { restore_gprs(ctx, base, 25); }
PPC_FUNC_IMPL(__imp__sub_829EFE30) { restore_gprs(ctx, base, 26); }
PPC_FUNC_IMPL(__imp__sub_829EFE34) { restore_gprs(ctx, base, 27); }
PPC_FUNC_IMPL(__imp__sub_829EFE38) { restore_gprs(ctx, base, 28); }
PPC_FUNC_IMPL(__imp__sub_829EFE3C) { restore_gprs(ctx, base, 29); }
PPC_FUNC_IMPL(__imp__sub_829EFE40) { restore_gprs(ctx, base, 30); }
PPC_FUNC_IMPL(__imp__sub_829EFE44) { restore_gprs(ctx, base, 31); }

// float save: r14 .. r31 / f14 .. f31
PPC_FUNC_IMPL(__imp__sub_829F0DD0) { save_fprs(ctx, base, 14); }
PPC_FUNC_IMPL(__imp__sub_829F0DD4) { save_fprs(ctx, base, 15); }
PPC_FUNC_IMPL(__imp__sub_829F0DD8) { save_fprs(ctx, base, 16); }
PPC_FUNC_IMPL(__imp__sub_829F0DDC) { save_fprs(ctx, base, 17); }
PPC_FUNC_IMPL(__imp__sub_829F0DE0) { save_fprs(ctx, base, 18); }
PPC_FUNC_IMPL(__imp__sub_829F0DE4) { save_fprs(ctx, base, 19); }
PPC_FUNC_IMPL(__imp__sub_829F0DE8) { save_fprs(ctx, base, 20); }
PPC_FUNC_IMPL(__imp__sub_829F0DEC) { save_fprs(ctx, base, 21); }
PPC_FUNC_IMPL(__imp__sub_829F0DF0) { save_fprs(ctx, base, 22); }
PPC_FUNC_IMPL(__imp__sub_829F0DF4) { save_fprs(ctx, base, 23); }
PPC_FUNC_IMPL(__imp__sub_829F0DF8) { save_fprs(ctx, base, 24); }
PPC_FUNC_IMPL(__imp__sub_829F0DFC) { save_fprs(ctx, base, 25); }
PPC_FUNC_IMPL(__imp__sub_829F0E00) { save_fprs(ctx, base, 26); }
PPC_FUNC_IMPL(__imp__sub_829F0E04) { save_fprs(ctx, base, 27); }
PPC_FUNC_IMPL(__imp__sub_829F0E08) { save_fprs(ctx, base, 28); }
PPC_FUNC_IMPL(__imp__sub_829F0E0C) { save_fprs(ctx, base, 29); }
PPC_FUNC_IMPL(__imp__sub_829F0E10) { save_fprs(ctx, base, 30); }
PPC_FUNC_IMPL(__imp__sub_829F0E14) { save_fprs(ctx, base, 31); }

// float restore: r14 .. r31 / f14 .. f31
PPC_FUNC_IMPL(__imp__sub_829F0E1C) { restore_fprs(ctx, base, 14); }
PPC_FUNC_IMPL(__imp__sub_829F0E20) { restore_fprs(ctx, base, 15); }
PPC_FUNC_IMPL(__imp__sub_829F0E24) { restore_fprs(ctx, base, 16); }
PPC_FUNC_IMPL(__imp__sub_829F0E28) { restore_fprs(ctx, base, 17); }
PPC_FUNC_IMPL(__imp__sub_829F0E2C) { restore_fprs(ctx, base, 18); }
PPC_FUNC_IMPL(__imp__sub_829F0E30) { restore_fprs(ctx, base, 19); }
PPC_FUNC_IMPL(__imp__sub_829F0E34) { restore_fprs(ctx, base, 20); }
PPC_FUNC_IMPL(__imp__sub_829F0E38) { restore_fprs(ctx, base, 21); }
PPC_FUNC_IMPL(__imp__sub_829F0E3C) { restore_fprs(ctx, base, 22); }
PPC_FUNC_IMPL(__imp__sub_829F0E40) { restore_fprs(ctx, base, 23); }
PPC_FUNC_IMPL(__imp__sub_829F0E44) { restore_fprs(ctx, base, 24); }
PPC_FUNC_IMPL(__imp__sub_829F0E48) { restore_fprs(ctx, base, 25); }
PPC_FUNC_IMPL(__imp__sub_829F0E4C) { restore_fprs(ctx, base, 26); }
PPC_FUNC_IMPL(__imp__sub_829F0E50) { restore_fprs(ctx, base, 27); }
PPC_FUNC_IMPL(__imp__sub_829F0E54) { restore_fprs(ctx, base, 28); }
PPC_FUNC_IMPL(__imp__sub_829F0E58) { restore_fprs(ctx, base, 29); }
PPC_FUNC_IMPL(__imp__sub_829F0E5C) { restore_fprs(ctx, base, 30); }
PPC_FUNC_IMPL(__imp__sub_829F0E60) { restore_fprs(ctx, base, 31); }

// vector save and restore: v124 .. v127
PPC_FUNC_IMPL(__imp__sub_829F2CD4) { save_vrs(ctx, base, 124); }
PPC_FUNC_IMPL(__imp__sub_829F2F6C) { restore_vrs(ctx, base, 124); }
