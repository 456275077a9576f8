// The table view of the multi-mode scene: a 512 x 512 picture from the camera
// of track slot 3 rendered offscreen each frame, the view track of that slot
// (started at set-up, whenever the selector names another track and when it
// has played to its end) and the on-screen sprite that shows the picture.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::store_f32;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

// Word +928 of the player points to its slot array, and word +968 holds the number of the current
// slot, with 0xFFFFFFFF for none.
constexpr uint32_t kCameraPlayer = 0x839BC0F0;
constexpr uint32_t kSlotSize = 4144;
constexpr uint32_t kViewSlot = 3;
constexpr uint32_t kSelector = 0x82E2254C;
constexpr uint32_t kTrackTable = 0x821DEEDC;
constexpr uint32_t kCurveTable = 0x82E15A30;
// Holds the track number last chosen, kept as raw bits so that a negative number survives.
// set_up_table_view writes it first; update_table_view compares against it, and render_table_view
// restarts from it.
constexpr uint32_t kViewTrack = 0x82B7CC08;
constexpr uint32_t kViewTexture = 0x839857EC;
constexpr uint32_t kViewFrameCounter = 0x839857F8;
constexpr uint32_t kNearCorner = 0x834BE2B0;
constexpr uint32_t kFarCorner = 0x834BE350;
constexpr uint32_t kSprite = 0x83DC940C;
constexpr uint32_t kZero = 0x823E9434;

// The slot array is reached through a pointer, so the address is worked out on each call. Slot 3
// starts 3 * 4144 = 12432 bytes into the array.
uint32_t slot(const uint8_t* base, uint32_t s) {
  return load_u32(base, kCameraPlayer + 928) + kSlotSize * s;
}
bool slot_active(const uint8_t* base, uint32_t s) { return load_u32(base, slot(base, s) + 3620); }

// Word 3536 is the curve and 3548 the track number. The number becomes 0, which is also the number
// of track 0, so word 3548 alone does not show that a slot has no track.
void clear_track(uint8_t* base, uint32_t at) {
  for (const uint32_t field : {3536u, 3548u, 3552u}) store_u32(base, at + field, 0);
}

// Two lookups: the selector picks a word of the track table, and that word is the track number. It
// is read as signed because start_view_track takes a negative number to mean no track.
int32_t selected_track(const uint8_t* base) {
  return static_cast<int32_t>(load_u32(base, kTrackTable + 4 * load_u32(base, kSelector)));
}

// The counter goes back to 0 together with the two corners, because it counts the frames since the
// track began. Callers pair this with start_view_track, which does not touch the counter itself.
void reset_rectangle(uint8_t* base) {
  guest::copy_guest(base, kNearCorner, 0x821E01C0, 16);
  guest::copy_guest(base, kFarCorner, 0x821E01D0, 16);
  store_u32(base, kViewFrameCounter, 0);
}

}  // namespace

// Starts slot 3 on track t (a negative t clears its track instead); with
// `release_current`, the current slot first lets go of its track.
void start_view_track(uint8_t* base, int32_t t, bool release_current) {
  if (release_current) {
    // The bound of 8 also turns away 0xFFFFFFFF, the mark for no current slot, before it could be
    // used as an index. If slot 3 is itself current, it is cleared here and filled again below.
    const uint32_t current = load_u32(base, kCameraPlayer + 968);
    if (current < 8 && slot_active(base, current)) clear_track(base, slot(base, current));
  }
  if (!slot_active(base, kViewSlot)) return;
  const uint32_t view = slot(base, kViewSlot);
  // This has to come before the curve table lookup, where a negative t would index outside the
  // table.
  if (t < 0) {
    clear_track(base, view);
    return;
  }
  store_u32(base, view + 3548, static_cast<uint32_t>(t));
  store_f32(base, view + 3540, load_f32(base, kZero));
  store_f32(base, view + 3544, load_f32(base, kZero));
  store_u32(base, view + 3552, 0);
  store_u32(base, view + 3536, load_u32(base, kCurveTable + 4 * static_cast<uint32_t>(t)));
  // Word 3700 lies inside the 48 bytes cleared here (3696 to 3743), so it must be set to 1 after
  // the fill, not before.
  guest::fill_guest(base, view + 3696, 0, 48);
  store_u32(base, view + 3700, 1);
}

// Set-up: slot 3 is stopped and started afresh (current unless another slot
// is), then put on the selected view track with the start rectangle.
void set_up_table_view(PPCContext& ctx, uint8_t* base) {
  const uint32_t view = slot(base, kViewSlot);
  if (slot_active(base, kViewSlot)) {
    // Clearing word 3620 makes slot_active false, so the start-up block below also runs for a slot
    // that was already active. Giving up the current mark here lets that block claim it again.
    for (const uint32_t field : {3596u, 3620u, 3660u}) store_u32(base, view + field, 0);
    if (load_u32(base, kCameraPlayer + 968) == kViewSlot)
      store_u32(base, kCameraPlayer + 968, 0xFFFFFFFFu);
  }
  if (!slot_active(base, kViewSlot)) {
    ctx.r3 = view;
    ctx.r4 = kViewSlot;
    // start_view_track below returns without setting a track unless word 3620 of the slot is
    // nonzero by then, so this call has to come first.
    guest::call_indirect(ctx, base, 0x8241A770);
    if (load_u32(base, kCameraPlayer + 968) == 0xFFFFFFFFu)
      store_u32(base, kCameraPlayer + 968, kViewSlot);
  }
  const int32_t t = selected_track(base);
  store_u32(base, kViewTrack, static_cast<uint32_t>(t));
  // Passing false leaves the current slot's track alone, since another slot may be the current one
  // at set-up.
  start_view_track(base, t, false);
  reset_rectangle(base);
}

// Sub-state 1: a selector that names another track restarts the view on it.
void update_table_view(uint8_t* base) {
  const int32_t t = selected_track(base);
  // Both sides are compared as raw 32-bit words, so a stored -1 matches a selected -1. Without
  // this early return, each call would restart the track and it would never advance.
  if (static_cast<uint32_t>(t) == load_u32(base, kViewTrack)) return;
  store_u32(base, kViewTrack, static_cast<uint32_t>(t));
  // The current slot lets go of its track as well, unlike at set-up.
  start_view_track(base, t, true);
  reset_rectangle(base);
}

// Queues the frame around the view rectangle and the sprite of the view
// texture inside it, both moved and grown by the 2D layer's offsets.
void queue_table_view_sprite(PPCContext& ctx, uint8_t* base) {
  // The rectangle is kept as two corners, but the items need a position and a size. With near
  // corner (100, 50), far corner (300, 200) and layer offsets 10, 20, 5, 5, the result is left
  // 110, top 70, width 205 and height 155.
  const float x0 = load_f32(base, kNearCorner), y0 = load_f32(base, kNearCorner + 4);
  const float w = load_f32(base, kFarCorner) - x0;
  const float h = load_f32(base, kFarCorner + 4) - y0;
  const float x = static_cast<float>(load_u32(base, 0x83DC8C6C));
  const float y = static_cast<float>(static_cast<int32_t>(load_u32(base, 0x83DC8C70)));
  const float a = static_cast<float>(static_cast<int32_t>(load_u32(base, 0x83DC8C74)));
  const float b = static_cast<float>(static_cast<int32_t>(load_u32(base, 0x83DC8C78)));
  const float left = x + x0, top = y + y0, width = a + w, height = b + h;

  guest::Frame frame(ctx, base, 0x80);
  const uint32_t item = frame.local(0x50);
  const float border = load_f32(base, 0x821CE4A4), grow = load_f32(base, 0x821CE5A0);
  // The corner moves out by `border` while the size gains `grow`, so the right and bottom edges
  // move by grow - border. The two constants have to be changed together to keep the frame even on
  // all sides.
  store_f32(base, item, left - border);
  store_f32(base, item + 4, top - border);
  store_f32(base, item + 8, grow + width);
  store_f32(base, item + 12, grow + height);
  store_u32(base, item + 16, 0xFFFFFFFFu);
  store_u32(base, item + 20, load_u32(base, 0x82BF6D44));
  store_u32(base, item + 24, 0);
  const uint8_t tail[7] = {6, 1, 0, 0xFF, 0xFF, 0, 0};
  for (uint32_t i = 0; i < 7; ++i) store_u8(base, item + 28 + i, tail[i]);
  ctx.r3 = item;
  ctx.r4 = 0;
  guest::call_indirect(ctx, base, 0x824E48C0);

  // Unlike the frame item, which lives in this call's stack frame, the sprite record sits at a
  // fixed address and is filled again on each call.
  store_u32(base, kSprite, load_u32(base, kViewTexture));
  store_f32(base, kSprite + 8, left);
  store_f32(base, kSprite + 12, top);
  store_f32(base, kSprite + 16, width);
  store_f32(base, kSprite + 20, height);
  store_u32(base, kSprite + 24, 0xFFFFFFFFu);
  store_u32(base, kSprite + 28, 0);
  store_u16(base, kSprite + 32, 0);
  store_u16(base, kSprite + 34, 0);
  // The size is stored a second time as 16-bit integers, next to the floats at +16 and +20, so
  // both forms must change together.
  store_u16(base, kSprite + 36, static_cast<uint16_t>(guest::to_s32(width)));
  store_u16(base, kSprite + 38, static_cast<uint16_t>(guest::to_s32(height)));
  store_u8(base, kSprite + 40, 5);
  for (uint32_t i = 41; i < 44; ++i) store_u8(base, kSprite + i, 0);
  store_u16(base, kSprite + 44, 0);
  ctx.r3 = kSprite;
  guest::call_indirect(ctx, base, 0x824E0CC8);
}

namespace {

constexpr uint32_t kRenderContext = 0x83DC4EE8;
// Six words: four integers for the rectangle, then two floats. The 24-byte copies in
// render_table_view depend on this size.
constexpr uint32_t kViewport = kRenderContext + 16;
constexpr uint32_t kClearRequest = kRenderContext + 1236;
constexpr uint32_t kViewportSave = 0x834BE338;
constexpr uint32_t kQueue = 0x83DC8780;
constexpr uint32_t kTransformSlots = 0x83DC7260;
constexpr uint32_t kColourSurface = 0x839857F0;
constexpr uint32_t kDepthSurface = 0x839857F4;
constexpr uint32_t kUnit = 0x82063DE0;

// r3 is set last, so callers load r4 and up, and f1, beforehand. A result comes back in ctx.r3 and
// must be read before the next call overwrites it.
void call(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, target);
}

// Elements are 40 bytes each in the array that object + 4 points to, so index 30 lies at +1200.
void draw_element(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t index) {
  ctx.r5 = 0;
  ctx.f1 = load_f32(base, kUnit);
  call(ctx, base, 0x825B4458, load_u32(base, object + 4) + 40 * index);
}

// Evaluates slot s of the camera player and publishes its two matrices.
void evaluate_camera(PPCContext& ctx, uint8_t* base, uint32_t s) {
  ctx.r4 = s;
  // The matrices at +224 and +288 are read after this call, so they belong to slot s. They stay in
  // the player until the next evaluation, and sort_queue relies on finding the first one there.
  call(ctx, base, 0x824187E0, kCameraPlayer);
  for (uint32_t n = 0; n < 2; ++n) {
    ctx.r4 = n;
    engine::pass_matrix(ctx, base, engine::load_mat4(base, kCameraPlayer + 224 + 64 * n), 2);
    call(ctx, base, 0x82740E08, kTransformSlots);
  }
}

void create_surface(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, uint32_t format,
                    uint32_t out, uint32_t placement) {
  // r3 to r10 carry the first eight arguments, so the address of this block travels as the ninth,
  // on the stack. The block must stay in the caller's frame until the call returns.
  const uint32_t block = frame.local(0x80);
  store_u32(base, block, placement);
  if (placement != 0) store_u32(base, block + 4, placement);
  store_u32(base, block + 8, 0);
  ctx.r4 = 512;
  ctx.r5 = 512;
  ctx.r6 = format;
  ctx.r7 = 0;
  ctx.r8 = 0;
  ctx.r9 = 0;
  ctx.r10 = out;
  guest::set_stack_arg(base, frame.sp(), 8, block);
  call(ctx, base, 0x824DC2C8, kRenderContext);
}

// a to d are guest addresses of floats, not values. The four loaded floats go to consecutive words
// from `at`.
void put_colour(uint8_t* base, uint32_t at, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  for (const uint32_t f : {a, b, c, d}) {
    store_f32(base, at, load_f32(base, f));
    at += 4;
  }
}

void clear_view(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, uint32_t device) {
  uint32_t saved[6];
  // The request block is shared with the rest of the frame, so its six words are saved first.
  // Words +16 and +20 are not changed here and are passed on to the clear as they stand.
  for (uint32_t w = 0; w < 6; ++w) saved[w] = load_u32(base, kClearRequest + 4 * w);
  const uint32_t rect = frame.local(0x90), colour = frame.local(0xA0);
  // The 512 must agree with the surface size in create_surface and the viewport in
  // render_table_view, or part of the picture would keep old contents.
  const uint32_t corners[4] = {0, 0, 512, 512};
  for (uint32_t w = 0; w < 4; ++w) store_u32(base, rect + 4 * w, corners[w]);
  store_u32(base, kClearRequest, 1);
  store_u32(base, kClearRequest + 4, rect);
  store_u32(base, kClearRequest + 12, 0);
  store_u32(base, kClearRequest + 8, 31);
  // The packed colour 0: each byte gives (1 + b * 2^-23) * scale + bias.
  for (uint32_t c = 0; c < 4; ++c)
    store_f32(base, colour + 4 * c,
              load_f32(base, 0x823E7CE0 + 4 * c) + load_f32(base, 0x823E7CD0 + 4 * c));
  ctx.r4 = 31;
  ctx.r5 = rect;
  ctx.r6 = colour;
  ctx.r8 = load_u32(base, kClearRequest + 20);
  ctx.f1 = load_f32(base, kClearRequest + 16);
  call(ctx, base, 0x826F86D0, device);
  // The request now points to `rect` in this stack frame, so the old words must be back before the
  // frame is released.
  for (uint32_t w = 0; w < 6; ++w) store_u32(base, kClearRequest + 4 * w, saved[w]);
}

// The line-up under the view's colour pair, the preset's colours put back.
void draw_line_up_in_view(PPCContext& ctx, uint8_t* base, uint32_t object) {
  call(ctx, base, 0x82546BA0, 0x83C21AF0);
  const uint32_t preset = guest::r32(ctx.r3);
  uint32_t saved[8];
  // Eight words cover both four-float vectors of the preset. Its record is shared, so the view's
  // colours may stay in it only while the line-up is drawn.
  for (uint32_t w = 0; w < 8; ++w) saved[w] = load_u32(base, preset + 4 * w);
  put_colour(base, preset, 0x82194838, 0x82194838, 0x82194838, 0x823E9434);
  put_colour(base, preset + 16, 0x821CD4D0, 0x821CD4D0, 0x823EC748, 0x823E9434);
  ctx.r4 = 0;
  call(ctx, base, 0x82545A68, preset);
  // Nine records of 240 bytes, each naming five elements, give 45 draws. The part offsets are
  // listed in drawing order, not in ascending order.
  for (uint32_t i = 0; i < 9; ++i) {
    const uint32_t record = 0x82B7C190 + 240 * i;
    for (const uint32_t part : {32u, 224u, 80u, 128u, 176u})
      draw_element(ctx, base, object, load_u32(base, record + part));
  }
  for (uint32_t w = 0; w < 8; ++w) store_u32(base, preset + 4 * w, saved[w]);
  // The fourth components do not return to their saved values: both are set to the unit constant
  // after the copy. The second activation is then needed to pass the restored record on.
  store_f32(base, preset + 12, load_f32(base, kUnit));
  store_f32(base, preset + 28, load_f32(base, kUnit));
  ctx.r4 = 0;
  call(ctx, base, 0x82545A68, preset);
}

// The queue block holds six 16-byte list headers from +16, each with its start at +0, end at +8
// and a word at +12 that reset_queue zeroes. The cursors form a separate array from +116. For list
// 3, the start is at +64, the end at +72 and the cursor at +128.
uint32_t list_cursor(const uint8_t* base, uint32_t k) {
  return load_u32(base, kQueue + 116 + 4 * k);
}
uint32_t list_end(const uint8_t* base, uint32_t k) { return load_u32(base, kQueue + 24 + 16 * k); }

// View-space depth of every entry of lists 1, 3 and 5 into its word +0, then
// the six lists sorted in place.
void sort_queue(PPCContext& ctx, uint8_t* base) {
  // This is the matrix left by the last evaluate_camera, so the sort must run while slot 3 is
  // still the evaluated camera.
  const engine::Mat4 view = engine::load_mat4(base, kCameraPlayer + 224);
  for (const uint32_t k : {1u, 3u, 5u}) {
    for (uint32_t at = list_cursor(base, k); at < list_end(base, k); at += 4) {
      // The lists hold 4-byte pointers to entries, so sorting moves pointers and leaves the
      // entries in place. The point at +16 to +24 is transformed by the view matrix, and its z
      // becomes the depth.
      const uint32_t e = load_u32(base, at);
      const engine::Vec4 v = engine::transform_point(
          engine::row(view, 0), engine::row(view, 1), engine::row(view, 2), engine::row(view, 3),
          load_f32(base, e + 16), load_f32(base, e + 20), load_f32(base, e + 24));
      store_f32(base, e, v[2]);
    }
  }
  // The depths must be written before these calls. Lists 0, 2 and 4 get no depth and go to a
  // different sorter.
  const std::pair<uint32_t, uint32_t> sorts[] = {{1, 0x824ED8B8}, {3, 0x824EDA38}, {5, 0x824EDA38},
                                                 {0, 0x824EDBB8}, {2, 0x824EDBB8}, {4, 0x824EDBB8}};
  for (const auto& [k, sorter] : sorts) {
    const uint32_t cursor = list_cursor(base, k), end = list_end(base, k);
    ctx.r4 = end;
    // The count comes from the pointer span: 64 bytes between cursor and end mean 16 entries. An
    // empty list gives 0, and the sorter is still called.
    ctx.r5 = (end - cursor) / 4;
    ctx.r6 = 0;
    call(ctx, base, sorter, cursor);
  }
}

void resolve_view(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, uint32_t device) {
  const uint32_t colour = frame.local(0xB0);
  // By now clear_view has put the request block back, so the colour and the words at +16 and +20
  // come from the frame's own request, not from the view's clear.
  ctx.r4 = kClearRequest;
  call(ctx, base, 0x8273BAC8, colour);
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = load_u32(base, kViewTexture);
  ctx.r7 = 0;
  ctx.r8 = 0;
  ctx.r9 = 0;
  ctx.r10 = colour;
  ctx.f1 = load_f32(base, kClearRequest + 16);
  guest::set_stack_arg(base, frame.sp(), 8, load_u32(base, kClearRequest + 20));
  guest::set_stack_arg(base, frame.sp(), 9, uint32_t{0});
  call(ctx, base, 0x826F90B0, device);
}

// Every entry queued this frame is consumed: lists, cursors and buffer empty.
void reset_queue(uint8_t* base) {
  // Nothing is freed: the buffer and the list starts keep their addresses. Each list's end and
  // cursor return to its start, so the loops in sort_queue find nothing until new entries are
  // queued.
  const uint32_t buffer = load_u32(base, kQueue);
  store_u32(base, kQueue + 12, 0);
  store_u32(base, kQueue + 8, buffer);
  for (uint32_t k = 0; k < 6; ++k) {
    store_u32(base, kQueue + 28 + 16 * k, 0);
    store_u32(base, kQueue + 24 + 16 * k, load_u32(base, kQueue + 16 + 16 * k));
  }
  store_u32(base, kQueue + 112, buffer);
  for (uint32_t k = 0; k < 6; ++k)
    store_u32(base, kQueue + 116 + 4 * k, load_u32(base, kQueue + 16 + 16 * k));
}

}  // namespace

// Renders the table view from slot 3's camera into its own surfaces, resolves
// it into the view texture and puts back the frame's camera, targets and
// viewport; the render queue and the scratch allocator are left empty.
void render_table_view(PPCContext& ctx, uint8_t* base) {
  // r3 must be read first, because the calls below reuse it.
  const uint32_t object = guest::r32(ctx.r3);
  if (load_u32(base, kViewTexture) == 0 || !slot_active(base, kViewSlot)) return;
  guest::Frame frame(ctx, base, 0x100);
  // The surfaces are made on the first render and kept. Testing the colour word alone is enough to
  // decide for both, since they are requested together.
  if (load_u32(base, kColourSurface) == 0) {
    create_surface(ctx, base, frame, 0x18280186, kColourSurface, 0);
    create_surface(ctx, base, frame, 0x2D200196, kDepthSurface, 224);
  }
  const uint32_t saved = load_u32(base, kCameraPlayer + 968);
  // With slot 3 marked as current, the restart further down releases slot 3 itself, and the
  // frame's own slot keeps its track.
  store_u32(base, kCameraPlayer + 968, kViewSlot);
  evaluate_camera(ctx, base, kViewSlot);

  const uint32_t frames = load_u32(base, kViewFrameCounter) + 1;
  store_u32(base, kViewFrameCounter, frames);
  const int32_t t = static_cast<int32_t>(load_u32(base, kViewTrack));
  // Without a track the length stays 0xFFFFFFFF, which the frame count does not reach in practice,
  // so no restart happens.
  uint32_t length = 0xFFFFFFFFu;
  if (t >= 0) {
    call(ctx, base, 0x82419218, static_cast<uint32_t>(t));
    length = guest::r32(ctx.r3);
  }
  // With a length of 300, the 300th counted frame restarts the track and sets the counter to 0.
  // The camera was evaluated above, so this frame still shows the old position and the restart is
  // seen from the next one. The view rectangle is not reset here.
  if (length == frames) {
    start_view_track(base, t, true);
    store_u32(base, kViewFrameCounter, 0);
  }
  guest::copy_guest(base, kViewportSave, kViewport, 24);

  const uint32_t device = load_u32(base, kRenderContext + 72);
  const uint16_t mode = guest::load_u16(base, 0x833B4C6E);
  // In these modes the drawing and the resolve are skipped, so this function leaves the view
  // texture as it was. The restoring steps after the block still run.
  if (!(guest::load_u8(base, 0x833B4C68) == 1 && (mode == 163 || mode == 173))) {
    // Both targets are bound before the viewport and the clear, so that these act on the view's
    // surfaces and not on the frame's.
    ctx.r4 = 0;
    ctx.r5 = load_u32(base, kColourSurface);
    call(ctx, base, 0x82703438, device);
    ctx.r4 = load_u32(base, kDepthSurface);
    call(ctx, base, 0x82703768, device);
    const uint32_t viewport[4] = {0, 0, 512, 512};
    for (uint32_t w = 0; w < 4; ++w) store_u32(base, kViewport + 4 * w, viewport[w]);
    store_f32(base, kViewport + 16, load_f32(base, 0x823E9434));
    store_f32(base, kViewport + 20, load_f32(base, kUnit));
    ctx.r4 = kViewport;
    call(ctx, base, 0x82703060, device);
    clear_view(ctx, base, frame, device);
    for (uint32_t k = 0; k < 30; ++k)
      draw_element(ctx, base, object, load_u32(base, 0x821DECE8 + 4 * k));
    draw_line_up_in_view(ctx, base, object);
    // The sort has to follow the last draw_element, so that the lists are complete, and come
    // before the queue is handed on in the next call.
    sort_queue(ctx, base);
    ctx.r4 = 1;
    call(ctx, base, 0x827571F8, kQueue);
    // This must happen while the view's surfaces are still bound, before the call after this
    // block.
    resolve_view(ctx, base, frame, device);
  }

  call(ctx, base, 0x8273C720, kRenderContext);
  guest::copy_guest(base, kViewport, kViewportSave, 24);
  ctx.r4 = kViewport;
  call(ctx, base, 0x82703060, device);
  // A saved number of 8 or more, including 0xFFFFFFFF, or a slot that is no longer active is not
  // put back, and slot 3 then stays current.
  if (saved < 8 && slot_active(base, saved)) store_u32(base, kCameraPlayer + 968, saved);
  // Slot 3's evaluation replaced the player's two matrices and the published transforms, so
  // putting back the slot number alone would leave the frame with the view's camera.
  evaluate_camera(ctx, base, saved);
  reset_queue(base);
  guest::call_indirect(ctx, base, 0x8275AE18);
}

}  // namespace velra::game::location_scenes

// Table view set-up: slot 3 restarted on the selected track.
PPC_FUNC_IMPL(__imp__sub_826009D8) { velra::game::location_scenes::set_up_table_view(ctx, base); }
// Table-game sub-state 1: follows the track selector.
PPC_FUNC_IMPL(__imp__sub_82600B48) { velra::game::location_scenes::update_table_view(base); }
// The table view's sprite and frame.
PPC_FUNC_IMPL(__imp__sub_826016C8) {
  velra::game::location_scenes::queue_table_view_sprite(ctx, base);
}
// The table view's offscreen render, once a frame during the table game.
PPC_FUNC_IMPL(__imp__sub_82600C68) { velra::game::location_scenes::render_table_view(ctx, base); }
