// The hull waterline items, each frame before the racers' pose stage: an
// item's quad placed on its racer's hull with the pose of the last frame,
// its corners ordered by height, and the segment where the quad meets the
// water surface, from back to front along the racer. The hull strips start
// and end their point chains on these segments.
#include <array>

#include "minigames/watercraft_events/effect_math.h"
#include "minigames/watercraft_events/effect_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::effect_math;
using guest::r32;

namespace {

constexpr uint32_t kAngleToRadians = 0x823EB9AC;

constexpr uint32_t kFrameSize = 0xC0;
constexpr uint32_t kMatrixLocal = 0x50, kWaterLocal = 0x90;

Mat4 translation(const Vec4& t) {
  return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {t[0], t[1], t[2], 1}}};
}

// The rotation about one axis that `builder` makes for an item angle.
Mat4 rotation(PPCContext& ctx, uint8_t* base, PPCFunc* builder, uint32_t out, int16_t angle) {
  ctx.r3 = out;
  ctx.f1 = f(static_cast<float>(angle) * k(base, kAngleToRadians));
  builder(ctx, base);
  return load_mat4(base, out);
}

// The point where the edge from `upper` down to `lower` meets the height h,
// written over x, y and z of `target`; false when the edge is too flat to
// cross.
bool crossing(const Vec4& upper, const Vec4& lower, float h, float epsilon, Vec4& target) {
  const float d = f(upper[1] - lower[1]);
  if (!(d > epsilon)) return false;
  const float t = f(f(upper[1] - h) / d);
  for (int j = 0; j < 3; ++j) target[j] = f(upper[j] + f(t * f(lower[j] - upper[j])));
  return true;
}

}  // namespace

// Waterline item r4 of the racer whose effect record is r3 (r5, the item's
// number, is not read).
PPC_FUNC_IMPL(__imp__sub_8264DB80) {
  const uint32_t record = r32(ctx.r3), item_address = r32(ctx.r4);
  const JetRacerEffects& r = racer_effects(base, record);
  JetEffectItem& item = guest::at<JetEffectItem>(base, item_address);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t scratch = frame.local(kMatrixLocal), water = frame.local(kWaterLocal);

  // M = Ry Rz Off Rot Pos: the item's angles and offset in the racer's frame,
  // then the racer's rotation and position.
  const Mat4 rot = load_mat4(base, r.rotation_address);
  Mat4 m = multiply(rot, translation(load(base, record + offsetof(JetRacerEffects, position))));
  m = multiply(translation(load(base, item_address + offsetof(JetEffectItem, offset))), m);
  m = multiply(rotation(ctx, base, sub_82417B28, scratch, item.roll), m);
  m = multiply(rotation(ctx, base, sub_82417A58, scratch, item.yaw), m);

  std::array<Vec4, 4> corners;
  std::array<uint32_t, 4> order{0, 1, 2, 3};
  for (uint32_t c = 0; c < 4; ++c) {
    corners[c] = point_through(m, load(base, item_address + 64 + 16 * c));
    store(base, item_address + 16 * c, corners[c]);
  }
  // Lowest first; corners of equal height keep their order.
  for (uint32_t i = 1; i < 4; ++i) {
    for (uint32_t j = i; j > 0 && corners[order[j]][1] < corners[order[j - 1]][1]; --j)
      std::swap(order[j], order[j - 1]);
  }
  std::array<Vec4, 4> s;
  for (uint32_t i = 0; i < 4; ++i) {
    s[i] = corners[order[i]];
    item.by_height[i] = item_address + 16 * order[i];
  }

  const float half = k(base, kHalf);
  const Vec4 middle = scale(add(s[0], s[3]), half);
  store(base, item_address + offsetof(JetEffectItem, middle), middle);
  const float h = water_height(ctx, base, water, middle[0], middle[2]);
  item.water_height = h;
  int32_t below = 0;
  for (int32_t i = 3; i >= 0; --i) {
    if (s[i][1] < h) ++below;
  }
  item.submerged = below;

  const uint32_t start_address = item_address + offsetof(JetEffectItem, line_start);
  const uint32_t end_address = item_address + offsetof(JetEffectItem, line_end);
  Vec4 start = load(base, start_address), end = load(base, end_address);
  if (below == 0 || below == 4) {
    // Entirely above or under: the middles of the edges s0-s2 and s1-s3.
    start = add(s[0], scale(sub(s[2], s[0]), half));
    end = add(s[1], scale(sub(s[3], s[1]), half));
  } else {
    // The two edges that cross the surface, (upper, lower) for each end.
    static constexpr uint8_t kPairs[3][4] = {{1, 0, 2, 0}, {3, 1, 2, 0}, {3, 1, 3, 2}};
    const uint8_t* pair = kPairs[below - 1];
    const float epsilon = k(base, kEpsilon);
    if (!crossing(s[pair[0]], s[pair[1]], h, epsilon, start)) {
      start = s[0];
      end = s[1];
    }
    if (!crossing(s[pair[2]], s[pair[3]], h, epsilon, end)) {
      start = s[0];
      end = s[1];
    }
  }
  // From back to front along the racer's forward axis.
  const Vec4 forward{rot.m[2][0], rot.m[2][1], rot.m[2][2], rot.m[2][3]};
  if (dot3(sub(end, start), forward) < k(base, kZero)) std::swap(start, end);
  store(base, start_address, start);
  store(base, end_address, end);
}
