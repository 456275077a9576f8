// Oriented patched grid draw: as the draw with offsets, but each offset is
// first turned into a frame that follows the point's grid row. The rows are
// polylines of the transformed points; the tangent of a point is taken from
// them, and its frame has the tangent's reverse as second axis.
#include <array>
#include <cmath>

#include "core/system_services/system_services.h"
#include "render/model_slots/model_slot_math.h"
#include "render/models/model_layer.h"
#include "render/models/patched_draws.h"
#include "velra_pch.h"

using guest::r32;

namespace velra::game::model_slots {

namespace {

using services::kCurrentMatrix;

constexpr uint32_t kFrameBase = 0x82B77110;  // loaded before each point's frame is applied
constexpr uint32_t kFrameBytes = 0xD0;
constexpr uint32_t kRowsAt = 0x80, kTurnedAt = 0xB0;

// Row tangents into TangentScratch: the difference to the next point, the
// last point taking its predecessor's; then a running sum, so that tangent j
// (j below P - 1) is the chord from the row's first point to point j + 1.
void row_tangents(uint8_t* base, uint32_t tangents, uint32_t rows, uint32_t cols) {
  for (uint32_t r = 0; r < rows; ++r) {
    const uint32_t p = kPointScratch + 16 * cols * r, q = tangents + 16 * cols * r;
    if (cols < 2) continue;
    for (uint32_t j = 0; j + 1 < cols; ++j)
      store_vec4(base, q + 16 * j,
                 sub(load_vec4(base, p + 16 * (j + 1)), load_vec4(base, p + 16 * j)));
    guest::copy_guest(base, q + 16 * (cols - 1), q + 16 * (cols - 2), 12);
    for (uint32_t j = 1; j + 1 < cols; ++j)
      for (uint32_t l = 0; l < 3; ++l) {
        const uint32_t a = q + 16 * j + 4 * l;
        guest::store_f32(base, a, guest::load_f32(base, a) + guest::load_f32(base, a - 16));
      }
  }
}

// The frame of tangent t: rows C, A, B with A = -t normalised, B the unit
// vector of (K0, t.z, -t.y) and C = A x B. A length not above K0 leaves its
// axis unnormalised.
std::array<Vec4, 3> tangent_frame(const uint8_t* base, const Vec4& t) {
  const float k0 = image_float(base, kLayerZero), k1 = image_float(base, kLayerOne);
  Vec4 a{-t[0], -t[1], -t[2], k0};
  float sum = t[1] * t[1];
  sum = guest::fma(t[2], t[2], sum);
  sum = guest::fma(t[0], t[0], sum);
  if (const float length = std::sqrt(sum); length > k0) {
    const float s = k1 / length;
    for (uint32_t l = 0; l < 3; ++l) a[l] = a[l] * s;
  }
  Vec4 b{k0, t[2], -t[1], k0};
  if (const float length = std::sqrt(guest::fma(-t[1], -t[1], t[2] * t[2])); length > k0) {
    const float s = k1 / length;
    for (uint32_t l = 0; l < 3; ++l) b[l] = b[l] * s;
  }
  Vec4 c = cross3(a, b);
  c[3] = k0;
  return {c, a, b};
}

}  // namespace

void write_oriented_offsets(PPCContext& ctx, uint8_t* base, uint32_t grid,
                            const PatchTarget& target) {
  const auto& g = guest::at<PointGrid>(base, grid);
  const uint32_t rows = g.rows, cols = g.cols, count = rows * cols;
  const uint32_t tangents = guest::load_u32(base, vector_scratch_cursor(0));
  guest::store_u32(base, vector_scratch_cursor(0), tangents + kTangentScratchBytes);
  row_tangents(base, tangents, rows, cols);

  guest::Frame frame(ctx, base, kFrameBytes);
  const uint32_t frame_rows = frame.local(kRowsAt), turned = frame.local(kTurnedAt);
  const float end_marker = guest::load_f32(base, kOffsetListEnd);
  const float k0 = image_float(base, kLayerZero);
  uint32_t o = g.offset_list;
  for (uint32_t k = 0; k < count; ++k) {
    guest::copy_guest(base, kCurrentMatrix, kFrameBase, 64);
    const std::array<Vec4, 3> axes = tangent_frame(base, load_vec4(base, tangents + 16 * k));
    for (uint32_t i = 0; i < 3; ++i) store_vec4(base, frame_rows + 16 * i, axes[i]);
    ctx.r3 = kCurrentMatrix;
    ctx.r4 = kCurrentMatrix;
    ctx.r5 = frame_rows;
    sub_8262C358(ctx, base);

    const Vec4 p = load_vec4(base, kPointScratch + 16 * k);
    for (; guest::load_f32(base, o) != end_marker; o += 16) {
      guest::copy_guest(base, turned, o, 12);
      ctx.r3 = turned;
      ctx.r4 = turned;
      ctx.r5 = kCurrentMatrix;
      sub_8278D880(ctx, base);
      const Vec4 u = load_vec4(base, turned);
      store_vec4(base, target.vector,
                 {flush(u[0] + p[0]), flush(u[1] + p[1]), flush(u[2] + p[2]), k0});
      write_patch_group(ctx, base, target);
    }
    o += 16;
  }
}

}  // namespace velra::game::model_slots

// Oriented patched grid draw: r3 = the PointGrid. Per grid point, each offset
// of its group is turned by the frame of the point's row tangent (applied to
// the frame base matrix) and added to the mapped point. Takes TangentScratch
// (720 vectors) from the cursor of vector scratch area 0.
PPC_FUNC_IMPL(__imp__sub_82488D88) {
  using namespace velra::game::model_slots;
  run_patched_draw(ctx, base, patched_draw(0x82488D88));
}
