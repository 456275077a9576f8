// The selectors of the orbit camera: each chooses, from the location, the
// view mode, the characters taking part and the running event, the preset the
// scene camera orbits with and the point it looks at. The default always
// answers; the cue and event selectors answer (r3 = 1) only when they apply,
// and otherwise leave preset slot and target as they were (r3 = 0).
#include "scene/animation_evaluators/orbit_camera.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::animation_evaluators;
namespace ms = velra::game::model_slots;
using guest::r32;

constexpr uint32_t kDefaultPresets = 0x82B83168;  // 4 preset words per location code
constexpr uint32_t kCues = 0x82E6F710;            // the cue table
constexpr uint32_t kCueCount = 22;
constexpr uint32_t kAllTogetherPresets = 0x82B83488;  // event 0: 4 rows of 3 words
constexpr uint32_t kRallyPresets = 0x82E6F560;        // event 2: 3 presets
constexpr uint32_t kDuelPresets = 0x82B834B8;         // event 6: 3 rows of 3 words
constexpr uint32_t kCameraPosition = 0x839BC290;      // the camera block's +416
constexpr uint32_t kRallyLimit = 0x821CE610;          // Lp
constexpr uint32_t kDuelLimit = 0x821CB16C;           // Lq

bool event_running(const uint8_t* base, uint32_t event) {
  return guest::load_u32(base, kEventActive) != 0 && guest::load_u32(base, kCurrentEvent) == event;
}

// Target of the two-character events: from the character nearer to the camera
// toward the other one, the share Kh of the way, but no farther than `limit`.
// Equal distances make `second` the near one.
Vec4 near_far_target(const uint8_t* base, uint32_t first, uint32_t second, float limit) {
  const Vec4 a = character_point(base, first, kMeasuredPointOffset);
  const Vec4 b = character_point(base, second, kMeasuredPointOffset);
  const Vec4 camera = ms::load_vec4(base, kCameraPosition);
  const bool first_near = ms::length3(ms::sub(camera, a)) < ms::length3(ms::sub(camera, b));
  const Vec4& near = first_near ? a : b;
  const Vec4& far = first_near ? b : a;
  const Vec4 d = ms::sub(far, near);
  const float share = ms::image_float(base, kOrbitKh);
  if (ms::flush(ms::length3(d) * share) > limit) return ms::madd(ms::normalize3(d), limit, near);
  return ms::madd(d, share, near);
}

void answer(PPCContext& ctx, bool applied) { ctx.r3 = applied ? 1 : 0; }

}  // namespace

// Default orbit selector: r3 = location code, r4 = view mode, r5 = preset
// slot, r6 = target. The location's preset for the view mode and the mean of
// the framed points of the characters taking part (K1 / count in all lanes).
// With nobody taking part the count is 0 and the target is not a number.
PPC_FUNC_IMPL(__imp__sub_825B3110) {
  const uint32_t code = r32(ctx.r3), variant = r32(ctx.r4);
  const uint32_t slot = r32(ctx.r5), target = r32(ctx.r6);
  guest::store_u32(base, slot, guest::load_u32(base, kDefaultPresets + 4 * (4 * code + variant)));
  Vec4 sum = ms::splat(ms::image_float(base, kOrbitK0));
  uint32_t count = 0;
  for (uint32_t k = 0; k < 4; ++k) {
    if (!takes_part(base, k)) continue;
    sum = ms::add(sum, character_point(base, k, kFramedPointOffset));
    ++count;
  }
  const float share =
      static_cast<float>(static_cast<double>(ms::image_float(base, kOrbitK1)) / count);
  ms::store_vec4(base, target, ms::scale(sum, share));
}

// Cue selector: r3 = preset slot, r4 = target. Looks the cue id up among the
// 22 cue entries; the first match gives its own preset and looks at character
// 0, character 1, its own point or the pair (kind 2 and above 3). r3 = 1 when
// a cue matched.
PPC_FUNC_IMPL(__imp__sub_825B3208) {
  const uint32_t slot = r32(ctx.r3), target = r32(ctx.r4);
  const uint32_t id = guest::load_u16(base, kCueId);
  uint32_t cue = 0;
  for (uint32_t i = 0; i < kCueCount && cue == 0; ++i) {
    if (guest::at<OrbitCue>(base, kCues + sizeof(OrbitCue) * i).id == id) {
      cue = kCues + static_cast<uint32_t>(sizeof(OrbitCue)) * i;
    }
  }
  if (cue == 0) return answer(ctx, false);
  guest::store_u32(base, slot, cue + offsetof(OrbitCue, preset));
  Vec4 point;
  switch (const uint32_t kind = guest::at<OrbitCue>(base, cue).target_kind; kind) {
    case 0:
    case 1: point = character_point(base, kind, kFramedPointOffset); break;
    case 3: point = ms::load_vec4(base, cue + offsetof(OrbitCue, target)); break;
    default:
      if (!takes_part(base, 0)) {
        point = character_point(base, 1, kFramedPointOffset);
      } else if (!takes_part(base, 1)) {
        point = character_point(base, 0, kFramedPointOffset);
      } else {
        point = pair_middle(base);
      }
  }
  ms::store_vec4(base, target, point);
  answer(ctx, true);
}

// Event 0 selector: r3 = location code, r4 = view mode, r5 = preset slot, r6 =
// target. While event 0 runs with all four characters taking part: the
// event's preset for the location row (15 and others 0, 17 1, 18 2, 19 3) and
// the view mode column, looking at the origin.
PPC_FUNC_IMPL(__imp__sub_825B33C0) {
  if (!event_running(base, 0)) return answer(ctx, false);
  for (uint32_t k = 0; k < 4; ++k) {
    if (!takes_part(base, k)) return answer(ctx, false);
  }
  const uint32_t code = r32(ctx.r3);
  const uint32_t row = code == 17 ? 1 : code == 18 ? 2 : code == 19 ? 3 : 0;
  const uint32_t column = capped_variant(r32(ctx.r4));
  guest::fill_guest(base, r32(ctx.r6) & ~15u, 0, 16);
  guest::store_u32(base, r32(ctx.r5),
                   guest::load_u32(base, kAllTogetherPresets + 4 * (3 * row + column)));
  answer(ctx, true);
}

// Event 2 selector: r3 = view mode, r4 = preset slot, r5 = target (its caller
// runs it while event 2 is active). With characters 0 and 2 taking part: the
// event's preset for the view mode and a target between the two.
PPC_FUNC_IMPL(__imp__sub_825B3498) {
  if (!takes_part(base, 0) || !takes_part(base, 2)) return answer(ctx, false);
  const uint32_t target = r32(ctx.r5);
  guest::store_u32(base, r32(ctx.r4),
                   kRallyPresets + sizeof(OrbitPreset) * capped_variant(r32(ctx.r3)));
  ms::store_vec4(base, target, near_far_target(base, 0, 2, ms::image_float(base, kRallyLimit)));
  answer(ctx, true);
}

// Event 6 selector: r3 = location code, r4 = view mode, r5 = preset slot, r6 =
// target. While event 6 runs with characters 0 and 1 taking part: the preset
// of the location row (17 1, 18 2, others 0) and view mode column, and a
// target between the two characters.
PPC_FUNC_IMPL(__imp__sub_825B3680) {
  if (!event_running(base, 6) || !takes_part(base, 0) || !takes_part(base, 1)) {
    return answer(ctx, false);
  }
  const uint32_t code = r32(ctx.r3);
  const uint32_t row = code == 17 ? 1 : code == 18 ? 2 : 0;
  const uint32_t column = capped_variant(r32(ctx.r4));
  guest::store_u32(base, r32(ctx.r5), guest::load_u32(base, kDuelPresets + 4 * (3 * row + column)));
  ms::store_vec4(base, r32(ctx.r6), near_far_target(base, 0, 1, ms::image_float(base, kDuelLimit)));
  answer(ctx, true);
}
