// Capture of the current location scene, seen through camera slot 6 of the
// scene-timeline player, into the stage block's capture texture through an
// offscreen 1280 x 720 target; a location that cannot be drawn gives the
// current character's picture instead. The engine's render state (targets,
// viewport, clear record, cameras, render queue, scratch allocator) is
// borrowed for the call and given back before it returns.
#include "core/main_loop/main_loop.h"
#include "render/effect_passes/effect_passes.h"
#include "render/filter_passes/filter_passes.h"
#include "render/render_helpers/render_queue.h"
#include "scene/scene_stages/scene_slots.h"
#include "scene/scene_stages/track_camera.h"

using namespace velra::game;
namespace scn = velra::game::scene;
namespace fx = velra::game::effect_passes;

namespace {

constexpr uint32_t kCaptureTexture = 184;
constexpr uint32_t kCaptureDone = 188;
constexpr uint32_t kCaptureValid = 0x839850B8;
constexpr uint32_t kCaptureColour = 0x839850B0;
constexpr uint32_t kCaptureDepth = 0x839850B4;
constexpr uint32_t kSavedViewport = 0x834BD0B8;
constexpr uint32_t kWidth = 1280, kHeight = 720;
constexpr uint32_t kColourFormat = 0x18280186;
constexpr uint32_t kDepthFormat = 0x2D200196;
constexpr uint32_t kClearAll = 31;

constexpr uint32_t kPlayer = 0x839BC0F0;
constexpr uint32_t kPlayerTracks = 928;
constexpr uint32_t kPlayerCameraSlot = 968;
constexpr uint32_t kPlayerMatrix0 = 224, kPlayerMatrix1 = 288;
constexpr uint32_t kTrackSize = 4144, kTrackActive = 3620, kTrackCount = 8;
constexpr uint32_t kCaptureTrack = 6;

constexpr uint32_t kViewport = engine::kRenderContext + 16;  // six words
constexpr uint32_t kDrawState = 0x83DC7748;
constexpr uint32_t kK0 = 0x823E9434, kK1 = 0x82063DE0;
constexpr uint32_t kPictureWidth = 0x823E7244, kPictureHeight = 0x8228AD70;
constexpr uint32_t kCaptureDraw = 60 / 4;  // location scene object method

}  // namespace

namespace velra::game::scene {

bool track_active(const uint8_t* base, uint32_t track) {
  const uint32_t tracks = guest::load_u32(base, kPlayer + kPlayerTracks);
  return guest::load_u32(base, tracks + kTrackSize * track + kTrackActive) != 0;
}

// Evaluates the player's camera of `track` and publishes its two matrices as
// transform slots 0 and 1.
void publish_track_camera(PPCContext& ctx, uint8_t* base, uint32_t track) {
  ctx.r3 = kPlayer;
  ctx.r4 = track;
  sub_824187E0(ctx, base);
  for (uint32_t slot = 0; slot < 2; ++slot) {
    guest::Frame frame(ctx, base, 0x70);
    const uint32_t matrix = kPlayer + (slot == 0 ? kPlayerMatrix0 : kPlayerMatrix1);
    engine::pass_matrix(ctx, base, engine::load_mat4(base, matrix), 2);
    ctx.r3 = engine::kTransformSlots;
    ctx.r4 = slot;
    sub_82740E08(ctx, base);
  }
}

}  // namespace velra::game::scene

namespace {

using scn::publish_track_camera;
using scn::track_active;

// The colour and depth surfaces, made on the first capture; the depth buffer
// follows the colour buffer's 720 tiles. Failures leave the word 0.
void create_target(PPCContext& ctx, uint8_t* base) {
  if (guest::load_u32(base, kCaptureColour) != 0) return;
  guest::Frame frame(ctx, base, 0x90);
  filter_passes::create_surface(ctx, base, frame, kWidth, kHeight, kColourFormat, kCaptureColour,
                                0);
  filter_passes::create_surface(ctx, base, frame, kWidth, kHeight, kDepthFormat, kCaptureDepth,
                                kHeight, kHeight);
}

void set_viewport(PPCContext& ctx, uint8_t* base, uint32_t device) {
  ctx.r3 = device;
  ctx.r4 = kViewport;
  sub_82703060(ctx, base);
}

void bind_target(PPCContext& ctx, uint8_t* base, uint32_t device) {
  guest::copy_guest(base, kSavedViewport, kViewport, 24);
  ctx.r3 = device;
  ctx.r4 = 0;
  ctx.r5 = guest::load_u32(base, kCaptureColour);
  sub_82703438(ctx, base);
  ctx.r3 = device;
  ctx.r4 = guest::load_u32(base, kCaptureDepth);
  sub_82703768(ctx, base);
  const uint32_t viewport[6] = {
      0, 0, kWidth, kHeight, guest::load_u32(base, kK0), guest::load_u32(base, kK1)};
  for (uint32_t i = 0; i < 6; ++i) guest::store_u32(base, kViewport + 4 * i, viewport[i]);
  set_viewport(ctx, base, device);
}

// Clears the whole target (colour and depth) to colour 0 with the clear
// record's depth and stencil; the record is given back afterwards.
void clear_target(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t rect, uint32_t colour) {
  const fx::SavedClearRecord saved(base);
  engine::render_context(base, engine::kRenderContext).clear_colour = 0;
  fx::clear_colour_floats(ctx, base, colour);
  fx::clear_own_rectangle(ctx, base, device, rect, kWidth, kHeight, kClearAll, colour);
}

// Depth keys of the items of queue lists 1, 3 and 5: the view-space depth of
// the item's position (+16) under the capture camera, as a float at +0.
void write_depth_keys(uint8_t* base) {
  const engine::Mat4 m = engine::load_mat4(base, kPlayer + kPlayerMatrix0);
  const auto& queue = render_helpers::render_queue(base, render_helpers::kRenderQueue);
  for (const uint32_t list : {2u, 4u, 6u}) {
    for (uint32_t e = queue.marks[list]; e < queue.records[list].next; e += 4) {
      const uint32_t item = guest::load_u32(base, e);
      const float x = guest::load_f32(base, item + 16);
      const float y = guest::load_f32(base, item + 20);
      const float z = guest::load_f32(base, item + 24);
      const float depth =
          guest::fma(x, m.m[0][2], guest::fma(y, m.m[1][2], guest::fma(z, m.m[2][2], m.m[3][2])));
      guest::store_f32(base, item, depth);
    }
  }
}

void draw_scene(PPCContext& ctx, uint8_t* base, uint32_t object) {
  if (track_active(base, kCaptureTrack)) {
    guest::store_u32(base, kPlayer + kPlayerCameraSlot, kCaptureTrack);
  }
  publish_track_camera(ctx, base, kCaptureTrack);
  if (object != 0) guest::call_virtual(ctx, base, object, kCaptureDraw);
  write_depth_keys(base);
  render_helpers::sort_render_queue_list(ctx, base, 2, sub_824ED8B8);
  render_helpers::sort_render_queue_list(ctx, base, 4, sub_824EDA38);
  render_helpers::sort_render_queue_list(ctx, base, 6, sub_824EDA38);
  for (const uint32_t list : {1u, 3u, 5u})
    render_helpers::sort_render_queue_list(ctx, base, list, sub_824EDBB8);
  ctx.r3 = render_helpers::kRenderQueue;
  ctx.r4 = 1;
  sub_827571F8(ctx, base);
}

// The picture stretched over the whole target, replacing what is there.
void draw_picture(PPCContext& ctx, uint8_t* base, uint32_t picture, uint32_t quad,
                  uint32_t textures) {
  auto& rc = engine::render_context(base, engine::kRenderContext);
  if (rc.tracking == 0) rc.tracking = 1;
  ctx.r3 = kDrawState;
  sub_82746E40(ctx, base);
  guest::store_u32(base, kDrawState + 360, 1);
  for (const auto& [state, value] : {std::pair{80u, 0u}, std::pair{72u, 1u}, std::pair{76u, 0u}}) {
    ctx.r3 = engine::kRenderContext;
    ctx.r4 = state;
    ctx.r5 = value;
    sub_8273C920(ctx, base);
  }
  const uint32_t z = guest::load_u32(base, kK0), one = guest::load_u32(base, kK1);
  const uint32_t w = guest::load_u32(base, kPictureWidth),
                 h = guest::load_u32(base, kPictureHeight);
  const uint32_t corners[4][4] = {{z, z, z, z}, {z, h, z, one}, {w, h, one, one}, {w, z, one, z}};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t v = quad + 24 * i;
    const uint32_t words[6] = {corners[i][0], corners[i][1], z,
                               0xFFFFFFFF,    corners[i][2], corners[i][3]};
    for (uint32_t k = 0; k < 6; ++k) guest::store_u32(base, v + 4 * k, words[k]);
  }
  guest::store_u32(base, textures, picture);
  guest::store_u32(base, textures + 4, 0);
  ctx.r3 = kDrawState;
  ctx.r4 = quad;
  ctx.r5 = textures;
  ctx.r6 = 0;
  sub_82747430(ctx, base);
  ctx.r3 = kDrawState;
  sub_82746AA8(ctx, base);
  ctx.r3 = engine::kRenderContext;
  sub_8273C830(ctx, base);
}

// Gives the frame its render targets, viewport and camera back: camera slot
// c again when it is an active one, and its evaluation published (which
// changes nothing for an inactive slot or one of 8 and above).
void restore_state(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t camera) {
  ctx.r3 = engine::kRenderContext;
  sub_8273C720(ctx, base);
  guest::copy_guest(base, kViewport, kSavedViewport, 24);
  set_viewport(ctx, base, device);
  if (camera < kTrackCount && track_active(base, camera)) {
    guest::store_u32(base, kPlayer + kPlayerCameraSlot, camera);
  }
  publish_track_camera(ctx, base, camera);
}

}  // namespace

// r3 = stage block. Captures into the texture of +184 (none: the capture is
// marked invalid) and marks the frame's capture done (+188) and valid. With
// neither a drawable scene nor a picture, only an earlier valid capture marks
// the frame's capture done.
PPC_FUNC_IMPL(__imp__sub_825C2A98) {
  const uint32_t stage = r32(ctx.r3);
  const uint32_t texture = guest::load_u32(base, stage + kCaptureTexture);
  if (texture == 0) {
    guest::store_u32(base, kCaptureValid, 0);
    return;
  }
  const uint32_t slot = guest::load_u8(base, scn::kActiveSlotByte);
  bool scene = guest::load_u32(base, stage + 20) != 0 && track_active(base, kCaptureTrack);
  if (scene) {
    ctx.r3 = slot;
    sub_826713D8(ctx, base);
    scene = r32(ctx.r3) != 0;
  }
  const uint32_t object =
      scn::location_scene_object(base, static_cast<int32_t>(scn::slot_location(base, slot)), slot);
  sub_826B8D28(ctx, base);
  const uint32_t picture = r32(ctx.r3);
  if (!scene && picture == 0) {
    if (guest::load_u32(base, kCaptureValid) != 0) guest::store_u32(base, stage + kCaptureDone, 1);
    return;
  }

  guest::Frame frame(ctx, base, 0x120);
  const uint32_t rect = frame.local(0x80);
  const uint32_t colour = frame.local(0x90), textures = frame.local(0xA0);
  const uint32_t quad = frame.local(0xB0);  // 96 bytes
  create_target(ctx, base);
  const uint32_t device = engine::render_context(base, engine::kRenderContext).device;
  bind_target(ctx, base, device);
  clear_target(ctx, base, device, rect, colour);
  const uint32_t camera = guest::load_u32(base, kPlayer + kPlayerCameraSlot);
  if (scene) {
    draw_scene(ctx, base, object);
  } else {
    draw_picture(ctx, base, picture, quad, textures);
  }
  fx::resolve_with_clear_values_at(ctx, base, frame, colour, 0, texture);
  restore_state(ctx, base, device, camera);
  ctx.r3 = render_helpers::kRenderQueue;
  sub_82757028(ctx, base);
  sub_8275AE18(ctx, base);
  guest::store_u32(base, stage + kCaptureDone, 1);
  guest::store_u32(base, kCaptureValid, 1);
}
