// Scene class D's render hooks: one binds the class's own vertex and pixel
// shader (made on first use and kept for the rest of the run), one sets two
// render states, and the restore hook puts the render states and shader
// constants 80 to 83 back.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/render_hooks.h"
#include "velra_pch.h"

namespace ls = velra::game::location_scenes;
namespace engine = velra::game::engine;

namespace {

constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kVertexShader = 0x839850BC;  // 0 = not made yet
constexpr uint32_t kPixelShader = 0x839850C0;
constexpr uint32_t kVertexMicrocode = 0x821E10E8;
constexpr uint32_t kPixelMicrocode = 0x821E1350;

constexpr uint32_t kStateA = 204;
constexpr uint32_t kStateAValue = 0x83DC8B90;
constexpr uint32_t kStateB = 208;
constexpr uint32_t kStateBValue = 0x82E71D40;

constexpr uint32_t kConstantRestoreFlags = 0x83DC8618;

// Makes a shader object from microcode into `word` unless it holds one. A
// failed make leaves the word 0 and is tried again on the next call.
void make_shader(PPCContext& ctx, uint8_t* base, void (*make)(PPCContext&, uint8_t*),
                 uint32_t microcode, uint32_t word) {
  if (guest::load_u32(base, word) != 0) return;
  ctx.r3 = kRenderContext;
  ctx.r4 = microcode;
  ctx.r5 = word;
  make(ctx, base);
}

void bind_class_shaders(PPCContext& ctx, uint8_t* base) {
  make_shader(ctx, base, sub_824B5B00, kVertexMicrocode, kVertexShader);
  make_shader(ctx, base, sub_824B5B60, kPixelMicrocode, kPixelShader);
  engine::bind_vertex_shader(ctx, base, engine::kShaderStateCache,
                             guest::load_u32(base, kVertexShader));
  engine::bind_pixel_shader(ctx, base, engine::kShaderStateCache,
                            guest::load_u32(base, kPixelShader));
}

void set_class_states(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kRenderContext;
  ctx.r4 = kStateA;
  ctx.r5 = guest::load_u32(base, kStateAValue);
  sub_8273C920(ctx, base);
  ctx.r3 = kRenderContext;
  ctx.r4 = kStateB;
  ctx.r5 = guest::load_u32(base, kStateBValue);
  sub_8273C920(ctx, base);
}

void restore_states(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kRenderContext;
  sub_8273CA00(ctx, base);
  ctx.r3 = kConstantRestoreFlags;
  sub_8274C2A0(ctx, base);
}

constexpr ls::RenderHookRow kShaderHookRow{bind_class_shaders, ls::kHookRender};
constexpr ls::RenderHookRow kStateHookRow{set_class_states, ls::kHookRender};
constexpr ls::RenderHookRow kRestoreHookRow{restore_states, ls::kHookRenderStates};

}  // namespace

// Shader hook (slot 4): r3 = the hook, r4 = the render argument. Makes the
// class's shaders on first use and binds those the device does not hold;
// returns the next hook's result, 1 at the end of the chain.
PPC_FUNC_IMPL(__imp__sub_825D6818) { ls::render_hook(ctx, base, kShaderHookRow); }

// Render-state hook (slot 4): states 204 and 208 from their words.
PPC_FUNC_IMPL(__imp__sub_825D88C0) { ls::render_hook(ctx, base, kStateHookRow); }

// Restore hook (slot 5): all render states back to their defaults and the
// flagged shader constants 80 to 83 restored; returns the next hook's
// result, 0 at the end of the chain.
PPC_FUNC_IMPL(__imp__sub_825D8138) { ls::render_hook(ctx, base, kRestoreHookRow); }
