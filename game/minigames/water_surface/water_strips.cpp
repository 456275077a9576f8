// Strip indices of the water meshes and the two flat outer rings round the
// drawn central grid.
//
// Every water mesh is one indexed triangle strip of 16-bit indices, written
// by one serpentine strip writer: each pair of rows is walked in turn, left
// to right and then right to left, and each pass starts by repeating the last
// index of the one before (the very first pass its first vertex), which turns
// the strip round through degenerate triangles.
//
// A ring is a square band `c` cells wide round a hole of 12 x 12 cells: the
// W x W lattice (W = 2c + 13) without its inner points, stored as four
// blocks, row by row from the lowest column: A the first band (rows 0..c),
// B the left band (rows c + 1 .. c + 11, columns 0..c), C the second band
// (rows c + 12 .. W - 1) and D the right band (rows as B, columns c + 12 ..
// W - 1). Its strip is block A, the left band (A's last row, B, C's first
// row), block C, a bridge back to A's last row, and the right band.
#include "minigames/water_surface/water_resources.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::water;
using guest::load_f32;
using guest::r32;

constexpr int32_t kRingHole = 13;  // the hole spans kRingHole - 1 cells
constexpr uint32_t kCellScale = 0x823EB960;
constexpr uint32_t kRowScale = 0x823EBEC4;
constexpr uint32_t kHeightStep = 0x821CE80C;
constexpr uint32_t kVertexHeight = 0x823E9434;

// The strip over a block of `rows` rows of `columns` vertices: row 0 starts
// at `first`, row 1 at `second`, the last row (from the third on) at `last`
// and every other row `columns` after the row before it. The indices go to
// the write position held in the word `position_word`, which is advanced.
void write_strip(uint8_t* base, uint32_t first, uint32_t second, uint32_t last,
                 uint32_t position_word, int32_t columns, int32_t rows) {
  uint32_t position = guest::load_u32(base, position_word);
  auto put = [&](uint32_t index) {
    guest::store_u16(base, position, static_cast<uint16_t>(index));
    position += 2;
  };
  const uint32_t n = static_cast<uint32_t>(columns);
  uint32_t e = first, g = second;
  for (int32_t j = 0; j + 1 < rows; ++j) {
    if (j > 0) {
      e = g;
      g = j + 1 == rows - 1 ? last : g + n;
    }
    if (j % 2 == 0) {
      put(e);
      for (int32_t k = 0; k < columns; ++k) {
        put(e + k);
        put(g + k);
      }
    } else {
      put(e + n - 1);
      for (int32_t k = 0; k < columns; ++k) {
        put(e + n - 1 - k);
        put(g + n - 1 - k);
      }
    }
  }
  guest::store_u32(base, position_word, position);
}

// The rows j0..j1 of the ring lattice over columns i0..i1, each vertex
// {i x cell size, the rest height constant, j x row spacing}, each product
// formed in double precision and rounded once. The next write address.
uint32_t write_ring_rows(uint8_t* base, uint32_t data, int32_t j0, int32_t j1, int32_t i0,
                         int32_t i1, float cell, float row, float height) {
  for (int32_t j = j0; j <= j1; ++j) {
    for (int32_t i = i0; i <= i1; ++i) {
      guest::store_f32(base, data, static_cast<float>(double{cell} * i));
      guest::store_f32(base, data + 4, height);
      guest::store_f32(base, data + 8, static_cast<float>(double{row} * j));
      data += 16;
    }
  }
  return data;
}

}  // namespace

// Strip writer: r3 / r4 / r5 = first vertex of the block's first, second and
// last row, r6 = the word holding the write position, r7 = columns, r8 =
// rows. (rows - 1) x (2 x columns + 1) indices. A block of two rows is its
// first and second row.
PPC_FUNC_IMPL(__imp__sub_8265CD88) {
  write_strip(base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6),
              static_cast<int32_t>(ctx.r7), static_cast<int32_t>(ctx.r8));
}

// Ring builder: r3 = ring record, r4 = ring index k, r7 = band width c, f1 =
// size input F. Fills the record (cell size from F, row spacing from the cell
// size, height k + 1 steps above the rest level), builds its index list and
// its vertex buffer. f1 = the ring's outer size, W x the cell size.
PPC_FUNC_IMPL(__imp__sub_8265C518) {
  const uint32_t address = r32(ctx.r3);
  const int32_t k = static_cast<int32_t>(ctx.r4), c = static_cast<int32_t>(ctx.r7);
  const float size = static_cast<float>(ctx.f1);
  guest::fill_guest(base, address, 0, sizeof(WaterRing));
  auto& ring = guest::at<WaterRing>(base, address);
  const int32_t width = 2 * c + kRingHole;
  ring.index = k;
  ring.band = c;
  ring.thirteen = kRingHole;
  ring.width = width;
  ring.vertex_count = 4 * c * (c + kRingHole) + 48;
  ring.index_count = 8 * c * c + 102 * c + 76;
  ring.primitive_count = ring.index_count - 2;
  ring.start_index = 0;
  const float cell = load_f32(base, kCellScale) * size;
  ring.cell_size = cell;
  ring.row_spacing = load_f32(base, kRowScale) * cell;
  ring.height = guest::fma(load_f32(base, kHeightStep), static_cast<float>(k + 1),
                           water_header(base).rest_level);

  ctx.r3 = address;
  sub_8265C310(ctx, base);

  const uint32_t header = address + offsetof(WaterRing, vertex_header);
  ring.vertex_header_address = header;
  ring.vertex_bytes = static_cast<uint32_t>(ring.vertex_count) * 16;
  set_up_vertex_header(ctx, base, header, ring.vertex_bytes);
  const uint32_t memory = take_scratch(base, ring.vertex_bytes);
  if (memory == 0) {
    ring.index = static_cast<int32_t>(kRingNotDrawn);
  } else {
    place_buffer(ctx, base, header, memory, ring.vertex_bytes);
    const uint32_t data = lock_buffer(ctx, base, header, ring.vertex_bytes);
    ctx.r3 = address;
    ctx.r4 = data;
    sub_8265C728(ctx, base);
    unlock_buffer(ctx, base, header);
  }
  ctx.f1 = static_cast<float>(width) * cell;
}

// Ring index list of the ring record r3 (band, hole, width and counts set):
// its index buffer from the scratch area and the ring's one strip.
PPC_FUNC_IMPL(__imp__sub_8265C310) {
  const uint32_t address = r32(ctx.r3);
  auto& ring = guest::at<WaterRing>(base, address);
  const int32_t c = ring.band, h = ring.thirteen, w = ring.width;
  const uint32_t header = address + offsetof(WaterRing, index_header);
  ring.index_header_address = header;
  ring.index_bytes = static_cast<uint32_t>(ring.index_count) * 2;
  const uint32_t memory = take_scratch(base, ring.index_bytes);
  set_up_index_header(ctx, base, header, ring.index_bytes);
  if (memory == 0) {
    ring.index = static_cast<int32_t>(kRingNotDrawn);
    return;
  }
  place_buffer(ctx, base, header, memory, ring.index_bytes);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t position = frame.local(0x50);
  guest::store_u32(base, position, lock_buffer(ctx, base, header, ring.index_bytes));

  const int32_t block_c = (c + 1) * (w + h - 2);
  const int32_t block_d = (c + 1) * (2 * w + h - 2);
  write_strip(base, 0, w, c * w, position, w, c + 1);
  write_strip(base, c * w, (c + 1) * w, block_c, position, c + 1, h);
  write_strip(base, block_c, block_c + w, block_c + c * w, position, w, c + 1);
  // Bridge from the end of block C to column W - c - 1 of A's last row.
  uint32_t at = guest::load_u32(base, position);
  const uint16_t last = guest::load_u16(base, at - 2);
  const int32_t across = (c + 1) * (w - 1);
  for (uint16_t index : {last, last, last, static_cast<uint16_t>(across)}) {
    guest::store_u16(base, at, index);
    at += 2;
  }
  guest::store_u32(base, position, at);
  write_strip(base, across, block_d, block_c + c + h - 1, position, c + 1, h);
  unlock_buffer(ctx, base, header);
}

// Ring vertices of the ring record r3 into the data at r4: blocks A, B, C, D.
// The fourth float of a vertex is not written.
PPC_FUNC_IMPL(__imp__sub_8265C728) {
  const auto& ring = guest::at<WaterRing>(base, r32(ctx.r3));
  const int32_t c = ring.band, h = ring.thirteen, w = ring.width;
  const float cell = ring.cell_size, row = ring.row_spacing;
  const float height = load_f32(base, kVertexHeight);
  uint32_t data = r32(ctx.r4);
  data = write_ring_rows(base, data, 0, c, 0, w - 1, cell, row, height);
  data = write_ring_rows(base, data, c + 1, c + h - 2, 0, c, cell, row, height);
  data = write_ring_rows(base, data, c + h - 1, w - 1, 0, w - 1, cell, row, height);
  write_ring_rows(base, data, c + 1, c + h - 2, c + h - 1, w - 1, cell, row, height);
}
