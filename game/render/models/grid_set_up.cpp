// Set-up of a point grid when its slot is built: the header from the
// description, the rows, column lengths and points from the slot's data
// cursor, the bone, follow and fixed points, a push vector per row and the
// push list.
#include <algorithm>
#include <bit>

#include "render/models/grid_points.h"
#include "render/models/model_layer.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;

namespace {

constexpr uint32_t kSkipValue = 0x823EB900;      // a bone-point source item that is no point
constexpr uint32_t kDefaultLength = 0x821E2D34;  // a row length that takes the default
constexpr int8_t kRowDown = 127, kRowUp = -128;

struct GridDescription {
  uint8_t kind, axis, bone, matrix_draw;
  be<uint16_t> mesh_word;
  uint8_t rows, cols, value8;
  uint8_t unused9[3];
  be<uint32_t> flags;
  be<uint32_t> floats[10];  // +16 .. +52 as the grid's +16 .. +52
  be<uint32_t> column_lengths;
  be<uint32_t> row_lengths;
  be<uint32_t> row_angles;
  be<uint32_t> lists[8];  // +68 .. +96 as the grid's +80 .. +108
  be<uint32_t> push_sources;
};
static_assert(sizeof(GridDescription) == 104);

int32_t step_points(int8_t code, int32_t cols) {
  return code == kRowDown ? cols : code == kRowUp ? -cols : code;
}

uint32_t reserve(PPCContext& ctx, uint8_t* base, uint32_t cursor, uint32_t size) {
  ctx.r3 = cursor;
  ctx.r4 = size;
  sub_82471908(ctx, base);
  return r32(ctx.r3);
}

void mark(uint8_t* base, uint32_t point, uint32_t marker, uint8_t bone, uint32_t source) {
  guest::store_u32(base, point + 32, guest::load_u32(base, marker));
  guest::store_u8(base, point + kGridPointBone, bone);
  guest::store_u32(base, point + kGridPointSource, source);
}

// Marks the points named by the grid's point list. A point of a
// walk that leaves this grid's points, or a follow point whose source would
// lie outside the followed grid's points, is left as it is.
void mark_specified_points(uint8_t* base, uint32_t grid) {
  const PointGrid& g = guest::at<PointGrid>(base, grid);
  const int32_t cols = g.cols, total = cols * g.rows;
  for (uint32_t e = g.point_specs; e != 0 && guest::load_u8(base, e) != 0xFF;
       e += sizeof(GridPointSpec)) {
    const GridPointSpec& spec = guest::at<GridPointSpec>(base, e);
    const int32_t start = spec.row * cols + spec.column, step = step_points(spec.step, cols);
    const uint32_t kind = spec.kind;
    if (kind != 0 && kind != 1 && kind != 3) continue;
    for (int32_t j = 0; j < spec.count; ++j) {
      const int32_t index = start + j * step;
      if (index < 0 || index >= total) continue;
      const uint32_t point = g.points + 64 * static_cast<uint32_t>(index);
      if (kind == 0) {
        const uint32_t item = spec.sources + 16 * static_cast<uint32_t>(j);
        if (guest::load_f32(base, item) == guest::load_f32(base, kSkipValue)) continue;
        mark(base, point, kGridBoneMarker, static_cast<uint8_t>(spec.value & 0xFF), item);
      } else if (kind == 1) {
        const uint32_t followed =
            grid + static_cast<uint32_t>(sizeof(PointGrid) * static_cast<int16_t>(spec.value));
        const PointGrid& f = guest::at<PointGrid>(base, followed);
        const int32_t f_cols = f.cols;
        const int32_t source =
            spec.follow_row * f_cols + spec.follow_column + j * step_points(spec.step, f_cols);
        if (f.points == 0 || source < 0 || source >= f_cols * f.rows) continue;
        mark(base, point, kGridFollowMarker, 0, f.points + 64 * static_cast<uint32_t>(source));
      } else {
        guest::store_u32(base, point + 32, guest::load_u32(base, kGridFixedMarker));
      }
    }
  }
}

// The push vector and angle of each row: from the description's angle list,
// or from the direction of the row's bone-point source.
void set_row_pushes(PPCContext& ctx, uint8_t* base, uint32_t grid, uint32_t angles) {
  PointGrid& g = guest::at<PointGrid>(base, grid);
  const uint32_t rows = g.rows, axis = g.axis, sources = g.bone_sources;
  const float r = g.push_radius, h = g.push_height;
  for (uint32_t i = 0; i < rows; ++i) {
    int32_t angle = angles != 0 ? static_cast<int32_t>(guest::load_u32(base, angles + 4 * i)) : -1;
    const uint32_t p = sources != 0 ? sources + 16 * i : 0;
    if (p == 0 && angle == -1) angle = 0;
    auto at = [&](uint32_t off) { return guest::load_f32(base, p + off); };
    if (angle == -1) {
      angle = axis == 0   ? atan2_turns(ctx, base, at(4), at(8))
              : axis == 1 ? atan2_turns(ctx, base, at(8), at(0))
                          : atan2_turns(ctx, base, at(4), at(0));
    } else if (axis != 0) {
      angle = static_cast<int32_t>(static_cast<uint32_t>(angle) + 0x4000);
    }
    float v[3];
    grid_push_vector(ctx, base, axis > 1 ? 2 : axis, r, h, angle, v);
    GridRow& row = guest::at<GridRow>(base, g.grid_rows + sizeof(GridRow) * i);
    for (uint32_t l = 0; l < 3; ++l) row.push[l] = v[l];
    row.angle = angle;
  }
}

}  // namespace

// Lays out a point grid: r3 = the PointGrid (its owner and model index
// already set), r4 = its description, r5 = the address of the slot's data
// cursor word, or 0 to work on the arrays the record already holds. Rows are
// limited to 30 and points per row to 24.
PPC_FUNC_IMPL(__imp__sub_82486AA0) {
  const uint32_t grid = r32(ctx.r3), description = r32(ctx.r4), cursor = r32(ctx.r5);
  const GridDescription& d = guest::at<GridDescription>(base, description);
  PointGrid& g = guest::at<PointGrid>(base, grid);
  g.kind = d.kind;
  g.axis = d.axis;
  g.matrix_index = d.bone;
  g.matrix_draw = d.matrix_draw;
  g.mesh_word = d.mesh_word;
  g.rows = std::min<uint8_t>(d.rows, kGridRowLimit);
  g.cols = std::min<uint8_t>(d.cols, kGridColumnLimit);
  g.value8 = d.value8 != 0xFF ? d.value8 : (d.kind == 1 ? g.rows / 2 : 0);
  g.flags = d.flags;
  for (uint32_t i = 0; i < 10; ++i)
    guest::store_u32(base, grid + offsetof(PointGrid, link_length) + 4 * i, d.floats[i]);
  for (uint32_t i = 0; i < 8; ++i)
    guest::store_u32(base, grid + offsetof(PointGrid, bone_sources) + 4 * i, d.lists[i]);
  const uint32_t rows = g.rows, cols = g.cols;
  if (cursor != 0) {
    g.grid_rows = reserve(ctx, base, cursor, rows * sizeof(GridRow));
    g.column_lengths = reserve(ctx, base, cursor, cols * 4);
  }

  const uint32_t default_length = guest::load_u32(base, description + 16);
  for (uint32_t k = 0; k < cols; ++k) {
    const uint32_t list = d.column_lengths;
    guest::store_u32(base, g.column_lengths + 4 * k,
                     list != 0 ? guest::load_u32(base, list + 4 * k) : default_length);
  }
  for (uint32_t i = 0; i < rows; ++i) {
    const uint32_t list = d.row_lengths;
    uint32_t length = default_length;
    if (list != 0) {
      length = guest::load_u32(base, list + 4 * i);
      if (std::bit_cast<float>(length) == guest::load_f32(base, kDefaultLength))
        length = default_length;
    }
    guest::store_u32(base, g.grid_rows + sizeof(GridRow) * i + offsetof(GridRow, link_length),
                     length);
  }

  if (cursor != 0) {
    g.points = guest::load_u32(base, cursor);
    for (uint32_t i = 0; i < rows; ++i) {
      const uint32_t at = guest::load_u32(base, cursor);
      guest::store_u32(base, g.grid_rows + sizeof(GridRow) * i + offsetof(GridRow, first_point),
                       at);
      ctx.r3 = at;
      ctx.r4 = 0;
      ctx.r5 = cols * sizeof(GridPoint);
      sub_82782250(ctx, base);
      guest::store_u32(base, cursor, at + cols * sizeof(GridPoint));
    }
  }

  if (g.bone_sources != 0)
    for (uint32_t i = 0; i < rows; ++i)
      mark(base, g.points + 64 * i * cols, kGridBoneMarker, g.matrix_index,
           g.bone_sources + 16 * i);
  mark_specified_points(base, grid);
  set_row_pushes(ctx, base, grid, d.row_angles);
  if (cursor != 0) build_grid_push_list(ctx, base, grid, cursor, d.push_sources);
}
