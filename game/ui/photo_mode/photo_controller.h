// The photo mode object (PhotoModeController at 0x82E25DD8) and the globals
// that go with it: the photo camera block, the photo overlay record, the fade
// values of the overlay and the sound pause/resume countdowns of the capture.
// The controller runs an eight-state machine stepped once a frame from the
// vacation screens' photo tasks; the overlay drawers read what it leaves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"

namespace velra::game::photo_mode {

using guest::be;

// States of the controller (word +8).
enum : uint32_t {
  kPhotoEntry = 0,
  kPhotoLiveView = 1,
  kPhotoShutter = 2,
  kPhotoIdle = 3,
  kPhotoFadeIn = 4,
  kPhotoShown = 5,
  kPhotoFadeOut = 6,
  kPhotoCapture = 7,
};

// Method table entries (byte offsets into the table at +0).
constexpr uint32_t kMethodSetState = 4;  // r3 = object, r4 = new state
constexpr uint32_t kMethodEntry = 8;     // entry action of state 0

// The fields of the photo mode object that the step, the live view, the
// capture and the overlay drawers use. Per-camera pairs are indexed by the
// camera kind (0 = item 625, 1 = item 627).
struct PhotoModeController {
  be<uint32_t> vtable;            // +0 guest address of the method table
  uint8_t first_frame;            // +4 set on entry to a state; handlers clear it
  uint8_t pad5[3];                //
  be<uint32_t> state;             // +8 kPhoto* above
  be<uint32_t> shutter_value[2];  // +12 shutter table value of the second setting
  be<int32_t> shutter_index[2];   // +20 second setting (shutter index)
  be<uint32_t> first_value[2];    // +28 table value of the first setting
  be<int32_t> first_index[2];     // +36 first setting
  uint8_t pad44[8];               //
  be<uint32_t> released;          // +52 1 after a shutter release
  be<uint32_t> capture_surface;   // +56 capture surface taken when the capture starts
  be<int32_t> focus_column;       // +60 focus grid column 0-35
  be<int32_t> focus_row;          // +64 focus grid row 0-6
  be<uint32_t> focus_locked;      // +68 1 = the focus point is fixed
  be<int32_t> blink;              // +72 blink counter of the focus mark
  be<uint32_t> pad_index;         // +76 player slot whose pad drives the view
  be<float> release_level;        // +80
  be<int32_t> focus_point;        // +84 current focus point 0-116
  be<int32_t> blink_half_period;  // +88 frames
  be<uint32_t> mark_frozen;       // +92 1 while the mark is held in place
  be<uint32_t> single_mark;       // +96 1 = only the current point is marked
  be<uint32_t> settings_held;     // +100
  be<int32_t> settings_frame;     // +104 animation frame of the first setting
  be<float> settings_anim;        // +108
  be<int32_t> second_frame;       // +112
  be<float> second_anim;          // +116
  be<int32_t> projection_scale;   // +120 of the current zoom
  be<int32_t> selector_frame;     // +124
  be<float> selector_anim;        // +128
  be<int32_t> capture_step;       // +132 step of the capture (state 7)
  be<int32_t> selector;           // +136 0-4
  be<uint32_t> selector_held;     // +140
  be<int32_t> selection_frame;    // +144
  be<float> selection_anim;       // +148
  be<int32_t> shots;              // +152 shots left in the equipped camera
  be<uint32_t> camera_625;        // +156 1 when the equipped camera is item 625
  be<uint32_t> camera_627;        // +160 1 when the equipped camera is item 627
  be<float> zoom;                 // +164 zoom factor of the second camera kind
  be<int32_t> still_frames;       // +168 frames since the focus mark last moved
  be<float> mark_visibility;      // +172
  be<int32_t> refusal_timer[2];   // +176, +180 frames left
  be<uint32_t> storage_word;      // +184 a release needs it not 0
  uint8_t pad188[4];              //
  be<uint64_t> storage_value;     // +192 a release needs at least kStorageNeeded
  be<uint32_t> storage_used;      // +200 a release needs it below +204
  be<uint32_t> storage_limit;     // +204
  be<uint32_t> capture_failed;    // +208 1 after a failed capture
  uint8_t pad212[4];              //
};
static_assert(sizeof(PhotoModeController) == 216);
static_assert(offsetof(PhotoModeController, focus_point) == 84);
static_assert(offsetof(PhotoModeController, settings_frame) == 104);
static_assert(offsetof(PhotoModeController, selection_anim) == 148);
static_assert(offsetof(PhotoModeController, still_frames) == 168);
static_assert(offsetof(PhotoModeController, storage_value) == 192);
static_assert(offsetof(PhotoModeController, capture_failed) == 208);

constexpr uint32_t kPhotoController = 0x82E25DD8;
constexpr uint64_t kStorageNeeded = 0x100000;

// Items of the photo mode.
constexpr uint32_t kCameraItem625 = 625;
constexpr uint32_t kFilmItem = 626;
constexpr uint32_t kCameraItem627 = 627;

// Photo camera block.
constexpr uint32_t kCameraKind = 0x834A36A4;        // 0 = item 625, 1 = item 627
constexpr uint32_t kListedPointCount = 0x834A36A8;  // focus points listed
constexpr uint32_t kListedPoints = 0x834A36E8;      // s32 indices 0-116
constexpr uint32_t kFocusMarkX = 0x834A38F0;
constexpr uint32_t kFocusMarkY = 0x834A36AC;
constexpr uint32_t kShutterSetting = 0x834A38FC;     // + 4 x kind
constexpr uint32_t kExposureState = 0x834A390C;      // 1 exposing, 2 exposure over
constexpr uint32_t kFirstSettingIndex = 0x834A3910;  // + 4 x kind
constexpr uint32_t kExposureFrames = 0x834A3698;
constexpr uint32_t kExposureTarget = 0x834A3694;
constexpr uint32_t kProjectionScale = 0x834A369C;
constexpr uint32_t kExposureOver = 2;

// Focus points: 117 records {s32 x, s32 y, u32} of 12 bytes.
constexpr uint32_t kFocusPoints = 0x82BF62F8;
constexpr int32_t kFocusPointCount = 117;

// Tables of the two settings: value of kind k and index i.
constexpr uint32_t kFirstSettingTable = 0x82B850E8;   // + 4 x (28k + i)
constexpr uint32_t kShutterTable = 0x82B851C8;        // + 4 x (33k + i)
constexpr uint32_t kFirstSettingLimits = 0x821E2724;  // + 4k
constexpr uint32_t kShutterLimits = 0x821E2734;       // + 4k
constexpr uint32_t kFirstSettingMax = 0x83420538;     // s32, live view bound of +36
constexpr uint32_t kShutterSettingMax = 0x83420548;   // s32, live view bound of +20

// Photo overlay record (read by the overlay drawers).
struct PhotoOverlayRecord {
  be<float> value0;      // +0 handed on to other panels
  be<float> value4;      // +4
  be<uint32_t> layer;    // +8 layer of the overlay's sprites (3 or 5)
  be<float> visibility;  // +12
};
static_assert(sizeof(PhotoOverlayRecord) == 16);
constexpr uint32_t kPhotoOverlay = 0x83C10B98;
constexpr uint32_t kOverlayVisibility = kPhotoOverlay + 12;

// Other globals of the photo mode.
constexpr uint32_t kOverlayActive = 0x839BC4C4;  // 1 in states 2, 4 and 5
constexpr uint32_t kFadeInValue = 0x83DC8A64;
constexpr uint32_t kFadeOutValue = 0x83DC900C;
constexpr uint32_t kZoomValue = 0x8343780C;             // float
constexpr uint32_t kSoundPauseCountdown = 0x82B4829C;   // s32, -1 = none pending
constexpr uint32_t kSoundResumeCountdown = 0x82B484E0;  // s32, -1 = none pending
constexpr uint32_t kCaptureSurface = 0x83984F48;
constexpr uint32_t kResolveResult = 0x83983C54;  // 0 = the last resolve failed
constexpr uint32_t kPhotoBuffer = 0x833B89A4;    // a second buffer follows
constexpr uint32_t kSecondPhotoBuffer = 0x3A0000;

inline PhotoModeController& controller(uint8_t* base, uint32_t address) {
  return guest::at<PhotoModeController>(base, address);
}

// Moves the object to `state` through its set-state method.
inline void set_photo_state(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t state) {
  ctx.r4 = state;
  guest::call_virtual(ctx, base, object, kMethodSetState / 4);
}

// At a shutter release: the four overlay animations restart from frame 0
// (+104, +112, +124, +144 = 0) with the animation value of frame 0.
void restart_overlay_animations(PPCContext& ctx, uint8_t* base, uint32_t object);

}  // namespace velra::game::photo_mode

namespace velra::game::photo_mode {

// ---- The state record as its set-up and the second camera kind know it ----
using PhotoModeState = PhotoModeController;

// PhotoSettingLimits: six words written at set-up (highest A index per kind,
// default B index per kind, highest B index per kind).
constexpr uint32_t kSettingLimitTable = kFirstSettingMax;
constexpr uint32_t kSecondKindAMax = kFirstSettingMax + 4;
constexpr uint32_t kSecondKindBMax = kShutterSettingMax + 4;
constexpr uint32_t kCameraOn = 0x83984904;  // non-zero while the camera is raised
constexpr uint32_t kMessageFrames = 60;     // a refused shot shows its message this long

// The shot tests in order: the permission byte, the blocking word +208, the
// storage device +184, 1 MiB of free space +192 and room in the album
// (+200 below +204). The first that fails sets its message timer (+176 for
// storage reasons, +180 for no device or no permission) to 60 and refuses.
bool shot_refused(uint8_t* base, PhotoModeController& c);

// The first frame of either camera kind's viewing: takes the entered flag and
// derives both settings afresh (A, then B). Later frames do nothing here.
void derive_settings_on_entry(PPCContext& ctx, uint8_t* base, uint32_t record);

}  // namespace velra::game::photo_mode
