// Body-point blends of the character body shapes: a point of a body slot is
// the first vector of an array plus three more picked by the slot's body-shape
// record, each weighted by that record. The costume anchors of the model slot
// layer place their parts with them.
#include "core/engine/shader_state.h"
#include "velra_pch.h"

namespace {

namespace engine = velra::game::engine;

// Body-shape records: 48 bytes per body slot, u32 vector indices at +0, +4,
// +8, +12 and two sets of four weights at +16 and +32.
constexpr uint32_t kBodyShapes = 0x833B4330;
constexpr uint32_t kBodyShapeSize = 48;
// The vector indices use their low 28 bits.
constexpr uint32_t kIndexMask = 0x0FFFFFFF;

// v1 = w0 x V[0] + w1 x V[j0] + w2 x V[j1] + w3 x V[j2], lane by lane, each
// product added in order and rounded once; `indices` names the record words
// of j0 to j2 and `weights` the first weight.
void blend(PPCContext& ctx, uint8_t* base, const uint32_t (&indices)[3], uint32_t weights) {
  const uint32_t record = kBodyShapes + kBodyShapeSize * guest::r32(ctx.r3);
  const uint32_t vectors = guest::r32(ctx.r4);
  uint32_t picks[4] = {0};
  for (int k = 0; k < 3; ++k)
    picks[k + 1] = guest::load_u32(base, record + indices[k]) & kIndexMask;
  engine::Vec4 sum{};
  for (int k = 0; k < 4; ++k) {
    const engine::Vec4 v = engine::load_vec4(base, vectors + 16 * picks[k]);
    const float w = guest::load_f32(base, record + weights + 4 * k);
    for (int l = 0; l < 4; ++l)
      sum[l] = guest::flush_denormal(k == 0 ? v[l] * w : guest::fma(v[l], w, sum[l]));
  }
  engine::set_vreg(ctx, 1, sum);
}

}  // namespace

// Body-point blend A: r3 = body slot, r4 = array of 16-byte vectors; v1 = the
// record's weights +16 to +28 over V[0] and the vectors its words +0, +4, +8
// name.
PPC_FUNC_IMPL(__imp__sub_824B78E0) { blend(ctx, base, {0, 4, 8}, 16); }

// Body-point blend B: as blend A with the vectors of words +0, +4, +12 and
// the weights +32 to +44.
PPC_FUNC_IMPL(__imp__sub_824B7990) { blend(ctx, base, {0, 4, 12}, 32); }
