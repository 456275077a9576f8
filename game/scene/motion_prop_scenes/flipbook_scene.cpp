// The flipbook scene: its set-up, start, reset and frame update over the
// scene step engines, the screen texture and the 40 frame textures of its
// full-screen pass, the texture flipbook on its model, and its two off-screen
// character passes.
#include "guest.h"
#include "scene/location_scenes/location_setup.h"
#include "scene/location_scenes/offscreen_passes.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using namespace steps;

constexpr uint32_t kFlipbookProps = 0x82E34C78;
constexpr uint32_t kFlipbookPropCount = 38;
// The texture flipbook: a frame animation record (its +32 names the prop
// drawn with a hook).
constexpr uint32_t kFlipbook = 0x82B81468;
// The full-screen pass: its current frame (0 to 39), its frame textures and
// the screen texture's header word.
constexpr uint32_t kScreenFrameWord = 0x83985184;
constexpr uint32_t kScreenFrames = 0x834BD8E8;
constexpr uint32_t kScreenFrameEntries = 0x82B81308;
constexpr uint32_t kScreenFrameCount = 40;
constexpr uint32_t kScreenTextureHeader = 0x834BD8B4;
constexpr uint32_t kScreenTextureWord = 0x83985188;

constexpr LocationSetupRow kFlipbookSetup{
    {kGroundService,
     0,
     4,
     2,
     0x823E9434,
     {0x82D79E2C, 0x821CD504, 0x823EBDAC, 0x821CE7D4, 0x821CE4A4},
     12,
     13},
    92};

constexpr ThunkRow kFlipbookSetupEntry{0x825DC0A8};

// Two arena reserves, the last one's size kept at +24.
constexpr SceneStep kFlipbookStart[] = {
    reserve(0x01EAA810), reserve(0x00000C20), load_props(kFlipbookProps, kFlipbookPropCount),
    call(0x825DC368),  // screen texture
};

constexpr SceneStep kFlipbookReset[] = {
    identity_props(kFlipbookPropCount), draw_state(), random_frame(kFlipbook),
    call(0x825DC448),  // frame textures
};

constexpr SceneStep kFlipbookFrame[] = {
    draw_state(),
    call(0x825DC970),  // texture flipbook
    cycle_counter(kScreenFrameWord, kScreenFrameCount),
};

constexpr ScreenTextureRow kFlipbookScreenTexture{0, kScreenTextureHeader, kScreenTextureWord};
constexpr FrameTexturesRow kFlipbookFrameTextures{kScreenFrameWord, kScreenFrames,
                                                  kScreenFrameEntries, kScreenFrameCount, nullptr};
constexpr TextureFrameAnimRow kFlipbookAnim{kFlipbook, 1};

constexpr CallListRow kFlipbookPasses{{0x825DCA40, 0x825DC6F0}};

constexpr TargetPassRow kFlipbookTargetPass{
    .pass = kTargetPassRecord,
    .view = 0x82E35270,
    .fill_view = fill_default_view,
    .extra_draw = nullptr,
};

constexpr ThreeStagePassRow kFlipbookThreeStagePass{
    .effect = kThreeStageEffect,
    .block_float = 0x821CB124,
    .prop_indices = 0x82B813BC,
    .prop_count = 11,
    .prop_matrix = true,
    .after_props = nullptr,
    .texture_word = kScreenTextureWord,
    .preset_first = true,
};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Set-up: the location's ground and its 92 conditions.
PPC_FUNC_IMPL(__imp__sub_825DC0A8) { location_setup(ctx, base, kFlipbookSetup); }

// Set-up entry in slot 19 of the class table: continues in the set-up.
PPC_FUNC_IMPL(__imp__sub_825DC1B8) { thunk_method(ctx, base, kFlipbookSetupEntry); }

// Start: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_825DBBE0) { scene_steps(ctx, base, kFlipbookStart); }

// Reset: the props at the identity, the draw state, a random flipbook frame
// and the frame textures.
PPC_FUNC_IMPL(__imp__sub_825DBC98) { scene_steps(ctx, base, kFlipbookReset); }

// Frame update: the draw state, the flipbook, and unpaused the next frame of
// the full-screen pass.
PPC_FUNC_IMPL(__imp__sub_825DBD98) { scene_steps(ctx, base, kFlipbookFrame); }

// Screen texture: 800 x 464 in the arena of the slot's scene object.
PPC_FUNC_IMPL(__imp__sub_825DC368) { screen_texture(ctx, base, kFlipbookScreenTexture); }

// Frame textures of the full-screen pass (frame 0 again).
PPC_FUNC_IMPL(__imp__sub_825DC448) { frame_textures(ctx, base, kFlipbookFrameTextures); }

// Texture flipbook: r3 = the scene object; nothing while paused.
PPC_FUNC_IMPL(__imp__sub_825DC970) { texture_frame_anim(ctx, base, kFlipbookAnim); }

// Off-screen character passes: the target pattern, then the three-stage one.
PPC_FUNC_IMPL(__imp__sub_825DBE20) { call_list_method(ctx, base, kFlipbookPasses); }

// Target-pattern pass: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_825DCA40) { target_pass(ctx, base, kFlipbookTargetPass); }

// Three-stage pass: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_825DC6F0) { three_stage_pass(ctx, base, kFlipbookThreeStagePass); }
