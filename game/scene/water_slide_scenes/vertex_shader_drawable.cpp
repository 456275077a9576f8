// ShaderBindDrawable: a render hook that makes the shared vertex shader
// current on the device (only when the device does not have it already),
// then lets the wrapped drawable draw.
#include "scene/location_scenes/render_hooks.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

constexpr uint32_t kSharedVertexShader = 0x83986354;
constexpr uint32_t kGpuDeviceWord = 0x83DC4F30;        // RenderContext +72
constexpr uint32_t kCurrentVertexShader = 0x83DC672C;  // the shader state cache's +2540
constexpr uint32_t kSetVertexShader = 0x826FB018;

void bind_shared_vertex_shader(PPCContext& ctx, uint8_t* base) {
  const uint32_t shader = guest::load_u32(base, kSharedVertexShader);
  if (shader == guest::load_u32(base, kCurrentVertexShader)) return;
  const uint64_t hook = ctx.r3, argument = ctx.r4;
  ctx.r3 = guest::load_u32(base, kGpuDeviceWord);
  ctx.r4 = shader;
  guest::call_indirect(ctx, base, kSetVertexShader);
  guest::store_u32(base, kCurrentVertexShader, shader);
  ctx.r3 = hook;
  ctx.r4 = argument;
}

constexpr RenderHookRow kShaderBindHook{bind_shared_vertex_shader, kHookRender};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Render method (slot 4): r3 = the drawable, r4 = the render argument; the
// wrapped drawable's result, or 1 without one.
PPC_FUNC_IMPL(__imp__sub_826028B0) { render_hook(ctx, base, kShaderBindHook); }
