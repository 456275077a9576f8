// Begin of the scene-camera pass: a few location scenes draw part of their
// scene from a chosen camera track slot into an 800 x 464 target of their
// own before the main view; its end stage resolves the target and restores
// the viewport kept here.
#include "core/engine/shader_state.h"
#include "render/effect_passes/effect_passes.h"
#include "render/filter_passes/filter_passes.h"
#include "render/render_helpers/render_helpers.h"
#include "render/render_passes/offscreen_targets.h"

namespace {

namespace rp = velra::game::render_passes;
namespace ep = velra::game::effect_passes;
namespace fp = velra::game::filter_passes;
namespace engine = velra::game::engine;
namespace d3d = velra::platform::d3d;
using guest::r32;

constexpr uint32_t kColourSurface = 0x83984EC4;  // 0 until the first begin
constexpr uint32_t kDepthSurface = 0x83984EC8;
constexpr uint32_t kSavedViewport = 0x83459AC8;
constexpr uint32_t kPassVector = 0x82B8CDB0;  // vertex constant c108
constexpr uint32_t kPassVectorRegister = 108;
constexpr uint32_t kMinusOne = 0x8228B9B0;
constexpr uint32_t kWidth = 800, kHeight = 464;
constexpr uint32_t kColourFormat = 0x18280186;
constexpr uint32_t kDepthFormat = 0x2D200196;
// The colour surface's EDRAM tiles: the depth surface starts behind them.
constexpr uint32_t kColourTiles = 290;

}  // namespace

// Begin: r3 = track slot (8 or more: the current one), v1 = the pass
// vector. Publishes the slot's camera, uploads the pass vector (its y
// negated) as c108 with vertex boolean 65 on, makes the surfaces on first
// use, redirects drawing into them and clears them to colour 0 with the
// context's depth and stencil. The clear record comes back unchanged.
// r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8254CF80) {
  const uint32_t slot = rp::chosen_slot(base, r32(ctx.r3));
  const guest::v128 vector = ctx.v[1];
  rp::evaluate_camera_slot(ctx, base, slot);
  rp::publish_transform(ctx, base, 0, rp::kScenePlayer + 224);
  rp::publish_transform(ctx, base, 1, rp::kScenePlayer + 288);

  for (int i = 0; i < 4; ++i)
    guest::store_f32(base, kPassVector + 4 * i, guest::v128_element(vector, i));
  guest::store_f32(base, kPassVector + 4,
                   guest::load_f32(base, kPassVector + 4) * guest::load_f32(base, kMinusOne));
  rp::set_offscreen_boolean(ctx, base, 1);
  const uint32_t device = velra::game::render_helpers::gpu_device(base);
  guest::copy_guest(base,
                    device + offsetof(d3d::GpuDevice, vertex_constants) + 16 * kPassVectorRegister,
                    kPassVector, 16);
  d3d::device_record(base, device).dirty_a |= d3d::constant_group_dirty_bit(kPassVectorRegister);

  guest::Frame frame(ctx, base, 0xA0);
  if (guest::load_u32(base, kColourSurface) == 0) {
    fp::create_surface(ctx, base, frame, kWidth, kHeight, kColourFormat, kColourSurface, 0);
    fp::create_surface(ctx, base, frame, kWidth, kHeight, kDepthFormat, kDepthSurface, kColourTiles,
                       kColourTiles);
  }
  rp::begin_target(ctx, base,
                   {kSavedViewport, guest::load_u32(base, kColourSurface),
                    guest::load_u32(base, kDepthSurface), kWidth, kHeight});
  {
    ep::SavedClearRecord saved(base);
    engine::render_context(base, engine::kRenderContext).clear_colour = 0;
    const uint32_t rectangle = frame.local(0x80), colour = frame.local(0x90);
    engine::packed_colour_to_floats(base, 0, colour, engine::UnpackVectors::kFlushed);
    ep::clear_own_rectangle(ctx, base, device, rectangle, kWidth, kHeight, 31, colour);
  }
  ctx.r3 = 1;
}
