// The off-screen character passes of the location scene classes: once per
// frame a class renders the characters of the current event into off-screen
// targets through one of two fixed call patterns of the render pipeline, the
// target pattern (four stages around a view record the class fills) and the
// three-stage pattern (a parameter block, a camera index, props drawn into
// the pass, a captured effect texture). A class's member of a pattern is a
// row of the choices below; the engines make the calls in order.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::location_scenes {

// ---- Guest records the passes share ----

constexpr uint32_t kTargetPassRecord = 0x82E28200;  // handed to the four target stages
constexpr uint32_t kThreeStageEffect = 0x82E28180;  // handed to the three stages
constexpr uint32_t kViewSetupRecord = 0x83C45060;   // of the view set-up
constexpr uint32_t kViewModeWord = 0x82E2DDD8;      // handed to the view set-up
constexpr uint32_t kPassDirection = 0x833B43F0;     // unit eye-to-target direction
constexpr uint32_t kPassDrawFlags = 0x8398509C;     // bits 0xA while the pass draws props
constexpr uint32_t kPassDrawFlagBits = 0x0000000A;
constexpr uint32_t kSceneViewRecord = 0x83C21AF0;  // the scene camera block
constexpr uint32_t kSceneQueue = 0x83DC8780;       // the frame render queue

// View record of the target pattern (the fields the passes write).
constexpr uint32_t kViewWord = 12;    // 1
constexpr uint32_t kViewEye = 16;     // x, y, z floats
constexpr uint32_t kViewTarget = 28;  // x, y, z floats
constexpr uint32_t kViewExtra = 40;   // three floats (class D)
constexpr uint32_t kViewFar = 256;    // float

// Floats of the game image the passes read.
constexpr uint32_t kPassZero = 0x823E9434;  // A
constexpr uint32_t kPassUnit = 0x82063DE0;  // C
constexpr uint32_t kPassFar = 0x82064494;   // D

// A class's way of filling its view record before the view set-up.
using ViewFill = void (*)(uint8_t* base, uint32_t view);
// A class's extra draw into the pass: r3 of the pass's scene object is not
// handed over, the draws read their own records.
using PassDraw = void (*)(PPCContext& ctx, uint8_t* base);

// A member of the target pattern.
struct TargetPassRow {
  uint32_t pass;        // pass record of the four stages
  uint32_t view;        // view record V
  ViewFill fill_view;   // V's values before the view set-up
  PassDraw extra_draw;  // after the deformation jobs, before the queue flush; or none
  // A pass lit from a fixed source: no view set-up, this direction published
  // instead of the view's, and the scene view's camera applied at the end
  // instead of the slot's preset.
  ViewFill fixed_direction = nullptr;
  // Places the view itself for the scene's special states (true), the view
  // set-up then left out; nullptr or false: the view set-up places it.
  bool (*place_view)(PPCContext& ctx, uint8_t* base, uint32_t view) = nullptr;
  // Draws after the extra draw that take the pass's scene object; or none.
  void (*object_draw)(PPCContext& ctx, uint8_t* base, uint32_t object) = nullptr;
  // The pass runs only while this holds (checked before the first stage);
  // nullptr: always.
  bool (*runs)(const uint8_t* base) = nullptr;
  // After the second stage a copy of the whole view record is handed to the
  // render pipeline's focus store (r4 = the copy on the stack).
  bool hand_off_view = false;
  // The view record goes to the second stage as the class filled it: no view
  // set-up, view direction, camera restore or deformation jobs.
  bool view_as_filled = false;
};

// What the second stage of the three-stage pattern takes in r6.
enum class StageFloats : uint8_t {
  kNone,      // r6 is not set
  kUnitZero,  // the address of two stack floats: the unit C, then the zero A
  kZero,      // the address of the second of those: the zero A alone
};

// A member of the three-stage pattern.
struct ThreeStagePassRow {
  uint32_t effect;        // effect record of the three stages
  uint32_t block_float;   // the float in the second lane of the block's first vector
  uint32_t prop_indices;  // words: indices of the props drawn into the pass
  uint32_t prop_count;
  bool prop_matrix;       // each prop gets the identity matrix before its draw
  PassDraw after_props;   // drawn after the props, flag bits still set; or none
  uint32_t texture_word;  // word holding the third stage's effect texture header
  // The slot's camera preset before the first stage, and the third stage
  // straight after the props, the flag bits still set: no camera restore,
  // deformation jobs, queue flush or second preset.
  bool preset_first = false;
  // The scene camera is applied before the first stage and the second takes
  // camera slot -1 (the current one); the pass never reselects its camera.
  bool apply_camera = false;
  // Runs after the scene object's own draws, before the props (r3 = the object).
  void (*after_own_draws)(PPCContext& ctx, uint8_t* base, uint32_t object) = nullptr;
  // The camera restore, deformation jobs and queue flush before the third stage.
  bool restore_and_flush = true;
  // The slot's camera preset before the first stage instead of after the
  // second, the rest of the pass as usual.
  bool preset_at_start = false;
  uint16_t props_after_variant = 1;  // the props' draw variant after their draw
  // After the flag bits are cleared, before the camera restore (r3's scene
  // object handed over); or none.
  void (*object_draws)(PPCContext& ctx, uint8_t* base, uint32_t object) = nullptr;
  // After the camera restore, before the deformation jobs; or none.
  void (*before_jobs)(uint8_t* base) = nullptr;
  // The pass runs only while this holds (checked first); nullptr: always.
  bool (*runs)(const uint8_t* base) = nullptr;
  // The second stage takes camera slot -1 (the current one), the rest of the
  // pass as usual.
  bool current_camera = false;
  // The scene object's own draws (its method 18) into the pass.
  bool own_draws = true;
  // The event characters 0 .. n-1 that get the deformation jobs.
  uint32_t job_characters = 4;
  StageFloats stage_floats = StageFloats::kNone;
  // With restore_and_flush: the camera restore and the deformation jobs before
  // the flush (false: the flush alone).
  bool restore_and_jobs = true;
  // The second stage takes this camera slot instead of the timing block's
  // choice (and, with apply_camera, instead of -1).
  bool fixed_camera = false;
  uint32_t camera = 0;
  // The slot's camera preset again just before the third stage.
  bool preset_before_capture = true;
  // With preset_first, the flag bits are cleared before the third stage.
  bool clear_flags_before_third = false;
  // When set, a listed prop it names is left out this pass.
  bool (*skip_prop)(PPCContext& ctx, uint8_t* base, uint32_t index) = nullptr;
  // When set, a prop drawn after the list like the listed ones: its index,
  // or -1 for none this pass.
  int32_t (*extra_prop)(const uint8_t* base) = nullptr;
  // The second stage takes the current camera slot whatever the timing
  // block's mode word says.
  bool slot_camera = false;
  // The slot's camera preset after the second stage (when no other option
  // has placed it elsewhere); false: none there.
  bool preset_after_second = true;
  // The pass goes on whatever the second stage returns.
  bool ignore_second_result = false;
};

// The view record's default values: word +12 = 1, the eye at (C, C, C), the
// target at (A, A, A), +256 = D.
void fill_default_view(uint8_t* base, uint32_t view);

// What the patterns share, for the passes of other shapes: the scene
// camera restore, the deformation jobs of the four event characters in one
// mode and the frame render queue's flush.
void restore_scene_camera(PPCContext& ctx, uint8_t* base);
void event_character_deformation(PPCContext& ctx, uint8_t* base, uint32_t mode);
void flush_scene_queue(PPCContext& ctx, uint8_t* base);

// The target pattern: r3 = the scene object.
void target_pass(PPCContext& ctx, uint8_t* base, const TargetPassRow& row);
// The three-stage pattern: r3 = the scene object.
void three_stage_pass(PPCContext& ctx, uint8_t* base, const ThreeStagePassRow& row);

}  // namespace velra::game::location_scenes
