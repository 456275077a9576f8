// MultiModeScene sampler reset: sampler 3's addressing back to wrap in both
// directions (under the sampler change rule), then the first element's slot 5.
#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

namespace rh = velra::game::render_helpers;

PPC_FUNC_IMPL(__imp__sub_825F9BB8) {
  const uint32_t device = rh::gpu_device(base);
  rh::set_sampler_addressing(base, device, 3, rh::kSamplerAddressU, 0);
  rh::set_sampler_addressing(base, device, 3, rh::kSamplerAddressV, 0);
  const uint32_t first = guest::load_u32(base, guest::r32(ctx.r3) + 4);
  if (first != 0) guest::call_virtual(ctx, base, first, 5);
}
