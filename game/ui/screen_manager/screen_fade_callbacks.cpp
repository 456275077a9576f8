// Small callbacks of the screen table: a per-frame fade step that turns the
// manager's state into a linear and an eased fade value, the reset of the two
// small records that follow the manager, and a presentation reset.
#include "ui/screen_manager/screen_routine.h"
#include "velra_pch.h"

namespace velra::game::screens {
namespace {

constexpr uint32_t kFadeStep = 0x821CE8EC;
constexpr uint32_t kFollowRecords = 0x834BD090;  // two 20-byte records

// Fade record of the fade step.
struct FadeRecord {
  be<int32_t> counter;
  be<float> linear;
  be<float> eased;
};
static_assert(sizeof(FadeRecord) == 12);

float clamp_fade(float value, float low, float high) {
  if (value > high) return high;
  if (value < low) return low;
  return value;
}

void step_fade(uint8_t* base, const ScreenManager& mgr, FadeRecord& fade) {
  const float high = fade_high(base);
  const float low = fade_low(base);
  const float step = guest::load_f32(base, kFadeStep);
  fade.counter = fade.counter.get() + 1;
  const float t = static_cast<float>(fade.counter.get());
  float linear = fade.linear;
  float eased = fade.eased;
  switch (mgr.state.get()) {
    case kStateEntering: {
      linear = t * step;
      const float rest = high - linear;
      eased = high - rest * rest * rest;
      break;
    }
    case kStateIdle: linear = eased = high; break;
    case kStateChanging:
    case kStateReturning: {
      const float rest = high - t * step;
      linear = rest;
      eased = rest * rest * rest;
      break;
    }
    default: break;
  }
  fade.linear = clamp_fade(linear, low, high);
  fade.eased = clamp_fade(eased, low, high);
}

}  // namespace
}  // namespace velra::game::screens

using namespace velra::game::screens;

// Fade step, r3 = manager, r4 = fade record {counter, linear, eased}: the
// counter advances on every call; entering, the linear value rises by the
// step per frame and the eased one follows 1 - (1 - linear)^3; idle both are
// 1; changing or returning the linear value falls and the eased one is its
// cube. Other states keep the values. Both are then held within 0..1. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_825A38A0) {
  screen_routine(ctx, base, [&](uint32_t mgr, uint32_t record) {
    step_fade(base, guest::at<ScreenManager>(base, mgr), guest::at<FadeRecord>(base, record));
  });
}

// Resets the two 20-byte records after the manager (0x834BD090, 0x834BD0A4):
// words -1, -1, 1, 1 and float 1 each. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_825A39B8) {
  screen_routine(ctx, base, [&](uint32_t, uint32_t) {
    guest::fill_guest(base, kFollowRecords, 0, 40);
    for (uint32_t r = 0; r < 2; ++r) {
      const uint32_t record = kFollowRecords + 20 * r;
      guest::store_u32(base, record, 0xFFFFFFFF);
      guest::store_u32(base, record + 4, 0xFFFFFFFF);
      guest::store_u32(base, record + 8, 1);
      guest::store_u32(base, record + 12, 1);
      guest::store_f32(base, record + 16, fade_high(base));
    }
  });
}

// Resets the UI presentation parameters and applies the fade value at +16 of
// the record r3. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_825A3A20) {
  screen_routine(ctx, base, [&](uint32_t record, uint32_t) {
    reset_presentation(ctx, base);
    guest::store_f32(base, kPresentationAlpha, guest::load_f32(base, record + 16));
  });
}
