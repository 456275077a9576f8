// Script commands that start and shape the characters' motions. They name
// the character by number (operand 1, 0 to 3; no order map) and read every
// operand signed; most hand their operands to the motion services, two write
// the character's motion record directly. A character number outside 0 to 3
// completes the command without effect.
#include "ui/front_end/character_commands.h"
#include "velra_pch.h"

namespace {

namespace fe = velra::game::front_end;

constexpr uint32_t kMotionRecords = 0x833A2F18;  // 588 bytes per model slot
constexpr uint32_t kMotionRecordSize = 588;
constexpr uint32_t kMotionIdBits = 0x5000;

int64_t op(const uint8_t* base, uint32_t thread, uint32_t k) {
  return fe::operand_s16(base, thread, k);
}
double scaled(const uint8_t* base, uint32_t thread, uint32_t k) {
  return static_cast<float>(fe::operand_s16(base, thread, k)) *
         guest::load_f32(base, fe::kScaleConstant);
}

uint32_t motion_record(const uint8_t* base, uint32_t c) {
  return kMotionRecords + kMotionRecordSize * fe::character_byte(base, c, 3);
}

}  // namespace

// Gaze path: (character, op 2, op 3, op 4).
PPC_FUNC_IMPL(__imp__sub_824BAB20) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t c = 0;
  if (!fe::character_number_or_complete(base, thread, 1, c)) return;
  ctx.r3 = c;
  ctx.r4 = op(base, thread, 2);
  ctx.r5 = op(base, thread, 3);
  ctx.r6 = op(base, thread, 4);
  sub_82518720(ctx, base);
  fe::complete_command(base, thread);
}

// One-shot layer request: motion id op 2 with bits 0x5000, frames op 4,
// level op 3 x scale.
PPC_FUNC_IMPL(__imp__sub_824BAB90) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t c = 0;
  if (!fe::character_number_or_complete(base, thread, 1, c)) return;
  ctx.r3 = c;
  ctx.r4 = op(base, thread, 2) | kMotionIdBits;
  ctx.r6 = op(base, thread, 4);
  ctx.f1 = scaled(base, thread, 3);
  sub_824B26B8(ctx, base);
  fe::complete_command(base, thread);
}

// Motion data for layer 2: the 32-bit id (op 2 << 16) | op 3.
PPC_FUNC_IMPL(__imp__sub_824BAC18) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t c = 0;
  if (!fe::character_number_or_complete(base, thread, 1, c)) return;
  ctx.r3 = c;
  ctx.r4 = (uint32_t{fe::operand_u16(base, thread, 2)} << 16) | fe::operand_u16(base, thread, 3);
  sub_824B27F0(ctx, base);
  fe::complete_command(base, thread);
}

// Plain channel request: (character, op 2, op 3, op 4).
PPC_FUNC_IMPL(__imp__sub_824BADD8) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t c = 0;
  if (!fe::character_number_or_complete(base, thread, 1, c)) return;
  ctx.r3 = c;
  ctx.r4 = op(base, thread, 2);
  ctx.r5 = op(base, thread, 3);
  ctx.r6 = op(base, thread, 4);
  sub_824B1D40(ctx, base);
  fe::complete_command(base, thread);
}

// Partial channel request: (character, op 2, op 3, frames op 5), range end
// op 4 x scale.
PPC_FUNC_IMPL(__imp__sub_824BAE48) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t c = 0;
  if (!fe::character_number_or_complete(base, thread, 1, c)) return;
  ctx.r3 = c;
  ctx.r4 = op(base, thread, 2);
  ctx.r5 = op(base, thread, 3);
  ctx.r7 = op(base, thread, 5);
  ctx.f1 = scaled(base, thread, 4);
  sub_824B1EA0(ctx, base);
  fe::complete_command(base, thread);
}

// Fixed channel request: (character, op 2, frames op 4), range end op 3 x
// scale.
PPC_FUNC_IMPL(__imp__sub_824BAEE0) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t c = 0;
  if (!fe::character_number_or_complete(base, thread, 1, c)) return;
  ctx.r3 = c;
  ctx.r4 = op(base, thread, 2);
  ctx.r6 = op(base, thread, 4);
  ctx.f1 = scaled(base, thread, 3);
  sub_824B1FC8(ctx, base);
  fe::complete_command(base, thread);
}

// Layer request: (character, motion id op 2, frames op 3).
PPC_FUNC_IMPL(__imp__sub_824BAF70) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t c = 0;
  if (!fe::character_number_or_complete(base, thread, 1, c)) return;
  ctx.r3 = c;
  ctx.r4 = op(base, thread, 2);
  ctx.r5 = op(base, thread, 3);
  sub_824B25A0(ctx, base);
  fe::complete_command(base, thread);
}

// Motion record values: +540 := 0, +544 := 1, +552 := op 2 and +556 := op 3,
// each at least 1.
PPC_FUNC_IMPL(__imp__sub_824BAC88) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t c = 0;
  if (!fe::character_number_or_complete(base, thread, 1, c)) return;
  const uint32_t m = motion_record(base, c);
  const int32_t a = fe::operand_s16(base, thread, 2);
  const int32_t b = fe::operand_s16(base, thread, 3);
  guest::store_u32(base, m + 540, 0);
  guest::store_u32(base, m + 544, 1);
  guest::store_u32(base, m + 552, static_cast<uint32_t>(a > 0 ? a : 1));
  guest::store_u32(base, m + 556, static_cast<uint32_t>(b > 0 ? b : 1));
  fe::complete_command(base, thread);
}

// Motion record value: +540 := op 2.
PPC_FUNC_IMPL(__imp__sub_824BAD20) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t c = 0;
  if (!fe::character_number_or_complete(base, thread, 1, c)) return;
  guest::store_u32(base, motion_record(base, c) + 540,
                   static_cast<uint32_t>(fe::operand_s16(base, thread, 2)));
  fe::complete_command(base, thread);
}
