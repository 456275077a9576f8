// Small services of the front end: the draw step of the screen entries, the
// system music player's state as the game's three codes, the test that
// blocks online actions while the session is interrupted, the game region
// class, the wide lower-case mapping of text entry and the cubic blend of two
// 16-bit values.
#include "platform/kernel/kernel_exports.h"
#include "ui/screen_manager/screen_manager.h"
#include "velra_pch.h"

namespace velra::game::screens {
namespace {

using guest::load_u32;
using guest::r32;

constexpr uint32_t kDrawRoutine = offsetof(ScreenEntry, draw);
constexpr uint32_t kArgument = offsetof(ScreenEntry, argument);
constexpr uint32_t kAsianRegions[] = {0x0101, 0x0102, 0x01FC, 0x01FF};

constexpr uint32_t kLowerCaseKey = 0x83DC8FF0;
constexpr uint32_t kLowerCaseTable = 0x82E6F388;  // {character, lower case} halfword pairs
constexpr uint32_t kLowerCaseEntries = 117;
constexpr uint32_t kCompareCharacters = 0x824E31A8;

constexpr uint32_t kBlendRate = 0x82064494;
constexpr uint32_t kRoundingHalf = 0x820BD90C;

// Calls the draw routine of a screen entry as (manager, its argument) when
// it is set.
void draw_entry(PPCContext& ctx, uint8_t* base, uint32_t entry) {
  const uint32_t routine = load_u32(base, entry + kDrawRoutine);
  if (routine == 0) return;
  ctx.r3 = kScreenManager;
  ctx.r4 = load_u32(base, entry + kArgument);
  guest::call_indirect(ctx, base, routine);
}

}  // namespace
}  // namespace velra::game::screens

using namespace velra::game::screens;

// Screen draw step: the overlay's draw routine (while enter or leave
// routines run too), then the current screen's when the screen is in the
// table and no enter or leave routine runs. A null overlay is no overlay.
// r3 = 1.
PPC_FUNC_IMPL(__imp__sub_825A2DB8) {
  const ScreenManager& m = manager(base);
  if (m.overlay != 0) draw_entry(ctx, base, m.overlay);
  const ScreenManager& now = manager(base);
  const int32_t current = now.current;
  if (current >= 0 && current < now.screen_count && now.routines_running == 0)
    draw_entry(ctx, base, now.table + 36 * static_cast<uint32_t>(current));
  ctx.r3 = 1;
}

// System music player state: 1 idle (and any unknown state), 2 playing,
// 3 paused.
PPC_FUNC_IMPL(__imp__sub_825A24A8) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t state_word = frame.local(0x50);
  ctx.r3 = state_word;
  sub_82995708(ctx, base);
  const uint32_t state = load_u32(base, state_word);
  ctx.r3 = state == 1 ? 2 : state == 2 ? 3 : 1;
}

// Online actions are allowed outside the online screens, and inside them
// while the session is not interrupted. r3 = 1 or 0.
PPC_FUNC_IMPL(__imp__sub_825A2510) {
  ctx.r3 = kOnlineFlag(base) == 0 || !session_interrupted(base) ? 1 : 0;
}

// Region class: r3 = 1 for the game regions 0x0101, 0x0102, 0x01FC and
// 0x01FF, else 0.
PPC_FUNC_IMPL(__imp__sub_825A25E8) {
  XGetGameRegion(ctx, base);
  const uint32_t region = r32(ctx.r3);
  uint32_t asian = 0;
  for (uint32_t code : kAsianRegions)
    if (region == code) asian = 1;
  ctx.r3 = asian;
}

// Lower case of the 16-bit character r3: the C runtime's mapping below 128,
// the game's table of 117 pairs above; characters without a pair come back
// unchanged.
PPC_FUNC_IMPL(__imp__sub_8259FEF0) {
  const uint16_t character = static_cast<uint16_t>(ctx.r3);
  guest::store_u16(base, kLowerCaseKey, character);
  if (character < 128) {
    ctx.r3 = character;
    sub_829EEE78(ctx, base);
    return;
  }
  ctx.r3 = kLowerCaseKey;
  ctx.r4 = kLowerCaseTable;
  ctx.r5 = kLowerCaseEntries;
  ctx.r6 = 4;
  ctx.r7 = kCompareCharacters;
  sub_829EE698(ctx, base);
  const uint32_t found = r32(ctx.r3);
  ctx.r3 = found != 0 ? guest::load_u16(base, found + 2) : character;
}

// Cubic blend: r3 = time t, r5 = two signed halfwords {a, b}. x = t times
// the rate, clamped to FadeLow..FadeHigh; a + (b - a) x^3 rounded away from
// zero; r3 = its low 16 bits.
PPC_FUNC_IMPL(__imp__sub_8259FF90) {
  const int32_t t = static_cast<int32_t>(r32(ctx.r3));
  const uint32_t pair = r32(ctx.r5);
  const float low = fade_low(base);
  const float high = fade_high(base);
  float x = static_cast<float>(t) * guest::load_f32(base, kBlendRate);
  if (x > high) x = high;
  if (x < low) x = low;
  const int16_t a = static_cast<int16_t>(guest::load_u16(base, pair));
  const int16_t b = static_cast<int16_t>(guest::load_u16(base, pair + 2));
  const int16_t difference = static_cast<int16_t>(b - a);
  const float cube = (x * x) * x;
  float v = guest::fma(static_cast<float>(difference), cube, static_cast<float>(a));
  const float half = guest::load_f32(base, kRoundingHalf);
  v = v > low ? v + half : v - half;
  ctx.r3 = static_cast<uint32_t>(guest::to_s32(v)) & 0xFFFF;
}
