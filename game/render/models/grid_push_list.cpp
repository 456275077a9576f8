// Push lists of point grids: the runs of points the grid step pushes every
// frame along a vector in a bone's space, one per row of the grid and the
// ones its description's push sources derive.
#include <algorithm>
#include <bit>

#include "render/models/grid_points.h"
#include "render/models/model_layer.h"
#include "velra_pch.h"

namespace velra::game::model_slots {

namespace {

constexpr uint8_t kListEnd = 0xFF;
constexpr int8_t kRowDown = 127, kRowUp = -128;

struct PushSource {  // 28 bytes; ends at kind 0xFF
  uint8_t kind;      // 0 explicit vector, 2 radius, height and angle
  uint8_t row, column;
  int8_t step;  // 127 one row down, -128 one row up, else a stride in points
  uint8_t repeat;
  uint8_t bone;
  be<uint16_t> angle;     // kind 2, turn units
  be<uint32_t> words[4];  // kind 0: the vector; kind 2: radius, height, axis (floats)
  be<float> decay;
};
static_assert(sizeof(PushSource) == 28);

uint32_t round16(uint32_t n) { return (n + 15) & ~15u; }

// The number of grid points on the line from (row, col) with this stride:
// the stride's row and column steps taken until the walk leaves the grid. A
// stride of 0 counts its one point.
uint8_t line_count(int32_t rows, int32_t cols, int32_t row, int32_t col, int32_t stride) {
  const int32_t t = row * cols + col + stride;
  const int32_t drow = t / cols - row, dcol = t % cols - col;
  if (drow == 0 && dcol == 0) return 1;
  uint8_t count = 0;
  for (int32_t r = row, c = col; r < rows && c >= 0 && c < cols;) {
    ++count;
    r += drow;
    c += dcol;
    if (r < 0) break;
  }
  return count;
}

// Writes the entries of the push sources at `out`; returns the number of
// entries plus the end mark.
uint32_t write_sources(PPCContext& ctx, uint8_t* base, uint32_t grid, uint32_t out,
                       uint32_t sources) {
  const PointGrid& g = guest::at<PointGrid>(base, grid);
  const int32_t rows = g.rows, cols = g.cols;
  const uint32_t points = g.points;
  uint32_t written = 0;
  for (uint32_t s = sources; s != 0 && guest::load_u8(base, s) != kListEnd; s += 28) {
    const PushSource src = guest::at<PushSource>(base, s);
    int32_t row = src.row, col = src.column;
    for (uint32_t rep = src.repeat; rep > 0 && row < rows && col < cols; --rep) {
      guest::fill_guest(base, out, 0, sizeof(GridPushEntry));
      GridPushEntry& e = guest::at<GridPushEntry>(base, out);
      const int8_t stride = src.step == kRowDown ? static_cast<int8_t>(cols)
                            : src.step == kRowUp ? static_cast<int8_t>(-cols)
                                                 : src.step;
      e.bone = src.bone;
      e.stride = stride;
      e.first_point = points + 64 * static_cast<uint32_t>(row * cols + col);
      e.count = line_count(rows, cols, row, col, stride);
      if (src.kind == 0) {
        for (uint32_t w = 0; w < 4; ++w)
          guest::store_u32(base, out + offsetof(GridPushEntry, push) + 4 * w, src.words[w]);
      } else if (src.kind == 2) {
        const float r = std::bit_cast<float>(uint32_t{src.words[0]});
        const float h = std::bit_cast<float>(uint32_t{src.words[1]});
        const int32_t axis = guest::to_s32(std::bit_cast<float>(uint32_t{src.words[2]}));
        if (axis >= 0 && axis <= 2) {
          const int32_t angle = src.angle;
          const int32_t a = axis == 0 ? angle : (angle + 0x4000) & 0xFFFF;
          float v[3];
          grid_push_vector(ctx, base, static_cast<uint32_t>(axis), r, h, a, v);
          for (uint32_t l = 0; l < 3; ++l) e.push[l] = v[l];
        }
      }
      e.decay = src.decay;
      if (src.step == kRowDown || src.step == kRowUp) {
        ++col;
      } else if (src.step == 1 || src.step == -1) {
        ++row;
      }
      out += sizeof(GridPushEntry);
      ++written;
    }
  }
  guest::store_u8(base, out, kListEnd);
  return written + 1;
}

}  // namespace

void grid_push_vector(PPCContext& ctx, uint8_t* base, uint32_t axis, float r, float h,
                      int32_t units, float out[3]) {
  ctx.f1 = static_cast<float>(static_cast<double>(units) *
                              static_cast<double>(guest::load_f32(base, kTurnsToRadians)));
  const double angle = ctx.f1;
  double sine, cosine;
  if (axis == 0) {
    sub_829ECE48(ctx, base);
    sine = ctx.f1;
    ctx.f1 = angle;
    sub_829ECF20(ctx, base);
    cosine = ctx.f1;
  } else {
    sub_829ECF20(ctx, base);
    cosine = ctx.f1;
    ctx.f1 = angle;
    sub_829ECE48(ctx, base);
    sine = ctx.f1;
  }
  const float rs = static_cast<float>(r * sine), rc = static_cast<float>(r * cosine);
  if (axis == 0) {
    out[0] = -h, out[1] = rs, out[2] = rc;
  } else if (axis == 1) {
    out[0] = rc, out[1] = -h, out[2] = rs;
  } else {
    out[0] = rc, out[1] = rs, out[2] = -h;
  }
}

void build_grid_push_list(PPCContext& ctx, uint8_t* base, uint32_t grid, uint32_t cursor,
                          uint32_t sources) {
  const uint32_t list = guest::load_u32(base, cursor);
  PointGrid& g = guest::at<PointGrid>(base, grid);
  g.push_list = list;
  const uint32_t rows = g.rows, cols = g.cols;
  for (uint32_t i = 0; i < rows; ++i) {
    const uint32_t out = list + sizeof(GridPushEntry) * i;
    const uint32_t row = g.grid_rows + sizeof(GridRow) * i;
    guest::fill_guest(base, out, 0, sizeof(GridPushEntry));
    GridPushEntry& e = guest::at<GridPushEntry>(base, out);
    e.bone = g.matrix_index;
    e.stride = 1;
    e.count = static_cast<uint8_t>(cols);
    e.first_point = g.points + 64 * i * cols;
    guest::copy_guest(base, out + offsetof(GridPushEntry, push), row, 16);
    e.decay = g.push_decay;
  }
  ctx.r3 = grid;
  ctx.r4 = list + sizeof(GridPushEntry) * rows;
  ctx.r5 = sources;
  sub_82486740(ctx, base);
  const uint32_t entries = guest::r32(ctx.r3);
  guest::store_u32(
      base, cursor,
      list + round16(sizeof(GridPushEntry) * rows) + round16(sizeof(GridPushEntry) * entries));
}

}  // namespace velra::game::model_slots

using namespace velra::game::model_slots;

// Push entries of a grid's push sources: r3 = the PointGrid, r4 = where to
// write, r5 = the source list (0 = none). Each source gives up to its
// repeat count of entries, the start moving along a column for the
// row-down and row-up codes and down a row for the strides 1 and -1, while
// the start lies inside the grid. Returns the entries written plus the end
// mark.
PPC_FUNC_IMPL(__imp__sub_82486740) {
  ctx.r3 = write_sources(ctx, base, guest::r32(ctx.r3), guest::r32(ctx.r4), guest::r32(ctx.r5));
}
