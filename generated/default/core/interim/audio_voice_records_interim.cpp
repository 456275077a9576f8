// Interim forms of the audio layer's voice-record routines (construction and
// reset of cue instances) that the engine's sound instance list needs before
// the voice records are translated. Each block is removed by the owner of the
// voice records when the routine is built there.
#include "core/unbuilt/unbuilt_routine.h"
#include "guest.h"
#include "velra_pch.h"

namespace {
constexpr uint32_t kRestLevel = 0x823E9434;
constexpr uint32_t kFullLevel = 0x82063DE0;
constexpr uint32_t kSoundInstanceClass = 0x823E9754;
using guest::r32;
void zero(uint8_t* base, uint32_t at, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; i += 4) guest::store_u32(base, at + i, 0);
}
}  // namespace

// ---- sub_827551D8 (cue instance base initialisation) ----
PPC_FUNC_IMPL(__imp__sub_827551D8) {
  const uint32_t r = r32(ctx.r3);
  const uint32_t rest = guest::load_u32(base, kRestLevel);
  guest::store_u32(base, r + 16, 0xFFFFFFFF);
  guest::store_u32(base, r + 20, 0);
  guest::store_u32(base, r + 24, 0xFFFFFFFF);
  guest::store_u32(base, r + 28, 1);
  guest::store_u32(base, r + 32, rest);
  guest::store_u32(base, r + 36, rest);
  guest::store_u32(base, r + 40, 0);
  zero(base, r + 404, 8);
  zero(base, r + 496, 8);
  guest::store_u32(base, r + 504, 1);
  zero(base, r + 508, 8);
  for (uint32_t i = 0; i < 12; ++i) guest::store_f32(base, r + 516 + 4 * i, 1.0f);
  guest::store_u32(base, r + 564, guest::load_u32(base, kFullLevel));
  zero(base, r + 568, 24);
  zero(base, r + 952, 8);
}

// ---- sub_82756D88 (positional parameter initialisation): not translated ----
PPC_FUNC_IMPL(__imp__sub_82756D88) { velra::game::unbuilt_routine(ctx, base, 0x82756D88); }

// ---- sub_827569E0 (cue instance reset) ----
PPC_FUNC_IMPL(__imp__sub_827569E0) {
  const uint32_t r = r32(ctx.r3);
  guest::Frame frame(ctx, base, 96);
  sub_827551D8(ctx, base);
  zero(base, r + 960, 32);  // +960 to +988
  zero(base, r + 1000, 12);
  guest::store_u32(base, r + 992, 0xFFFFFFFF);
  guest::store_u32(base, r + 996, 1);
  ctx.r3 = r + 1024;
  sub_82756D88(ctx, base);
}

// ---- sub_82756958 (cue instance constructor) ----
PPC_FUNC_IMPL(__imp__sub_82756958) {
  const uint32_t r = r32(ctx.r3);
  guest::Frame frame(ctx, base, 96);
  zero(base, r + 416, 4);
  zero(base, r + 432, 20);  // +432 vector and +448
  zero(base, r + 464, 20);  // +464 vector and +480
  guest::store_u32(base, r + 484, guest::load_u32(base, kRestLevel));
  ctx.r3 = r;
  sub_827551D8(ctx, base);
  guest::store_u32(base, r, kSoundInstanceClass);
  ctx.r3 = r + 1024;
  sub_82756D88(ctx, base);
  ctx.r3 = r;
  sub_827569E0(ctx, base);
  ctx.r3 = r;
}

// ---- sub_827559F0 (wave channel reset) ----
PPC_FUNC_IMPL(__imp__sub_827559F0) {
  const uint32_t r = r32(ctx.r3);
  const uint32_t rest = guest::load_u32(base, kRestLevel);
  guest::store_u32(base, r + 8, 0);
  guest::store_u32(base, r + 12, 1);
  guest::store_u32(base, r + 16, 1);
  guest::store_u32(base, r + 20, rest);
  guest::store_u32(base, r + 24, rest);
  guest::store_u32(base, r + 28, 0);
  for (uint32_t i = 0; i < 12; ++i) guest::store_f32(base, r + 32 + 4 * i, 1.0f);
  guest::store_u32(base, r + 80, 1);
  zero(base, r + 84, 8);
  guest::store_u32(base, r + 112, 1);
  zero(base, r + 120, 24);  // +120 to +143: the notification block and the prepared wave
  guest::store_u32(base, r + 144, 0);
  guest::store_u32(base, r + 148, 0xFFFFFFFF);
  guest::store_u32(base, r + 152, 0xFFFFFFFF);
  guest::store_u32(base, r + 156, 0);
  guest::store_u32(base, r + 160, 0);
}

// ---- sub_827558E0 (wave channel constructor) ----
PPC_FUNC_IMPL(__imp__sub_827558E0) {
  const uint32_t r = r32(ctx.r3);
  guest::store_u32(base, r + 96, 0x823E9620);
  guest::store_u64(base, r + 104, 0);
  guest::store_u32(base, r, 0x823E970C);
  sub_827559F0(ctx, base);
}

// ---- sub_82755A70 (wave channel release: end event, voice, prepared wave, then reset) ----
PPC_FUNC_IMPL(__imp__sub_82755A70) {
  const uint32_t r = r32(ctx.r3);
  guest::Frame frame(ctx, base, 96);
  if (const uint32_t event = guest::load_u32(base, r + 144); event != 0) {
    ctx.r3 = event;
    ctx.r4 = 0x61820008;
    sub_82785638(ctx, base);
    guest::store_u32(base, r + 144, 0);
  }
  if (const uint32_t voice = guest::load_u32(base, r + 160); voice != 0) {
    ctx.r3 = voice;
    sub_82713BF8(ctx, base);
    guest::store_u32(base, r + 160, 0);
  }
  if (const uint32_t wave = guest::load_u32(base, r + 140); wave != 0) {
    ctx.r3 = wave;
    guest::call_indirect(ctx, base, guest::load_u32(base, guest::load_u32(base, wave) + 12));
    guest::store_u32(base, r + 140, 0);
  }
  ctx.r3 = r;
  guest::call_indirect(ctx, base, guest::load_u32(base, guest::load_u32(base, r) + 8));
}
