// The flipbook scene's prop draw and its render-queue callback: 38 props with
// two left out and one highlighted, the queue entry of the full-screen pass,
// the flipbook's prop drawn with a draw hook, and the callback that draws the
// full-screen pass with the current frame texture and the screen prop.
#include "scene/animation_evaluators/animation_managers.h"
#include "scene/animation_evaluators/draw_objects.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/prop_draw.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::location_scenes;
namespace engine = velra::game::engine;
namespace evaluators = velra::game::animation_evaluators;

constexpr uint32_t kHookedPropWord = 0x82B81488;  // +32 of the texture flipbook
constexpr uint32_t kHookedPropClass = 0x823C069C;
constexpr uint32_t kScreenQueueEntry = 0x825DC5F0;

constexpr uint32_t kScreenFrameWord = 0x83985184;
constexpr uint32_t kScreenFrames = 0x834BD8E8;
constexpr uint32_t kScreenTextureWord = 0x83985188;
constexpr uint32_t kScreenProp = 31;
constexpr uint32_t kScreenPropClass = 0x823C03A4;
constexpr uint32_t kShaderCacheWords[2] = {0x83DC67F4, 0x83DC67F8};

constexpr uint16_t kHookedVariant = 1;
constexpr uint16_t kScreenVariant = 2;
constexpr uint32_t kHookSize = 8;

// The prop's model draw with its own command and then a hook of the given
// class; a failed scratch allocation leaves the hook out.
void draw_with_hook(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t list,
                    uint32_t hook_class) {
  open_prop_command_list(ctx, base, prop, list);
  ctx.r3 = kHookSize;
  sub_8275A6E0(ctx, base);
  const uint32_t hook = guest::r32(ctx.r3);
  if (hook != 0) {
    guest::store_u32(base, hook, hook_class);
    guest::store_u32(base, hook + 4, 0);
    evaluators::append_command(base, list, hook);
  }
  queue_prop_model_draw(ctx, base, prop, list);
}

void set_shader_cache_words(uint8_t* base, uint32_t value) {
  for (uint32_t word : kShaderCacheWords) guest::store_u32(base, word, value);
}

// After the props: the full-screen pass's queue entry, then the flipbook's
// prop with its hook.
void flipbook_after_props(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r3 = object;
  guest::call_indirect(ctx, base, kScreenQueueEntry);
  const uint32_t prop = scene_prop(base, object, guest::load_u32(base, kHookedPropWord));
  auto& p = guest::at<ScenePropObject>(base, prop);
  p.draw_variant = kHookedVariant;
  p.draw_word = 0;
  guest::Frame frame(ctx, base, 0x70);
  draw_with_hook(ctx, base, prop, frame.local(0x50), kHookedPropClass);
}

constexpr PropDrawRow kFlipbookPropDraw{
    .prop_count = 38,
    .exclusions = 0x82B81300,
    .exclusion_count = 2,
    .highlight = Highlight::kIndexWord,
    .highlight_word = 0x83985180,
    .draw_clears_r5 = true,
    .after_props = flipbook_after_props,
};

}  // namespace

// Prop draw: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_825DBE58) { prop_draw(ctx, base, kFlipbookPropDraw); }

// Render-queue callback (r4 = the scene object): the full-screen pass with
// the current frame texture, then the screen prop at the identity with its
// hook, the shader cache's two words held at 0 meanwhile.
PPC_FUNC_IMPL(__imp__sub_825DC1C0) {
  const uint32_t object = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t frame_number = guest::load_u32(base, kScreenFrameWord);
  ctx.r3 = guest::load_u32(base, kScreenFrames + 4 * frame_number);
  ctx.r4 = guest::load_u32(base, kScreenTextureWord);
  ctx.f1 = guest::load_f32(base, 0x820BD90C);
  ctx.f2 = guest::load_f32(base, 0x821CD694);
  ctx.f3 = guest::load_f32(base, 0x821CD694);
  ctx.f4 = guest::load_f32(base, 0x823E9434);
  sub_825320C0(ctx, base);
  set_shader_cache_words(base, 0);

  const uint32_t prop = scene_prop(base, object, kScreenProp);
  engine::pass_matrix(ctx, base, evaluators::identity_matrix(), 1);
  guest::store_u32(base, frame.local(100), 0);
  guest::call_virtual(ctx, base, prop, kPropSetMatrix);
  auto& p = guest::at<ScenePropObject>(base, prop);
  p.draw_word = 0;
  p.draw_variant = kScreenVariant;
  draw_with_hook(ctx, base, prop, frame.local(0x70), kScreenPropClass);
  set_shader_cache_words(base, 1);
}
