// Two audio controls that screens call directly: a ramp of the second volume
// channel to a target level, and one step of the audio layer's music stream
// state under its lock.
#include "ppc/records/section_lock.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {
constexpr uint32_t kAudioStateField = 116;  // audio system +116: the audio state block
constexpr uint32_t kAudioStateLock = 636;   // state block +636: its critical section
}  // namespace

// f1 = target level, r4 = frames - 1 (-1 counts as 0). A target outside the
// volume range is ignored. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82660410) {
  const double target = ctx.f1;
  uint32_t frames = r32(ctx.r4) + 1;
  if (frames == 0) frames = 1;
  ctx.r3 = 0;
  if (target > guest::load_f32(base, kVolumeMaximum) ||
      target < guest::load_f32(base, kVolumeMinimum)) {
    return;
  }
  // Without its defaults block the ramp has no level to start from.
  const uint32_t defaults = guest::load_u32(base, kVolumeDefaultsWord);
  if (defaults == 0) return;
  guest::store_u32(base, kVolumeChanged1, frames);
  const float difference = static_cast<float>(target - guest::load_f32(base, defaults + 16));
  const double count = static_cast<double>(static_cast<int64_t>(static_cast<int32_t>(frames)));
  guest::store_f32(base, kVolumeLevel1, static_cast<float>(difference / count));
}

// One step of the music stream state routine while the state lock is held.
PPC_FUNC_IMPL(__imp__sub_82660488) {
  const uint32_t audio = guest::load_u32(base, kAudioSystemWord);
  const uint32_t state = guest::load_u32(base, audio + kAudioStateField);
  guest::SectionLock locked(ctx, base, state + kAudioStateLock);
  ctx.r3 = state;
  ctx.r4 = 1;
  sub_827500B0(ctx, base);
}
