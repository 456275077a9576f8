// Point popups and captions of the racer driven on this console. The race's
// presentation calls the set-up and update callbacks through routine
// pointers of the image with the racer's popup-control record; the update
// watches the racer and queues number popups for the points it earns, ages
// the popups, asks for the captions of the race-state changes and draws the
// live popups through the race's text element.
#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_race/race_records.h"
#include "scene/scene_camera/minigame_cameras.h"
#include "scene/scene_timeline/timeline_records.h"
#include "velra_pch.h"

namespace {

namespace race = velra::game::watercraft;
namespace cm = velra::game::watercraft::craft_math;
namespace engine = velra::game::engine;
using cm::d;
using cm::k;
using cm::Vec4;

constexpr uint32_t kEventWord = 0x833B7454;  // 1 while the race is shown

// The popup-control record of the local racer.
constexpr uint32_t kRacerIndex = 0;
constexpr uint32_t kFinishTimer = 8;
constexpr uint32_t kDropOutTimer = 12;
constexpr uint32_t kNearTimer = 16;
constexpr uint32_t kShownTime = 20;
constexpr uint32_t kShownLong = 24;
constexpr uint32_t kLastNear = 32;
constexpr uint32_t kPreviousProgress = 36;
constexpr uint32_t kProgressState = 40;
constexpr uint32_t kPreviousRaceState = 44;
constexpr uint32_t kRaceState = 48;

// The popup ring: ten 20-byte entries and the index of the next to fill.
constexpr uint32_t kRing = 0x834D8B18;
constexpr uint32_t kRingNext = 0x834D8B00;
constexpr uint32_t kRingSize = 10;
constexpr uint32_t kEntryX = 0, kEntryY = 4, kEntryStyle = 8, kEntryValue = 12, kEntryLife = 16;
constexpr int32_t kPopupLife = 120;
constexpr int32_t kFadeLife = 45;

constexpr uint32_t kTextTemplate = 0x834D8ADC;  // 36 bytes
constexpr uint32_t kTextBuffer = 0x833DE328;
constexpr uint32_t kNumberFormat = 0x822A362C;
constexpr uint32_t kCaptionRequest = 0x82E253F4;
constexpr uint32_t kPresentation = 0x8340F320;  // +0 x, +4 y, +20 alpha, byte +33 mode
constexpr uint32_t kRaceTimes = 0x83CA4FD0;     // `RaceStatusBlock` +4 * k, in updates
constexpr uint32_t kWaterLevel = 0x834F7ECC;
constexpr uint32_t kScreenScaleX = 0x8219441C;

constexpr int32_t kProgressFinished = 3;
constexpr int32_t kProgressOut = 5;
constexpr int32_t kProgressRacing = 2;
constexpr int32_t kStateTimer = 540;
constexpr int32_t kNearPopupTime = 150;
constexpr int32_t kStep = 3;

int32_t load_s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}
void store_s32(uint8_t* base, uint32_t address, int32_t v) {
  guest::store_u32(base, address, static_cast<uint32_t>(v));
}
int32_t run_down(int32_t timer) { return std::max(timer - kStep, 0); }
bool paused(const uint8_t* base) { return race::kPauseByte(const_cast<uint8_t*>(base)) != 0; }

// The racer whose records the popups follow: the record's own racer, or the
// local racer for an index past the four.
uint32_t followed_racer(const uint8_t* base, uint32_t h) {
  const uint32_t k = guest::load_u32(base, h + kRacerIndex);
  if (k < race::kRacerCount) return k;
  return guest::load_u32(base, race::kLocalRacer.address);
}

void queue_popup(PPCContext& ctx, uint8_t* base, int32_t value, int32_t style, float x, float y) {
  ctx.r5 = static_cast<uint32_t>(value);
  ctx.r6 = static_cast<uint32_t>(style);
  ctx.f1 = x;
  ctx.f2 = y;
  sub_8263FCE8(ctx, base);
}

void reset_presentation(PPCContext& ctx, uint8_t* base, uint8_t mode) {
  sub_82460E68(ctx, base);
  guest::store_u8(base, kPresentation + 33, mode);
}

}  // namespace

// Presentation set-up: r4 = the popup-control record. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8263EFC8) {
  const uint32_t h = guest::r32(ctx.r4);
  if (guest::load_u32(base, kEventWord) == 1) {
    ctx.r3 = h;
    sub_8263F060(ctx, base);
    sub_8263FDE0(ctx, base);
  }
  ctx.r3 = 1;
}

// Presentation update: r4 = the popup-control record. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8263F008) {
  const uint32_t h = guest::r32(ctx.r4);
  if (guest::load_u32(base, kEventWord) == 1) {
    ctx.r3 = h;
    sub_8263F148(ctx, base);
    sub_8263FEB0(ctx, base);
    ctx.r3 = h;
    sub_8263F588(ctx, base);
    sub_82640158(ctx, base);
  }
  ctx.r3 = 1;
}

// Queues a popup of value r5 and style r6 at screen (f1, f2), kept inside
// the screen's window; the oldest of the ten is overwritten when all live.
PPC_FUNC_IMPL(__imp__sub_8263FCE8) {
  const uint32_t value = guest::r32(ctx.r5), style = guest::r32(ctx.r6);
  float x = static_cast<float>(ctx.f1), y = static_cast<float>(ctx.f2);
  if (x < k(base, 0x821E2778)) x = d(base, 0x823EB930);
  if (y < k(base, 0x821CE020)) y = d(base, 0x823EBAE0);
  if (y >= k(base, kScreenScaleX)) y = d(base, 0x823EBAD8);
  if (x >= k(base, 0x823EBACC)) x = d(base, 0x823EBAD0);
  // A ring index the ring does not hold starts it over.
  uint32_t next = guest::load_u32(base, kRingNext);
  if (next >= kRingSize) next = 0;
  const uint32_t e = kRing + 20 * next;
  for (uint32_t i = 0; i < 20; i += 4) guest::store_u32(base, e + i, 0);
  guest::store_f32(base, e + kEntryY, y);
  guest::store_u32(base, e + kEntryStyle, style);
  store_s32(base, e + kEntryLife, kPopupLife);
  guest::store_u32(base, e + kEntryValue, value);
  guest::store_f32(base, e + kEntryX, x);
  guest::store_u32(base, kRingNext, (next + 1) % kRingSize);
}

// Projects the world point v1 through the view of the local racer's camera
// slot (the identity when it has none running): the screen x and y go to r3
// and r4, f1 = the depth.
PPC_FUNC_IMPL(__imp__sub_82640268) {
  const uint32_t out_x = guest::r32(ctx.r3), out_y = guest::r32(ctx.r4);
  const Vec4 v = engine::vreg(ctx, 1);
  cm::Mat4 m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  const uint32_t local = guest::load_u32(base, race::kLocalRacer.address);
  if (local < static_cast<uint32_t>(velra::game::scene_timeline::kSlotCount)) {
    const uint32_t slot = guest::load_u32(base, velra::game::scene_camera::minigame::kSlotArray) +
                          velra::game::scene_timeline::kSlotSize * local;
    if (guest::load_u32(base, slot + 3620) != 0) m = engine::load_mat4(base, slot + 640);
  }
  Vec4 p;
  for (int j = 0; j < 4; ++j) {
    float s = guest::flush_denormal(v[0] * m.m[0][j]);
    for (int i = 1; i < 4; ++i)
      s = guest::flush_denormal(s + guest::flush_denormal(v[i] * m.m[i][j]));
    p[j] = s;
  }
  const float one = k(base, cm::kOne);
  const float s = p[3] - k(base, 0x823EB93C) < 0.0f ? d(base, cm::kClampLow) : one / p[3];
  for (float& lane : p) lane = guest::flush_denormal(lane * s);
  guest::store_f32(base, out_x, (p[0] + one) * k(base, kScreenScaleX));
  const float h = k(base, 0x821E30F4);
  guest::store_f32(base, out_y, std::fma(-h, p[1], h));
  ctx.f1 = p[2];
}

// Watches the followed racer (r3 = the popup-control record): state copies,
// the fixed-place point popups, the near popup beside the racer's object,
// and the timers. Held while paused.
PPC_FUNC_IMPL(__imp__sub_8263F148) {
  const uint32_t h = guest::r32(ctx.r3);
  if (paused(base)) return;
  const uint32_t k_index = followed_racer(base, h);
  if (k_index >= race::kRacerCount) return;
  const uint32_t display = race::kRacerDisplays + 56 * k_index;
  store_s32(base, h + kPreviousProgress, load_s32(base, h + kProgressState));
  store_s32(base, h + kPreviousRaceState, load_s32(base, h + kRaceState));
  store_s32(base, h + kProgressState, load_s32(base, race::kRacerProgress + 288 * k_index + 4));
  store_s32(base, h + kRaceState, load_s32(base, race::kRaceSlots + 44 * k_index + 16));

  for (const uint32_t field : {44u, 48u, 52u}) {
    const int32_t value = load_s32(base, display + field);
    if (value != 0) queue_popup(ctx, base, value, 80, k(base, kScreenScaleX), k(base, 0x82200B4C));
  }

  const int32_t near = load_s32(base, display + 28);
  if (near != 0 && load_s32(base, h + kProgressState) == kProgressRacing) {
    store_s32(base, h + kLastNear, near);
    store_s32(base, h + kNearTimer, kNearPopupTime);
    if (near == 1) {
      // Beside the object, away from the camera along its view.
      const float zero = k(base, cm::kZero);
      Vec4 eye = cm::splat(zero), look = cm::splat(zero);
      if (const uint32_t slot = velra::game::scene_camera::minigame::current_camera_slot(base)) {
        eye = engine::load_vec4(base, slot + 192);
        look = engine::load_vec4(base, slot + 208);
      }
      Vec4 offset = cm::normalize3(cm::sub(look, eye));
      offset = cm::scale(offset, k(base, 0x83CA308C + 736 * k_index));
      offset = cm::scale(offset, k(base, 0x82064494));
      offset[1] = k(base, cm::kOne) + guest::load_f32(base, kWaterLevel);
      const uint32_t object = guest::load_u32(base, display + 32);
      guest::Frame frame(ctx, base, 0x80);
      const uint32_t sx = frame.local(0x50), sy = frame.local(0x54);
      engine::set_vreg(ctx, 1, cm::add(engine::load_vec4(base, object + 64), offset));
      ctx.r3 = sx;
      ctx.r4 = sy;
      sub_82640268(ctx, base);
      const bool right = guest::load_f32(base, sx) >= k(base, 0x8228AD70);
      queue_popup(ctx, base, load_s32(base, display + 40), right ? 144 : 16,
                  k(base, right ? 0x82B49774 : 0x82B49770), k(base, 0x821CE340));
    }
  }

  const int32_t state = load_s32(base, h + kProgressState);
  const bool changed = state != load_s32(base, h + kPreviousProgress);
  if (load_s32(base, h + kNearTimer) > 0)
    store_s32(base, h + kNearTimer, run_down(load_s32(base, h + kNearTimer)));
  if (state != kProgressRacing) store_s32(base, h + kNearTimer, 0);
  if (changed && state == kProgressFinished) store_s32(base, h + kFinishTimer, kStateTimer);
  if (load_s32(base, h + kFinishTimer) > 0)
    store_s32(base, h + kFinishTimer, run_down(load_s32(base, h + kFinishTimer)));
  if (changed && state == kProgressOut) store_s32(base, h + kDropOutTimer, kStateTimer);
  if (load_s32(base, h + kDropOutTimer) > 0)
    store_s32(base, h + kDropOutTimer, run_down(load_s32(base, h + kDropOutTimer)));

  const int32_t shown =
      load_s32(base, display + 20) != 0 ? load_s32(base, h + kShownTime) + kStep : 0;
  store_s32(base, h + kShownTime, shown);
  int32_t shown_long = shown > 90 ? 1 : 0;
  if (load_s32(base, race::racer_address(k_index) + 72) > 10) shown_long = 0;
  store_s32(base, h + kShownLong, shown_long);
}

// Ages the live popups; in their last 45 units they drift. Held while paused.
PPC_FUNC_IMPL(__imp__sub_8263FEB0) {
  if (paused(base)) return;
  for (uint32_t i = 0; i < kRingSize; ++i) {
    const uint32_t e = kRing + 20 * i;
    const int32_t life = load_s32(base, e + kEntryLife);
    if (life <= 0) continue;
    const int32_t left = run_down(life);
    store_s32(base, e + kEntryLife, left);
    const float drift = k(base, left < kFadeLife ? 0x821CB16C : cm::kZero);
    guest::store_f32(base, e + kEntryY, guest::load_f32(base, e + kEntryY) + drift);
  }
}

// Asks for the captions of the state changes seen by the watch (r3 = the
// popup-control record): the countdown and the start while the race is
// young, the finish and the drop-out whenever they happen.
PPC_FUNC_IMPL(__imp__sub_8263F588) {
  const uint32_t h = guest::r32(ctx.r3);
  reset_presentation(ctx, base, 5);
  const uint32_t k_index = followed_racer(base, h);
  if (k_index >= race::kRacerCount) return;
  const int32_t state = load_s32(base, h + kRaceState);
  if (load_s32(base, kRaceTimes + 4 * k_index) < 90 &&
      state != load_s32(base, h + kPreviousRaceState)) {
    if (state == 1) store_s32(base, kCaptionRequest, 1);
    if (state == 2) store_s32(base, kCaptionRequest, 2);
  }
  const int32_t progress = load_s32(base, h + kProgressState);
  if (progress != load_s32(base, h + kPreviousProgress)) {
    if (progress == kProgressFinished) store_s32(base, kCaptionRequest, 11);
    if (progress == kProgressOut) store_s32(base, kCaptionRequest, 10);
  }
}

// Draws the live popups through a copy of the race's text element, fading
// each in its last 45 units.
PPC_FUNC_IMPL(__imp__sub_82640158) {
  reset_presentation(ctx, base, 8);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t item = frame.local(0x50);
  guest::copy_guest(base, item, kTextTemplate, 36);
  guest::store_u32(base, item + 4, kTextBuffer);
  for (uint32_t i = 0; i < kRingSize; ++i) {
    const uint32_t e = kRing + 20 * i;
    const int32_t life = load_s32(base, e + kEntryLife);
    if (life <= 0) continue;
    const float alpha =
        life < kFadeLife ? static_cast<float>(life) * k(base, 0x823EC8EC) : k(base, cm::kOne);
    guest::store_f32(base, kPresentation + 0, guest::load_f32(base, e + kEntryX));
    guest::store_f32(base, kPresentation + 4, guest::load_f32(base, e + kEntryY));
    guest::store_f32(base, kPresentation + 20, alpha);
    ctx.r3 = kTextBuffer;
    ctx.r4 = kNumberFormat;
    ctx.r5 = guest::load_u32(base, e + kEntryValue);
    sub_82781950(ctx, base);
    guest::store_u8(base, item + 20, static_cast<uint8_t>(guest::load_u32(base, e + kEntryStyle)));
    ctx.r3 = item;
    ctx.r4 = 1;
    sub_824DF368(ctx, base);
  }
}
