// The positional gate of the racers' sound cues: a racer's cue plays at once
// for the listener and, for the others, only within hearing distance of the
// listener while the sound manager is not busy.
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using guest::r32;

namespace {

constexpr guest::Global<guest::be<uint32_t>> kListener{0x839865C8};
constexpr uint32_t kHearing = 0x821E277C;  // a racer this far or farther is not heard

// Another racer's cue waits while this many sounds play or this many voices
// are listed.
constexpr uint32_t kPlayingSoundLimit = 35;
constexpr uint32_t kVoiceLimit = 25;

}  // namespace

// r3 = cue event id, r4 = racer index, f1 = gain; r3 = the sound manager's
// handle, or -1 when gated.
PPC_FUNC_IMPL(__imp__sub_8264BA50) {
  const uint32_t event = r32(ctx.r3);
  const uint32_t racer = r32(ctx.r4);
  const double gain = ctx.f1;
  const uint64_t gated = guest::sign_extend(-1);
  guest::Frame frame(ctx, base, 112);
  const uint32_t listener = kListener(base).get();
  if (racer != listener) {
    ctx.r3 = listener;
    ctx.r4 = racer;
    sub_8264BC80(ctx, base);
    // A distance that is not a number is not closer.
    if (!(guest::load_f32(base, kHearing) > static_cast<float>(ctx.f1))) {
      ctx.r3 = gated;
      return;
    }
    sub_82669780(ctx, base);
    if (r32(ctx.r3) >= kPlayingSoundLimit) {
      ctx.r3 = gated;
      return;
    }
    sub_82669650(ctx, base);
    if (r32(ctx.r3) >= kVoiceLimit) {
      ctx.r3 = gated;
      return;
    }
  }
  ctx.r3 = guest::load_u32(base, velra::game::sound_manager::kSoundManagerWord);
  ctx.r4 = event;
  ctx.r5 = racer;
  ctx.r6 = racer;
  ctx.r8 = 1;
  ctx.r9 = gated;
  ctx.f1 = gain;
  sub_826676A0(ctx, base);
}
