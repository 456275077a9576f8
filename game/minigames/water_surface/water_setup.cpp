// The water set-up of a race and the initialisation of one surface. The race
// state writes the drawn surface, the course index and the surfaces' racer
// words, then calls the set-up; the water task calls it once more when it
// starts. Each run re-seeds the water's own generator with 12345 and rebuilds
// the surfaces, the three wave-source lists and the GPU buffers from scratch;
// only the header words the race wrote, each surface's racer and own centre
// survive it.
#include <array>

#include "minigames/water_surface/water_records.h"
#include "velra_pch.h"

using namespace velra::game::water;

namespace {

constexpr uint32_t kSeed = 12345;
constexpr uint32_t kTicksScale = 0x821CB16C;   // ticks per unit of frame-step factor
constexpr uint32_t kTicksOffset = 0x820BD90C;  // added before the truncation
constexpr uint32_t kSurfaceScale = 0x823EB940;
constexpr int32_t kDefaultTicks = 3;

// Ticks per update from the frame-step factor k: one fused k * scale + offset
// truncated toward zero while k is above zero, else 3.
int32_t ticks_per_update(uint8_t* base) {
  const float k = kFrameStepFactor(base);
  if (!(k > guest::load_f32(base, kImageZero))) return kDefaultTicks;
  return guest::to_s32(
      guest::fma(k, guest::load_f32(base, kTicksScale), guest::load_f32(base, kTicksOffset)));
}

}  // namespace

// Water set-up: no arguments, no result.
PPC_FUNC_IMPL(__imp__sub_82658F08) {
  ctx.r3 = kWaterRandom;
  ctx.r4 = kSeed;
  sub_824707C0(ctx, base);

  // The header: only what the race wrote survives (drawn surface, rest level,
  // course index, requested steps).
  WaterHeader& h = water_header(base);
  const WaterHeader saved = h;
  h = WaterHeader{};
  h.drawn_surface = saved.drawn_surface;
  h.rest_level = saved.rest_level;
  h.course = saved.course;
  h.requested_steps = saved.requested_steps;
  h.ticks_per_update = ticks_per_update(base);

  for (uint32_t k = 0; k < kSurfaceCount; ++k) {
    ctx.r3 = surface_address(k);
    ctx.r4 = k;
    sub_82656C58(ctx, base);
  }
  sub_826568B8(ctx, base);
  sub_82656A28(ctx, base);
  sub_82656B38(ctx, base);
  sub_8265A298(ctx, base);
  kWaterReady(base) = 1;
}

// Surface initialisation: r3 = the surface record, r4 = its index k. The
// record is cleared but for the racer it follows (+4) and its own centre
// (+112..+127); both height buffers, the spare vertex included, hold still
// water.
PPC_FUNC_IMPL(__imp__sub_82656C58) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t k = guest::r32(ctx.r4);
  auto& s = guest::at<WaterSurface>(base, record);
  const be<int32_t> racer = s.racer;
  const RaceVec4 own_centre = s.own_centre;
  s = WaterSurface{};
  s.racer = racer;
  s.own_centre = own_centre;

  s.index = static_cast<int32_t>(k);
  s.buffer[0] = height_buffer_address(k, 0);
  s.buffer[1] = height_buffer_address(k, 1);
  s.row_stride = kLatticeSize;
  s.row_count = kLatticeSize;
  s.column_mask = kLatticeMask;
  s.row_mask = kLatticeMask;
  // The rest level and the constants move by bit pattern.
  const uint32_t rest = guest::load_u32(base, kWaterHeader + offsetof(WaterHeader, rest_level));
  guest::store_u32(base, record + offsetof(WaterSurface, rest_level), rest);
  const uint32_t scale = guest::load_u32(base, kSurfaceScale);
  guest::store_u32(base, record + offsetof(WaterSurface, scale), scale);
  guest::store_u32(base, record + offsetof(WaterSurface, scale) + 4, scale);
  s.vertices[0] = static_cast<int32_t>(kVertexCount);
  s.vertices[1] = static_cast<int32_t>(kVertexCount);

  const uint32_t zero = guest::load_u32(base, kImageZero);
  const uint32_t last = static_cast<uint32_t>(s.vertices[1].get());
  for (const uint32_t buffer : {s.buffer[0].get(), s.buffer[1].get()}) {
    for (uint32_t v = 0; v <= last; ++v) {
      guest::store_u32(base, buffer + 8 * v, rest);
      guest::store_u32(base, buffer + 8 * v + 4, zero);
    }
  }
}
