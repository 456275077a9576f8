// The three sound volume options. Each setter turns the option's integer step
// into a level, keeps it only inside a fixed range, and publishes it relative
// to the option's default (a float of the defaults block whose address is the
// word 0x8398A414) together with a change flag that the sound manager's frame
// step reads. The three differ only in their words, so they share one engine.
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

struct VolumeOption {
  uint32_t changed;         // change flag word, 1 after a valid set
  uint32_t level;           // level word (float), relative to the default
  uint32_t default_offset;  // the default's float in the defaults block
};

constexpr VolumeOption kVolumeOptions[] = {
    {kVolumeChanged0, kVolumeLevel0, 0},
    {kVolumeChanged1, kVolumeLevel1, 16},
    {kVolumeChanged2, kVolumeLevel2, 32},
};

// r3 = the option step (unsigned). r3 = 0 whether or not the level was taken.
void set_volume_option(PPCContext& ctx, uint8_t* base, const VolumeOption& option) {
  const float step = static_cast<float>(static_cast<double>(r32(ctx.r3)));
  const float level = guest::load_f32(base, kVolumeStepScale) * step;
  ctx.r3 = 0;
  if (level > guest::load_f32(base, kVolumeMaximum) ||
      level < guest::load_f32(base, kVolumeMinimum)) {
    return;
  }
  // Without its defaults block a level cannot be made relative: nothing is
  // published rather than reading a default from address 0.
  const uint32_t defaults = guest::load_u32(base, kVolumeDefaultsWord);
  if (defaults == 0) return;
  guest::store_u32(base, option.changed, 1);
  guest::store_f32(base, option.level,
                   level - guest::load_f32(base, defaults + option.default_offset));
}

}  // namespace

// First volume option: r3 = step; flag 0x8398665C, level 0x83986670.
PPC_FUNC_IMPL(__imp__sub_826615F8) { set_volume_option(ctx, base, kVolumeOptions[0]); }

// Second volume option: r3 = step; flag 0x83986660, level 0x83986674.
PPC_FUNC_IMPL(__imp__sub_82660398) { set_volume_option(ctx, base, kVolumeOptions[1]); }

// Third volume option: r3 = step; flag 0x83986664, level 0x83986678.
PPC_FUNC_IMPL(__imp__sub_826619A8) { set_volume_option(ctx, base, kVolumeOptions[2]); }
