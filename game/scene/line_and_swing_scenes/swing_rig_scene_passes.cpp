// SwingRigScene's off-screen passes: the projection pass, whose view follows
// the running sequence, and the element pass, which renders seven of the
// scene's elements into the scene's screen texture.
#include "core/engine/shader_state.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/offscreen_passes.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/sub_object_draw.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
namespace engine = velra::game::engine;
namespace sb = velra::game::soft_body;
using engine::Vec4;
using guest::load_f32;
using guest::load_u32;
using guest::store_f32;
using guest::store_u32;

// ---- Projection pass ----

constexpr uint32_t kView = 0x82E50E70;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kScale = 0x820BD90C;
constexpr uint32_t kPointA = 0x833B53C0;
constexpr uint32_t kPointB = 0x833B5BC0;
constexpr uint32_t kPointC = 0x833B5380;
constexpr uint32_t kSequenceState = ls::kEventRecord;
constexpr uint32_t kSequenceSub = kSequenceState + 4;
constexpr uint32_t kSequenceNumber = kSequenceState + 6;
constexpr uint32_t kSequenceFrame = kSequenceState + 28;
constexpr uint32_t kScalars = 40;  // three floats

// How one sequence places the view: its focus, direction (three float
// addresses, 0 for the common direction) and distance, and the three
// scalars (float addresses).
enum class Focus : uint8_t { kMidpoint, kOrigin };
struct SequenceView {
  uint16_t number;
  Focus focus;
  uint32_t distance;
  uint32_t scalars[3];
};
constexpr SequenceView kSequenceViews[] = {
    {7, Focus::kMidpoint, 0x821CE424, {0x82E71D5C, 0x8228B9D8, 0x821E2790}},
    {11, Focus::kMidpoint, 0x821E2CE4, {0x82E71D60, 0x821CE354, 0x821E2790}},
    {12, Focus::kMidpoint, 0x821CD584, {0x82E71D60, 0x821CE354, 0x821E2790}},
    {13, Focus::kOrigin, 0x821E277C, {0x823EBB94, 0x821CE688, 0x821E2EC4}},
    {30, Focus::kMidpoint, 0x821E2CE4, {0x82E71D64, 0x821CE354, 0x821E2790}},
};
constexpr uint32_t kCommonDirection[3] = {0x823EC9BC, 0x823EC9C0, 0x823EBDC0};

Vec4 point(const uint8_t* base, uint32_t address) {
  return {load_f32(base, address), load_f32(base, address + 4), load_f32(base, address + 8), 0};
}
Vec4 floats(const uint8_t* base, const uint32_t (&addresses)[3]) {
  return {load_f32(base, addresses[0]), load_f32(base, addresses[1]), load_f32(base, addresses[2]),
          0};
}

// The focus and the eye at `distance` from it along the normalised
// direction.
void place(uint8_t* base, const Vec4& focus, const Vec4& direction, uint32_t distance) {
  const Vec4 unit = sb::normalized(direction);
  const float d = load_f32(base, distance);
  for (uint32_t k = 0; k < 3; ++k) {
    store_f32(base, kView + ls::kViewTarget + 4 * k, focus[k]);
    store_f32(base, kView + ls::kViewEye + 4 * k, focus[k] + unit[k] * d);
  }
}

void scalars(uint8_t* base, const uint32_t (&values)[3]) {
  for (uint32_t k = 0; k < 3; ++k)
    store_f32(base, kView + kScalars + 4 * k, load_f32(base, values[k]));
}

// Sequence 1: the first point, seen from one side inside frames 321 to 520
// and another outside; in sub-sequence 3 inside the window the third point.
void sequence_one(uint8_t* base) {
  const float zero = load_f32(base, kZero);
  const auto frame = static_cast<uint32_t>(guest::to_s32(load_f32(base, kSequenceFrame)));
  const bool window = frame - 321 <= 199;
  const Vec4 side = window ? Vec4{load_f32(base, 0x821E277C), zero, zero, 0}
                           : Vec4{load_f32(base, 0x823EC9CC), zero, load_f32(base, 0x82194E70), 0};
  place(base, point(base, kPointA), side, 0x821CE424);
  uint32_t first = 0x823EC9C4;
  if (guest::load_u16(base, kSequenceSub) == 3 && window) {
    place(base, point(base, kPointC), {load_f32(base, 0x823EC9D4), zero, zero, 0}, 0x821CE424);
    first = 0x823EC9C8;
  }
  scalars(base, {first, 0x821CE354, 0x821CE7D4});
}

// The view's defaults, then the running sequence's placement (sequences 1
// to 30 that have one).
void fill_view(uint8_t* base, uint32_t view) {
  ls::fill_default_view(base, view);
  if (guest::load_u8(base, kSequenceState) != 1) return;
  const uint16_t n = guest::load_u16(base, kSequenceNumber);
  if (n == 1) {
    sequence_one(base);
    return;
  }
  for (const SequenceView& s : kSequenceViews) {
    if (s.number != n) continue;
    Vec4 focus = point(base, kView + ls::kViewTarget);  // the origin
    if (s.focus == Focus::kMidpoint) {
      const Vec4 a = point(base, kPointA), b = point(base, kPointB);
      const float k = load_f32(base, kScale);
      for (uint32_t i = 0; i < 3; ++i) focus[i] = k * (a[i] + b[i]);
    }
    place(base, focus, floats(base, kCommonDirection), s.distance);
    scalars(base, s.scalars);
  }
}

// The published direction: from the focus to the eye, normalised (a zero
// difference stays zero).
void eye_direction(uint8_t* base, uint32_t direction) {
  const Vec4 eye = point(base, kView + ls::kViewEye), focus = point(base, kView + ls::kViewTarget);
  engine::store_vec4(base, direction,
                     sb::normalized({eye[0] - focus[0], eye[1] - focus[1], eye[2] - focus[2], 0}));
}

// The view is placed by the sequence alone (no view set-up); the scene
// camera is applied again at the end.
constexpr ls::TargetPassRow kProjectionPass{.pass = ls::kTargetPassRecord,
                                            .view = kView,
                                            .fill_view = fill_view,
                                            .extra_draw = nullptr,
                                            .fixed_direction = eye_direction};

// ---- Element pass ----

constexpr uint32_t kPassElements = 0x82B78154;
constexpr uint32_t kPassElementCount = 7;
constexpr uint32_t kElementSize = 40;
constexpr uint32_t kDrawElement = 0x825B4458;

// Each listed element under the pass's draw flags with the identity
// transform, drawn, then back to draw kind 0; the flags are set and cleared
// around every element.
void pass_elements(PPCContext& ctx, uint8_t* base, uint32_t object) {
  for (uint32_t i = 0; i < kPassElementCount; ++i) {
    const uint32_t e =
        load_u32(base, object + 4) + kElementSize * load_u32(base, kPassElements + 4 * i);
    store_u32(base, ls::kPassDrawFlags, load_u32(base, ls::kPassDrawFlags) | ls::kPassDrawFlagBits);
    auto& element = guest::at<ls::ScenePropObject>(base, e);
    element.draw_variant = 2;
    element.draw_word = 0;
    ls::set_identity_matrix(ctx, base, e);
    ctx.r3 = e;
    ctx.r5 = 0;
    ctx.f1 = load_f32(base, ls::kPassUnit);
    guest::call_indirect(ctx, base, kDrawElement);
    store_u32(base, ls::kPassDrawFlags,
              load_u32(base, ls::kPassDrawFlags) & ~ls::kPassDrawFlagBits);
    element.draw_variant = 0;
    element.draw_word = 0;
  }
}

constexpr ls::ThreeStagePassRow kElementPass{.effect = ls::kThreeStageEffect,
                                             .block_float = 0x82B78630,
                                             .prop_indices = kPassElements,
                                             .prop_count = 0,
                                             .prop_matrix = false,
                                             .after_props = nullptr,
                                             .texture_word = 0x83986228,
                                             .apply_camera = true,
                                             .after_own_draws = pass_elements,
                                             .restore_and_flush = false,
                                             .own_draws = false};

constexpr ls::CallListRow kPasses{.calls = {0x8261C770, 0x8261DA28, 0}};

}  // namespace

// The scene's off-screen passes (r3): the projection pass, then the element
// pass.
PPC_FUNC_IMPL(__imp__sub_8261C720) { ls::call_list_method(ctx, base, kPasses); }

// The projection pass through the second off-screen pass record.
PPC_FUNC_IMPL(__imp__sub_8261C770) { ls::target_pass(ctx, base, kProjectionPass); }

// The element pass into the scene's screen texture.
PPC_FUNC_IMPL(__imp__sub_8261DA28) { ls::three_stage_pass(ctx, base, kElementPass); }
