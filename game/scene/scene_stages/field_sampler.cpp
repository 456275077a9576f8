// Field queries of the direction sources: the sum of the listed sources'
// samples, some frames in the past, at a point.
#include "scene/scene_stages/direction_sources.h"
#include "velra_pch.h"

using namespace velra::game;
using guest::r32;
namespace ds = velra::game::scene::direction_sources;

namespace {

constexpr uint32_t kZero = 0x823E9434;

uint32_t count(const uint8_t* base) { return guest::load_u32(base, ds::kSourceCount); }

void sample(PPCContext& ctx, uint8_t* base, uint32_t index, uint32_t q, uint32_t delay,
            uint32_t point) {
  const uint32_t entry = guest::load_u32(base, ds::kSourceList + 4 * index);
  ctx.r4 = q;
  ctx.r5 = delay;
  ctx.r6 = point;
  guest::call_virtual(ctx, base, entry, ds::kSampleSlot);
}

// Samples entries first.. in order, up to the count read at the start and
// while the index stays below the current count.
void sample_from(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t q, uint32_t delay,
                 uint32_t point) {
  const uint32_t n = count(base);
  for (uint32_t i = first; i < n && i < count(base); ++i) sample(ctx, base, i, q, delay, point);
}

// The query into the 16-byte result: selector -1 samples every entry; 0 and
// 1 entry 0, the participant source k + 1 and entries 3 on; any other
// selector entry 0 and entries 3 on. The fourth word of the result is z0.
void field_query(PPCContext& ctx, uint8_t* base, uint32_t result, uint32_t delay, uint32_t position,
                 int32_t selector) {
  const float z0 = guest::load_f32(base, kZero);
  guest::Frame frame(ctx, base, 128);
  const uint32_t point = frame.local(64);
  const uint32_t q = frame.local(80);
  guest::copy_guest(base, point, position, 12);
  guest::store_f32(base, point + 12, z0);
  guest::fill_guest(base, q, 0, 16);
  guest::store_f32(base, result + 12, z0);
  if (count(base) == 0) {
    for (uint32_t c = 0; c < 3; ++c) guest::store_f32(base, result + 4 * c, z0);
    return;
  }
  if (selector == -1) {
    sample_from(ctx, base, 0, q, delay, point);
  } else {
    sample(ctx, base, 0, q, delay, point);
    if ((selector == 0 || selector == 1) && static_cast<uint32_t>(selector) + 1 < count(base)) {
      sample(ctx, base, static_cast<uint32_t>(selector) + 1, q, delay, point);
    }
    sample_from(ctx, base, 3, q, delay, point);
  }
  guest::copy_guest(base, result, q, 12);
}

}  // namespace

// Field at a point: r3 = 16-byte result, r4 = delay in frames, r5 = the
// point, r6 = selector (-1 every entry; 0 or 1 adds that participant's
// source; 2 to 4 only entry 0 and entries 3 on).
PPC_FUNC_IMPL(__imp__sub_825C9D08) {
  field_query(ctx, base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), static_cast<int32_t>(r32(ctx.r6)));
}

// Field at a point for the mesh kernels: r3 = 16-byte result, r5 = the
// point; no delay, entry 0 and entries 3 on.
PPC_FUNC_IMPL(__imp__sub_825C9F98) { field_query(ctx, base, r32(ctx.r3), 0, r32(ctx.r5), 2); }
