// The movie player's volume from the game's music volume setting.
#include "velra_pch.h"

namespace {

constexpr uint32_t kVolumeSettingsWord = 0x8398A414;  // record: factor at +16
constexpr uint32_t kAudioSystemWord = 0x8398A3F4;     // record: factor at +8
constexpr uint32_t kGain = 0x823EB930;                // double, applied to log10
constexpr uint32_t kLevelMax = 0x823E9434;
constexpr uint32_t kLevelMin = 0x821CB678;
constexpr uint32_t kUnitScale = 0x821CE7D4;  // level to player units
// Client record words.
constexpr uint32_t kClientPlayer = 0, kClientOffset = 328, kClientOverride = 332;
constexpr int32_t kQuietest = -960, kLoudest = -1;

}  // namespace

// Music volume of the movie player client r3: the logarithmic level of the
// two linear volume factors, clamped, in player units from -960 to -1 after
// the client's offset (+328); with the override flag (+332) set the offset
// word itself is the volume. Hands it to the player (+0).
PPC_FUNC_IMPL(__imp__sub_826B27B0) {
  const uint32_t client = guest::r32(ctx.r3);
  const float a = guest::load_f32(base, guest::load_u32(base, kVolumeSettingsWord) + 16);
  const float b = guest::load_f32(base, guest::load_u32(base, kAudioSystemWord) + 8);
  const float x = b * a;
  ctx.f1 = x;
  sub_829EF780(ctx, base);
  float level = static_cast<float>(guest::load_f64(base, kGain) * ctx.f1);
  const float level_max = guest::load_f32(base, kLevelMax);
  const float level_min = guest::load_f32(base, kLevelMin);
  if (level > level_max) {
    level = level_max;
  } else if (level < level_min) {
    level = level_min;
  }
  int32_t volume = guest::to_s32(guest::load_f32(base, kUnitScale) * level);
  if (volume <= kQuietest - 1) volume = kQuietest;
  const uint32_t offset = guest::load_u32(base, client + kClientOffset);
  // The sum wraps as the guest's 32-bit add does.
  int32_t sum = static_cast<int32_t>(static_cast<uint32_t>(volume) + offset);
  if (sum < kQuietest) {
    sum = kQuietest;
  } else if (sum >= kLoudest) {
    sum = kLoudest;
  }
  const uint32_t chosen =
      guest::load_u32(base, client + kClientOverride) != 0 ? offset : static_cast<uint32_t>(sum);
  ctx.r3 = guest::load_u32(base, client + kClientPlayer);
  ctx.r4 = guest::sign_extend(static_cast<int32_t>(chosen));
  sub_829BDC50(ctx, base);
}
