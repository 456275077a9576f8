// Upload of the drawn surface into the vertex buffer of the frame: right
// after its own step, the worker of the drawn surface copies the surface's
// new heights into the 241 x 241 central grid (the lattice window 8 columns
// and rows in from the surface's first vertex), closes the buffer and moves
// the two outer rings so that they join the grid. The drawn-grid placement
// of the water task has chosen the frame's buffer and stored where the
// drawn surface lies before the workers start; the render root waits for the
// workers before it draws. Only this worker writes the grid's vertex buffers
// and the rings' offsets.
#include "minigames/water_surface/water_kernels.h"
#include "platform/d3d/d3d.h"
#include "velra_pch.h"

using namespace velra::game::water;

namespace {

constexpr uint32_t kGridSize = 241;        // vertices per grid row and column
constexpr uint32_t kGridVertexBytes = 16;  // {x, height, z, unused}
constexpr uint32_t kRingAdjustX = 0x821CE5A0;
constexpr uint32_t kRingAdjustZ = 0x823EC77C;
constexpr uint32_t kHalf = 0x820BD90C;  // half a cell: the odd rows' offset

// x0 + adjust - band x cell, the sum rounded once and the product subtracted
// fused.
float ring_origin(float from, float adjust, int32_t band, float cell) {
  const float sum = from + adjust;
  return -guest::fma(static_cast<float>(band), cell, -sum);
}

// The first buffer column (or row) of the window: the lattice position plus
// the margin, as the remainder of a division toward zero, made non-negative.
int32_t window_start(int32_t lattice, int32_t margin, int32_t size) {
  const int32_t at =
      static_cast<int32_t>(static_cast<uint32_t>(lattice) + static_cast<uint32_t>(margin));
  const int32_t rest = at - guest::divw(at, size) * size;
  return rest < 0 ? rest + size : rest;
}

}  // namespace

// Grid fill: r3 = the mesh record, r4 = the first grid vertex, r5 = mode
// (non-zero: heights only; 0: x, height and z). Every grid vertex takes the
// height of its buffer vertex in the drawn surface's step buffer, the window
// wrapping by surface 0's masks. Surface 0's sizes are trusted to describe a
// 256 x 256 buffer; the buffer vertex read is always one of its 65,536.
PPC_FUNC_IMPL(__imp__sub_8265AC48) {
  const auto& mesh = guest::at<WaterMesh>(base, guest::r32(ctx.r3));
  const uint32_t out = guest::r32(ctx.r4);
  const bool heights_only = guest::r32(ctx.r5) != 0;
  const auto& s0 = guest::at<WaterSurface>(base, surface_address(0));
  const int32_t width = s0.row_stride, height = s0.row_count;
  const uint32_t column_mask = static_cast<uint32_t>(s0.column_mask.get());
  const uint32_t row_mask = static_cast<uint32_t>(s0.row_mask.get());
  const int32_t margin_x = guest::divw(width - 240, 2), margin_z = guest::divw(height - 240, 2);
  const uint32_t c0 = static_cast<uint32_t>(window_start(mesh.lattice_column, margin_x, width));
  uint32_t r = static_cast<uint32_t>(window_start(mesh.lattice_row, margin_z, height));
  const auto& drawn = guest::at<WaterSurface>(base, surface_address(drawn_surface(base)));
  const uint32_t source = step_buffer(base, drawn);
  const float cell = mesh.cell_width, spacing = mesh.row_spacing;
  const float half = guest::load_f32(base, kHalf);
  for (uint32_t i = 0; i < kGridSize; ++i) {
    const int32_t grid_row = margin_z + static_cast<int32_t>(i);
    const float z = static_cast<float>(grid_row) * spacing;
    const float shift = (cell * static_cast<float>(grid_row & 1)) * half;
    uint32_t c = c0;
    for (uint32_t j = 0; j < kGridSize; ++j) {
      const uint32_t vertex = out + kGridVertexBytes * (kGridSize * i + j);
      const uint32_t from = source + 8 * (((r & kLatticeMask) << 8) | (c & kLatticeMask));
      guest::store_f32(base, vertex + 4, guest::load_f32(base, from));
      if (!heights_only) {
        const float column = static_cast<float>(margin_x + static_cast<int32_t>(j));
        guest::store_f32(base, vertex + 8, z);
        guest::store_f32(base, vertex, guest::fma(column, cell, shift));
      }
      c = (c + 1) & column_mask;
    }
    r = (r + 1) & row_mask;
  }
}

// Upload: no arguments. Opens the frame's vertex buffer g (mesh +8) through
// the runtime's lock, fills its heights, closes it (the last close writes the
// buffer's pending cache range back), then places ring 0 from the drawn
// surface's first vertex for buffer g and ring 1 from ring 0; a ring that is
// not drawn keeps its offsets, and ring 1 then starts from ring 0's stored
// ones. Runs while paused too. A vertex buffer that got no memory when the
// buffers were built (no header, or data address 0; its grid is not drawn)
// is neither locked nor filled: the fill would write at address 0.
PPC_FUNC_IMPL(__imp__sub_8265A348) {
  auto& mesh = guest::at<WaterMesh>(base, kWaterMesh);
  const uint32_t g = mesh.vertex_buffer.get() & 1;
  const uint32_t header = mesh.vertex_header_address[g];
  uint32_t length = mesh.vertex_bytes;
  if (header != 0 && length == 0) length = guest::load_u32(base, header + 28) & 0x03FFFFFCu;
  const uint32_t data = header != 0 ? guest::load_u32(base, header + 24) & 0xFFFFFFFCu : 0;
  if (data != 0) {
    guest::Frame frame(ctx, base, 112);
    guest::set_stack_arg(base, frame.sp(), 8, uint32_t{3});
    ctx.r3 = header;
    ctx.r4 = 10;
    ctx.r5 = 0;
    ctx.r6 = data;
    ctx.r7 = 0;
    ctx.r8 = data;
    ctx.r9 = length;
    ctx.r10 = 4096;
    sub_826F4998(ctx, base);
    const uint32_t vertices = guest::r32(ctx.r3);
    ctx.r3 = kWaterMesh;
    ctx.r4 = vertices;
    ctx.r5 = 1;
    sub_8265AC48(ctx, base);
    velra::platform::d3d::close_resource_lock(ctx, base, header);
  }

  const float adjust_x = guest::load_f32(base, kRingAdjustX);
  const float adjust_z = guest::load_f32(base, kRingAdjustZ);
  auto& ring0 = guest::at<WaterRing>(base, ring_address(0));
  auto& ring1 = guest::at<WaterRing>(base, ring_address(1));
  if (ring0.index.get() != -1) {
    ring0.offset_x = ring_origin(mesh.surface_origin[g][0], adjust_x, ring0.band, ring0.cell_size);
    ring0.offset_z =
        ring_origin(mesh.surface_origin[g][1], adjust_z, ring0.band, ring0.row_spacing);
  }
  if (ring1.index.get() != -1) {
    ring1.offset_x = ring_origin(ring0.offset_x, adjust_x, ring1.band, ring1.cell_size);
    ring1.offset_z = ring_origin(ring0.offset_z, adjust_z, ring1.band, ring1.row_spacing);
  }
}
