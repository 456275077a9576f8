// Where the water lies this frame. Each surface is a fixed 256 x 256 lattice
// that moves with its racer in steps of two columns and two rows (so a row
// never changes parity) while its height buffers only scroll; the placement
// works out the lattice origin, the wrapped buffer offsets and the world
// bounds, keeping last frame's offsets for the strip reset. The drawn-grid
// placement flips the mesh record to its other vertex buffer and records where
// the drawn surface and its inset 241 x 241 grid lie for that buffer. The
// crowding weights fall when racers are close; the bow waves read them.
//
// A surface's racer word and the drawn-surface word come from the race: a
// racer outside 0..3 is taken as -1 (the surface keeps its own centre) and
// the drawn surface is taken modulo 4, so no read leaves the racer array or
// the four surface records.
#include "minigames/water_surface/water_records.h"
#include "minigames/watercraft_physics/craft_math.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::water;
namespace cm = velra::game::watercraft::craft_math;
namespace ms = velra::game::model_slots;
using cm::k;
using velra::game::engine::Vec4;

constexpr uint32_t kHalf = 0x820BD90C;        // column spacing and centring factor
constexpr uint32_t kRowSpacing = 0x823EB948;  // world units per row
constexpr uint32_t kZToRows = 0x823EBEC8;     // world z to row-pair units
constexpr uint32_t kRowsToZ = 0x823EBEC4;     // row-pair units to world z
constexpr uint32_t kCloseRange = 0x821E2778;
constexpr uint32_t kCloseScale = 0x823EBEC0;

// Wrapping integer steps, as the guest's 32-bit registers do them.
int32_t wrap_add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t twice(int32_t a) { return wrap_add(a, a); }
// Remainder with the sign of the dividend (a zero divisor leaves a).
int32_t remainder(int32_t a, int32_t b) {
  const uint32_t q = static_cast<uint32_t>(guest::divw(a, b));
  return static_cast<int32_t>(static_cast<uint32_t>(a) - q * static_cast<uint32_t>(b));
}

// The lattice origin of a surface centred on (x, z): ix is the world x of its
// first column, iz its first row pair. The sign fix subtracts one for every
// negative origin, a whole one included.
struct Origin {
  int32_t ix, iz;
  float width, depth;  // world extent of the lattice
};
Origin lattice_origin(const uint8_t* base, float x, float z, int32_t columns, int32_t rows,
                      float column_spacing, float row_spacing) {
  const float h = k(base, kHalf);
  const float zero = k(base, kImageZero);
  Origin o;
  o.width = static_cast<float>(columns) * column_spacing;
  o.depth = static_cast<float>(rows) * row_spacing;
  const float x0 = guest::fma(-o.width, h, x);
  const float z0 = guest::fma(-o.depth, h, z);
  o.ix = guest::to_s32(x0);
  o.iz = guest::to_s32(k(base, kZToRows) * z0);
  if (x0 < zero) o.ix = wrap_add(o.ix, -1);
  if (z0 < zero) o.iz = wrap_add(o.iz, -1);
  return o;
}

float row_z(const uint8_t* base, int32_t iz) { return k(base, kRowsToZ) * static_cast<float>(iz); }

// The centre a surface follows: its racer's position, or its own centre.
const RaceVec4& followed_centre(uint8_t* base, const WaterSurface& w) {
  const int32_t racer = followed_racer(w);
  if (racer >= 0) return velra::game::watercraft::rig(base, static_cast<uint32_t>(racer)).position;
  return w.own_centre;
}

}  // namespace

// Surface placement: r3 = a `WaterSurface` (left unchanged).
PPC_FUNC_IMPL(__imp__sub_82656DA8) {
  auto& w = guest::at<WaterSurface>(base, guest::r32(ctx.r3));
  w.previous[0] = w.buffer_column.get();
  w.previous[1] = w.buffer_row.get();
  w.previous[2] = w.lattice_column.get();
  w.previous[3] = w.lattice_row.get();
  const RaceVec4 centre = followed_centre(base, w);
  const int32_t columns = w.row_stride, rows = w.row_count;
  const Origin o =
      lattice_origin(base, centre.x, centre.z, columns, rows, k(base, kHalf), k(base, kRowSpacing));
  const float low_x = static_cast<float>(o.ix);
  const float low_z = row_z(base, o.iz);
  w.low_x = low_x;
  w.low_z = low_z;
  w.high_x = low_x + o.width;
  w.high_z = low_z + o.depth;
  int32_t wx = remainder(o.ix, columns);
  if (wx < 0) wx = wrap_add(wx, columns);
  int32_t wz = remainder(o.iz, rows);
  if (wz < 0) wz = wrap_add(wz, rows);
  w.lattice_column = twice(o.ix);
  w.lattice_row = twice(o.iz);
  w.buffer_column = remainder(twice(wx), columns);
  w.buffer_row = remainder(twice(wz), rows);
  w.centre = centre;
}

// Drawn-grid placement: r3 = the mesh record. Flips it to its other vertex
// buffer and stores the drawn surface's and the drawn grid's origins for that
// buffer; the other buffer's entries keep the frame in which it was filled.
PPC_FUNC_IMPL(__imp__sub_8265AA10) {
  if (kWaterPause(base) != 0) return;
  const uint32_t mesh = guest::r32(ctx.r3);
  auto& m = guest::at<WaterMesh>(base, mesh);
  const int32_t g = wrap_add(static_cast<int32_t>(m.vertex_buffer.get()), 1) % 2;
  m.vertex_buffer = static_cast<uint32_t>(g);
  const WaterSurface& d = water_surface(base, drawn_surface(base));
  const WaterSurface& first = water_surface(base, 0);
  const int32_t columns = first.row_stride, rows = first.row_count;
  const RaceVec4 centre = followed_centre(base, d);
  const float sx = m.cell_width, sz = m.row_spacing;
  const Origin o = lattice_origin(base, centre.x, centre.z, columns, rows, sx, sz);
  const uint32_t surface_x = mesh + offsetof(WaterMesh, surface_origin) + 8 * g;
  const uint32_t grid_x = mesh + offsetof(WaterMesh, grid_origin) + 8 * g;
  const float x = static_cast<float>(o.ix);
  const float z = row_z(base, o.iz);
  guest::store_f32(base, surface_x, x);
  guest::store_f32(base, surface_x + 4, z);
  m.lattice_column = twice(o.ix);
  m.lattice_row = twice(o.iz);
  const int32_t inset_columns = wrap_add(columns, -240) / 2;
  const int32_t inset_rows = wrap_add(rows, -240) / 2;
  guest::store_f32(base, grid_x, guest::fma(static_cast<float>(inset_columns), sx, x));
  guest::store_f32(base, grid_x + 4, guest::fma(static_cast<float>(inset_rows), sz, z));
}

// Racer crowding weights: for each racer, one over one plus the squared
// closeness terms of the three others (horizontal distances; each term kept
// in the image's clamp range).
PPC_FUNC_IMPL(__imp__sub_82659700) {
  constexpr uint32_t kRacers = velra::game::watercraft::kRacerCount;
  const float zero = k(base, kImageZero);
  const float one = k(base, kImageOne);
  const float range = k(base, kCloseRange);
  const float scale = k(base, kCloseScale);
  Vec4 p[kRacers];
  for (uint32_t i = 0; i < kRacers; ++i) {
    const RaceVec4& q = velra::game::watercraft::rig(base, i).position;
    p[i] = {q.x, zero, q.z, q.w};
  }
  for (uint32_t i = 0; i < kRacers; ++i) {
    float acc = one;
    for (uint32_t j = 0; j < kRacers; ++j) {
      if (j == i) continue;
      const float d = ms::length3(ms::sub(p[j], p[i]));
      const float t = cm::unit_clamp(base, (range - d) * scale);
      acc = guest::fma(t, t, acc);
    }
    guest::store_f32(base, kCrowdingWeights + 4 * i, one / acc);
  }
}
