// The hundred option words of a decoder instance: the current values every
// reader uses, the retained copy a re-initialisation brings back, the module
// defaults new instances start from, the value check for the two options
// that need a component, and the public read and write with instance 0
// standing for the defaults and every registered instance. Option numbers
// outside 0..99 are refused: nothing is read or written past the arrays.
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/instance_check.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using VDI = MoviePlayer;

bool valid_option(uint32_t k) { return k < kOptionCount; }

// 0 when the instance passes the instance check.
uint32_t check_instance(PPCContext& ctx, uint8_t* base, uint32_t instance) {
  ctx.r3 = instance;
  sub_829D09F8(ctx, base);
  return r32(ctx.r3);
}

uint32_t record_error(PPCContext& ctx, uint8_t* base, uint32_t code) {
  ctx.r3 = 0;
  ctx.r4 = code;
  sub_829D0B90(ctx, base);
  return code;
}

// Runs the value check of (instance, k, v) and, when it accepts, stores v in
// the array at +array_offset; the check's answer stays in r3.
void checked_store(PPCContext& ctx, uint8_t* base, uint32_t array_offset) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t k = r32(ctx.r4);
  const uint32_t v = r32(ctx.r5);
  sub_829C4F38(ctx, base);
  if (r32(ctx.r3) != 0) guest::store_u32(base, instance + array_offset + 4 * k, v);
}

}  // namespace

// Current value of option r4 of the instance r3 (0 for a number outside
// 0..99).
PPC_FUNC_IMPL(__imp__sub_829C4FB0) {
  const uint32_t k = r32(ctx.r4);
  ctx.r3 = valid_option(k) ? guest::sign_extend(static_cast<int32_t>(
                                 guest::load_u32(base, r32(ctx.r3) + VDI::kOptions + 4 * k)))
                           : 0;
}

// Value check (instance r3, option r4, value r5): 1 when acceptable. Option 6
// = 1 needs component 3 and option 5 = 1 component 2; every other value is
// acceptable; an option number outside 0..99 is not.
PPC_FUNC_IMPL(__imp__sub_829C4F38) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t k = r32(ctx.r4);
  const uint32_t v = r32(ctx.r5);
  if (!valid_option(k)) {
    ctx.r3 = 0;
    return;
  }
  if ((k == 5 || k == 6) && v == 1) {
    ctx.r3 = instance;
    ctx.r4 = k == 6 ? 3 : 2;
    sub_829D17E0(ctx, base);
    ctx.r3 = r32(ctx.r3) != 0 ? 1 : 0;
    return;
  }
  ctx.r3 = 1;
}

// Current value of option r4 of the instance r3 = r5 when the value check
// accepts; answers the check.
PPC_FUNC_IMPL(__imp__sub_829C4FF8) { checked_store(ctx, base, VDI::kOptions); }
// Retained value of option r4 of the instance r3 = r5 when the value check
// accepts; answers the check.
PPC_FUNC_IMPL(__imp__sub_829C5030) { checked_store(ctx, base, VDI::kRetained); }

// Option r3 = r4 as the current value of every registered instance that
// passes the instance check, in registry order (each subject to its own
// value check).
PPC_FUNC_IMPL(__imp__sub_829C5140) {
  const uint32_t k = r32(ctx.r3);
  const uint32_t v = r32(ctx.r4);
  for (uint32_t i = 0; i < kRegistrySize; ++i) {
    const uint32_t instance = guest::load_u32(base, kInstanceRegistry + 4 * i);
    if (check_instance(ctx, base, instance) != 0) continue;
    ctx.r3 = instance;
    ctx.r4 = k;
    ctx.r5 = v;
    sub_829C4FF8(ctx, base);
  }
}

// Public read (instance r3 or 0 for the defaults, option r4, result address
// r5): 0, or 0xFF000113 recorded for an instance that fails the check or an
// option number outside 0..99; the result word is written only on success.
PPC_FUNC_IMPL(__imp__sub_829C5068) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t k = r32(ctx.r4);
  const uint32_t out = r32(ctx.r5);
  if (!valid_option(k)) {
    ctx.r3 = record_error(ctx, base, kErrReadCheck);
    return;
  }
  if (instance == 0) {
    guest::store_u32(base, out, guest::load_u32(base, kOptionDefaults + 4 * k));
    ctx.r3 = 0;
    return;
  }
  if (const uint32_t error = check_instance_or_record(ctx, base, instance, kErrReadCheck)) {
    ctx.r3 = error;
    return;
  }
  guest::store_u32(base, out, guest::load_u32(base, instance + VDI::kOptions + 4 * k));
  ctx.r3 = 0;
}

// Public write (instance r3 or 0, option r4, value r5): 0, or 0xFF000112
// recorded for an instance that fails the check or an option number outside
// 0..99. Instance 0 writes every registered instance's current value and then
// the default, never a retained copy; an instance gets both its current and
// its retained value. A value the value check refuses is not stored and the
// answer is still 0.
PPC_FUNC_IMPL(__imp__sub_829C51A0) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t k = r32(ctx.r4);
  const uint32_t v = r32(ctx.r5);
  if (!valid_option(k)) {
    ctx.r3 = record_error(ctx, base, kErrWriteCheck);
    return;
  }
  if (instance == 0) {
    ctx.r3 = k;
    ctx.r4 = v;
    sub_829C5140(ctx, base);
    guest::store_u32(base, kOptionDefaults + 4 * k, v);
    ctx.r3 = 0;
    return;
  }
  if (const uint32_t error = check_instance_or_record(ctx, base, instance, kErrWriteCheck)) {
    ctx.r3 = error;
    return;
  }
  for (PPCFunc* store : {sub_829C4FF8, sub_829C5030}) {
    ctx.r3 = instance;
    ctx.r4 = k;
    ctx.r5 = v;
    store(ctx, base);
  }
  ctx.r3 = 0;
}

// State word +72 of the instance r3; 0 with 0xFF000111 recorded when the
// instance check fails.
PPC_FUNC_IMPL(__imp__sub_829C4EF0) {
  const uint32_t instance = r32(ctx.r3);
  if (check_instance_or_record(ctx, base, instance, kErrStateCheck) != 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = guest::sign_extend(static_cast<int32_t>(guest::load_u32(base, instance + VDI::kState)));
}
