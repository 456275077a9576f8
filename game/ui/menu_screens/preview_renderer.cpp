// The 3D preview renderer of the four-column menu screens: every ready
// preview slot's item model, turned by the shared angle counter and seen by
// the panel's own fixed camera, is rendered into the slot's 256 x 256
// texture through its off-screen target, with the render queue's lists put
// in draw order. Afterwards the game camera's matrices are published again.
#include "core/engine/shader_state.h"
#include "render/render_helpers/render_queue.h"
#include "ui/menu_screens/menu_preview.h"
#include "velra_pch.h"

namespace velra::game::menu_screens {
namespace {

using engine::Mat4;
using guest::r32;
namespace rh = render_helpers;

constexpr uint32_t kDisplayFlags = 0x834A3250;  // bit 0: widescreen
constexpr uint32_t kTurnCounter = 0x83DC8A10;
constexpr uint32_t kProjectionVector = 0x83DC8A00;
constexpr uint32_t kEye = 0x82E71AD0;
constexpr uint32_t kEyeDepth = kEye + 8;
constexpr uint32_t kTarget = 0x82E71AE0;
constexpr uint32_t kProjectionScale = 0x82E71B00;
constexpr uint32_t kViewAngle = 0x82E71AF0;
constexpr uint32_t kProjectionNear = 0x8228BBA8;
constexpr uint32_t kProjectionFar = 0x821CE7D4;
constexpr uint32_t kWideAspect = 0x82063DE0;
constexpr uint32_t kNarrowAspect = 0x821CD814;
constexpr uint32_t kNarrowEyeDepth = 0x823EC9F4;
constexpr uint32_t kAngleScale = 0x823EB9AC;
constexpr uint32_t kViewRoll = 0x823E9434;
constexpr uint32_t kAssetSlotCount = 0x833B8D98;
constexpr uint32_t kPreviewCamera = 0x82B9B9F0;
constexpr uint32_t kGameView = 0x839BC1D0;
constexpr uint32_t kGameProjection = 0x839BC210;
constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kTurnStep = 256;
constexpr uint32_t kNoCharacter = 255;

Mat4 identity() {
  Mat4 m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

void publish(PPCContext& ctx, uint8_t* base, uint32_t slot, const Mat4& m) {
  guest::Frame frame(ctx, base, 0x70);
  engine::pass_matrix_in_slots(ctx, base, frame.sp(), m, 2);
  ctx.r3 = engine::kTransformSlots;
  ctx.r4 = slot;
  sub_82740E08(ctx, base);
}

// Lists 1, 3 and 5 of the queue (records 2, 4 and 6) get the view depth of
// their entries' positions as float keys.
void write_depth_keys(uint8_t* base, const Mat4& view) {
  const auto& queue = rh::render_queue(base, rh::kRenderQueue);
  const engine::Vec4 r0 = engine::row(view, 0), r1 = engine::row(view, 1);
  const engine::Vec4 r2 = engine::row(view, 2), r3 = engine::row(view, 3);
  for (const uint32_t list : {2u, 4u, 6u}) {
    for (uint32_t e = queue.marks[list]; e < queue.records[list].next; e += 4) {
      const uint32_t entry = guest::load_u32(base, e);
      const float x = guest::load_f32(base, entry + 16);
      const float y = guest::load_f32(base, entry + 20);
      const float z = guest::load_f32(base, entry + 24);
      guest::store_f32(base, entry, engine::transform_point(r0, r1, r2, r3, x, y, z)[2]);
    }
  }
}

// One ready slot's picture: the model of asset slot j turned by `turn`,
// queued, depth-keyed, sorted, drawn into the slot's target and resolved.
void render_slot(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t j, const Mat4& view,
                 const Mat4& turn) {
  const uint32_t target = record + kCaptureTargetOffset + 44 * j;
  ctx.r3 = target;
  sub_824DC650(ctx, base);
  ctx.r3 = kPreviewCamera;
  ctx.r4 = 0;
  sub_82545A68(ctx, base);
  {
    guest::Frame frame(ctx, base, 0x80);
    ctx.r3 = 3;
    ctx.r4 = j;
    ctx.r5 = kNoCharacter;
    engine::pass_matrix_in_slots(ctx, base, frame.sp(), turn, 3);
    engine::set_word_after_matrix(base, frame.sp(), 3, 11, 0);
    sub_8248FB60(ctx, base);
  }
  write_depth_keys(base, view);
  rh::sort_render_queue_list(ctx, base, 2, sub_824ED8B8);
  rh::sort_render_queue_list(ctx, base, 4, sub_824EDA38);
  rh::sort_render_queue_list(ctx, base, 6, sub_824EDA38);
  for (const uint32_t list : {1u, 3u, 5u})
    rh::sort_render_queue_list(ctx, base, list, sub_824EDBB8);
  ctx.r3 = rh::kRenderQueue;
  ctx.r4 = 1;
  sub_827571F8(ctx, base);
  ctx.r3 = target;
  sub_824DC578(ctx, base);
  ctx.r3 = rh::kRenderQueue;
  sub_82757028(ctx, base);
  sub_8275AE18(ctx, base);
}

}  // namespace
}  // namespace velra::game::menu_screens

using namespace velra::game::menu_screens;
namespace engine = velra::game::engine;

// 3D preview render: r3 = the MenuPreviewRecord. Steps the turn counter at
// 0x83DC8A10 by -256 (16 bits), builds the panel's view and projection
// (narrow displays use their own aspect and eye depth), resets the render
// and sampler states and publishes identity, view and projection as camera
// slots 2, 0 and 1; then renders each ready slot below the asset slot count
// into its texture, and publishes the game camera's view and projection as
// slots 0 and 1 again. A record set up without preview texture memory has no
// surfaces to render into: its slots are not rendered.
PPC_FUNC_IMPL(__imp__sub_824EBD00) {
  const uint32_t record = r32(ctx.r3);
  float aspect = guest::load_f32(base, kWideAspect);
  if ((guest::load_u32(base, kDisplayFlags) & 1) == 0) {
    aspect = guest::load_f32(base, kNarrowAspect);
    guest::store_u32(base, kEyeDepth, guest::load_u32(base, kNarrowEyeDepth));
  }
  const uint32_t counter = (guest::load_u32(base, kTurnCounter) - kTurnStep) & 0xFFFF;
  guest::store_u32(base, kTurnCounter, counter);
  const float angle = static_cast<float>(counter) * guest::load_f32(base, kAngleScale);

  guest::Frame frame(ctx, base, 0x160);
  const uint32_t turn_at = frame.local(0x60), view_at = frame.local(0xA0);
  const uint32_t projection_at = frame.local(0xE0);
  ctx.r3 = turn_at;
  ctx.f1 = angle;
  sub_82417A58(ctx, base);
  ctx.r3 = view_at;
  ctx.v[1] = guest::load_v128(base, kEye);
  ctx.v[2] = guest::load_v128(base, kTarget);
  ctx.f1 = guest::load_f32(base, kViewRoll);
  sub_824199B0(ctx, base);
  ctx.r3 = projection_at;
  ctx.f1 = guest::load_f32(base, kViewAngle);
  ctx.f2 = aspect;
  ctx.f3 = guest::load_f32(base, kProjectionNear);
  ctx.f4 = guest::load_f32(base, kProjectionFar);
  ctx.v[1] = guest::load_v128(base, kProjectionVector);
  ctx.v[2] = guest::load_v128(base, kProjectionScale);
  sub_82419DF0(ctx, base);
  const Mat4 turn = engine::load_mat4(base, turn_at);
  const Mat4 view = engine::load_mat4(base, view_at);
  const Mat4 projection = engine::load_mat4(base, projection_at);

  ctx.r3 = kRenderContext;
  sub_8273CA00(ctx, base);
  ctx.r3 = kRenderContext;
  sub_8273CA68(ctx, base);
  publish(ctx, base, 2, identity());
  publish(ctx, base, 0, view);
  publish(ctx, base, 1, projection);

  if (preview_record(base, record).texture_memory != 0) {
    for (uint32_t j = 0; j < kPreviewSlots; ++j) {
      if (preview_record(base, record).slot_state[j] != kSlotReady) continue;
      if (static_cast<int32_t>(j) >= static_cast<int32_t>(guest::load_u32(base, kAssetSlotCount)))
        continue;
      render_slot(ctx, base, record, j, view, turn);
    }
  }

  publish(ctx, base, 0, engine::load_mat4(base, kGameView));
  publish(ctx, base, 1, engine::load_mat4(base, kGameProjection));
}
