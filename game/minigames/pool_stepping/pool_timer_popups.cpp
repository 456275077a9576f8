// The pool game's play timer (30 counts a second, stopping at 99.9 seconds)
// and its eight score popups: numbers that rise from a world position, slow
// down, and are drawn at their projected screen position for 29 frames.
#include "minigames/pool_stepping/pool_records.h"
#include "minigames/pool_stepping/pool_rules.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::pool_stepping;
using guest::r32;

// In counts, so 100 seconds at 30 a second. The last count below it, 2999, gives 99 seconds and a
// remainder of 29, shown as 99.9.
constexpr int32_t kTimeLimit = 3000;
constexpr int32_t kPerSecond = 30;
constexpr uint32_t kTimerFormat = 0x823E585C;
constexpr uint32_t kFadeValue = 0x823EB984;
constexpr uint8_t kFadeSteps = 15;
constexpr uint32_t kPopupRise = 0x821CD6CC;
constexpr uint32_t kPopupSound = 432;
constexpr uint32_t kPopupGravity = 0x82E71C90;
constexpr int32_t kPopupLife = 30;
constexpr uint32_t kProjection = 0x839BC250;  // camera player's matrix +352
constexpr Global<be<int32_t>> kDisplayWidth{0x82BF6D78};
constexpr Global<be<int32_t>> kDisplayHeight{0x82BF6D7C};
constexpr Global<be<uint32_t>> kNumberFormat{0x822A362C};
constexpr uint32_t kPopupColours = 0x82AC1CB4;
constexpr uint32_t kItemSize = 36;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// Draws a 2D item at its own position.
void draw_item(PPCContext& ctx, uint8_t* base, uint32_t item) {
  ctx.r3 = item;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}

void update_popup(PPCContext& ctx, uint8_t* base, PoolScorePopup& popup, uint32_t text,
                  uint32_t item) {
  const int32_t age = popup.age;
  if (age == 0) return;
  // A spawn leaves the age at 1, so ages 1 to 29 move and draw the number, and the update that
  // finds 30 only frees the slot for the next spawn.
  if (age == kPopupLife) {
    popup.age = 0;
    return;
  }
  popup.age = age + 1;
  const float w0 = f32(base, kZeroFloat);
  // The position takes the old velocity before gravity reduces it, so the first update moves by
  // the full rise.
  for (int l = 0; l < 4; ++l) {
    popup.position[l] = guest::flush_denormal(popup.position[l].get() + popup.velocity[l].get());
  }
  const float fall[4] = {w0, f32(base, kPopupGravity), w0, w0};
  for (int l = 0; l < 4; ++l) {
    popup.velocity[l] = guest::flush_denormal(popup.velocity[l].get() - fall[l]);
  }
  // Once the vertical speed turns negative the number hangs where it is instead of sinking.
  // Gravity is subtracted again on the next update, and this test cancels it again before the
  // position can use it.
  if (popup.velocity[1].get() < w0) {
    for (auto& v : popup.velocity) v = w0;
  }

  float p[4];
  for (int l = 0; l < 4; ++l) {
    // Row vector times matrix: lane r of the position weights the row at 16 * r, and l picks the
    // column. p[3] becomes the divisor for the perspective.
    float acc = popup.position[0].get() * f32(base, kProjection + 4 * l);
    for (uint32_t r = 1; r < 4; ++r) {
      acc = guest::fma(popup.position[r].get(), f32(base, kProjection + 16 * r + 4 * l), acc);
    }
    p[l] = acc;
  }
  const float one = f32(base, kOneFloat);
  const float scale = one / p[3];
  const float x = p[0] * scale, y = p[1] * scale;
  const int32_t half_w = kDisplayWidth(base).get() >> 1, half_h = kDisplayHeight(base).get() >> 1;
  // Maps -1..1 to pixels. With a width of 1280, x = 0 lands on 640; y is flipped because screen
  // rows count downwards, so y = 1 is the top row.
  const int32_t px = guest::to_s32((x + one) * static_cast<float>(half_w));
  const int32_t py = guest::to_s32((one - y) * static_cast<float>(half_h));

  ctx.r3 = text;
  ctx.r4 = kNumberFormat(base);
  ctx.r5 = guest::sign_extend(popup.shown);
  sub_82781950(ctx, base);

  // Bytes +22 and +23 are not written below and rely on this clearing.
  guest::fill_guest(base, item, 0, kItemSize);
  guest::store_u16(base, item + 0, 36);
  guest::store_u16(base, item + 2, 265);
  guest::store_u32(base, item + 4, text);
  guest::store_f32(base, item + 8, static_cast<float>(px));
  guest::store_f32(base, item + 12, static_cast<float>(py));
  guest::store_u32(
      base, item + 16,
      guest::load_u32(base, kPopupColours + 4 * static_cast<uint32_t>(popup.colour.get())));
  guest::store_u8(base, item + 20, 80);
  guest::store_u8(base, item + 21, 1);
  guest::store_f32(base, item + 24, w0);
  guest::store_f32(base, item + 28, f32(base, kFadeValue));
  guest::store_f32(base, item + 32, f32(base, kFadeValue));
  draw_item(ctx, base, item);
}

}  // namespace

// Play timer: r3 = the game state. Counts while playing after the start gate
// and before the finish, and draws seconds and tenths, fading in over 15
// drawn frames.
PPC_FUNC_IMPL(__imp__sub_826984E0) {
  guest::Frame frame(ctx, base, 0x150);
  PoolGameState& s = pool_state(base);
  const int32_t state = s.state;
  const int32_t finished = s.finished;
  be<int32_t>& time = s.play_time;
  // The count comes before the early returns below, so time also runs on frames that draw nothing,
  // such as after a fall while play continues.
  if (s.start_gate.get() == 0 && state == kPlay && finished == 0) {
    time = time.get() + 1;
  }
  const int32_t t = time;
  int32_t seconds = 99, tenths = 9;
  if (t < kTimeLimit) {
    seconds = guest::divw(t, kPerSecond);
    // For t = 1234 the seconds are 41 with 4 counts left; 400 / 30 gives 13 hundredths, and 13 /
    // 10 gives 1, so 41.1 is shown.
    tenths = guest::divw(guest::divw((t - seconds * kPerSecond) * 100, kPerSecond), 10);
  } else {
    // Holds the stored time at the limit, so it cannot creep upwards while the display stays at
    // 99.9.
    time = kTimeLimit;
  }
  if (state == 0 || state == 1 || (state == 7 && finished != 0)) return;
  if (s.side_a.result.get() == kFallenIn) return;

  const uint32_t text = frame.local(0x50), item = frame.local(0xD0), fade = frame.local(0x100);
  ctx.r3 = text;
  ctx.r4 = kTimerFormat;
  ctx.r5 = guest::sign_extend(seconds);
  ctx.r6 = guest::sign_extend(tenths);
  sub_82781950(ctx, base);
  ctx.r3 = item;
  ctx.r4 = text;
  ctx.r5 = 2;
  ctx.r6 = 100;
  ctx.r7 = 60;
  ctx.r8 = 1;
  ctx.r10 = 1;  // bit 0 of the element's +22 set
  sub_82432818(ctx, base);
  guest::fill_guest(base, fade, 0, 0x40);
  guest::store_u8(base, fade + 1, 255);
  guest::store_f32(base, fade + 44, f32(base, kFadeValue));
  guest::store_f32(base, fade + 48, f32(base, kFadeValue));
  uint8_t& step = s.fade_step;
  ctx.r3 = step;
  ctx.r4 = kFadeSteps;
  ctx.r5 = fade;
  sub_824DA1C0(ctx, base);
  // The fade result becomes the top byte over white: 0x80 gives 0x80FFFFFF.
  guest::store_u32(base, item + 16, (r32(ctx.r3) << 24) | 0xFFFFFFu);
  draw_item(ctx, base, item);
  // Advances only on drawn frames and stays at 15; the start of play sets it back to 0 for a new
  // fade.
  if (step < kFadeSteps) step = static_cast<uint8_t>(step + 1);
}

// Score popup spawn: r4 = value kept, r5 = number shown, r6 = colour index,
// v1 = world position. A ninth popup while eight live is dropped silently.
PPC_FUNC_IMPL(__imp__sub_82699578) {
  PoolScorePopup* free_slot = nullptr;
  for (PoolScorePopup& p : pool_state(base).popups) {
    if (p.age.get() == 0) {
      free_slot = &p;
      break;
    }
  }
  // Leaving here also skips the sound, so a dropped popup has no effect at all.
  if (free_slot == nullptr) return;
  PoolScorePopup& popup = *free_slot;
  const float w0 = f32(base, kZeroFloat);
  // A nonzero age is what marks the slot as taken.
  popup.age = 1;
  popup.value = static_cast<int32_t>(r32(ctx.r4));
  popup.shown = static_cast<int32_t>(r32(ctx.r5));
  popup.colour = static_cast<int32_t>(r32(ctx.r6));
  for (int l = 0; l < 4; ++l) popup.position[l] = guest::v128_element(ctx.v[1], l);
  popup.velocity[0] = w0;
  popup.velocity[1] = f32(base, kPopupRise);
  popup.velocity[2] = w0;
  popup.velocity[3] = w0;
  const uint32_t number = r32(ctx.r5);
  // The spawn's arguments must be read before this point, because the sound call reuses r3 to r6.
  ctx.r3 = guest::load_u32(base, kSoundManager);
  ctx.r4 = kPopupSound;
  ctx.r5 = number;
  ctx.r6 = 1;
  ctx.r7 = guest::sign_extend(-1);
  ctx.f1 = f32(base, kOneFloat);
  sub_82666DA0(ctx, base);
}

// Score popup update: r3 = the game state; ages, moves and draws the slots.
PPC_FUNC_IMPL(__imp__sub_82699698) {
  guest::Frame frame(ctx, base, 0x120);
  for (PoolScorePopup& popup : pool_state(base).popups) {
    // All slots can share the two stack buffers because each popup is formatted and drawn before
    // the next one starts.
    update_popup(ctx, base, popup, frame.local(0x50), frame.local(0xD0));
  }
}
