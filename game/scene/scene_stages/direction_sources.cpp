// Services of the effect list that the random cycle effects share with the
// direction sources: starting every listed effect, the global strength scale
// and the channel waveform.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

constexpr uint32_t kEffectList = 0x839850D0;
constexpr uint32_t kEffectCount = 0x83985110;

constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kEffectMode = 0x833B4C68;
constexpr uint32_t kModeIdentifier = 0x833B4C6E;   // u16
constexpr uint32_t kScaleIdentifier = 0x82B82B6C;  // u16, with its scale at +4
constexpr uint32_t kScaleOverride = 0x82B82B74;

}  // namespace

// Starts every listed effect: method 0 of each entry in list order, the
// count re-read after every call.
PPC_FUNC_IMPL(__imp__sub_825C9C98) {
  for (uint32_t i = 0; i < guest::load_u32(base, kEffectCount); ++i) {
    guest::call_virtual(ctx, base, guest::load_u32(base, kEffectList + 4 * i), 0);
  }
}

// Strength scale in f1: one outside effect mode 1; in mode 1 the override
// when it differs from one, else the scale of the one-entry table when its
// identifier matches the mode's, else one.
PPC_FUNC_IMPL(__imp__sub_825CA480) {
  const float one = guest::load_f32(base, kOne);
  float scale = one;
  if (guest::load_u8(base, kEffectMode) == 1) {
    const float override_scale = guest::load_f32(base, kScaleOverride);
    if (!(override_scale == one)) {
      scale = override_scale;
    } else if (guest::load_u16(base, kModeIdentifier) == guest::load_u16(base, kScaleIdentifier)) {
      scale = guest::load_f32(base, kScaleIdentifier + 4);
    }
  }
  ctx.f1 = scale;
}

// Waveform of an effect channel: r3 = kind byte, r5 = elapsed frames, r6 =
// period, f1 = amplitude; the value in f1.
PPC_FUNC_IMPL(__imp__sub_825CA188) { unbuilt_routine_float(ctx, base, 0x825CA188, 0.0); }
