// Records of the watercraft race shared by the racer update and controls
// (race loop fiber of the main thread), the craft physics (first worker
// thread), the path-following drive and the race state: the four racer
// records, the craft physics records with their published copies, the command
// blocks, the route records and the race-wide words. They live at fixed guest
// addresses for the whole game; no lock guards them (the worker's pass never
// overlaps the race loop's). Bytes no race routine here uses are padding;
// they keep what other code leaves in them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::watercraft {

using guest::be;
using guest::Global;

constexpr uint32_t kRacerCount = 4;

// Four floats x, y (up), z, w.
struct RaceVec4 {
  be<float> x, y, z, w;
};
static_assert(sizeof(RaceVec4) == 16);

// ---- Race-wide words ----

constexpr Global<uint8_t> kPauseByte{0x833B74B1};    // non-zero holds the racers
constexpr Global<be<float>> kFrameStep{0x833B84CC};  // frames per update
constexpr uint32_t kCastSlotActive = 0x83426238;     // u32 per racer
constexpr uint32_t kRelationClass = 0x834CD920;      // `relation_class`: u8 per racer, 0..9
constexpr uint32_t kFollowRequest = 0x834CD934;      // `follow_request`: s32 per racer
constexpr Global<be<uint32_t>> kRacersSetUp{0x834CD944};
constexpr uint32_t kRacerPresent = 0x834CD948;           // `racer_present`: s32 per racer
constexpr Global<be<int32_t>> kCourseIndex{0x834D86B0};  // `course_index`
constexpr Global<be<int32_t>> kLocalRacer{0x834D9988};   // racer of this console
constexpr uint32_t kPhysicsParams = 0x834F0D90;          // `PhysicsParams`: 57 floats
constexpr uint32_t kPhysicsParamsSize = 228;
// The physics values (defaults set at race start); the pre-step pass
// switches +168 with the frame countdown of the craft it steps.
struct PhysicsParams {
  be<float> gravity;  // +0
  uint8_t unused_4[164];
  be<float> countdown_value;  // +168
  uint8_t unused_172[56];
};
static_assert(sizeof(PhysicsParams) == kPhysicsParamsSize &&
              offsetof(PhysicsParams, countdown_value) == 168);
constexpr Global<be<int32_t>> kWaterBufferIndex{0x834F7EA8};
constexpr Global<be<int32_t>> kRaceRacerCount{0x83CA4FE8};  // racers in the standings
constexpr Global<be<uint32_t>> kCraftArray{0x82B498D4};     // address of `CraftPhysics` 0
constexpr uint32_t kTrickTable = 0x82B5EA54;                // 7 addresses of `TrickRecord`s
constexpr uint32_t kTrickCount = 7;
constexpr uint32_t kChoiceTable = 0x82B5EDA0;  // 44-byte craft choice records, 3 * row + column
// Character number of a character code, and the rider animation ids (two u16
// per character number) of the finish poses and of the gestures.
constexpr uint32_t kCharacterNumbers = 0x82BE4B58;
constexpr uint32_t kFinishPoses = 0x82B5EF78;
constexpr uint32_t kGestures = 0x82B5EF2C;

// ---- Racer ----

// One frame of input: stick pair and the two button words of the pad record.
struct RacerInputSlot {
  be<float> steer_x;     // +0: shaped stick x, sign reversed
  be<float> stick_y;     // +4
  be<uint32_t> held;     // +8: buttons held (0x10 throttle)
  be<uint32_t> pressed;  // +12: buttons pressed this frame
};
static_assert(sizeof(RacerInputSlot) == 16);

constexpr uint32_t kInputRingSize = 32;

// The racer record, 836 bytes, racer i at 0x834CD960 + 836 * i.
struct JetRacer {
  be<int32_t> index;          // +0
  be<int32_t> choice_row;     // +4: craft choice row 0..2 (course variant)
  be<int32_t> choice_column;  // +8: craft choice column 0..2
  be<int32_t> setup_12;       // +12, +16, +20: set-up words kept across the reset
  be<int32_t> craft_spec;     // +16: 3 * row + column
  be<int32_t> setup_20;
  uint8_t unused_24[44];
  be<int32_t> state_frames;                   // +68: in thirds, +3 per update while the state stays
  be<int32_t> state;                          // +72: racer state 0..14
  be<int32_t> previous_state;                 // +76: `state` at the start of the update
  be<int32_t> jump_flag;                      // +80
  be<int32_t> previous_jump_flag;             // +84
  be<int32_t> jump_countdown;                 // +88
  RacerInputSlot input_ring[kInputRingSize];  // +92
  be<int32_t> input_index;                    // +604: 0..31
  be<int32_t> pad_flag;                       // +608: -1 = no pad
  uint8_t unused_612[4];
  be<int32_t> motion_ready;        // +616: `CharacterState` byte +60
  be<int32_t> trick_index;         // +620: -1 none
  be<uint32_t> trick_record;       // +624: address of the chosen `TrickRecord`
  be<int32_t> hold_trick_flag;     // +628
  be<int32_t> bias_flag;           // +632
  be<int32_t> jump_kind;           // +636: 0, 1 late jump, 2 state 8
  be<int32_t> previous_jump_kind;  // +640
  be<int32_t> jump_boost_flag;     // +644
  be<int32_t> respawn_kind;        // +648: 3 or 4 asks for the respawn hand-over
  be<int32_t> state_param;         // +652
  be<int32_t> respawn_stage;       // +656: 0 none, 1 requested, 2 next
  be<int32_t> cycle4;              // +660
  be<int32_t> frames_720_set;      // +664
  be<int32_t> frames_20_clear;     // +668
  be<int32_t> hold_counters[2];    // +672 right, +676 left
  be<uint32_t> craft_kind;         // +680: from the choice record
  be<float> drive_strength;        // +684
  be<float> boost_length;          // +688
  be<float> drive_torque[2];       // +692, +696
  be<float> drive_factor;          // +700
  be<int32_t> respawn_sent;        // +704
  be<int32_t> placed_flag;         // +708
  be<int32_t> boost_pressed;       // +712
  be<int32_t> boost_started;       // +716
  be<int32_t> boosts_left;         // +720
  be<int32_t> boost_timer;         // +724
  be<int32_t> state12_frames;      // +728
  be<int32_t> advance_trigger;     // +732
  be<int32_t> finish_pose_done;    // +736
  be<float> stick_x;               // +740
  be<float> turn_bias;             // +744
  be<float> control_748;           // +748
  be<float> target_clamped;        // +752
  be<float> target_scaled;         // +756
  be<float> stick_y;               // +760
  be<float> stick_x_copy;          // +764
  be<uint32_t> control_768;        // +768
  be<float> thrust;                // +772
  be<float> throttle_fraction;     // +776
  be<float> steer_angle;           // +780
  be<int32_t> throttle;            // +784
  be<int32_t> throttle_rise;       // +788
  be<int32_t> throttle_max;        // +792
  be<int32_t> steer;               // +796
  RacerInputSlot override_input;   // +800
  be<float> scripted_thrust;       // +816
  be<float> scripted_steer;        // +820
  be<uint32_t> control_flags;      // +824: 1 scripted thrust, 2 scripted steer, 4 override input
  be<int32_t> jump_detect;         // +828
  be<int32_t> word_832;            // +832: cleared by the reset
};
static_assert(sizeof(JetRacer) == 836);
static_assert(offsetof(JetRacer, state_frames) == 68 && offsetof(JetRacer, input_ring) == 92);
static_assert(offsetof(JetRacer, input_index) == 604 && offsetof(JetRacer, motion_ready) == 616);
static_assert(offsetof(JetRacer, hold_counters) == 672 && offsetof(JetRacer, craft_kind) == 680);
static_assert(offsetof(JetRacer, respawn_sent) == 704 && offsetof(JetRacer, stick_x) == 740);
static_assert(offsetof(JetRacer, thrust) == 772 && offsetof(JetRacer, steer) == 796);
static_assert(offsetof(JetRacer, override_input) == 800 &&
              offsetof(JetRacer, control_flags) == 824 && offsetof(JetRacer, word_832) == 832);

constexpr uint32_t kRacers = 0x834CD960;
inline uint32_t racer_address(uint32_t i) { return kRacers + 836 * i; }
inline JetRacer& racer(uint8_t* base, uint32_t i) {
  return guest::at<JetRacer>(base, racer_address(i));
}
// The control values and the speed a change of motion state starts from:
// the floats to the image's rest value `zero`, the speed and steering words
// to 0.
inline void reset_racer_controls(JetRacer& r, float zero) {
  r.stick_x = zero;
  r.turn_bias = zero;
  r.target_clamped = zero;
  r.steer_angle = zero;
  r.thrust = zero;
  r.throttle_fraction = zero;
  r.steer = 0;
  r.throttle = 0;
}

// A trick the chooser can match: kind 1 runs the hold sequence, any other the
// single trick; three rider animation ids (-1 none) and the combination list.
struct TrickRecord {
  be<int32_t> kind;          // +0
  be<int32_t> anim_start;    // +4
  be<int32_t> anim_release;  // +8
  uint8_t unused_12[4];
  be<int32_t> anim_hold;    // +16
  be<uint32_t> combo_list;  // +20
};
static_assert(sizeof(TrickRecord) == 24 && offsetof(TrickRecord, anim_hold) == 16);

// Craft choice record, 44 bytes: throttle and craft parameters, boosts (+20).
struct CraftChoice {
  be<int32_t> throttle_rise;  // +0
  be<int32_t> throttle_max;   // +4
  be<uint32_t> craft_kind;    // +8
  be<int32_t> params_12[2];   // +12, +16
  be<int32_t> boosts;         // +20
  be<int32_t> charge_cap;     // +24: most effect charges a buoy chain can raise
  be<int32_t> params_28[3];   // +28, +32, +36
  uint8_t unused_40[4];
};
static_assert(sizeof(CraftChoice) == 44 && offsetof(CraftChoice, boosts) == 20);
// The entries of the craft table the racers' handling comes from (nine at
// `kChoiceTable`, 3 * row + column).
using CraftSpec = CraftChoice;

// ---- Craft physics ----

// The rigid body of a craft (`CraftPhysics` +2144).
struct RigidBody {
  be<int32_t> type;     // +0: 2 for a craft body
  be<uint32_t> shapes;  // +4: address of the shape-list descriptor {list, count}
  uint8_t unused_8[8];
  be<float> mass;             // +16
  be<float> inverse_mass;     // +20: also a factor of the trick time
  be<float> inverse_mass_24;  // +24
  uint8_t unused_28[4];
  RaceVec4 position;              // +32
  RaceVec4 velocity;              // +48
  RaceVec4 orientation;           // +64: quaternion (x, y, z, w)
  RaceVec4 spin;                  // +80: rotational vector
  be<float> inertia[16];          // +96
  be<float> inverse_inertia[16];  // +160
  RaceVec4 reference_point;       // +224
  uint8_t unused_240[16];
};
static_assert(sizeof(RigidBody) == 256 && offsetof(RigidBody, reference_point) == 224);
static_assert(offsetof(RigidBody, mass) == 16 && offsetof(RigidBody, inverse_mass) == 20 &&
              offsetof(RigidBody, spin) == 80 && offsetof(RigidBody, inertia) == 96);

// The craft record of one racer, 2528 bytes at 0x83CA00D0 + 2528 * i (the
// craft array word holds the address of record 0). Its bytes from +1792 on
// are published after each craft step as `JetRig`.
struct CraftPhysics {
  be<int32_t> index;       // +0
  be<int32_t> parity;      // +4: 0 and 1 in turn, one step per pre-step pass
  be<int32_t> state_copy;  // +8: `JetRacer` +72; while 1 the thrust is zero
  uint8_t unused_12[4];
  RaceVec4 thrust_point;     // +16
  RaceVec4 reference_point;  // +32
  uint8_t unused_48[16];
  RaceVec4 thrust_force;   // +64
  RaceVec4 thrust_torque;  // +80
  RaceVec4 lean_torque;    // +96: the pre-step pass writes x only
  uint8_t unused_112[16];
  RaceVec4 count_force;      // +128: y (+132) also scales the trick time
  RaceVec4 velocity_force;   // +144: against the velocity estimate
  RaceVec4 slope_force;      // +160
  RaceVec4 relvel_push;      // +176: push along the relative velocity of the target
  RaceVec4 anim_root_move;   // +192: rider root displacement of the substep
  RaceVec4 slope_direction;  // +208: kept while no slope contact is seen
  RaceVec4 lift_spin;        // +224: (0, y, 0, 0)
  RaceVec4 drift_term;       // +240
  RaceVec4 frame_spin;       // +256: built in the craft frame, stored in world axes
  uint8_t unused_272[16];
  RaceVec4 gravity_force;  // +288
  RaceVec4 oscillation_y;  // +304
  RaceVec4 oscillation_z;  // +320
  RaceVec4 trim_torque;    // +336
  RaceVec4 drive_torque;   // +352: (0, 0, z, 0)
  RaceVec4 steer_push;     // +368: y and z set by the interaction pass
  RaceVec4 sample_sum;     // +384: summed over the frame, then their average
  be<float> first_mass;    // +400: body snapshot before the collision shape
  uint8_t unused_404[12];
  RaceVec4 first_reference;     // +416
  be<float> first_inertia[16];  // +432; element 10 (+472) scales the count force
  be<float> mass;               // +496: the same three after the shape is added
  uint8_t unused_500[12];
  RaceVec4 body_reference;  // +512
  be<float> inertia[16];    // +528
  uint8_t unused_592[144];
  RaceVec4 slope_force_normal;  // +736: contact normal of the slope force
  uint8_t unused_752[16];
  RaceVec4 slope_normal;  // +768: contact normal of the slope direction
  uint8_t unused_784[20];
  be<uint32_t> slope_force_contact;  // +804
  uint8_t unused_808[4];
  be<uint32_t> slope_contact;  // +812
  uint8_t unused_816[224];
  RaceVec4 frame_start_pos;    // +1040
  RaceVec4 substep_position;   // +1056: body position at the start of the substep
  RaceVec4 substep_velocity;   // +1072
  RaceVec4 prev_velocity;      // +1088
  RaceVec4 pose_rotation;      // +1104
  RaceVec4 contact_direction;  // +1120: unit contact direction of the update
  uint8_t unused_1136[28];
  be<int32_t> reaction_kind5;  // +1164: non-zero keeps the craft out of the interaction
  uint8_t unused_1168[4];
  be<int32_t> engaged;  // +1172: 1 once another craft interacts with this one
  uint8_t unused_1176[4];
  be<int32_t> contact_substeps;  // +1180: samples summed in `sample_sum`
  be<int32_t> impact_direction;  // +1184: eighths of a turn, -1 none
  be<int32_t> side_code;         // +1188: 2 or 6, -1 none
  be<int32_t> surface_contact;   // +1192: 0 keeps the craft out of the interaction
  be<uint32_t> pose_flags;       // +1196: bit 0 the pose rotation is taken
  be<int32_t> align_request;     // +1200: non-zero turns the body toward the heading +1604
  be<float> oscillator_phase_1;  // +1204
  be<float> oscillator_amplitude_1;
  be<float> oscillator_rate_1;
  be<float> oscillator_phase_2;  // +1216
  be<float> oscillator_amplitude_2;
  be<float> oscillator_rate_2;
  be<float> thrust_scale;  // +1228
  be<float> torque_scale;  // +1232
  uint8_t unused_1236[4];
  be<int32_t> anim_id;           // +1240: -1 none
  be<int32_t> anim_mode;         // +1244
  be<int32_t> blend_phase;       // +1248
  be<float> pole_frame;          // +1252
  be<float> frame_step;          // +1256
  be<float> anim_frame;          // +1260
  be<float> trick_time;          // +1264
  be<float> airtime_left;        // +1268
  be<float> target_step;         // +1272
  be<int32_t> frame_countdown;   // +1276: its third scales the trick time
  be<int32_t> anim_frame_count;  // +1280
  uint8_t unused_1284[12];
  be<float> anchor_matrix[16];        // +1296: places the rider motion's root on the craft
  be<float> pose_base_matrix[16];     // +1360
  RaceVec4 base_rotation;             // +1424: quaternion
  RaceVec4 blend_start;               // +1440: body quaternion at the animation start
  RaceVec4 velocity_dir;              // +1456: unit velocity
  be<float> body_matrix[16];          // +1472
  be<float> nozzle_matrix[16];        // +1536
  RaceVec4 base_angles;               // +1600
  RaceVec4 angle_scale;               // +1616
  RaceVec4 angle_offset;              // +1632: z (+1640) eased toward a target each pre-step pass
  be<float> previous_vertical_speed;  // +1648
  be<float> previous_hull_value;      // +1652
  be<uint32_t> previous_hull_word;    // +1656
  be<float> thrust_bias;              // +1660
  be<float> immersion;                // +1664
  uint8_t unused_1668[28];
  uint8_t command_copy[96];  // +1696
  uint8_t state_block[736];  // +1792: published as `JetRig`
};
static_assert(sizeof(CraftPhysics) == 2528);
static_assert(offsetof(CraftPhysics, thrust_force) == 64 &&
              offsetof(CraftPhysics, frame_start_pos) == 1040);
static_assert(offsetof(CraftPhysics, anim_id) == 1240 &&
              offsetof(CraftPhysics, anim_frame_count) == 1280);
static_assert(offsetof(CraftPhysics, body_matrix) == 1472 &&
              offsetof(CraftPhysics, base_angles) == 1600);
static_assert(offsetof(CraftPhysics, command_copy) == 1696 &&
              offsetof(CraftPhysics, state_block) == 1792);
static_assert(offsetof(CraftPhysics, count_force.y) == 132 &&
              offsetof(CraftPhysics, anim_root_move) == 192 &&
              offsetof(CraftPhysics, steer_push) == 368 &&
              offsetof(CraftPhysics, first_mass) == 400);
static_assert(offsetof(CraftPhysics, first_inertia) == 432 && offsetof(CraftPhysics, mass) == 496 &&
              offsetof(CraftPhysics, body_reference) == 512 &&
              offsetof(CraftPhysics, inertia) == 528);
static_assert(offsetof(CraftPhysics, substep_position) == 1056 &&
              offsetof(CraftPhysics, reaction_kind5) == 1164 &&
              offsetof(CraftPhysics, engaged) == 1172);
static_assert(offsetof(CraftPhysics, contact_substeps) == 1180 &&
              offsetof(CraftPhysics, pose_flags) == 1196 &&
              offsetof(CraftPhysics, oscillator_phase_2) == 1216 &&
              offsetof(CraftPhysics, thrust_scale) == 1228);
static_assert(offsetof(CraftPhysics, parity) == 4 && offsetof(CraftPhysics, lean_torque) == 96 &&
              offsetof(CraftPhysics, count_force) == 128 &&
              offsetof(CraftPhysics, slope_direction) == 208 &&
              offsetof(CraftPhysics, gravity_force) == 288 &&
              offsetof(CraftPhysics, drive_torque) == 352);
static_assert(offsetof(CraftPhysics, slope_force_normal) == 736 &&
              offsetof(CraftPhysics, slope_normal) == 768 &&
              offsetof(CraftPhysics, slope_force_contact) == 804 &&
              offsetof(CraftPhysics, slope_contact) == 812);
static_assert(offsetof(CraftPhysics, align_request) == 1200 &&
              offsetof(CraftPhysics, oscillator_rate_2) == 1224 &&
              offsetof(CraftPhysics, angle_offset.z) == 1640 &&
              offsetof(CraftPhysics, previous_hull_word) == 1656);
static_assert(offsetof(CraftPhysics, frame_countdown) == 1276 &&
              offsetof(CraftPhysics, anchor_matrix) == 1296 &&
              offsetof(CraftPhysics, pose_base_matrix) == 1360 &&
              offsetof(CraftPhysics, velocity_dir) == 1456 &&
              offsetof(CraftPhysics, thrust_bias) == 1660 &&
              offsetof(CraftPhysics, immersion) == 1664);

constexpr uint32_t kCraftPhysics = 0x83CA00D0;
// Craft i as the race code reaches it: through the craft array word.
inline uint32_t craft_address(const uint8_t* base, uint32_t i) {
  return guest::load_u32(base, kCraftArray.address) + 2528 * i;
}
inline CraftPhysics& craft(uint8_t* base, uint32_t address) {
  return guest::at<CraftPhysics>(base, address);
}

// The published craft state, 736 bytes at 0x83CA3050 + 736 * i: a copy of
// `CraftPhysics` +1792..+2527, the only craft state the race side reads.
struct JetRig {
  be<int32_t> present;             // +0
  be<int32_t> capsized;            // +4
  be<int32_t> water_patch;         // +8
  be<uint32_t> flags;              // +12: the value 8 is tested
  be<uint32_t> interaction_mask;   // +16
  be<uint32_t> contact_bits;       // +20: bit 0x400 surface contact
  be<uint32_t> word_24;            // +24: 0 lets the steering push the turn bias and start tricks
  be<int32_t> thrust_penalty;      // +28
  be<uint32_t> contact_word;       // +32: non-zero holds the off-course timer
  be<uint32_t> contact_bits_36;    // +36
  be<uint32_t> contact_bits_40;    // +40
  be<int32_t> interaction_target;  // +44: -1 none
  be<int32_t> weak_target;         // +48
  be<float> impact_angle;          // +52: radians
  be<float> interaction_angle;     // +56
  be<float> horizontal_speed;      // +60
  be<float> vertical_speed;        // +64
  be<float> interaction_weight;    // +68
  uint8_t unused_72[12];
  be<float> negated_steer;         // +84
  be<float> pass_value;            // +88: set to a fixed value at each pre-step pass
  be<float> eased_value;           // +92
  RaceVec4 velocity;               // +96
  RaceVec4 acceleration;           // +112
  RaceVec4 previous_acceleration;  // +128
  RaceVec4 angles;                 // +144: y = heading
  RaceVec4 world_x_axis;           // +160: row 0 of the world matrix
  RaceVec4 world_y_axis;           // +176
  RaceVec4 world_z_axis;           // +192: forward
  RaceVec4 position;               // +208: row 3
  uint8_t unused_224[192];
  RaceVec4 body_orientation;  // +416
  uint8_t unused_432[164];
  be<int32_t> interaction_bit;  // +596
  uint8_t unused_600[116];
  be<float> hull_value;   // +716
  be<uint32_t> word_720;  // +720
  uint8_t unused_724[12];
};
static_assert(sizeof(JetRig) == 736);
static_assert(offsetof(JetRig, contact_bits) == 20 && offsetof(JetRig, horizontal_speed) == 60);
static_assert(offsetof(JetRig, word_24) == 24 && offsetof(JetRig, hull_value) == 716);
static_assert(offsetof(JetRig, velocity) == 96 && offsetof(JetRig, angles) == 144 &&
              offsetof(JetRig, position) == 208);
static_assert(offsetof(JetRig, contact_word) == 32 && offsetof(JetRig, world_z_axis) == 192);
static_assert(offsetof(JetRig, body_orientation) == 416 &&
              offsetof(JetRig, interaction_bit) == 596 && offsetof(JetRig, word_720) == 720);

constexpr uint32_t kJetRigs = 0x83CA3050;
inline uint32_t rig_address(uint32_t i) { return kJetRigs + 736 * i; }
inline JetRig& rig(uint8_t* base, uint32_t i) { return guest::at<JetRig>(base, rig_address(i)); }
// The state part (+1792, published as `JetRig`) and the rigid body (+2144) of
// the craft record at `craft`.
inline JetRig& craft_state(uint8_t* base, uint32_t craft) {
  return guest::at<JetRig>(base, craft + offsetof(CraftPhysics, state_block));
}
inline RigidBody& craft_body(uint8_t* base, uint32_t craft) {
  return guest::at<RigidBody>(base, craft + 2144);
}

// What the race side asks of the physics, 96 bytes at 0x834D8110 + 96 * i.
struct CraftCommand {
  be<uint32_t> place;      // +0: 1 = place the craft at +16 with rotation +32
  be<float> steer_offset;  // +4
  uint8_t unused_8[8];
  RaceVec4 position;  // +16
  RaceVec4 rotation;  // +32
  RaceVec4 force;     // +48
  RaceVec4 drift;     // +64
  RaceVec4 angular;   // +80
};
static_assert(sizeof(CraftCommand) == 96 && offsetof(CraftCommand, rotation) == 32);

constexpr uint32_t kCraftCommands = 0x834D8110;
inline CraftCommand& command(uint8_t* base, uint32_t i) {
  return guest::at<CraftCommand>(base, kCraftCommands + 96 * i);
}

// ---- Race state ----

// The per-racer race-state record, 44 bytes at 0x834D8CA0 + 44 * i.
struct RaceSlot {
  be<uint32_t> taking_part;     // +0
  be<uint32_t> index;           // +4
  be<uint32_t> input_allowed;   // +8: results flag; non-zero lets the pad in
  be<uint32_t> previous_state;  // +12
  be<uint32_t> mode;            // +16: race state; 2 racing and 12 closing take input
  be<int32_t> state_time;       // +20: 0 on entry, +3 per step
  be<int32_t> countdown;        // +24: 267 at start, -3 per countdown step
  be<int32_t> countdown_digit;  // +28: 3, 2, 1, 0
  uint8_t unused_32[8];
  be<uint32_t> results_ready;  // +40: the local racer's result may be paid out
};
static_assert(sizeof(RaceSlot) == 44 && offsetof(RaceSlot, mode) == 16);
static_assert(offsetof(RaceSlot, countdown_digit) == 28 && offsetof(RaceSlot, results_ready) == 40);

constexpr uint32_t kRaceSlots = 0x834D8CA0;
inline RaceSlot& race_slot(uint8_t* base, uint32_t n) {
  return guest::at<RaceSlot>(base, kRaceSlots + 44 * n);
}

// The times of a racer's three laps (`RacerProgress` +172). The whole
// durations carry their rounding remainder from lap to lap, so that they add
// up to the rounded race time.
struct LapTimes {
  be<float> duration[3];   // +0
  be<float> end_time[3];   // +12: race time at the end of the lap
  be<int32_t> whole[3];    // +24: duration rounded with the carry
  be<int32_t> sum[3];      // +36: whole durations of laps 0..m
  be<float> remainder[3];  // +48: carried out of the lap
};
static_assert(sizeof(LapTimes) == 60 && offsetof(LapTimes, remainder) == 48);

// Race-wide flags of the racer state machines, 24 bytes at 0x834D8B04.
struct RaceControl {
  be<uint32_t> all_waiting;       // +0: every racer taking part is in state 7
  be<uint32_t> finish_started;    // +4: the online finish sequence has started
  be<uint32_t> finish_result;     // +8: OR of its steps' results
  be<uint32_t> someone_finished;  // +12: the finish timers run from then on
  be<uint32_t> local_retired;     // +16
  uint8_t unused_20[4];
};
static_assert(sizeof(RaceControl) == 24 && offsetof(RaceControl, local_retired) == 16);

constexpr uint32_t kRaceControl = 0x834D8B04;
inline RaceControl& race_control(uint8_t* base) {
  return guest::at<RaceControl>(base, kRaceControl);
}

// The per-racer course progress record, 288 bytes at 0x834D9D00 + 288 * i.
// Gates are (group, index) pairs; segments their flat numbers. Timers count
// ticks; their digits are the countdown digits shown for them.
struct RacerProgress {
  be<int32_t> index;                   // +0
  be<int32_t> phase;                   // +4: 1 waiting, 2 racing, 3 finished, 4 retired, 5 out
  be<int32_t> segment_step;            // +8: -1 back, 0 none, 1 forward
  be<int32_t> group[3];                // +12: previous, current, next gate
  be<int32_t> gate[3];                 // +24
  be<int32_t> segment[3];              // +36: -1 not found
  be<int32_t> last_segment;            // +48: current segment before the last tracking
  be<int32_t> laps;                    // +52: -1 after crossing the start backwards in lap 0
  be<int32_t> highest_lap;             // +56: 0..2
  be<int32_t> wrong_way;               // +60
  be<int32_t> off_course;              // +64
  be<int32_t> off_course_run;          // +68: 1 while the off-course timer counted
  be<int32_t> lap_event;               // +72: lap to show in the update it was completed
  be<int32_t> buoy_result;             // +76: 0 none, 1 passed, 2 missed
  be<uint32_t> judged_buoy;            // +80: last `CourseBuoy` judged in this update
  be<uint32_t> last_buoy;              // +84: last `CourseBuoy` that judged the racer
  be<int32_t> last_buoy_laps;          // +88: `laps` when `last_buoy` was written
  be<int32_t> side_chain;              // +92: alternating-side chain count
  be<int32_t> missed_buoys;            // +96: at most 5
  be<int32_t> buoys_passed;            // +100: outside motion states 5..8
  be<int32_t> buoys_passed_in_motion;  // +104: in motion states 5..8
  be<int32_t> state9_awards;           // +108
  be<int32_t> landing_awards;          // +112
  be<int32_t> buoy_points;             // +116: points of this update
  be<int32_t> state9_points;           // +120
  be<int32_t> manoeuvre_points;        // +124
  be<int32_t> centre_bonus;            // +128
  uint8_t unused_132[12];
  RaceVec4 last_position;                 // +144: position at the end of the previous update
  be<float> gate_distance;                // +160: past the current segment's start gate
  be<float> race_time;                    // +164
  be<int32_t> word_168;                   // +168: must be 0 for the finish pose
  LapTimes lap_times;                     // +172
  be<int32_t> off_course_timer;           // +232
  be<int32_t> off_course_digit;           // +236
  be<int32_t> previous_off_course_digit;  // +240
  be<int32_t> idle_timer;                 // +244: local racer only
  be<int32_t> idle_digit;                 // +248
  be<int32_t> finish_timer;               // +252: runs once some racer has finished
  be<int32_t> finish_digit;               // +256
  int8_t side_ring[10];                   // +260: sides of the judged buoys
  uint8_t unused_270[2];
  be<int32_t> side_index;     // +272: 0..9, the last entry written
  be<int32_t> charge_gained;  // +276
  uint8_t unused_280[8];
};
static_assert(sizeof(RacerProgress) == 288 && offsetof(RacerProgress, word_168) == 168);
static_assert(offsetof(RacerProgress, last_segment) == 48 &&
              offsetof(RacerProgress, centre_bonus) == 128 &&
              offsetof(RacerProgress, last_position) == 144);
static_assert(offsetof(RacerProgress, lap_times) == 172 &&
              offsetof(RacerProgress, off_course_timer) == 232 &&
              offsetof(RacerProgress, side_ring) == 260 &&
              offsetof(RacerProgress, charge_gained) == 276);

constexpr uint32_t kRacerProgress = 0x834D9D00;
inline RacerProgress& progress(uint8_t* base, uint32_t i) {
  return guest::at<RacerProgress>(base, kRacerProgress + 288 * i);
}

// The race's status block, 416 bytes at 0x83CA4FD0: race times in updates,
// the standings and their keys, and the bookkeeping of the race.
struct RaceStatusBlock {
  be<int32_t> race_time[4];      // +0: updates in race state 2
  be<int32_t> laps;              // +16
  be<uint32_t> active;           // +20: kept by the bookkeeping reset
  be<int32_t> racer_count;       // +24: progress state not 0
  be<int32_t> rank[4];           // +28: 0 = leader
  be<int32_t> at_rank[4];        // +44: racer index
  be<int32_t> sample_count;      // +60: course sample points built
  be<int32_t> buoy_count;        // +64
  be<int32_t> marker_counts[2];  // +68
  be<int32_t> segment_limit;     // +76: gate count, at most 64
  be<float> finish_key[4];       // +80
  be<int32_t> progress_key[4];   // +96: 10000 * lap + segment
  be<float> distance_key[4];     // +112
  be<float> fraction[4];         // +128: of the whole race
  be<int32_t> all_finished;      // +144
  uint8_t unused_148[12];
  be<float> start_frame[16];        // +160: the course start, row 3 its position
  be<float> start_inverse[16];      // +224
  be<float> placement_frame[16];    // +288: the course's place in the water area
  be<float> placement_inverse[16];  // +352
};
static_assert(sizeof(RaceStatusBlock) == 416 && offsetof(RaceStatusBlock, sample_count) == 60 &&
              offsetof(RaceStatusBlock, buoy_count) == 64);
static_assert(offsetof(RaceStatusBlock, finish_key) == 80 &&
              offsetof(RaceStatusBlock, fraction) == 128 &&
              offsetof(RaceStatusBlock, all_finished) == 144);
static_assert(offsetof(RaceStatusBlock, start_frame) == 160 &&
              offsetof(RaceStatusBlock, placement_inverse) == 352);

constexpr uint32_t kRaceStatus = 0x83CA4FD0;
inline RaceStatusBlock& race_status(uint8_t* base, uint32_t address = kRaceStatus) {
  return guest::at<RaceStatusBlock>(base, address);
}

// How the race was started: 0, 3, or 4 (online, smaller score values).
constexpr Global<be<int32_t>> kPlayMode{0x834D9950};

// Score components of a racer, 20 bytes at 0x834DE780 + 20 * i.
struct RacerScore {
  be<int32_t> buoy_count;        // +0
  be<int32_t> buoy_points;       // +4: with the centre-crossing bonuses
  be<int32_t> manoeuvre_points;  // +8: with the landings
  be<int32_t> state9_points;     // +12
  be<int32_t> fifth;             // +16: the total in a final score
};
static_assert(sizeof(RacerScore) == 20);

constexpr uint32_t kRacerScores = 0x834DE780;
inline RacerScore& score(uint8_t* base, uint32_t i) {
  return guest::at<RacerScore>(base, kRacerScores + sizeof(RacerScore) * i);
}

// A floating buoy, 112 bytes at 0x834DA180 + 112 * b, listed per flat segment.
struct CourseBuoy {
  be<uint32_t> next;  // +0: next buoy of the segment, 0 ends the list
  uint8_t unused_4[12];
  RaceVec4 position;       // +16
  RaceVec4 plane;          // +32: gate normal of the buoy's segment, offset at +44
  RaceVec4 velocity;       // +48
  RaceVec4 rest_position;  // +64
  be<float> heading;       // +80
  be<float> side;          // +84: its sign chooses the passing side
  uint8_t marks[12];       // +88: 3 * racer + lap: 0 unjudged, 1 passed, 2 missed
  uint8_t unused_100[12];
};
static_assert(sizeof(CourseBuoy) == 112 && offsetof(CourseBuoy, side) == 84 &&
              offsetof(CourseBuoy, marks) == 88);

constexpr uint32_t kCourseBuoys = 0x834DA180;
constexpr uint32_t kBuoyLimit = 160;
constexpr uint32_t kBuoyLists = 0x834E67D0;  // 64 heads, one per flat segment
constexpr uint32_t kBuoyListCount = 64;

// A floating point of the course, 64 bytes at 0x834DE7D0 + 64 * k, listed per
// flat segment: evenly spaced along stretches of the course path at race set-up,
// then floated on the water by the physics worker.
struct JetCourseSample {
  be<uint32_t> next;  // +0: next sample of the segment, 0 ends the list
  uint8_t unused_4[12];
  RaceVec4 position;  // +16
  RaceVec4 velocity;  // +32
  RaceVec4 anchor;    // +48: rest position, fixed after set-up
};
static_assert(sizeof(JetCourseSample) == 64 && offsetof(JetCourseSample, position) == 16 &&
              offsetof(JetCourseSample, velocity) == 32 && offsetof(JetCourseSample, anchor) == 48);

constexpr uint32_t kCourseSamples = 0x834DE7D0;
constexpr uint32_t kSampleLimit = 512;
constexpr uint32_t kSampleLists = 0x834E6BB0;  // 64 heads, one per flat segment
static_assert(kCourseSamples + sizeof(JetCourseSample) * kSampleLimit == kBuoyLists);

// Per-racer display values, 56 bytes at 0x834E6CB0 + 56 * i: copies of the
// racer's rank and progress words, refreshed by the standings of each update
// (what the head-up display and the vacation screens read).
struct RacerDisplay {
  be<int32_t> rank;              // +0: `RaceStatusBlock` rank
  be<int32_t> lap_time[3];       // +4: `LapTimes` whole, -1 none
  be<float> race_time;           // +16
  be<int32_t> wrong_way;         // +20
  be<int32_t> off_course;        // +24
  be<int32_t> buoy_result;       // +28
  be<uint32_t> judged_buoy;      // +32
  be<int32_t> missed_buoys;      // +36
  be<int32_t> buoy_points;       // +40
  be<int32_t> state9_points;     // +44
  be<int32_t> manoeuvre_points;  // +48
  be<int32_t> centre_bonus;      // +52
};
static_assert(sizeof(RacerDisplay) == 56 && offsetof(RacerDisplay, race_time) == 16 &&
              offsetof(RacerDisplay, centre_bonus) == 52);

constexpr uint32_t kRacerDisplays = 0x834E6CB0;
inline RacerDisplay& display(uint8_t* base, uint32_t i) {
  return guest::at<RacerDisplay>(base, kRacerDisplays + 56 * i);
}

// ---- Course objects ----

// Offsets of the status block the course objects read.
constexpr uint32_t kStatusBuoyCount = 64, kStatusMarkerCounts = 68, kStatusSegmentLimit = 76;

// ---- Routes of the computer drive ----

// The route control block at 0x83CA0068; `CraftPhysics` 0 follows it.
struct RouteControl {
  be<int32_t> actor_index[4];   // +0: -1 none
  be<int32_t> follow_flag[4];   // +16: 1 = driven along the route
  be<float> lateral_offset[4];  // +32
  be<float> target_offset[4];   // +48
  be<float> progress[4];        // +64
  be<float> course_length;      // +80
  be<int16_t> applied_node[4];  // +84
  uint8_t unused_92[12];
};
static_assert(sizeof(RouteControl) == 104 && offsetof(RouteControl, applied_node) == 84);
static_assert(0x83CA0068 + sizeof(RouteControl) == kCraftPhysics);

constexpr uint32_t kRouteControl = 0x83CA0068;
inline RouteControl& route_control(uint8_t* base, uint32_t address = kRouteControl) {
  return guest::at<RouteControl>(base, address);
}

// The route of one racer, 12304 bytes at 0x834C18E0 + 12304 * i.
struct RacerRoute {
  be<int32_t> variant;       // +0: -1 at reset
  be<int16_t> end_node;      // +4
  be<int16_t> last_index;    // +6
  be<int16_t> start_node;    // +8: -1 no route
  be<int16_t> loop_node;     // +10: -1 open route
  be<int16_t> current_node;  // +12
  be<int16_t> passed_nodes;  // +14
  uint8_t nodes[10240];      // +16: links and points of up to 512 nodes
  uint8_t attributes[2048];  // +10256: four bytes per node
};
static_assert(sizeof(RacerRoute) == 12304 && offsetof(RacerRoute, attributes) == 10256);

constexpr uint32_t kRacerRoutes = 0x834C18E0;
constexpr uint32_t kRouteNodeLimit = 512;
inline uint32_t route_address(uint32_t i) { return kRacerRoutes + sizeof(RacerRoute) * i; }
inline RacerRoute& route(uint8_t* base, uint32_t i) {
  return guest::at<RacerRoute>(base, route_address(i));
}

// The nodes of a route (`RacerRoute` +16): signed links, -1 none, and the
// points, whose w is the length of the segment that starts there.
struct RouteNodes {
  be<int16_t> prev[kRouteNodeLimit];  // +16 in the route
  be<int16_t> next[kRouteNodeLimit];  // +1040
  RaceVec4 points[kRouteNodeLimit];   // +2064
};
static_assert(sizeof(RouteNodes) == sizeof(RacerRoute::nodes));
static_assert(offsetof(RacerRoute, nodes) + offsetof(RouteNodes, next) == 1040 &&
              offsetof(RacerRoute, nodes) + offsetof(RouteNodes, points) == 2064);
inline RouteNodes& route_nodes(uint8_t* base, uint32_t i) {
  return guest::at<RouteNodes>(base, route_address(i) + offsetof(RacerRoute, nodes));
}

// The spline window of a racer's route, 336 bytes at 0x834C13A0 + 336 * i:
// five points around the current node and the samples of the spline.
struct RouteCurve {
  RaceVec4 points[5];    // +0
  RaceVec4 samples[16];  // +80: 0..7 at +80, 8..15 at +208
};
static_assert(sizeof(RouteCurve) == 336);

constexpr uint32_t kRouteCurves = 0x834C13A0;
inline uint32_t route_curve_address(uint32_t i) { return kRouteCurves + sizeof(RouteCurve) * i; }

// Route state of the computer drive, 64 bytes at 0x834C12A0 + 64 * i.
struct RacerRouteState {
  RaceVec4 position;              // +0
  be<float> heading;              // +16
  be<float> speed;                // +20
  be<float> max_speed;            // +24
  be<float> acceleration;         // +28
  be<float> turn_rate;            // +32
  be<float> choice_value;         // +36
  be<float> turn_block;           // +40: 0..1
  be<float> throttle_percent;     // +44
  be<int32_t> acceleration_hold;  // +48
  be<int32_t> node_flag;          // +52
  be<int32_t> no_catchup;         // +56
  be<int32_t> fixed_steering;     // +60
};
static_assert(sizeof(RacerRouteState) == 64 && offsetof(RacerRouteState, node_flag) == 52);

constexpr uint32_t kRacerRouteStates = 0x834C12A0;
inline uint32_t route_state_address(uint32_t i) {
  return kRacerRouteStates + sizeof(RacerRouteState) * i;
}
inline RacerRouteState& route_state(uint8_t* base, uint32_t i) {
  return guest::at<RacerRouteState>(base, route_state_address(i));
}

// ---- Riders ----

// The rider on racer k's craft, 208 bytes at 0x834D99C0 + 208 * k: its
// offset and lean on the craft, the bob spring, the steering pose and the
// motion list that the rider state handlers fill.
struct RiderState {
  RaceVec4 offset;            // +0: from the craft's origin; moved in the fall states
  RaceVec4 velocity;          // +16
  RaceVec4 acceleration;      // +32
  RaceVec4 rotation;          // +48: x pitch lean, y yaw, z roll lean
  RaceVec4 bob;               // +64: spring position (y read back)
  RaceVec4 bob_velocity;      // +80
  be<float> steer_input[2];   // +96: smoothed inputs 1 and 2
  be<float> pose_value;       // +104: sampled motion value
  be<float> neutral_value;    // +108
  be<float> pose_ramp;        // +112
  be<int32_t> pose_index[2];  // +116: directions A and B, 0..7
  be<float> pose_weight[2];   // +124
  be<int32_t> state_frames;   // +132
  be<int32_t> fall_frames;    // +136: counted in motion state 11
  be<int32_t> motion_column;  // +140: 0..7
  uint8_t unused_144[4];
  be<int32_t> list_index;      // +148
  be<int32_t> list_count;      // +152
  be<int32_t> list_motion[5];  // +156: rows of the rider motion table, -1 none
  be<uint32_t> list_test[5];   // +176: advance tests, 0 none
  be<int32_t> seen_state;      // +196: motion state of the previous pass
  be<int32_t> seen_motion;     // +200: motion number of the previous pass
  uint8_t unused_204[4];
};
static_assert(sizeof(RiderState) == 208 && offsetof(RiderState, steer_input) == 96 &&
              offsetof(RiderState, state_frames) == 132);
static_assert(offsetof(RiderState, list_index) == 148 && offsetof(RiderState, list_test) == 176 &&
              offsetof(RiderState, seen_motion) == 200);

constexpr uint32_t kRiderStates = 0x834D99C0;
inline uint32_t rider_address(uint32_t k) { return kRiderStates + sizeof(RiderState) * k; }
inline RiderState& rider(uint8_t* base, uint32_t k) {
  return guest::at<RiderState>(base, rider_address(k));
}

}  // namespace velra::game::watercraft
