// Records of the scene-timeline player: the player itself with its live camera
// record and pad hold counters, its eight track slots (each one scripted
// camera with a mode, camera blocks, an event timeline, a posted shot request,
// point and value tracks, follow frames, script, shake and steering state and
// the matrices it publishes), the camera block, the shot parameter block and
// the timeline event.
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

// One camera block. Eye and orbit (pitch, yaw, distance) describe the same
// point seen from the target; the orbit evaluation keeps them consistent.
struct CameraView {
  Vec4Be eye;              // +0
  Vec4Be target;           // +16 look-at point
  be<float> pitch;         // +32 elevation of the eye seen from the target, radians
  be<float> yaw;           // +36 heading of the eye around the target; 0 = target's +z side
  be<float> orbit_c;       // +40 written only by the orbit evaluation's mode 1 and preset loads
  be<float> distance;      // +44 from target to eye
  be<float> fieldOfView;   // +48 vertical, for the projection builder
  be<float> roll;          // +52 about the view axis, radians
  uint8_t reserved_56[8];  // +56 not used
};
static_assert(offsetof(CameraView, target) == 16);
static_assert(offsetof(CameraView, pitch) == 32);
static_assert(offsetof(CameraView, yaw) == 36);
static_assert(offsetof(CameraView, orbit_c) == 40);
static_assert(offsetof(CameraView, distance) == 44);
static_assert(offsetof(CameraView, fieldOfView) == 48);
static_assert(offsetof(CameraView, roll) == 52);
static_assert(sizeof(CameraView) == 64);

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
struct SteerChannel {
  be<float> smoothed;     // +0
  be<float> input;        // +4
  uint8_t reserved_8[8];  // +8
  be<int32_t> word16;     // +16
  be<int32_t> word20;     // +20
};
static_assert(offsetof(SteerChannel, word16) == 16);
static_assert(sizeof(SteerChannel) == 24);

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

// One track slot: one scripted scene camera of the player.
struct SceneTrackSlot {
  CameraView guideCamera;                // +0 driven by the timeline tracks and the mode routines
  CameraView secondCamera;               // +64 framing and wanted values of the mode routines
  CameraView third;                      // +128 set by the constructor only
  CameraView camera;                     // +192 the live camera: guideCamera moved by the steps
  be<float> cameraDefaultsA[16];         // +256 CameraView-shaped default and limit blocks
  be<float> cameraDefaultsB[16];         // +320
  be<float> cameraDefaultsC[16];         // +384
  Mat4Be cameraFrame;                    // +448 slot's local space into the world
  Mat4Be matrix_a;                       // +512 view matrix, published as matrixA
  Mat4Be matrix_b;                       // +576 projection matrix, published as matrixB
  Mat4Be combined;                       // +640 matrix_a times matrix_b, published as matrixC
  Vec4Be auxiliary;                      // +704 shift vector of the projection builder
  Vec4Be projection_scale;               // +720 scale vector; x and y the aspect divisor, factor
  Vec4Be scale_b;                        // +736
  uint8_t camera_record[80];             // +752 view-volume block (64 bytes) and 16 more
  uint8_t camera_tracks[2][192];         // +832 target track, +1024 eye track
  uint8_t motion_tracks[2][140];         // +1216 roll track, +1356 field-of-view track
  be<uint32_t> storedSegmentLimit;       // +1496 limit of a stored segment started with -1
  be<uint32_t> storedSegmentTables[4];   // +1500 eye, target, roll and field-of-view tables
  uint8_t reserved_1516[4];              // +1516
  Mat4Be followFrame;                    // +1520
  Mat4Be characterFrames[4];             // +1584 one frame per character
  Mat4Be followFramePrevious;            // +1840 the follow frame at the start of the update
  uint8_t reserved_1904[16];             // +1904
  be<float> groundHeight;                // +1920 result of the ground query
  be<float> heightOffset;                // +1924 added to a character's height
  be<int32_t> mirrorAxis;                // +1928 0: mirroring negates x, otherwise z
  be<int32_t> word_1932;                 // +1932 set by an object command
  be<int32_t> followFrameFromCharacter;  // +1936 1 after the frame was built from a character
  be<float> gate;                        // +1940 above kRest: the command stream runs no command
  be<float> timer;                       // +1944 the command stream's sub-update clock
  be<uint32_t> objectCommandPointer;     // +1948 address of the current object command
  uint8_t reserved_1952[2];              // +1952
  uint8_t sideByte;                      // +1954 non-zero: the slot plays mirrored
  uint8_t restartFacing;                 // +1955 facingFlag at the stream's last restart
  uint8_t previousRestartFacing;         // +1956 restartFacing before that restart
  uint8_t reserved_1957;                 // +1957
  uint8_t frameRebuilt;                  // +1958 the follow frame was rebuilt in this update
  uint8_t reserved_1959;                 // +1959
  uint8_t followRule;                    // +1960 rule 0..9 of the follow frame from a character
  uint8_t groundFollow;                  // +1961 non-zero: the ground offset is applied
  uint8_t reserved_1962[22];             // +1962
  CameraView constructorViews1984[2];    // +1984 set by the constructor only
  uint8_t reserved_2112[240];            // +2112
  uint8_t matchCamera[223];              // +2352 match camera state, to +2574
  uint8_t reserved_2575[161];            // +2575
  CameraView guideCameraPrevious;        // +2736 guideCamera of the previous update
  CameraView guideCameraDelta;           // +2800 previous minus current guideCamera fields
  be<int32_t> lastMode;                  // +2864 copy of mode
  uint8_t facingFlagPrevious;            // +2868 facingFlag before it was recomputed
  uint8_t reserved_2869[3];              // +2869
  be<int32_t> guideMoved;                // +2872 1 when the guide camera moved past the thresholds
  uint8_t reserved_2876[4];              // +2876
  ModeRequest shotParams;                // +2880 parameter block of a posted shot request
  be<int32_t> shotKind;                  // +2928 requested mode
  be<int32_t> shotParamsSet;             // +2932 1 while a shot request is posted
  uint8_t reserved_2936[8];              // +2936
  // +2944: the angular and positional camera shake block (120 bytes).
  Vec4Be vector_2944;                  // +2944
  Vec4Be vector_2960;                  // +2960
  be<float> float_2976;                // +2976
  be<float> float_2980;                // +2980
  be<int32_t> word_2984;               // +2984
  be<int32_t> word_2988;               // +2988
  uint8_t reserved_2992[32];           // +2992
  Vec4Be vector_3024;                  // +3024
  Vec4Be vector_3040;                  // +3040
  be<int32_t> word_3056;               // +3056
  be<int32_t> word_3060;               // +3060
  uint8_t reserved_3064[32];           // +3064
  be<uint32_t> scriptCursor;           // +3096 address of the current camera script word; 0 = none
  be<int32_t> scriptOffsetOn;          // +3100 1 = the script offset is applied
  be<int32_t> shot;                    // +3104 current shot value
  be<int32_t> shotRequest;             // +3108 requested shot 0..30; 31 = none
  be<int32_t> scriptLoop;              // +3112 1 = restart the script at its end
  be<int32_t> scriptIndex;             // +3116 running script 0..11
  be<int32_t> scriptSideways;          // +3120 1 = the offset is applied sideways
  uint8_t wobble[6][56];               // +3124 six wobble channels
  be<int32_t> mode_state[10];          // +3460 to +3496 control words of the mode routines
  uint8_t reserved_3500[36];           // +3500
  be<uint32_t> next_event;             // +3536 address of the next TimelineEvent; 0 = no list
  be<float> timeline;                  // +3540 timeline time in frames
  be<float> timeline_delay;            // +3544 delay accumulator of the clock
  be<int32_t> event_list;              // +3548 number of the attached list
  be<int32_t> events_consumed;         // +3552
  be<int32_t> slotIndex;               // +3556 the slot's index in its player; -1 after a reset
  be<float> default_distance;          // +3560 base distance of the orbit cameras
  be<float> blend_a;                   // +3564 near distance of the projection
  be<float> blend_b;                   // +3568 far distance of the projection
  be<int32_t> orbit_direction;         // +3572 orbit mode of guideCamera's evaluation
  be<int32_t> framing_selector;        // +3576 control word
  be<int32_t> mode;                    // +3580 current camera mode, 0 to 42
  be<int32_t> word_3584;               // +3584
  be<int32_t> word_3588;               // +3588
  be<int32_t> word_3592;               // +3592
  be<int32_t> mode_argument;           // +3596 character index word (the followed character)
  be<int32_t> defaultShotKind;         // +3600 mode taken by a shot request of kind 44
  be<int32_t> previous_mode;           // +3604 kept when a shot request changes mode
  uint8_t reserved_3608[8];            // +3608
  be<int32_t> word_3616;               // +3616
  be<int32_t> active;                  // +3620 non-zero while the slot runs
  be<int32_t> restartRequest;          // +3624 first update after a (re)start; lasts one call
  be<int32_t> mode_reentered;          // +3628 yaw-hold word; cleared after the mode routine
  be<int32_t> moveTriggerEnable;       // +3632
  be<int32_t> moveTriggerBlock;        // +3636
  be<int32_t> word_3640;               // +3640
  be<int32_t> autoShot;                // +3644 non-zero: the automatic shot choice runs
  be<int32_t> mode_word;               // +3648 control word
  uint8_t reserved_3652[4];            // +3652
  uint8_t facingFlag;                  // +3656 facing test result
  uint8_t reserved_3657[3];            // +3657
  be<int32_t> current_slot;            // +3660 1 while this is the player's current slot
  be<int32_t> moveTrigger;             // +3664 set when the guide camera moved
  be<int32_t> script_number;           // +3668 -1 = none
  be<int32_t> word_3672;               // +3672 passes of the object command stream per update
  uint8_t reserved_3676[20];           // +3676
  ModeRequest script_template;         // +3696 template block of script events
  uint8_t matchShot[12];               // +3744 match camera shot number, sight fraction, word
  be<int32_t> choiceCount;             // +3756 automatic shot choice
  be<int32_t> choiceCounter;           // +3760 rotating choice counter
  uint8_t reserved_3764[12];           // +3764
  SteerChannel steer[9];               // +3776 to +3991 steering channels 0..8
  uint8_t reserved_3992[8];            // +3992
  CameraView constructorViews4000[2];  // +4000 set by the constructor only
  be<int32_t> steerLatch14;            // +4128 steering latch word
  be<int32_t> constraintMode;          // +4132 0..3: constrained camera kind; -1 = none
  uint8_t reserved_4136[8];            // +4136
};
static_assert(offsetof(SceneTrackSlot, secondCamera) == 64);
static_assert(offsetof(SceneTrackSlot, third) == 128);
static_assert(offsetof(SceneTrackSlot, camera) == 192);
static_assert(offsetof(SceneTrackSlot, camera) + offsetof(CameraView, fieldOfView) == 240);
static_assert(offsetof(SceneTrackSlot, camera) + offsetof(CameraView, roll) == 244);
static_assert(offsetof(SceneTrackSlot, cameraDefaultsA) == 256);
static_assert(offsetof(SceneTrackSlot, cameraDefaultsB) == 320);
static_assert(offsetof(SceneTrackSlot, cameraDefaultsC) == 384);
static_assert(offsetof(SceneTrackSlot, cameraFrame) == 448);
static_assert(offsetof(SceneTrackSlot, matrix_a) == 512);
static_assert(offsetof(SceneTrackSlot, matrix_b) == 576);
static_assert(offsetof(SceneTrackSlot, combined) == 640);
static_assert(offsetof(SceneTrackSlot, auxiliary) == 704);
static_assert(offsetof(SceneTrackSlot, projection_scale) == 720);
static_assert(offsetof(SceneTrackSlot, camera_record) == 752);
static_assert(offsetof(SceneTrackSlot, camera_tracks) == 832);
static_assert(offsetof(SceneTrackSlot, motion_tracks) == 1216);
static_assert(offsetof(SceneTrackSlot, storedSegmentLimit) == 1496);
static_assert(offsetof(SceneTrackSlot, storedSegmentTables) == 1500);
static_assert(offsetof(SceneTrackSlot, followFrame) == 1520);
static_assert(offsetof(SceneTrackSlot, characterFrames) == 1584);
static_assert(offsetof(SceneTrackSlot, followFramePrevious) == 1840);
static_assert(offsetof(SceneTrackSlot, groundHeight) == 1920);
static_assert(offsetof(SceneTrackSlot, heightOffset) == 1924);
static_assert(offsetof(SceneTrackSlot, mirrorAxis) == 1928);
static_assert(offsetof(SceneTrackSlot, followFrameFromCharacter) == 1936);
static_assert(offsetof(SceneTrackSlot, gate) == 1940);
static_assert(offsetof(SceneTrackSlot, timer) == 1944);
static_assert(offsetof(SceneTrackSlot, objectCommandPointer) == 1948);
static_assert(offsetof(SceneTrackSlot, sideByte) == 1954);
static_assert(offsetof(SceneTrackSlot, restartFacing) == 1955);
static_assert(offsetof(SceneTrackSlot, previousRestartFacing) == 1956);
static_assert(offsetof(SceneTrackSlot, frameRebuilt) == 1958);
static_assert(offsetof(SceneTrackSlot, followRule) == 1960);
static_assert(offsetof(SceneTrackSlot, groundFollow) == 1961);
static_assert(offsetof(SceneTrackSlot, constructorViews1984) == 1984);
static_assert(offsetof(SceneTrackSlot, matchCamera) == 2352);
static_assert(offsetof(SceneTrackSlot, guideCameraPrevious) == 2736);
static_assert(offsetof(SceneTrackSlot, guideCameraDelta) == 2800);
static_assert(offsetof(SceneTrackSlot, lastMode) == 2864);
static_assert(offsetof(SceneTrackSlot, facingFlagPrevious) == 2868);
static_assert(offsetof(SceneTrackSlot, guideMoved) == 2872);
static_assert(offsetof(SceneTrackSlot, shotParams) == 2880);
static_assert(offsetof(SceneTrackSlot, shotKind) == 2928);
static_assert(offsetof(SceneTrackSlot, shotParamsSet) == 2932);
static_assert(offsetof(SceneTrackSlot, vector_2944) == 2944);
static_assert(offsetof(SceneTrackSlot, float_2976) == 2976);
static_assert(offsetof(SceneTrackSlot, word_2988) == 2988);
static_assert(offsetof(SceneTrackSlot, vector_3024) == 3024);
static_assert(offsetof(SceneTrackSlot, word_3060) == 3060);
static_assert(offsetof(SceneTrackSlot, scriptCursor) == 3096);
static_assert(offsetof(SceneTrackSlot, scriptOffsetOn) == 3100);
static_assert(offsetof(SceneTrackSlot, shot) == 3104);
static_assert(offsetof(SceneTrackSlot, shotRequest) == 3108);
static_assert(offsetof(SceneTrackSlot, scriptLoop) == 3112);
static_assert(offsetof(SceneTrackSlot, scriptIndex) == 3116);
static_assert(offsetof(SceneTrackSlot, scriptSideways) == 3120);
static_assert(offsetof(SceneTrackSlot, wobble) == 3124);
static_assert(offsetof(SceneTrackSlot, mode_state) == 3460);
static_assert(offsetof(SceneTrackSlot, next_event) == 3536);
static_assert(offsetof(SceneTrackSlot, timeline) == 3540);
static_assert(offsetof(SceneTrackSlot, timeline_delay) == 3544);
static_assert(offsetof(SceneTrackSlot, event_list) == 3548);
static_assert(offsetof(SceneTrackSlot, events_consumed) == 3552);
static_assert(offsetof(SceneTrackSlot, slotIndex) == 3556);
static_assert(offsetof(SceneTrackSlot, default_distance) == 3560);
static_assert(offsetof(SceneTrackSlot, blend_a) == 3564);
static_assert(offsetof(SceneTrackSlot, blend_b) == 3568);
static_assert(offsetof(SceneTrackSlot, orbit_direction) == 3572);
static_assert(offsetof(SceneTrackSlot, framing_selector) == 3576);
static_assert(offsetof(SceneTrackSlot, mode) == 3580);
static_assert(offsetof(SceneTrackSlot, word_3592) == 3592);
static_assert(offsetof(SceneTrackSlot, mode_argument) == 3596);
static_assert(offsetof(SceneTrackSlot, defaultShotKind) == 3600);
static_assert(offsetof(SceneTrackSlot, previous_mode) == 3604);
static_assert(offsetof(SceneTrackSlot, word_3616) == 3616);
static_assert(offsetof(SceneTrackSlot, active) == 3620);
static_assert(offsetof(SceneTrackSlot, restartRequest) == 3624);
static_assert(offsetof(SceneTrackSlot, mode_reentered) == 3628);
static_assert(offsetof(SceneTrackSlot, moveTriggerEnable) == 3632);
static_assert(offsetof(SceneTrackSlot, moveTriggerBlock) == 3636);
static_assert(offsetof(SceneTrackSlot, word_3640) == 3640);
static_assert(offsetof(SceneTrackSlot, autoShot) == 3644);
static_assert(offsetof(SceneTrackSlot, mode_word) == 3648);
static_assert(offsetof(SceneTrackSlot, facingFlag) == 3656);
static_assert(offsetof(SceneTrackSlot, current_slot) == 3660);
static_assert(offsetof(SceneTrackSlot, moveTrigger) == 3664);
static_assert(offsetof(SceneTrackSlot, script_number) == 3668);
static_assert(offsetof(SceneTrackSlot, word_3672) == 3672);
static_assert(offsetof(SceneTrackSlot, script_template) == 3696);
static_assert(offsetof(SceneTrackSlot, matchShot) == 3744);
static_assert(offsetof(SceneTrackSlot, choiceCount) == 3756);
static_assert(offsetof(SceneTrackSlot, choiceCounter) == 3760);
static_assert(offsetof(SceneTrackSlot, steer) == 3776);
static_assert(offsetof(SceneTrackSlot, constructorViews4000) == 4000);
static_assert(offsetof(SceneTrackSlot, steerLatch14) == 4128);
static_assert(offsetof(SceneTrackSlot, constraintMode) == 4132);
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
