// Shading state of a draw batch: its shading vectors, its shader pair with
// the two batch booleans, and its texture stages (texture, coordinate mode,
// time-driven scroll, mip-level limit and mip bias). Every setter below keeps
// its last value and touches the device only on a change, so consecutive
// batches with equal state cost comparisons only.
#include "core/engine/render_context.h"
#include "core/engine/shader_state.h"
#include "core/game_flow/game_flow.h"
#include "platform/d3d/d3d.h"
#include "render/packed_models/draw_batch.h"
#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

using namespace velra::game::packed_models;
namespace engine = velra::game::engine;
namespace d3d = velra::platform::d3d;
using guest::r32;

namespace {

constexpr uint32_t kScrollBoolean = 2848;  // ShaderStateCache word: vertex boolean 2
constexpr uint32_t kBiasScale = 0x823BD028;
constexpr uint32_t kMipLimitState = 9;
constexpr uint32_t kMipBiasState = 8;
constexpr uint32_t kBiasBits = 0x003FF000;  // fetch word 4: the sampler's mip bias
constexpr uint32_t kCoordinateStages = 4;   // stages with a coordinate mode and a scroll

// The pausable frame clock: presented frames since the start while it runs,
// the value it was stopped at while it does not.
uint32_t clock_value(uint8_t* base) {
  const auto& clock = velra::game::flow::kStopwatch(base);
  if (clock.running == 0) return clock.elapsed;
  return velra::game::flow::kPresentedFrames(base) - clock.start.get();
}

// Address of TextureStage i, or 0 past the stage count or without stages.
uint32_t stage_record(const uint8_t* base, uint32_t batch, uint32_t i) {
  const uint32_t offset = guest::load_u32(base, batch + kBatchStages);
  if (offset == 0 || i >= guest::load_u32(base, batch + kBatchStageCount)) return 0;
  return batch + offset + kStageBytes * i;
}

// Whether stage T scrolls its texture coordinates (no stage: no scroll).
bool scrolls(const uint8_t* base, uint32_t stage) {
  return stage != 0 && guest::load_u32(base, stage + kStageScrollMask) != 0;
}

// Vertex boolean 2 (scrolling coordinates) through its cached setter.
void set_scroll_boolean(PPCContext& ctx, uint8_t* base, bool on) {
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = on ? 1 : 0;
  sub_8274C398(ctx, base);
}

void bind_stage(PPCContext& ctx, uint8_t* base, uint32_t batch, uint32_t i) {
  ctx.r3 = batch;
  ctx.r4 = i;
  sub_8275C0D0(ctx, base);
}

}  // namespace

// Loads the batch's ShadingBlock into the shading inputs: r3 = DrawBatch, f1
// = opacity 0.0 to 1.0, which replaces the fourth float of vector 0. Each
// set-up compares with the copy it keeps and uploads only on a change. A batch
// without a ShadingBlock loads nothing.
PPC_FUNC_IMPL(__imp__sub_8275BEC8) {
  const uint32_t batch = r32(ctx.r3);
  const double opacity = ctx.f1;
  const uint32_t offset = guest::load_u32(base, batch + kBatchShading);
  if (offset == 0) return;
  const uint32_t block = batch + offset;

  guest::v128 v = guest::load_v128(base, block + kShadingVector0);
  guest::v128_set_element(v, 3, static_cast<float>(opacity));
  ctx.v[1] = v;
  ctx.r3 = engine::kLightSet;
  ctx.f1 = opacity;
  sub_827457E0(ctx, base);

  ctx.v[1] = guest::load_v128(base, block + kShadingVector1);
  ctx.r3 = engine::kLightSet;
  sub_827458E0(ctx, base);

  ctx.v[1] = guest::load_v128(base, block + kShadingVector2);
  ctx.r3 = engine::kLightSet;
  ctx.f1 = guest::load_f32(base, block + kShadingScalar);
  sub_82745A38(ctx, base);
}

// Binds the batch's shader pair and its two booleans: r3 = DrawBatch. When
// the pair call bound a variant vertex shader (it answers 0), the mesh's
// fetch-pending flag tells the geometry submission to program the vertex
// fetch itself. An unbound batch (no mesh) leaves the flag alone.
PPC_FUNC_IMPL(__imp__sub_8275BF40) {
  const uint32_t batch = r32(ctx.r3);
  const uint32_t mesh = batch_mesh(base, batch);
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = guest::load_u32(base, batch + kBatchShaderPair);
  ctx.r5 = 1;
  ctx.r6 = mesh == 0 ? 0 : guest::load_u32(base, mesh + kMeshPacked);
  sub_8273DD58(ctx, base);
  if (mesh != 0) guest::store_u32(base, mesh + kMeshFetchPending, r32(ctx.r3) == 0 ? 1 : 0);

  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = guest::load_u32(base, batch + kBatchVertexBool1);
  sub_8273E0E0(ctx, base);
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = guest::load_u32(base, batch + kBatchBool0);
  sub_8273F140(ctx, base);
}

// Binds every texture stage of the batch: r3 = DrawBatch. Vertex boolean 2
// says whether any stage scrolls; with two or more stages vertex boolean 3
// says whether the mesh's stream mode is 2 or above.
PPC_FUNC_IMPL(__imp__sub_8275BFA0) {
  const uint32_t batch = r32(ctx.r3);
  const uint32_t count = guest::load_u32(base, batch + kBatchStageCount);
  if (count == 0) return;
  if (count == 1) {
    bind_stage(ctx, base, batch, 0);
    set_scroll_boolean(ctx, base, scrolls(base, r32(ctx.r3)));
    return;
  }
  const uint32_t mesh = batch_mesh(base, batch);
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = guest::load_u32(base, mesh + kMeshStreamMode) >= 2 ? 1 : 0;
  sub_8273EF48(ctx, base);
  bool any = false;
  for (uint32_t i = 0; i < count; ++i) {
    bind_stage(ctx, base, batch, i);
    any = scrolls(base, r32(ctx.r3)) || any;
  }
  // The same cached write of vertex boolean 2 as the one-stage case.
  set_scroll_boolean(ctx, base, any);
}

// Binds texture stage r4 of the DrawBatch r3 and returns its TextureStage in
// r3. Stages 0..3 also get their texture-coordinate mode and, when their
// scroll mask is set, a coordinate offset of (clock AND mask) x the scroll
// speeds. The mip-level limit and the mip bias are sampler changes under the
// render context's change rule: while tracking with a full list (84) neither
// is recorded nor applied. A stage past the stage count (r3 = 0) binds
// nothing.
PPC_FUNC_IMPL(__imp__sub_8275C0D0) {
  const uint32_t batch = r32(ctx.r3), i = r32(ctx.r4);
  const uint32_t stage = stage_record(base, batch, i);
  if (stage == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t device = engine::gpu_device(base);
  velra::game::render_helpers::set_sampler_texture(ctx, base, device, i,
                                                   guest::load_u32(base, stage + kStageTexture));
  if (i < kCoordinateStages) {
    ctx.r3 = engine::kShaderStateCache;
    ctx.r4 = guest::load_u32(base, stage + kStageCoordMode);
    ctx.r5 = guest::load_u32(base, stage + kStageCoordParam);
    ctx.r6 = i;
    sub_8273E988(ctx, base);
    const uint32_t mask = guest::load_u32(base, stage + kStageScrollMask);
    if (mask != 0) {
      const float steps = static_cast<float>(clock_value(base) & mask);
      ctx.r3 = kTextureOffsets;
      ctx.f1 = steps * guest::load_f32(base, stage + kStageScrollU);
      ctx.f2 = steps * guest::load_f32(base, stage + kStageScrollV);
      ctx.r6 = i;
      sub_8274C1D8(ctx, base);
    }
  }

  auto& context = engine::render_context(base, engine::kRenderContext);
  if (engine::record_sampler_change(context, i, kMipLimitState)) {
    ctx.r3 = device;
    ctx.r4 = i;
    ctx.r5 = guest::load_u32(base, stage + kStageMipLimit);
    sub_82702B78(ctx, base);
  }
  if (engine::record_sampler_change(context, i, kMipBiasState)) {
    const float scaled =
        guest::load_f32(base, stage + kStageMipBias) * guest::load_f32(base, kBiasScale);
    const uint32_t bias = static_cast<uint32_t>(guest::to_s32(scaled));
    const uint32_t word = d3d::fetch_constant_word0(device, i) + 16;
    guest::store_u32(base, word,
                     (guest::load_u32(base, word) & ~kBiasBits) | ((bias << 12) & kBiasBits));
    // The guest's 64-bit shift: an amount of 64 or more gives no bit.
    const uint32_t shift = (43 - i) & 127;
    auto& record = d3d::device_record(base, device);
    if (shift < 64) record.dirty_mask |= uint64_t{1} << shift;
  }
  ctx.r3 = stage;
}
