// The trail's blur pass: into the 320 x 180 colour target it draws a reduced
// copy of the frame (trail texture A) and the trail object's mesh alone,
// filtered by a full-target shader quad (trail texture B), and smears both
// along the screen direction of the newest trail segment.
#include "render/effect_passes/trail.h"

using namespace velra::game::effect_passes;
using namespace velra::game::effect_passes::trail;

namespace {

constexpr uint32_t kScreenQuadState = 0x83DC7748;
constexpr uint32_t kClearAll = 15;
constexpr uint32_t kOpaqueBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// The trail object's mesh draw command: class word, matrix source.
constexpr uint32_t kMeshDrawClass = 0x822A7930;
constexpr uint32_t kMeshDrawCommandSize = 96;
constexpr uint32_t kTrailMatrix = 0x83C148A0;

// Smear lengths and weight of the two images (image constants).
constexpr uint32_t kFrameSmear = 0x8228BBA8;
constexpr uint32_t kMeshSmear = 0x821CB16C;
constexpr uint32_t kMeshWeight = 0x821CE85C;

// Routines of other passes called through the function table.
constexpr uint32_t kClearPacked = 0x826F8610;
constexpr uint32_t kRunChain = 0x8248EB08;
constexpr uint32_t kDirectionalSmear = 0x82542648;

void set_targets(PPCContext& ctx, uint8_t* base, uint32_t device) {
  ctx.r3 = device;
  ctx.r4 = 0;
  ctx.r5 = guest::load_u32(base, kColourSurface);
  sub_82703438(ctx, base);
  ctx.r3 = device;
  ctx.r4 = 0;
  sub_82703768(ctx, base);
}

// The frame texture drawn over the whole target through the screen-quad
// helpers (blend preset 1).
void draw_frame_copy(PPCContext& ctx, uint8_t* base, uint32_t quad) {
  const float z = guest::load_f32(base, kK0), one = guest::load_f32(base, kK1);
  const float corners[8] = {z,
                            z,
                            static_cast<float>(guest::load_u32(base, kDisplayWidth)),
                            static_cast<float>(guest::load_u32(base, kDisplayHeight)),
                            z,
                            z,
                            one,
                            one};
  for (uint32_t i = 0; i < 8; ++i) guest::store_f32(base, quad + 4 * i, corners[i]);
  guest::store_u32(base, quad + 32, kWhite);
  ctx.r3 = kScreenQuadState;
  sub_82746928(ctx, base);
  ctx.r3 = kScreenQuadState;
  ctx.r4 = 1;
  ctx.r5 = guest::sign_extend(-1);
  sub_82746B28(ctx, base);
  ctx.r3 = kScreenQuadState;
  ctx.r4 = quad;
  sub_82746CC0(ctx, base);
  ctx.r3 = kScreenQuadState;
  sub_82746AA8(ctx, base);
}

// The trail object's mesh alone: one mesh draw command from the scratch
// memory, run as a chain of its own.
void draw_trail_mesh(PPCContext& ctx, uint8_t* base, uint32_t chain) {
  ctx.r3 = kMeshDrawCommandSize;
  sub_8275A6E0(ctx, base);
  const uint32_t command = guest::r32(ctx.r3);
  guest::store_u32(base, chain, command);
  if (command == 0) return;  // no command, nothing to draw
  guest::store_u32(base, command, kMeshDrawClass);
  guest::store_u32(base, command + 4, 0);
  guest::store_u32(base, command + 8, guest::load_u32(base, kCommandWordA));
  guest::store_u32(base, command + 12, 0);
  guest::store_u32(base, command + 16, guest::load_u32(base, kCommandWordB));
  guest::copy_guest(base, command + 32, kTrailMatrix, 64);
  ctx.r3 = chain;
  guest::call_indirect(ctx, base, kRunChain);
}

void smear(PPCContext& ctx, uint8_t* base, uint32_t texture, float length, float weight,
           uint32_t powered) {
  ctx.r3 = texture;
  ctx.f1 = guest::load_f32(base, kSegmentAngle);
  ctx.f2 = length;
  ctx.f3 = weight;
  ctx.r7 = powered;
  guest::call_indirect(ctx, base, kDirectionalSmear);
}

}  // namespace

// Blur pass of the trail (after the depth mask). The clear record, pointed at
// the 320 x 180 rectangle meanwhile, is put back on every path and the render
// context's targets are bound again at the end; without space for the filter
// quad the filter and both smears are left out.
PPC_FUNC_IMPL(__imp__sub_82531078) {
  guest::Frame frame(ctx, base, 0xD0);
  const uint32_t device = gpu_device(base);
  const uint32_t rect = frame.local(0x70), colour = frame.local(0x80);
  const uint32_t quad = frame.local(0x90), chain = frame.local(0xC0);
  set_targets(ctx, base, device);
  {
    SavedClearRecord saved(base);
    auto& rc = engine::render_context(base, engine::kRenderContext);
    rc.clear_colour = kOpaqueBlack;
    engine::packed_colour_to_floats(base, kOpaqueBlack, colour);
    clear_own_rectangle(ctx, base, device, rect, kSmallWidth, kSmallHeight, kClearAll, colour);

    set_render_state(ctx, base, 40, 0);
    set_render_state(ctx, base, 48, 0);
    bind_filtered(ctx, base, device, 0, frame_texture(base), 1, 1);
    draw_frame_copy(ctx, base, quad);
    clear_colour_floats(ctx, base, colour);
    resolve_with_record(ctx, base, frame.sp(), device, 0, guest::load_u32(base, kTextureA), colour);

    ctx.r3 = device;
    ctx.r4 = 1;
    ctx.r5 = rc.clear_params[1].get();
    ctx.r6 = rc.clear_params[2].get();
    ctx.r7 = rc.clear_colour.get();
    ctx.f1 = rc.clear_depth.get();
    ctx.r9 = rc.clear_stencil.get();
    guest::call_indirect(ctx, base, kClearPacked);
    draw_trail_mesh(ctx, base, chain);
    clear_colour_floats(ctx, base, colour);
    resolve_with_record(ctx, base, frame.sp(), device, 0, guest::load_u32(base, kTextureB), colour);

    bind_shader_pair(ctx, base, guest::load_u32(base, kBlurVertexShader),
                     guest::load_u32(base, kBlurPixelShader));
    set_render_states(
        ctx, base,
        {{96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 1}, {76, 0}, {56, 0}});
    bind_filtered(ctx, base, device, 0, guest::load_u32(base, kTextureB), 1, 1);
    d3d::write_vertex_declaration(base, device, 0);
    if (draw_target_quad(ctx, base, device)) {
      clear_colour_floats(ctx, base, colour);
      resolve_with_record(ctx, base, frame.sp(), device, 0, guest::load_u32(base, kTextureB),
                          colour);
      const float length = guest::load_f32(base, kSegmentLength);
      smear(ctx, base, guest::load_u32(base, kTextureA),
            length * guest::load_f32(base, kFrameSmear), guest::load_f32(base, kK1), 0);
      smear(ctx, base, guest::load_u32(base, kTextureB), length * guest::load_f32(base, kMeshSmear),
            guest::load_f32(base, kMeshWeight), 1);
    }
  }
  ctx.r3 = engine::kRenderContext;
  sub_8273C720(ctx, base);
}
