// Static initialisers that store integer constants rounded up from
// floating-point constants of the image (each unit keeps its own copy).
// Form A: ceil(D1) as an integer. Form B: ceil(D2) times F as an integer.
// Both round to single precision first and convert with saturation.
#include "core/engine_audio/audio_records.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kD1 = 0x823EB958;  // double
constexpr uint32_t kD2 = 0x823ECA10;  // double
constexpr uint32_t kF = 0x821E2F24;   // single

float ceiling(PPCContext& ctx, uint8_t* base, uint32_t constant) {
  ctx.f1 = guest::load_f64(base, constant);
  sub_829EBBF0(ctx, base);
  return static_cast<float>(ctx.f1);
}

void form_a(PPCContext& ctx, uint8_t* base, uint32_t target) {
  guest::Frame frame(ctx, base, 96);
  const float c = ceiling(ctx, base, kD1);
  guest::store_u32(base, target, static_cast<uint32_t>(guest::to_s32(c)));
}

void form_b(PPCContext& ctx, uint8_t* base, uint32_t target) {
  guest::Frame frame(ctx, base, 96);
  const float c = ceiling(ctx, base, kD2);
  const float product = guest::load_f32(base, kF) * c;
  guest::store_u32(base, target, static_cast<uint32_t>(guest::to_s32(product)));
}

}  // namespace

// The echo effect's delay-line length in frames per channel.
PPC_FUNC_IMPL(__imp__sub_82A71048) {
  form_b(ctx, base, velra::game::audio::kEchoDelayFrames.address);
}
// The echo effect's gain-table capacity.
PPC_FUNC_IMPL(__imp__sub_82A71090) {
  form_a(ctx, base, velra::game::audio::kEchoGainCapacity.address);
}
