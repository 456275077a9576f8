// Ambient emitters and their distance curves. A few fixed emitters sit in a
// static list, each naming a curve of a second static list by key. For a
// listening position the nearest emitter that is within its curve's range is
// chosen and its curve evaluated at the distance, giving a gain factor.
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint32_t kCurveList = 0x82E539AC;
constexpr uint32_t kEmitterList = kListenerList;      // 0x82E53A60
constexpr uint32_t kTypeEnables = kEmitterList + 56;  // word per type, 1 = takes part
constexpr uint32_t kGainFloor = 0x823E9434;
constexpr uint32_t kNormalisedEnd = 0x82063DE0;
constexpr uint32_t kBeyondRange = 0x8228B9B0;
constexpr uint32_t kSearchStart = 0x823EB8BC;
constexpr uint32_t kNoKey = 0xFFFFFFFF;
constexpr uint32_t kCurveSegments = 8;

// Node fields.
constexpr uint32_t kNodeKey = 8;
constexpr uint32_t kCurvePoints = 12;
constexpr uint32_t kCurveRange = 16;
constexpr uint32_t kEmitterType = 16;
constexpr uint32_t kEmitterPosition = 32;

float f32(uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// Walks a static list from its sentinel; ends at the sentinel, a zero link or
// after as many nodes as the sound heap could hold.
template <typename Visit>
uint32_t find_node(uint8_t* base, uint32_t list, Visit&& wanted) {
  const uint32_t sentinel = list + 8;
  uint32_t node = guest::load_u32(base, sentinel);
  for (uint32_t n = 0; in_list(node, sentinel) && n < kListWalkLimit; ++n) {
    if (wanted(node)) return node;
    node = guest::load_u32(base, node);
  }
  return 0;
}

uint32_t find_curve(uint8_t* base, uint32_t key) {
  return find_node(base, kCurveList,
                   [&](uint32_t node) { return guest::load_u32(base, node + kNodeKey) == key; });
}

float distance_to(uint8_t* base, const guest::v128& position, uint32_t emitter) {
  float sum = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float d =
        guest::v128_element(position, i) - f32(base, emitter + kEmitterPosition + 4 * i);
    sum = sum + d * d;
  }
  return std::sqrt(sum);
}

// Gain of curve `key` at `distance`. An unknown key, or a curve without
// points, gives the floor.
float evaluate_curve(uint8_t* base, uint32_t key, float distance) {
  const float floor = f32(base, kGainFloor);
  const uint32_t curve = find_curve(base, key);
  if (curve == 0) return floor;
  const float x = distance / f32(base, curve + kCurveRange);
  if (x < floor) return floor;
  if (!(x < f32(base, kNormalisedEnd))) return f32(base, kBeyondRange);
  const uint32_t points = guest::load_u32(base, curve + kCurvePoints);
  if (points == 0) return floor;
  for (uint32_t i = 0; i < kCurveSegments; ++i) {
    const float x0 = f32(base, points + 8 * i), y0 = f32(base, points + 8 * i + 4);
    const float x1 = f32(base, points + 8 * i + 8), y1 = f32(base, points + 8 * i + 12);
    if (x0 <= x && x1 > x) return (y1 - y0) * (x - x0) / (x1 - x0);
  }
  return floor;
}

// Curve key of the nearest emitter of an enabled type 1 or 2 whose curve
// reaches it, kNoKey when none does.
uint32_t nearest_emitter(uint8_t* base, const guest::v128& position) {
  float best = f32(base, kSearchStart);
  uint32_t result = kNoKey;
  find_node(base, kEmitterList, [&](uint32_t node) {
    const int32_t type = static_cast<int32_t>(guest::load_u32(base, node + kEmitterType));
    if ((type != 1 && type != 2) || guest::load_u32(base, kTypeEnables + 4 * type) != 1)
      return false;
    const float d = distance_to(base, position, node);
    if (d < best) {
      const uint32_t key = guest::load_u32(base, node + kNodeKey);
      const uint32_t curve = find_curve(base, key);
      if (curve != 0 && !(f32(base, curve + kCurveRange) < d)) {
        best = d;
        result = key;
      }
    }
    return false;
  });
  return result;
}

}  // namespace

// Curve of key r4: r3 = the first curve node with that key, or 0.
PPC_FUNC_IMPL(__imp__sub_82661A78) { ctx.r3 = find_curve(base, r32(ctx.r4)); }

// Curve gain: r4 = curve key, f1 = distance. f1 = the gain.
PPC_FUNC_IMPL(__imp__sub_82661AE0) {
  ctx.f1 = evaluate_curve(base, r32(ctx.r4), static_cast<float>(ctx.f1));
}

// Nearest in-range emitter of position v1: r3 = its curve key, or -1.
PPC_FUNC_IMPL(__imp__sub_82661CC8) { ctx.r3 = nearest_emitter(base, ctx.v[1]); }

// Distance gain of position v1: the curve of the nearest in-range emitter at
// the distance to the first emitter with that key; the floor without one.
PPC_FUNC_IMPL(__imp__sub_82661DE0) {
  const guest::v128 position = ctx.v[1];
  const uint32_t key = nearest_emitter(base, position);
  if (key == kNoKey) {
    ctx.f1 = f32(base, kGainFloor);
    return;
  }
  ctx.r4 = key;
  sub_82661C60(ctx, base);
  const uint32_t emitter = r32(ctx.r3);
  ctx.f1 = evaluate_curve(base, key, distance_to(base, position, emitter));
}

// Exit routine of the curve list: with a heap word every node's block is
// returned; the list is left empty.
PPC_FUNC_IMPL(__imp__sub_82661BB8) {
  auto& list = guest::at<SoundList>(base, kCurveList);
  if (list.heap != 0u) {
    find_node(base, kCurveList, [&](uint32_t node) {
      free_heap_block(base, node);
      return false;
    });
  }
  make_list_empty(list, kCurveList);
}
