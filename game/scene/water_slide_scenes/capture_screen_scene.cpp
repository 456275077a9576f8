// PropSceneA: a scene of seven props whose screen prop shows a 40-frame
// texture animation over a view of the characters captured every frame, and
// the texture flipbook of its model.
#include "guest.h"
#include "scene/location_scenes/location_setup.h"
#include "scene/location_scenes/offscreen_passes.h"
#include "scene/location_scenes/queue_commands.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_u32;
using guest::store_u32;

constexpr uint32_t kPropSceneAFlipbook = 0x82B7B360;
constexpr uint32_t kPropSceneAAnimated = 0x82E40B08;
constexpr uint32_t kPropSceneAClock = 0x82E40B24;
constexpr uint32_t kPropSceneAFrame = 0x83985800;          // 0..39
constexpr uint32_t kPropSceneAFrameTextures = 0x834BE360;  // one texture per frame
constexpr uint32_t kPropSceneATextureWord = 0x83985804;
constexpr uint32_t kPropSceneAView = 0x82E40B30;  // view record of its scene pass
constexpr uint32_t kPropSceneAZero = 0x823E9434;

// Only a frame that advances the flipbook binds its texture.
constexpr TextureFrameAnimRow kPropSceneAFlipbookRow{kPropSceneAFlipbook, 1, true};
constexpr ValueRow kPropSceneANothing{ValueKind::kNothing};

// The group's set-up routine, with the same registers.
constexpr ThunkRow kPropSceneASetupEntry{0x826018B8};

// The location's ground (164 and 310 entries, a 52 x 52 grid) and its 40
// conditions; nothing while no location is loaded.
constexpr LocationSetupRow kPropSceneASetup{
    .ground = {.service = kGroundService,
               .header = 0,
               .first_count = 164,
               .second_count = 310,
               .arrays_float = 0x8228BA3C,
               .grid_floats = {0x823EBB60, 0x821CE748, 0x823EBB60, 0x821CE748, 0x821CE4A4},
               .grid_columns = 52,
               .grid_rows = 52,
               .needs_block = true},
    .conditions = 40};
constexpr ThunkRow kPropSceneASetupSecondEntry{0x82601E20};

constexpr uint32_t kPropSceneAProps = 0x82E409F0;
constexpr uint32_t kPropSceneAPropCount = 7;

// Initialise: the two arena amounts, the seven props loaded, the capture
// texture, three named records and the props' table linked, the animated
// objects' tables.
constexpr SceneStep kPropSceneAInitialise[] = {
    steps::reserve(0x724810),
    steps::commit(0x6C20),
    steps::load_props(kPropSceneAProps, kPropSceneAPropCount),
    steps::call(0x826020E8),
    steps::named_records(0x82B7B2D4, 3, LinkValue::SharedRecords),
    steps::placement_records(0x83C738C8, 1, LinkValue::PropTable),
    steps::animated_object(kPropSceneAAnimated, 0x82B7B418, 0x82B7B380),
};

// Start: props 0 to 5 at the identity (the screen prop, 6, keeps its place),
// the frame textures built, the clock at zero and the flipbook at a random
// frame.
constexpr SceneStep kPropSceneAStart[] = {
    steps::identity_props(6),
    steps::call(0x826021C8),
    steps::clock_reset(kPropSceneAClock, kPropSceneAZero),
    steps::random_frame(kPropSceneAFlipbook),
};

// Update: unpaused the frame counter steps modulo 40 and the clock runs; the
// flipbook step follows, paused or not.
constexpr SceneStep kPropSceneAUpdate[] = {
    steps::cycle_counter(kPropSceneAFrame, 40),
    steps::advance_clock(kPropSceneAClock),
    steps::call(0x826026E0),
};

// Frame 0 and the 40 frame textures from the shared resource set.
constexpr FrameTexturesRow kPropSceneAFrames{
    .frame_word = kPropSceneAFrame,
    .frames = kPropSceneAFrameTextures,
    .entries = 0x82B7B220,
    .count = 40,
    .then = nullptr,
};

// Draw: the scene pass into its own target, then the captured view.
constexpr CallListRow kPropSceneADraw{{0x826027B0, 0x82602470}};

// The screen prop's pass: the current frame's texture full-screen into the
// capture texture, then prop 5 at the identity.
constexpr ScreenPropCallbackRow kPropSceneAScreenProp{
    .frame_word = kPropSceneAFrame,
    .frame_textures = kPropSceneAFrameTextures,
    .texture_word = kPropSceneATextureWord,
    .unit = 0x820BD90C,
    .scale = 0x82B81F88,
    .prop_word = 0,
    .prop = 5,
    .closing_class = 0x823C03A4,
    .append_failed = false,
};

constexpr ScreenTextureRow kPropSceneACapture{
    .effect = 0,
    .header = 0x834BE400,
    .holder = kPropSceneATextureWord,
};

// A 32-byte command of list 6 whose vector is the camera block's at +0x300.
constexpr QueueEntryRow kPropSceneAScreenCommand{
    .list = 6,
    .word = 0,
    .callback = 0x82601F38,
    .then_draw_step = 0,
    .position = 0x839BC3F0,
};

// The scene pass's view record as the class keeps it: its eye and target
// from the class's floats, the far plane and three more words of the image,
// all copied as they stand.
void fill_prop_scene_a_view(uint8_t* base, uint32_t view) {
  for (uint32_t k = 0; k < 3; ++k) {
    store_u32(base, view + kViewEye + 4 * k, load_u32(base, 0x82E40C40 + 4 * k));
  }
  store_u32(base, view + kViewWord, 1);
  for (uint32_t k = 0; k < 3; ++k) {
    store_u32(base, view + kViewTarget + 4 * k, load_u32(base, 0x82E40C4C + 4 * k));
  }
  store_u32(base, view + kViewExtra, load_u32(base, 0x823EB970));
  store_u32(base, view + kViewFar, load_u32(base, 0x821CD7C4));
  store_u32(base, view + 44, load_u32(base, 0x821CE4A4));
  store_u32(base, view + 48, load_u32(base, 0x821CE340));
}

// Into the scene pass: the animated objects' draw and the list of the scene
// effect's draws.
void prop_scene_a_pass_draws(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kPropSceneAAnimated;
  guest::call_indirect(ctx, base, 0x825AE920);
  ctx.r3 = 0x83C29A58;
  ctx.r4 = 1;
  guest::call_indirect(ctx, base, 0x82577898);
}

constexpr TargetPassRow kPropSceneAScenePass{
    .pass = kTargetPassRecord,
    .view = kPropSceneAView,
    .fill_view = fill_prop_scene_a_view,
    .extra_draw = prop_scene_a_pass_draws,
    .view_as_filled = true,
};

// The animated objects drawn into the captured view, the flag bits still set.
void prop_scene_a_capture_draws(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kPropSceneAAnimated;
  guest::call_indirect(ctx, base, 0x825AE108);
}

// The captured view under the current camera: the two props of its list and
// the animated objects, the queue flushed and the view captured; the slot's
// camera preset is put back once, after the second stage.
constexpr ThreeStagePassRow kPropSceneACapturePass{
    .effect = kThreeStageEffect,
    .block_float = 0x83985808,
    .prop_indices = 0x82B7B2CC,
    .prop_count = 2,
    .prop_matrix = true,
    .after_props = prop_scene_a_capture_draws,
    .texture_word = kPropSceneATextureWord,
    .current_camera = true,
    .own_draws = false,
    .stage_floats = StageFloats::kUnitZero,
    .restore_and_jobs = false,
    .preset_before_capture = false,
};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// r3 = the scene object: the group's set-up.
PPC_FUNC_IMPL(__imp__sub_826019D0) { thunk_method(ctx, base, kPropSceneASetupEntry); }

// Set-up: r3 = the scene object (not read).
PPC_FUNC_IMPL(__imp__sub_82601E20) { location_setup(ctx, base, kPropSceneASetup); }

// The set-up through the class's second entry, with the same registers.
PPC_FUNC_IMPL(__imp__sub_82601F30) { thunk_method(ctx, base, kPropSceneASetupSecondEntry); }

// Initialise method: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_82601A28) { scene_steps(ctx, base, kPropSceneAInitialise); }

// Start method: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_82601B40) { scene_steps(ctx, base, kPropSceneAStart); }

// Update method: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_82601C40) { scene_steps(ctx, base, kPropSceneAUpdate); }

// Draw method: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_82601CA0) { call_list_method(ctx, base, kPropSceneADraw); }

// Render-queue callback: r4 = the scene object.
PPC_FUNC_IMPL(__imp__sub_82601F38) { screen_prop_callback(ctx, base, kPropSceneAScreenProp); }

// r3 = the scene object: the 800 x 464 capture texture in the slot arena.
PPC_FUNC_IMPL(__imp__sub_826020E8) { screen_texture(ctx, base, kPropSceneACapture); }

// r3 = the scene object: the frame textures of the screen animation.
PPC_FUNC_IMPL(__imp__sub_826021C8) { frame_textures(ctx, base, kPropSceneAFrames); }

// r3 = the scene object: queues the screen prop's pass.
PPC_FUNC_IMPL(__imp__sub_82602370) { queue_entry(ctx, base, kPropSceneAScreenCommand); }

// r3 = the scene object: the view of the characters captured.
PPC_FUNC_IMPL(__imp__sub_82602470) { three_stage_pass(ctx, base, kPropSceneACapturePass); }

// Flipbook step: r3 = the scene object; every period-th frame the next
// texture of the list goes into its material slot; nothing while paused.
PPC_FUNC_IMPL(__imp__sub_826026E0) { texture_frame_anim(ctx, base, kPropSceneAFlipbookRow); }

// An empty method of the class: returns at once.
PPC_FUNC_IMPL(__imp__sub_826027A8) { value_method(ctx, base, kPropSceneANothing); }

// r3 = the scene object: the scene pass into the class's own target.
PPC_FUNC_IMPL(__imp__sub_826027B0) { target_pass(ctx, base, kPropSceneAScenePass); }
