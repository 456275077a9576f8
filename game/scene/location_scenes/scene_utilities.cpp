// Small routines the second group's scene classes share: two draw hooks, the
// render-queue entries of two classes, the scene model instance, the
// resource variants' timed step and an empty method.
#include "scene/location_scenes/scene_utilities.h"

#include "core/engine/shader_state.h"
#include "scene/location_scenes/queue_commands.h"
#include "scene/location_scenes/render_hooks.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/scene_steps.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

namespace {
constexpr uint32_t kInstanceRecords = 0x83C0B740;  // 128 bytes per handle
constexpr uint32_t kInstanceHolder = 80;
constexpr uint32_t kInstanceFlags = 84;
constexpr uint32_t kInstanceMatrices = 76;
constexpr uint32_t kWorkArea = 16;
constexpr uint32_t kModelHolder = 40;
constexpr uint32_t kCommitSlot = 1;
// Services reached through the function table.
constexpr uint32_t kCreateInstance = 0x824AECD8;
constexpr uint32_t kBlockSize = 0x82491C68;
constexpr uint32_t kAssetSlot = 0x8266F6A8;
constexpr uint32_t kInstancePlace = 0x824AEF10;
constexpr uint32_t kModelData = 1;
constexpr uint32_t kMatrixBlock = 0x833B5310;
}  // namespace

void create_scene_model_instance(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t block,
                                 const SceneModelInstanceFields& fields) {
  ctx.r3 = block;
  ctx.r4 = (guest::load_u32(base, object + kWorkArea) + 15) & ~15u;
  ctx.r5 = 0;
  ctx.r6 = guest::sign_extend(-1);
  guest::call_indirect(ctx, base, kCreateInstance);
  const int32_t handle = static_cast<int32_t>(guest::r32(ctx.r3));
  guest::store_u32(base, object + fields.handle, static_cast<uint32_t>(handle));
  uint32_t size = 0;
  if (block != 0) {
    ctx.r3 = block;
    guest::call_indirect(ctx, base, kBlockSize);
    size = guest::r32(ctx.r3);
  }
  ctx.r4 = size;
  guest::call_virtual(ctx, base, object, kCommitSlot);
  if (handle < 0) return;
  const uint32_t record = kInstanceRecords + 128 * static_cast<uint32_t>(handle);
  guest::store_u32(base, record + kInstanceHolder, guest::load_u32(base, object + kModelHolder));
  guest::store_u32(base, record + kInstanceFlags, object + fields.flag_word);
  if (fields.matrix_block != 0)
    guest::store_u32(base, record + kInstanceMatrices, fields.matrix_block);
}

bool bind_scene_model_instance(PPCContext& ctx, uint8_t* base, const SceneModelBinding& binding,
                               int32_t& handle) {
  guest::call_virtual(ctx, base, binding.model, kModelData);
  if (guest::r32(ctx.r3) == 0) return false;
  ctx.r3 = binding.asset;
  ctx.r4 = 255;
  guest::call_indirect(ctx, base, kAssetSlot);
  handle = static_cast<int32_t>(guest::r32(ctx.r3)) + 12;
  const uint32_t record = kInstanceRecords + 128 * static_cast<uint32_t>(handle);
  if (handle >= 0) {
    guest::store_u32(base, record + 72, 0);
    guest::store_u32(base, record + kInstanceFlags, binding.companion);
  }
  guest::call_virtual(ctx, base, binding.model, kModelData);
  if (handle >= 0) {
    guest::store_u32(base, record + kInstanceHolder, guest::r32(ctx.r3));
    guest::store_u32(base, record + kInstanceMatrices, kMatrixBlock);
  }
  guest::Frame frame(ctx, base, 0x70);
  engine::pass_matrix(ctx, base, engine::load_mat4(base, binding.placement), 1);
  ctx.r3 = static_cast<uint32_t>(handle);
  guest::call_indirect(ctx, base, kInstancePlace);
  return true;
}

}  // namespace velra::game::location_scenes

namespace ls = velra::game::location_scenes;
namespace engine = velra::game::engine;

namespace {

constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kHookStateA = 204;
constexpr uint32_t kHookStateAValue = 0x83DC8B94;
constexpr uint32_t kHookStateB = 208;
constexpr uint32_t kHookStateBValue = 0x82E71D44;

constexpr uint32_t kHookShader = 0x8398519C;  // 0 = not made yet
constexpr uint32_t kHookMicrocode = 0x821E0878;

constexpr uint32_t kKindBlocks = 0x833B88B8;  // 12 bytes per scene kind
constexpr uint32_t kSceneKind = 36;

constexpr uint32_t kCameraVector = 0x839BC3F0;

constexpr uint32_t kSetRenderState = 0x8273C920;
constexpr uint32_t kMakeVertexShader = 0x824B5B00;

void set_hook_states(PPCContext& ctx, uint8_t* base) {
  for (const auto& [state, value] :
       {std::pair{kHookStateA, kHookStateAValue}, std::pair{kHookStateB, kHookStateBValue}}) {
    ctx.r3 = kRenderContext;
    ctx.r4 = state;
    ctx.r5 = guest::load_u32(base, value);
    guest::call_indirect(ctx, base, kSetRenderState);
  }
}

// Makes the hook's vertex shader on first use (a failed make is tried again
// next time) and binds it unless it is bound already.
void bind_hook_shader(PPCContext& ctx, uint8_t* base) {
  if (guest::load_u32(base, kHookShader) == 0) {
    ctx.r3 = kRenderContext;
    ctx.r4 = kHookMicrocode;
    ctx.r5 = kHookShader;
    guest::call_indirect(ctx, base, kMakeVertexShader);
  }
  engine::bind_vertex_shader(ctx, base, engine::kShaderStateCache,
                             guest::load_u32(base, kHookShader));
}

constexpr ls::RenderHookRow kStateHook{set_hook_states, ls::kHookRender};
constexpr ls::RenderHookRow kShaderHook{bind_hook_shader, ls::kHookRender};

constexpr ls::QueueEntryRow kFlipbookEntry{6, 0, 0x825DC1C0, 0, kCameraVector};
constexpr ls::QueueEntryRow kCameraTargetEntry{3, 0, 0x825DDD08, 0};

constexpr ls::VariantStep kVariantRates{0x823E9434, 0x823E9434, 0x825AD290, 48, 0x823EBF8C};
constexpr ls::ValueRow kNothing{ls::ValueKind::kNothing};

}  // namespace

// Draw hook (slot 4; r3 = the hook, r4 = the draw argument): render states
// 204 and 208 from their words, then the next hook's result, 1 at the end of
// the chain.
PPC_FUNC_IMPL(__imp__sub_825DBB60) { ls::render_hook(ctx, base, kStateHook); }

// Draw hook (slot 4): the hook's vertex shader made once and bound when it is
// not the bound one, then the next hook's result, 1 at the end of the chain.
PPC_FUNC_IMPL(__imp__sub_825DDC60) { ls::render_hook(ctx, base, kShaderHook); }

// Queues the FlipbookScene in r3 for its screen draw: a 32-byte entry with the
// camera block's vector.
PPC_FUNC_IMPL(__imp__sub_825DC5F0) { ls::queue_entry(ctx, base, kFlipbookEntry); }

// Queues the CameraTargetScene in r3 for its screen draw: a 16-byte entry.
PPC_FUNC_IMPL(__imp__sub_825DE140) { ls::queue_entry(ctx, base, kCameraTargetEntry); }

// Creates the model instance of the scene class object in r3 from its kind's
// deformation data block (found through a self-relative offset).
PPC_FUNC_IMPL(__imp__sub_825DF198) {
  const uint32_t object = guest::r32(ctx.r3);
  const uint32_t kind = guest::load_u32(base, object + kSceneKind);
  const uint32_t entry = guest::load_u32(base, kKindBlocks + 12 * kind);
  const uint32_t block = entry + guest::load_u32(base, entry);
  ls::create_scene_model_instance(ctx, base, object, block);
}

// Steps the resource variants (+48) of the scene class object in r3 at the
// view mode's rate; view mode 2 has a rate of its own.
PPC_FUNC_IMPL(__imp__sub_825DC040) { ls::variant_step(ctx, base, kVariantRates); }

// Does nothing.
PPC_FUNC_IMPL(__imp__sub_825DCA38) { ls::value_method(ctx, base, kNothing); }
