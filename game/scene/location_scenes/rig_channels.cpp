// Animation channels of the rigs: a vector or one float refreshed from the
// animation player that the channel's source descriptor names.
#include "guest.h"
#include "core/engine/shader_state.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::r32;

// Samples the channel at `channel` through the sampler its selector picks
// (0: the animation sampler, 1: the scene's own) into a stack vector; false,
// with nothing called, for any other sampler number.
bool sample_channel(PPCContext& ctx, uint8_t* base, uint32_t channel, int32_t sampler,
                    uint32_t result) {
  if (sampler != 0 && sampler != 1) return false;
  ctx.r3 = result;
  ctx.r4 = guest::load_u32(base, channel);
  ctx.r5 = guest::load_u32(base, channel + 4);
  if (sampler == 0) {
    guest::call_indirect(ctx, base, 0x82619508);
  } else {
    guest::call_indirect(ctx, base, 0x826195B0);
  }
  return true;
}

// A channel sampler: r3 = 16-byte result area, r4 = source descriptor {motion,
// character}, r5 = entry. Evaluates the motion through `sampling` (r3 =
// motion, r4 = character, r5 = entry, f1 = time; the vector comes back in v1)
// at the character's motion clock: time = (n + (t - n)) - 1 in single
// precision, n the clock's whole frames and t its time. Stores the vector at
// the area (rounded down to 16 bytes, as a vector store does) and returns r3 =
// the area.
void sample_motion(PPCContext& ctx, uint8_t* base, uint32_t sampling) {
  constexpr uint32_t kMotionClocks = 0x834271F0, kMotionClockStride = 288;
  const uint32_t result = r32(ctx.r3), source = r32(ctx.r4);
  const uint32_t motion = guest::load_u32(base, source);
  const uint32_t character = guest::load_u32(base, source + 4);
  const uint32_t clock = kMotionClocks + kMotionClockStride * character;
  const auto whole = static_cast<float>(static_cast<int32_t>(guest::load_u32(base, clock)));
  const float time = guest::load_f32(base, clock + 4);
  guest::Frame frame(ctx, base, 0x60);
  ctx.r3 = motion;
  ctx.r4 = character;
  ctx.f1 = (whole + (time - whole)) - guest::load_f32(base, 0x82063DE0);
  guest::call_indirect(ctx, base, sampling);
  engine::store_vec4(base, result & ~15u, engine::vreg(ctx, 1));
  ctx.r3 = result;
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Refreshes a ChannelVector (r3): selector +8 picks the sampler (0 or 1) and the
// sampled vector is stored at +16; any other selector leaves it as it is.
PPC_FUNC_IMPL(__imp__sub_82619658) {
  const uint32_t channel = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t result = frame.local(0x50);
  const auto selector = static_cast<int32_t>(guest::load_u32(base, channel + 8));
  if (sample_channel(ctx, base, channel, selector, result))
    guest::copy_guest(base, channel + 16, result, 16);
}

// Refreshes a ChannelScalar (r3): selector +8 from 0 to 5, selector / 3 picks
// the sampler and selector % 3 the element (x, y or z) stored as the float at
// +12. Any other selector leaves the float as it is; a negative one would
// name an element before the vector, so it samples nothing either.
PPC_FUNC_IMPL(__imp__sub_826196C0) {
  const uint32_t channel = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t result = frame.local(0x50);
  const auto selector = static_cast<int32_t>(guest::load_u32(base, channel + 8));
  if (selector < 0) return;
  if (sample_channel(ctx, base, channel, selector / 3, result)) {
    guest::store_f32(base, channel + 12, guest::load_f32(base, result + 4 * (selector % 3)));
  }
}

// Channel sampler through the animation sampler.
PPC_FUNC_IMPL(__imp__sub_82619508) { sample_motion(ctx, base, 0x825A4CB8); }

// Channel sampler through the scene's own key sampler.
PPC_FUNC_IMPL(__imp__sub_826195B0) { sample_motion(ctx, base, 0x825D2D68); }
