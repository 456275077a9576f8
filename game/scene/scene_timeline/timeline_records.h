// Records of the scene-timeline player: the player itself, its eight track
// slots (each one camera with a mode, poses, an event timeline, a pending
// mode request, camera and motion tracks, pad channels and the matrices it
// publishes), the camera pose, the mode request block and the timeline event.
//
// All of them are big-endian records in guest memory, viewed in place with
// guest::at<>. Fields whose meaning lies with other routines of the player
// are reserved bytes here; the offsets that the routines rely on are pinned.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::scene_timeline {

using guest::be;

// The player's fixed instance, and the word that holds its address (how the
// event runner and the slot update reach it).
constexpr uint32_t kTimelinePlayer = 0x839BC0F0;
constexpr guest::Global<be<uint32_t>> kTimelinePlayerAddress{0x82E203F0};

// Constants of the game image that the player's routines load: K0 and K1
// (the zero and unit of the timeline and pose code), K2 and the angle scale R.
constexpr uint32_t kK0 = 0x823E9434;
constexpr uint32_t kK1 = 0x82063DE0;
constexpr uint32_t kK2 = 0x8228B9B0;
constexpr uint32_t kR = 0x820BD90C;

// The pause byte of the game and the frame step (f32).
constexpr uint32_t kGamePaused = 0x833B74B1;
constexpr uint32_t kFrameStep = 0x833B84CC;

constexpr int kSlotCount = 8;
constexpr int kPadHoldRecordCount = 4;
constexpr int kInputChannelCount = 9;

// The highest camera mode with a behaviour; a request for kSavedModeRequest
// returns a slot to its saved mode.
constexpr int32_t kHighestMode = 42;
constexpr int32_t kSavedModeRequest = 44;
constexpr int32_t kDefaultMode = 1;
constexpr int32_t kScriptMode = 3;

struct Vec4Be {
  be<float> x, y, z, w;
};
static_assert(sizeof(Vec4Be) == 16);

struct Mat4Be {
  be<float> m[4][4];  // row-major, row vectors, translation in row 3
};
static_assert(sizeof(Mat4Be) == 64);

// One camera placement. Eye and orbit (pitch, yaw, distance) describe the
// same point seen from the target; the orbit service keeps them consistent.
struct CameraPose {
  Vec4Be eye;               // +0
  Vec4Be target;            // +16 look-at point
  be<float> pitch;          // +32 elevation of the eye seen from the target, radians
  be<float> yaw;            // +36 heading of the eye around the target; 0 = target's +z side
  be<float> orbit_c;        // +40 third orbit angle; 0 when derived from the positions
  be<float> distance;       // +44 from target to eye
  be<float> field_of_view;  // +48 vertical, for the projection builder
  be<float> roll;           // +52 about the view axis, radians
  uint8_t reserved_56[8];   // +56
};
static_assert(offsetof(CameraPose, target) == 16);
static_assert(offsetof(CameraPose, pitch) == 32);
static_assert(offsetof(CameraPose, yaw) == 36);
static_assert(offsetof(CameraPose, orbit_c) == 40);
static_assert(offsetof(CameraPose, distance) == 44);
static_assert(offsetof(CameraPose, field_of_view) == 48);
static_assert(offsetof(CameraPose, roll) == 52);
static_assert(sizeof(CameraPose) == 64);

// The parameter block that goes with a mode request.
struct ModeRequest {
  be<uint32_t> word0;          // +0 carried with the block, not read by the slot update
  be<int32_t> restart_kind;    // +4 1 or 4: mode-entered flags; 2: re-entered flag; 0: none
  be<uint32_t> flags;          // +8 script mode: bit 0 argument, bit 1 script; else 1 = argument
  be<uint32_t> word12;         // +12
  be<int32_t> mode_argument;   // +16 copied to the slot's mode argument
  be<int32_t> script_number;   // +20 script mode only; negative selects 0
  uint8_t behaviour_data[24];  // +24 read by the mode behaviours
};
static_assert(offsetof(ModeRequest, restart_kind) == 4);
static_assert(offsetof(ModeRequest, flags) == 8);
static_assert(offsetof(ModeRequest, mode_argument) == 16);
static_assert(offsetof(ModeRequest, script_number) == 20);
static_assert(offsetof(ModeRequest, behaviour_data) == 24);
static_assert(sizeof(ModeRequest) == 48);

// Flag bits of ModeRequest::flags.
constexpr uint32_t kRequestTakeArgument = 1;  // script mode bit 0; other modes: the value 1
constexpr uint32_t kRequestSelectScript = 2;  // script mode only

// One pad input channel of a slot; the pad sampling and the post-steps give
// the rest of its words their meaning.
struct InputChannel {
  be<float> smoothed;     // +0
  be<float> input;        // +4
  uint8_t reserved_8[8];  // +8
  be<int32_t> word16;     // +16
  be<int32_t> word20;     // +20
};
static_assert(offsetof(InputChannel, word16) == 16);
static_assert(sizeof(InputChannel) == 24);

// Counts, for one pad, how many consecutive updates each of its buttons has
// been held. The bits 0x4000 and 0x8000 are counted twice (+32/+48 and
// +36/+52); both counters of a pair always hold the same value.
struct PadHoldCounters {
  be<uint32_t> counters[14];  // +0 to +52, one per bit of kPadHoldBits
  be<uint32_t> padIndex;      // +56 the pad whose CastRecord button word is followed
};
static_assert(offsetof(PadHoldCounters, padIndex) == 56);
static_assert(sizeof(PadHoldCounters) == 60);

// The button bit that each counter of a PadHoldCounters record follows.
constexpr uint32_t kPadHoldBits[14] = {0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0020, 0x0040,
                                       0x0080, 0x4000, 0x8000, 0x1000, 0x2000, 0x4000, 0x8000};

// One event of a slot's timeline.
struct TimelineEvent {
  be<int32_t> frame;       // +0 due when the timeline reaches it (compared as a float)
  be<int32_t> type;        // +4 1 = mode 1 and go on; 3 = script; else mode 1 and end
  be<int32_t> argument;    // +8 the script number of a script event
  uint8_t reserved_12[4];  // +12
};
static_assert(offsetof(TimelineEvent, type) == 4);
static_assert(offsetof(TimelineEvent, argument) == 8);
static_assert(sizeof(TimelineEvent) == 16);

constexpr int32_t kEventDefaultMode = 1;
constexpr int32_t kEventScript = 3;

// One track slot: one camera of the player.
struct SceneTrackSlot {
  CameraPose source;                 // +0 the pose the mode behaviour produces
  CameraPose goal;                   // +64 the pose the framing step moves toward
  CameraPose third;                  // +128 only field of view and roll are initialised
  CameraPose evaluated;              // +192 copy of source taken every update
  be<float> framing_divisors[16];    // +256 one entry per pose component
  be<float> framing_dead_zones[16];  // +320
  be<float> framing_limits[16];      // +384 step limits
  Mat4Be basis;                      // +448
  Mat4Be matrix_a;                   // +512 view matrix
  Mat4Be matrix_b;                   // +576 projection matrix
  Mat4Be combined;                   // +640 view times projection
  Vec4Be auxiliary;                  // +704 offset vector of the projection builder
  Vec4Be projection_scale;           // +720 scale vector of the projection builder
  Vec4Be scale_b;                    // +736
  uint8_t camera_record[80];         // +752 written by the look-at camera builder
  uint8_t camera_tracks[2][192];     // +832, +1024 camera tracks 0 and 1
  uint8_t motion_tracks[2][140];     // +1216, +1356 motion tracks 0 and 1
  uint8_t reserved_1496[24];         // +1496
  Mat4Be character_matrices[3];      // +1520, +1584, +1648
  uint8_t reserved_1712[228];        // +1712
  be<float> script_wait;             // +1940
  be<float> script_timer;            // +1944
  be<uint32_t> script_pointer;       // +1948 address of the current script command
  uint8_t reserved_1952[784];        // +1952
  CameraPose target;                 // +2736 source as it stood at the start of the update
  uint8_t reserved_2800[80];         // +2800
  ModeRequest request;               // +2880 parameter block of the pending request
  be<int32_t> requested_mode;        // +2928
  be<int32_t> request_pending;       // +2932 1 while a request waits for the next update
  uint8_t reserved_2936[8];          // +2936
  Vec4Be vector_2944;                // +2944
  Vec4Be vector_2960;                // +2960
  be<float> float_2976;              // +2976
  be<float> float_2980;              // +2980
  be<int32_t> word_2984;             // +2984
  be<int32_t> word_2988;             // +2988
  uint8_t reserved_2992[32];         // +2992
  Vec4Be vector_3024;                // +3024
  Vec4Be vector_3040;                // +3040
  be<int32_t> word_3056;             // +3056
  be<int32_t> word_3060;             // +3060
  uint8_t reserved_3064[36];         // +3064
  be<int32_t> word_3100;             // +3100
  be<int32_t> word_3104;             // +3104
  be<int32_t> value_3108;            // +3108 0 to 30
  be<int32_t> word_3112;             // +3112
  be<int32_t> word_3116;             // +3116
  uint8_t reserved_3120[340];        // +3120
  be<int32_t> mode_state[10];        // +3460 to +3496 mode-behaviour state
  uint8_t reserved_3500[36];         // +3500
  be<uint32_t> next_event;           // +3536 address of the next TimelineEvent; 0 = no list
  be<float> timeline;                // +3540 timeline time in frames
  be<float> timeline_delay;          // +3544 delay accumulator of the clock
  be<int32_t> event_list;            // +3548 number of the attached list
  be<int32_t> events_consumed;       // +3552
  be<int32_t> index;                 // +3556 the slot's own index; -1 after a player reset
  be<float> default_distance;        // +3560 eye distance of mode 1
  be<float> blend_a;                 // +3564 near plane
  be<float> blend_b;                 // +3568 far plane
  be<int32_t> orbit_direction;       // +3572 direction of the per-update orbit pass
  be<int32_t> framing_selector;      // +3576
  be<int32_t> mode;                  // +3580 current camera mode, 0 to 42
  be<int32_t> word_3584;             // +3584
  be<int32_t> word_3588;             // +3588
  be<int32_t> word_3592;             // +3592
  be<int32_t> mode_argument;         // +3596
  be<int32_t> saved_mode;            // +3600 restored by a request for mode 44
  be<int32_t> previous_mode;         // +3604
  uint8_t reserved_3608[8];          // +3608
  be<int32_t> word_3616;             // +3616
  be<int32_t> active;                // +3620 1 while the slot runs
  be<int32_t> mode_entered;          // +3624 1 on the first update in a new mode
  be<int32_t> mode_reentered;        // +3628
  be<int32_t> framing_enable;        // +3632
  be<int32_t> framing_cut;           // +3636 copy the goal instead of moving toward it
  be<int32_t> word_3640;             // +3640
  be<int32_t> display_pass;          // +3644 while nonzero every update runs the display pass
  be<int32_t> mode_word;             // +3648 cleared when mode 1 or 2 starts
  uint8_t reserved_3652[8];          // +3652
  be<int32_t> current_slot;          // +3660 1 while this is the player's current slot
  be<int32_t> changed;               // +3664 a request or a restart changed the mode
  be<int32_t> script_number;         // +3668 -1 = none
  be<int32_t> word_3672;             // +3672
  uint8_t reserved_3676[20];         // +3676
  ModeRequest script_template;       // +3696 template block of script events
  uint8_t reserved_3744[32];         // +3744
  InputChannel input_channels[9];    // +3776 to +3991
  uint8_t reserved_3992[136];        // +3992
  be<int32_t> word_4128;             // +4128
  be<int32_t> pad_participant;       // +4132 0 to 3; -1 = none
  uint8_t reserved_4136[8];          // +4136

  // The field of view and roll of the published pose, under the names the
  // projection code gives them.
  be<float>& motion_a() { return evaluated.field_of_view; }  // +240
  be<float>& motion_b() { return evaluated.roll; }           // +244
};
static_assert(offsetof(SceneTrackSlot, goal) == 64);
static_assert(offsetof(SceneTrackSlot, third) == 128);
static_assert(offsetof(SceneTrackSlot, evaluated) == 192);
static_assert(offsetof(SceneTrackSlot, evaluated) + offsetof(CameraPose, field_of_view) == 240);
static_assert(offsetof(SceneTrackSlot, evaluated) + offsetof(CameraPose, roll) == 244);
static_assert(offsetof(SceneTrackSlot, framing_divisors) == 256);
static_assert(offsetof(SceneTrackSlot, framing_dead_zones) == 320);
static_assert(offsetof(SceneTrackSlot, framing_limits) == 384);
static_assert(offsetof(SceneTrackSlot, basis) == 448);
static_assert(offsetof(SceneTrackSlot, matrix_a) == 512);
static_assert(offsetof(SceneTrackSlot, matrix_b) == 576);
static_assert(offsetof(SceneTrackSlot, combined) == 640);
static_assert(offsetof(SceneTrackSlot, auxiliary) == 704);
static_assert(offsetof(SceneTrackSlot, projection_scale) == 720);
static_assert(offsetof(SceneTrackSlot, scale_b) == 736);
static_assert(offsetof(SceneTrackSlot, camera_record) == 752);
static_assert(offsetof(SceneTrackSlot, camera_tracks) == 832);
static_assert(offsetof(SceneTrackSlot, motion_tracks) == 1216);
static_assert(offsetof(SceneTrackSlot, character_matrices) == 1520);
static_assert(offsetof(SceneTrackSlot, script_wait) == 1940);
static_assert(offsetof(SceneTrackSlot, script_timer) == 1944);
static_assert(offsetof(SceneTrackSlot, script_pointer) == 1948);
static_assert(offsetof(SceneTrackSlot, target) == 2736);
static_assert(offsetof(SceneTrackSlot, request) == 2880);
static_assert(offsetof(SceneTrackSlot, requested_mode) == 2928);
static_assert(offsetof(SceneTrackSlot, request_pending) == 2932);
static_assert(offsetof(SceneTrackSlot, vector_2944) == 2944);
static_assert(offsetof(SceneTrackSlot, float_2976) == 2976);
static_assert(offsetof(SceneTrackSlot, word_2988) == 2988);
static_assert(offsetof(SceneTrackSlot, vector_3024) == 3024);
static_assert(offsetof(SceneTrackSlot, word_3060) == 3060);
static_assert(offsetof(SceneTrackSlot, word_3100) == 3100);
static_assert(offsetof(SceneTrackSlot, value_3108) == 3108);
static_assert(offsetof(SceneTrackSlot, word_3116) == 3116);
static_assert(offsetof(SceneTrackSlot, mode_state) == 3460);
static_assert(offsetof(SceneTrackSlot, next_event) == 3536);
static_assert(offsetof(SceneTrackSlot, timeline) == 3540);
static_assert(offsetof(SceneTrackSlot, timeline_delay) == 3544);
static_assert(offsetof(SceneTrackSlot, event_list) == 3548);
static_assert(offsetof(SceneTrackSlot, events_consumed) == 3552);
static_assert(offsetof(SceneTrackSlot, index) == 3556);
static_assert(offsetof(SceneTrackSlot, default_distance) == 3560);
static_assert(offsetof(SceneTrackSlot, blend_a) == 3564);
static_assert(offsetof(SceneTrackSlot, blend_b) == 3568);
static_assert(offsetof(SceneTrackSlot, orbit_direction) == 3572);
static_assert(offsetof(SceneTrackSlot, framing_selector) == 3576);
static_assert(offsetof(SceneTrackSlot, mode) == 3580);
static_assert(offsetof(SceneTrackSlot, word_3592) == 3592);
static_assert(offsetof(SceneTrackSlot, mode_argument) == 3596);
static_assert(offsetof(SceneTrackSlot, saved_mode) == 3600);
static_assert(offsetof(SceneTrackSlot, previous_mode) == 3604);
static_assert(offsetof(SceneTrackSlot, word_3616) == 3616);
static_assert(offsetof(SceneTrackSlot, active) == 3620);
static_assert(offsetof(SceneTrackSlot, mode_entered) == 3624);
static_assert(offsetof(SceneTrackSlot, mode_reentered) == 3628);
static_assert(offsetof(SceneTrackSlot, framing_enable) == 3632);
static_assert(offsetof(SceneTrackSlot, framing_cut) == 3636);
static_assert(offsetof(SceneTrackSlot, word_3640) == 3640);
static_assert(offsetof(SceneTrackSlot, display_pass) == 3644);
static_assert(offsetof(SceneTrackSlot, mode_word) == 3648);
static_assert(offsetof(SceneTrackSlot, current_slot) == 3660);
static_assert(offsetof(SceneTrackSlot, changed) == 3664);
static_assert(offsetof(SceneTrackSlot, script_number) == 3668);
static_assert(offsetof(SceneTrackSlot, word_3672) == 3672);
static_assert(offsetof(SceneTrackSlot, script_template) == 3696);
static_assert(offsetof(SceneTrackSlot, input_channels) == 3776);
static_assert(offsetof(SceneTrackSlot, word_4128) == 4128);
static_assert(offsetof(SceneTrackSlot, pad_participant) == 4132);
static_assert(sizeof(SceneTrackSlot) == 4144);

// Offsets of the two tracks' number words inside the slot.
constexpr uint32_t kCameraTrackNumber = 188;  // word +188 of a camera track
constexpr uint32_t kMotionTrackNumber = 136;  // word +136 of a motion track

// What the player watches of one character in an update.
struct CharacterWatch {
  be<uint32_t> motionWord;       // +0 the CharacterState halfword +64
  be<uint32_t> word4;            // +4 cleared at every update start
  be<uint32_t> word8;            // +8 cleared at every update start, set by other code
  be<uint32_t> motionChanged;    // +12 +64 halfword changed, or the last +8 word was set
  be<uint32_t> motionId;         // +16 the CharacterState halfword +52
  be<uint32_t> motionIdChanged;  // +20 the +52 halfword changed
};
static_assert(sizeof(CharacterWatch) == 24);

// A character as it stood at the end of the last update.
struct CharacterSnapshot {
  Vec4Be position;          // +0 position x, y, z and kRest
  be<uint32_t> motionWord;  // +16 the watch record's +0
  be<uint32_t> byte62;      // +20 the CharacterState byte +62
  be<uint32_t> word8;       // +24 the watch record's +8
  be<uint32_t> motionId;    // +28 the watch record's +16
};
static_assert(sizeof(CharacterSnapshot) == 32);

// The camera record a slot's camera is evaluated into, which render passes
// publish as the scene view.
struct CameraRecord {
  Mat4Be matrixA;            // +0
  Mat4Be matrixB;            // +64
  Mat4Be matrixC;            // +128
  Vec4Be frameRow;           // +192 first row of the slot's cameraFrame
  Vec4Be target;             // +208
  Vec4Be angles;             // +224 pitch, yaw, roll, kRest
  be<float> fieldOfView;     // +240
  be<float> halfAngleA[3];   // +244 tangent, sine, cosine of the first half-angle
  be<float> halfAngleB[3];   // +256 the same of the second half-angle
  be<float> nearDistance;    // +268
  be<float> farDistance;     // +272
  uint8_t reserved_276[12];  // +276 not written
  uint8_t viewVolume[64];    // +288
};
static_assert(offsetof(CameraRecord, frameRow) == 192);
static_assert(offsetof(CameraRecord, angles) == 224);
static_assert(offsetof(CameraRecord, fieldOfView) == 240);
static_assert(offsetof(CameraRecord, halfAngleB) == 256);
static_assert(offsetof(CameraRecord, nearDistance) == 268);
static_assert(offsetof(CameraRecord, viewVolume) == 288);
static_assert(sizeof(CameraRecord) == 352);

// The player. Its vector history follows the fields below, from +1008.
struct SceneTimelinePlayer {
  CharacterWatch characterWatch[4];        // +0
  CharacterSnapshot characterSnapshot[4];  // +96
  CameraRecord liveCamera;                 // +224
  CameraRecord cameraCopy;                 // +576 liveCamera at the end of each update
  be<uint32_t> slotArray;                  // +928 address of the 8 SceneTrackSlot records
  be<uint32_t> holdCounters;               // +932 address of the 4 PadHoldCounters records
  be<int32_t> activeSlots[8];              // +936 active slots ascending, -1 after the last
  be<int32_t> currentSlot;                 // +968 the slot whose camera is shown; -1 = none
  be<int32_t> evaluatedSlot;               // +972 last slot evaluated; -1 after reset
  be<int32_t> holdThisUpdate;              // +976 1 for a held update
  be<int32_t> holdRequest;                 // +980 one-shot request to hold one update
  be<int32_t> word_984;                    // +984
  be<int32_t> word_988;                    // +988
  be<int32_t> word_992;                    // +992 the previous update's +988
  be<float> float_996;                     // +996
  be<int32_t> word_1000;                   // +1000
  uint8_t reserved_1004[4];                // +1004
};
static_assert(offsetof(SceneTimelinePlayer, characterSnapshot) == 96);
static_assert(offsetof(SceneTimelinePlayer, liveCamera) == 224);
static_assert(offsetof(SceneTimelinePlayer, cameraCopy) == 576);
static_assert(offsetof(SceneTimelinePlayer, slotArray) == 928);
static_assert(offsetof(SceneTimelinePlayer, holdCounters) == 932);
static_assert(offsetof(SceneTimelinePlayer, activeSlots) == 936);
static_assert(offsetof(SceneTimelinePlayer, currentSlot) == 968);
static_assert(offsetof(SceneTimelinePlayer, evaluatedSlot) == 972);
static_assert(offsetof(SceneTimelinePlayer, holdThisUpdate) == 976);
static_assert(offsetof(SceneTimelinePlayer, holdRequest) == 980);
static_assert(offsetof(SceneTimelinePlayer, word_988) == 988);
static_assert(offsetof(SceneTimelinePlayer, word_992) == 992);
static_assert(offsetof(SceneTimelinePlayer, float_996) == 996);
static_assert(offsetof(SceneTimelinePlayer, word_1000) == 1000);
static_assert(sizeof(SceneTimelinePlayer) == 1008);

// The vector history: block b = 0..3 (a character), row j = 0..14, entry
// c = 0..191 of 16 bytes at player + kHistory + ((15 b + j) 192 + c) 16,
// and the ring position (the entry the next ring step writes) after it.
constexpr uint32_t kHistory = 1008;
constexpr uint32_t kHistoryIndex = 185328;
constexpr uint32_t kHistoryBlocks = 4;
constexpr uint32_t kHistoryRows = 15;
constexpr uint32_t kHistoryLength = 192;
static_assert(kHistory + 16 * kHistoryLength * kHistoryRows * kHistoryBlocks == kHistoryIndex);
// The source of row j of block b: the first 16 bytes of the 64-byte record j
// of block b of this table.
constexpr uint32_t kHistorySource = 0x833B5340;
constexpr uint32_t kSourceBlockStride = 0x800;
constexpr uint32_t kSourceRowStride = 0x40;

inline uint32_t history_entry(uint32_t player, uint32_t block, uint32_t row, uint32_t c) {
  return player + kHistory + 16 * (c + kHistoryLength * (kHistoryRows * block + row));
}
inline uint32_t history_source(uint32_t block, uint32_t row) {
  return kHistorySource + kSourceBlockStride * block + kSourceRowStride * row;
}

constexpr uint32_t kSlotSize = sizeof(SceneTrackSlot);

// The guest address of slot i of a player.
inline uint32_t slot_address(const uint8_t* base, uint32_t player, uint32_t i) {
  return guest::load_u32(base, player + offsetof(SceneTimelinePlayer, slotArray)) + kSlotSize * i;
}

}  // namespace velra::game::scene_timeline
