// Records of the water slide, shared by its task, phase functions, ride step,
// course code, displays and sounds: the phase record the dispatcher hands to
// every phase function, the slide state with the rider frame and its display
// copy, the award table and the slide's global words. They live at fixed guest
// addresses for the whole game and are touched only from the slide's script
// fiber, so no lock guards them. Bytes no slide routine uses are padding and
// keep what other code leaves in them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::water_slide {

using guest::be;
using guest::Global;

// Four floats x, y, z, w.
struct SlideVec4 {
  be<float> x, y, z, w;
};
static_assert(sizeof(SlideVec4) == 16);

// ---- Phase record ----

// Phases of `SlidePhaseRecord::phase`.
enum SlidePhase : int32_t {
  kSlidePhaseTitleCard = 0,
  kSlidePhaseIntro = 1,
  kSlidePhaseCountdown = 2,
  kSlidePhaseRide = 3,
  kSlidePhaseDropScene = 4,
  kSlidePhaseResults = 7,
};

constexpr uint32_t kSlidePhaseRecordAddress = 0x8395794C;

struct SlidePhaseRecord {
  be<int32_t> phase;      // +0: 0 title card .. 7 results; read by scene code outside the slide
  be<int32_t> step;       // +4: intro step, ride sub-state, drop variant 0..4, exit step
  be<int32_t> countdown;  // +8: frames of the current phase (or the ride update counter)
  be<int32_t> success;    // +12: 1 when the ride ended successfully
  be<int32_t> started;    // +16: 1 from the round initialisation on, 0 at entry
};
static_assert(sizeof(SlidePhaseRecord) == 20);
static_assert(offsetof(SlidePhaseRecord, step) == 4 && offsetof(SlidePhaseRecord, countdown) == 8);
static_assert(offsetof(SlidePhaseRecord, success) == 12 &&
              offsetof(SlidePhaseRecord, started) == 16);

// ---- Rider frame ----

constexpr uint32_t kSlideFrameAddress = 0x83957D80;         // the rider frame
constexpr uint32_t kSlideDisplayFrameAddress = 0x83957E00;  // its display copy

// The rider frame; the display copy has the same layout, its position raised
// along the normalised up vector. The matrices built from it are written to
// caller buffers by the frame transform routines, not kept here.
struct SlideFrame {
  SlideVec4 position;      // +0x00
  SlideVec4 velocity;      // +0x10
  SlideVec4 acceleration;  // +0x20
  SlideVec4 turn;      // +0x30: turn vector of the success drop; not copied to the display frame
  SlideVec4 up;        // +0x40: course normal under the rider
  SlideVec4 heading;   // +0x50: along-course tangent
  SlideVec4 attitude;  // +0x60: angles in radians about x (+0x60), y (+0x64), z (+0x68)
  SlideVec4 previous_velocity;  // +0x70
};
static_assert(sizeof(SlideFrame) == 128);
static_assert(offsetof(SlideFrame, turn) == 0x30 && offsetof(SlideFrame, up) == 0x40);
static_assert(offsetof(SlideFrame, heading) == 0x50 && offsetof(SlideFrame, attitude) == 0x60);
static_assert(offsetof(SlideFrame, previous_velocity) == 0x70);

// ---- Slide state ----

constexpr uint32_t kSlideStateAddress = 0x83957D00;
constexpr uint32_t kSlideHeadingHistory = 5;

// The sound state of the ride, cleared by the round initialisation.
struct SlideSoundState {
  be<int32_t> airborne;            // +0x00 (0x83957E80): 1 after the take-off sounds
  be<int32_t> course_started;      // +0x04: course sound started
  be<int32_t> ride_started;        // +0x08: ride sound started
  be<int32_t> end_voice_played;    // +0x0C
  be<int32_t> slow_voice_played;   // +0x10: sub-state 5 voice or the slow sub-state 4 voice
  be<int32_t> unused_14;           // +0x14
  be<int32_t> drop_sounds_played;  // +0x18: drop variant 0 sounds
  be<float> offset_ratio;          // +0x1C (0x83957E9C): lateral offset ratio of the last update
  be<int32_t> voice_cooldown;      // +0x20 (0x83957EA0): in updates
};
static_assert(sizeof(SlideSoundState) == 36);
static_assert(offsetof(SlideSoundState, offset_ratio) == 0x1C &&
              offsetof(SlideSoundState, voice_cooldown) == 0x20);

struct SlideState {
  SlideVec4 course_normal;   // +0x00: surface normal at the rider
  SlideVec4 course_tangent;  // +0x10: along-course tangent at the rider
  SlideVec4 course_centre;   // +0x20: course centre at the rider's course position
  be<float> course_s;        // +0x30: course position s (columns)
  be<float> lateral_x;       // +0x34: lateral position x (rows)
  be<float> lean;            // +0x38: lean strength of the rider pose
  be<float> bonus;           // +0x3C: bonus accumulator of the ride
  be<int32_t> ride_clock;    // +0x40: ride time in updates
  uint8_t on_slide;          // +0x44: 1 on the course, 0 airborne
  uint8_t fallen;            // +0x45
  uint8_t unused_46[2];
  be<float> previous_s;  // +0x48
  uint8_t landed;        // +0x4C
  uint8_t pre_ride;      // +0x4D: 1 from the round initialisation to the ride start
  uint8_t unused_4e[2];
  be<float> speed;                                  // +0x50
  be<float> heading_history[kSlideHeadingHistory];  // +0x54..+0x64: newest first
  be<float> slope_angle;                            // +0x68
  be<float> speed_change;                           // +0x6C
  be<float> lateral_drift;                          // +0x70
  be<float> forward_lean;                           // +0x74
  be<float> side_lean;                              // +0x78
  uint8_t unused_7c[4];
  SlideFrame frame;          // +0x80 (0x83957D80)
  SlideFrame display_frame;  // +0x100 (0x83957E00)
  SlideSoundState sound;     // +0x180 (0x83957E80)
  uint8_t unused_1a4[4];
};
static_assert(sizeof(SlideState) == 0x1A8);  // 0x83957D00..0x83957EA7
static_assert(offsetof(SlideState, course_s) == 0x30 && offsetof(SlideState, ride_clock) == 0x40);
static_assert(offsetof(SlideState, on_slide) == 0x44 && offsetof(SlideState, previous_s) == 0x48);
static_assert(offsetof(SlideState, landed) == 0x4C && offsetof(SlideState, pre_ride) == 0x4D);
static_assert(offsetof(SlideState, speed) == 0x50 && offsetof(SlideState, heading_history) == 0x54);
static_assert(offsetof(SlideState, slope_angle) == 0x68 && offsetof(SlideState, side_lean) == 0x78);
static_assert(offsetof(SlideState, frame) == 0x80 && offsetof(SlideState, display_frame) == 0x100);
static_assert(offsetof(SlideState, sound) == 0x180);

// ---- Award table ----

constexpr uint32_t kSlideAwardTableAddress = 0x82E53B00;
constexpr uint32_t kSlideAwardCount = 3;

struct SlideAwardEntry {
  be<int32_t> text_id;     // +0
  be<uint32_t> evaluator;  // +4: guest code address; called with r3 = `SlideState`, amount in r3
  be<int32_t> amount;      // +8: amount of the last evaluation
};
static_assert(sizeof(SlideAwardEntry) == 12);

struct SlideAwardTable {
  SlideAwardEntry entries[kSlideAwardCount];
};
static_assert(sizeof(SlideAwardTable) == 36);

// ---- Global words ----

constexpr Global<be<int32_t>> kSlideResultCue{0x82E253F4};   // -1 none, 2 ride, 9/12/14 drop
constexpr Global<be<int32_t>> kSlideModeFlag{0x82BE4A90};    // copy of the mode byte's "1"
constexpr Global<uint8_t> kSlidePauseByte{0x833B74B1};       // non-zero: no phase function runs
constexpr Global<uint8_t> kSlideEventFinished{0x833B74B3};   // 1 at the end of a round
constexpr Global<uint8_t> kSlideMinigameActive{0x833B8514};  // 1 from the title card's end
constexpr Global<uint8_t> kSlideModeByte{0x833B8515};
constexpr Global<be<uint32_t>> kSlideFrameInterval{0x82B85498};  // n: fps = 60 / (n + 1)
constexpr Global<be<int32_t>> kSlideRecordTime{0x83989EE8};      // `GameStateBlock` +12624
constexpr Global<be<int32_t>> kSlideRecordOverride{0x833B7458};  // non-zero: no marks, no record

// `SlideCourseParams` and the course grid (read only; `SlideCourseGrid` itself
// is declared with the course routines).
constexpr Global<be<float>> kSlideWallSpinGain{0x82E53AB4};
constexpr Global<be<float>> kSlideTakeOffS{0x82E53AB8};
constexpr Global<be<float>> kSlideLandingStartS{0x82E53ABC};
constexpr Global<be<float>> kSlideZoneAStart{0x82E53AC0};
constexpr Global<be<float>> kSlideZoneAEnd{0x82E53AC4};
constexpr Global<be<float>> kSlideZoneBStart{0x82E53AC8};
constexpr Global<be<float>> kSlideZoneBEnd{0x82E53ACC};
constexpr Global<be<float>> kSlideForwardLeanMax{0x82E53AD0};
constexpr Global<be<float>> kSlideForwardLeanMin{0x82E53AD4};
constexpr Global<be<float>> kSlideSideLeanLimit{0x82E53AD8};
constexpr uint32_t kSlideBasisRowWords = 0x82E53ADC;  // six u32 row addresses, to 0x82E53AF0
constexpr uint32_t kSlideCourseGridAddress = 0x82E53AF4;
constexpr Global<be<uint32_t>> kSlideCourseRows{0x82E53AF4};  // row-pointer array
constexpr Global<be<int32_t>> kSlideLastColumn{0x82E53AF8};   // columns - 1
constexpr Global<be<int32_t>> kSlideLastRow{0x82E53AFC};      // rows - 1

// Constant blocks of the course evaluation, filled at start-up.
constexpr uint32_t kSlideFirstSegmentBasis = 0x83CAF520;
constexpr uint32_t kSlideFourPointBasis = 0x83CAF560;
constexpr uint32_t kSlideBlendBasisA = 0x83CAF5A0;
constexpr uint32_t kSlideLastSegmentBasis = 0x83CAF5E0;
constexpr uint32_t kSlideLaneMaskA = 0x83CAF620;
constexpr uint32_t kSlideLaneMaskB = 0x83CAF640;
constexpr uint32_t kSlideBlendBasisB = 0x83CAF650;

// Image constants every slide routine uses.
constexpr Global<be<float>> kSlideZero{0x823E9434};  // K0
constexpr Global<be<float>> kSlideUnit{0x82063DE0};  // K1

}  // namespace velra::game::water_slide
