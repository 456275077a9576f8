// The venue camera of slot mode 15: the venue's state records that it reads,
// its pan vectors and free-camera goal, its stored orbit presets, its frame
// and the steps its per-update routine is made of (the entry and restart in
// venue_camera.cpp, the scripted shots in venue_camera_shots.cpp, the free
// camera in venue_free_camera.cpp).
#pragma once

#include <array>
#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/timeline_records.h"
#include "velra_pch.h"

namespace velra::game::scene_camera::venue {

using engine::load_vec4;
using engine::store_vec4;
using engine::Vec4;
using scene_timeline::orbit_pose;

// ---- Venue records (filled by the venue code; read here) ----

// Venue mode word M: word +4 of the record at 0x82E22540.
constexpr uint32_t kVenueModeRecord = 0x82E22540;
constexpr uint32_t kVenueMode = kVenueModeRecord + 4;
// 1: the venue camera does nothing this update.
constexpr uint32_t kCameraIdle = 0x833B4C68;

// The venue state record and the fields the camera reads.
constexpr uint32_t kVenueState = 0x83A71860;
constexpr uint32_t kSceneSubState = kVenueState + 19300;      // byte
constexpr uint32_t kShotStep = kVenueState + 19308;           // s32
constexpr uint32_t kShotReset = kVenueState + 19316;          // byte
constexpr uint32_t kFocusEntry = kVenueState + 19470;         // byte
constexpr uint32_t kAdvanceValues = kVenueState + 19130;      // s16, three 44-byte entries
constexpr uint32_t kAdvanceExclusions = kVenueState + 19136;  // byte of the same entries
constexpr uint32_t kAdvanceEntrySize = 44;
constexpr uint32_t kAdvanceEntries = 3;
constexpr uint32_t kVenueObject = kVenueState + 19808;

// Free-camera control record.
constexpr uint32_t kFreeCamControl = 0x83A8D558;
constexpr uint32_t kFreeCamGoalIndexByte = kFreeCamControl + 171;  // goal index k
constexpr uint32_t kFreeCamReaim = kFreeCamControl + 173;          // byte
constexpr uint32_t kFreeCamVariant = kFreeCamControl + 176;        // s32

// ---- State of the venue camera ----

constexpr uint32_t kPanOffset = 0x832BD5E0;         // accumulated pan of the steered cameras
constexpr uint32_t kPanAux = 0x832BD5F0;            // second pan vector
constexpr uint32_t kFreeCamGoal = 0x832BD600;       // current glide goal
constexpr uint32_t kFreeCamGoalIndex = 0x82D79C80;  // goal index last applied; -1 re-aims

// Published inverse view-projection matrices: two copies of each.
constexpr uint32_t kInverseNearA = 0x839F1980;
constexpr uint32_t kInverseNearB = 0x839F1FB0;
constexpr uint32_t kInverseWideA = 0x839F1930;
constexpr uint32_t kInverseWideB = 0x83A920F0;

// Words +1200 and +1204 of the render context.
constexpr uint32_t kRenderWordA = 0x83DC5398;
constexpr uint32_t kRenderWordB = 0x83DC539C;

// Counter and phase of the timed shot.
constexpr uint32_t kTimedShotCounter = 0x83DC8824;
constexpr uint32_t kTimedShotPhase = 0x83DC8828;

// ---- Orbit presets (96 bytes each) ----

constexpr uint32_t kPresetTable = 0x82E55330;  // indexed by the goal index
constexpr uint32_t kPresetSize = 96;
constexpr uint32_t kPresetPanDecay = 80;
constexpr uint32_t kPresetSpeed = 84;
constexpr uint32_t kPresetWide = 0x82E55690;
constexpr uint32_t kPresetRail = 0x82E55750;
constexpr uint32_t kPresetFreeView = 0x82E557B0;
constexpr uint32_t kPresetNear = 0x82E55810;
constexpr uint32_t kPresetOverview = 0x82E55870;
constexpr uint32_t kPresetOverviewOwn = 0x82E552A0;

// Goal points of the free camera.
constexpr uint32_t kGoalTable = 0x8228BC40;

// ---- Constants of the game image kept for the whole update ----

constexpr uint32_t kRest = 0x823E9434;
constexpr uint32_t kUnit = 0x82063DE0;

struct Constants {
  float c25, c27, c28, c29, c30, rest;
};
inline Constants load_constants(const uint8_t* base) {
  return {guest::load_f32(base, 0x823EB93C), guest::load_f32(base, 0x823EB8DC),
          guest::load_f32(base, 0x823EBE54), guest::load_f32(base, 0x821CB0B8),
          guest::load_f32(base, 0x82064494), guest::load_f32(base, kRest)};
}

// ---- Frame of the per-update routine ----

constexpr uint32_t kFrameSize = 608;
constexpr uint32_t kFrameRow3 = 80;  // row 3 of a matrix passed by value
constexpr uint32_t kFrameDeterminant = 96;
constexpr uint32_t kFrameOverviewOwn = 128;  // preset address words
constexpr uint32_t kFrameOverview = 132;
constexpr uint32_t kFrameProduct = 144;
constexpr uint32_t kFrameModeRecord = 208;
constexpr uint32_t kFrameBlock = 224;    // view matrix, or the shot request block
constexpr uint32_t kFrameResult = 288;   // vector result of the venue object
constexpr uint32_t kFrameScratch = 304;  // matrix scratch, or a copy of a preset

// One update of the venue camera: the slot, its frame and the constants.
struct Update {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t slot;
  uint32_t sp;
  Constants k;

  scene_timeline::SceneTrackSlot& record() const {
    return guest::at<scene_timeline::SceneTrackSlot>(base, slot);
  }
  uint32_t local(uint32_t offset) const { return sp + offset; }
};

// ---- Lane-wise vector sums ----

inline Vec4 add(const Vec4& a, const Vec4& b) {
  using scene_timeline::lane_add;
  return {lane_add(a[0], b[0]), lane_add(a[1], b[1]), lane_add(a[2], b[2]), lane_add(a[3], b[3])};
}
inline Vec4 sub(const Vec4& a, const Vec4& b) {
  using scene_timeline::lane_sub;
  return {lane_sub(a[0], b[0]), lane_sub(a[1], b[1]), lane_sub(a[2], b[2]), lane_sub(a[3], b[3])};
}

// ---- Steps shared by the venue camera's files ----

// Clears both pan vectors through the pan reset routine.
void reset_pan(PPCContext& ctx, uint8_t* base);
// Loads an orbit preset into the camera view at `view`.
void load_preset(PPCContext& ctx, uint8_t* base, uint32_t view, uint32_t preset);

// Scripted shots of venue mode 2 (the step word of the venue state).
void play_shot(const Update& u);
// Free camera of venue mode 4: the set-up of a restart and the update.
void set_up_free_camera(const Update& u);
void update_free_camera(const Update& u);

}  // namespace velra::game::scene_camera::venue
