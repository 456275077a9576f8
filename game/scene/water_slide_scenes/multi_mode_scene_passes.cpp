// MultiModeScene's two character-view passes, run while a presentation is on:
// the second view looks from track slot 7's point A at its point B into the
// target pattern's record, the first renders three of the scene's elements
// into the three-stage pattern and resolves the view into the scene's
// 800 x 464 texture.
#include "guest.h"
#include "scene/location_scenes/offscreen_passes.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::store_f32;

constexpr uint32_t kPresentationState = 0x833B4C68;  // 1 = a presentation is on
constexpr uint32_t kTracks = 0x839BC490;             // base of the camera track slots
constexpr uint32_t kTrackSize = 4144;
constexpr uint32_t kFocusTrack = 7;
constexpr uint32_t kTrackActive = 3620;
constexpr uint32_t kTrackPointA = 192;
constexpr uint32_t kTrackPointB = 208;
constexpr uint32_t kTrackValue = 240;

constexpr uint32_t kFocusRecord = 0x82E408E0;
constexpr uint32_t kFocusValue = 40;
constexpr uint32_t kFocusUnit = 44;
constexpr uint32_t kFocusDistance = 48;
constexpr uint32_t kFocusDistanceBias = 0x821CE354;

constexpr uint32_t kViewElements = 0x82B7BEA8;  // three element indices
constexpr uint32_t kViewBlockFloat = 0x823EC950;
constexpr uint32_t kViewVector = 0x83459AE0;
constexpr uint32_t kViewTexture = 0x839857E8;  // the 800 x 464 texture's header

bool presentation_on(const uint8_t* base) { return guest::load_u8(base, kPresentationState) == 1; }

uint32_t focus_track(const uint8_t* base) {
  return load_u32(base, kTracks) + kTrackSize * kFocusTrack;
}

bool focus_track_runs(const uint8_t* base) {
  return presentation_on(base) && load_u32(base, focus_track(base) + kTrackActive) != 0;
}

engine::Vec4 point(const uint8_t* base, uint32_t at) {
  return {load_f32(base, at), load_f32(base, at + 4), load_f32(base, at + 8), 0.0f};
}

// The focus record: the eye at the track's point A, the target at its point
// B (each lane A's float while the track is inactive), the track's value, the
// distance from A to B plus a bias, and the far value.
void fill_focus(uint8_t* base, uint32_t view) {
  const uint32_t track = focus_track(base);
  const bool active = load_u32(base, track + kTrackActive) != 0;
  const float zero = load_f32(base, kPassZero);
  const engine::Vec4 eye =
      active ? point(base, track + kTrackPointA) : engine::Vec4{zero, zero, zero, 0.0f};
  const engine::Vec4 target =
      active ? point(base, track + kTrackPointB) : engine::Vec4{zero, zero, zero, 0.0f};
  guest::store_u32(base, view + kViewWord, 1);
  for (uint32_t k = 0; k < 3; ++k) {
    store_f32(base, view + kViewEye + 4 * k, eye[k]);
    store_f32(base, view + kViewTarget + 4 * k, target[k]);
  }
  store_f32(base, view + kFocusValue, active ? load_f32(base, track + kTrackValue) : zero);
  store_f32(base, view + kFocusUnit, load_f32(base, kPassUnit));
  const float distance = soft_body::length3(soft_body::sub(target, eye));
  store_f32(base, view + kFocusDistance, distance + load_f32(base, kFocusDistanceBias));
  store_f32(base, view + kViewFar, load_f32(base, kPassFar));
}

// The focus fill places the view; no view set-up follows.
bool placed_by_fill(PPCContext&, uint8_t*, uint32_t) { return true; }

void view_vector(uint8_t* base) {
  const float zero = load_f32(base, kPassZero);
  const float v[4] = {load_f32(base, kViewBlockFloat), zero, zero, zero};
  for (uint32_t l = 0; l < 4; ++l) store_f32(base, kViewVector + 4 * l, v[l]);
}

constexpr TargetPassRow kMultiModeFocusView{.pass = kTargetPassRecord,
                                            .view = kFocusRecord,
                                            .fill_view = fill_focus,
                                            .extra_draw = nullptr,
                                            .place_view = placed_by_fill,
                                            .runs = focus_track_runs,
                                            .hand_off_view = true};

constexpr ThreeStagePassRow kMultiModeTableView{.effect = kThreeStageEffect,
                                                .block_float = kViewBlockFloat,
                                                .prop_indices = kViewElements,
                                                .prop_count = 3,
                                                .prop_matrix = true,
                                                .after_props = nullptr,
                                                .texture_word = kViewTexture,
                                                .preset_at_start = true,
                                                .props_after_variant = 0,
                                                .before_jobs = view_vector,
                                                .runs = presentation_on,
                                                .current_camera = true,
                                                .own_draws = false,
                                                .job_characters = 1};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

PPC_FUNC_IMPL(__imp__sub_82600270) { target_pass(ctx, base, kMultiModeFocusView); }
PPC_FUNC_IMPL(__imp__sub_826005B0) { three_stage_pass(ctx, base, kMultiModeTableView); }
