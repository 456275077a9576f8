// The fourth volume value of the sound manager, which the dialogue layer and
// the event playback lower and restore: set relative to its configured
// default and applied by the sound manager over 15 frames.
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

namespace {

namespace sm = velra::game::sound_manager;

constexpr uint32_t kVolumeChanged3 = sm::kVolumeChanged0 + 12;  // frames left to apply it
constexpr uint32_t kVolumeLevel3 = sm::kVolumeLevel0 + 12;      // float, relative to its default
constexpr uint32_t kDefault3 = 48;                              // in the defaults block
constexpr uint32_t kVolumeScale = 0x823EB9D8;
constexpr uint32_t kApplyFrames = 15;
static_assert(kVolumeChanged3 == 0x83986668 && kVolumeLevel3 == 0x8398667C);

}  // namespace

// Sets the fourth volume value: f1 = level. A level outside [minimum, maximum]
// (bounds included) changes nothing; otherwise the value becomes
// scale x (level - default), in single precision, applied over 15 frames.
PPC_FUNC_IMPL(__imp__sub_826E4898) {
  const double level = ctx.f1;
  if (level > guest::load_f32(base, sm::kVolumeMaximum) ||
      level < guest::load_f32(base, sm::kVolumeMinimum))
    return;
  const float standard =
      guest::load_f32(base, guest::load_u32(base, sm::kVolumeDefaultsWord) + kDefault3);
  const float offset = static_cast<float>(level - standard);
  guest::store_u32(base, kVolumeChanged3, kApplyFrames);
  guest::store_f32(base, kVolumeLevel3, guest::load_f32(base, kVolumeScale) * offset);
}
