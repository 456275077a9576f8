// The exposure capture: one picture made of several consecutive frames.
//
// While a capture accumulates, the game's speed modifier 0x834262A4 is set so
// that the frames together cover the chosen exposure time; after each frame
// the picture is resolved into the frame texture and blended into the
// accumulation texture with the weight C1 / k. `ExposureCapture` at
// 0x834A3694 (state word +632: 0 idle, 1 accumulating, 2 done) is owned here;
// the two texture headers (pointers 0x83984F44 and 0x83984F48) are made on the
// first accumulated frame and kept.
#include "core/render_root/render_root.h"
#include "render/render_helpers/render_helpers.h"

using namespace velra::game;

namespace {

constexpr uint32_t kCapture = 0x834A3694;
constexpr uint32_t kState = kCapture + 632;
constexpr uint32_t kAccumulationHeader = kCapture + 32;  // 0x834A36B4
constexpr uint32_t kFrameHeader = kCapture + 552;        // 0x834A38BC
constexpr uint32_t kFrameTexturePointer = 0x83984F44;
constexpr uint32_t kAccumulationTexturePointer = 0x83984F48;
constexpr uint32_t kSpeedModifier = 0x834262A4;
constexpr uint32_t kExposureTimes = 0x82B851C8;
constexpr uint32_t kExposureFrames = 0x82B852D0;
constexpr uint32_t kCaptureKind = 0x82BDCF50;

uint32_t field(uint8_t* base, uint32_t offset) { return guest::load_u32(base, kCapture + offset); }

bool capture_passes_enabled(uint8_t* base) { return field(base, 12) != 0 && field(base, 608) != 0; }

void queue_capture_entry(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0x80000001u;
  ctx.r4 = 1;
  sub_82537F48(ctx, base);
}

// One texture header of the display size (tiled A8R8G8B8, one level); returns
// the data size.
uint32_t set_up_texture(PPCContext& ctx, uint8_t* base, uint32_t header) {
  const uint32_t sp = r32(ctx.r1);
  velra::game::render_helpers::describe_texture(ctx, base, sp, kDisplayWidth(base),
                                                kDisplayHeight(base), 0, 0x18280186, header);
  return r32(ctx.r3);
}

void set_viewport(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = device(base);
  ctx.r4 = kContextViewport;
  sub_82703060(ctx, base);
}

}  // namespace

// Start: r3 = a (0 marks a capture of its own). r3 = 1 when started, 0 while
// one accumulates.
PPC_FUNC_IMPL(__imp__sub_8258DBF0) {
  const uint32_t a = r32(ctx.r3);
  if (field(base, 632) == 1) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t level = field(base, 16);
  const uint32_t column = guest::load_u32(base, kCapture + 616 + 4 * level);
  guest::store_u32(base, kState, 1);
  guest::store_u32(base, kCapture + 4, 0);
  guest::store_u32(base, 0x839849E4, a == 0 ? 1 : 0);
  const uint32_t cell = 4 * (33 * level + column);
  const auto frames = static_cast<int32_t>(guest::load_u32(base, kExposureFrames + cell));
  guest::store_u32(base, kCapture + 0, static_cast<uint32_t>(frames));
  guest::store_u32(base, kCapture + 624, static_cast<uint32_t>(frames));
  const auto time = static_cast<int32_t>(guest::load_u32(base, kExposureTimes + cell));
  const float c1 = guest::load_f32(base, kConstOne);
  const float c2 = guest::load_f32(base, 0x821E277C);
  const float modifier = ((c1 / static_cast<float>(time)) * c2) / static_cast<float>(frames);
  guest::store_f32(base, kSpeedModifier, modifier);
  ctx.r3 = 1;
}

// Before the render-queue flush: the storage figures for the view settings,
// the storage step, and the capture entries of this frame.
PPC_FUNC_IMPL(__imp__sub_8258D828) {
  sub_826B0E30(ctx, base);
  if (r32(ctx.r3) != 0) {
    if (guest::load_u32(base, 0x83296CA0) == 5) {
      const uint32_t progress = guest::load_u32(base, 0x83296DAC);
      guest::store_u32(base, 0x82E25E90, progress);
      guest::store_u32(base, 0x82E25EA4, progress == 0 ? 0 : progress == 1 ? 500 : 100);
      guest::store_u64(base, 0x82E25E98, guest::load_u64(base, 0x82E96480));
      guest::store_u32(base, 0x82E25EA0, guest::load_u32(base, 0x83296D38));
    }
    sub_82412EA0(ctx, base);
  }
  if (field(base, 632) == 1) {
    queue_capture_entry(ctx, base);
    if (field(base, 28) != 0 && field(base, 16) == 0) {
      guest::store_u32(base, 0x83459AC4, field(base, 28) + 1);
      ctx.r3 = 0;
      sub_8254AF18(ctx, base);
    }
  }
  if (capture_passes_enabled(base)) queue_capture_entry(ctx, base);
  sub_82412600(ctx, base);
}

// After the worker wait: the kind of the capture passes and their render.
PPC_FUNC_IMPL(__imp__sub_8258D938) {
  if (!capture_passes_enabled(base)) return;
  if (field(base, 16) != 0) {
    guest::store_u32(base, kCaptureKind, 2);
    return;
  }
  if (guest::load_u32(base, 0x82E25E34) != 1) return;
  if (guest::load_u32(base, 0x82E25E38) == 1) {
    guest::store_u32(base, kCaptureKind, 1);
    ctx.r3 = guest::load_u32(base, 0x82E25E2C);
    sub_82538F28(ctx, base);
  } else {
    guest::store_u32(base, kCaptureKind, 0);
    ctx.r3 = kCapture + 84;
    sub_82538648(ctx, base);
    guest::store_u32(base, kCapture + 20, r32(ctx.r3));
  }
}

// The two textures, once: accumulation pixels at the block base, the frame
// texture's right after them.
PPC_FUNC_IMPL(__imp__sub_8258D728) {
  if (guest::load_u32(base, kAccumulationTexturePointer) != 0) return;
  guest::Frame frame(ctx, base, 0x80);
  guest::store_u32(base, kFrameTexturePointer, kFrameHeader);
  guest::store_u32(base, kAccumulationTexturePointer, kAccumulationHeader);
  const uint32_t block = guest::load_u32(base, 0x833B89A4);
  const uint32_t size = set_up_texture(ctx, base, kAccumulationHeader);
  ctx.r3 = kAccumulationHeader;
  ctx.r4 = block;
  sub_8286EE80(ctx, base);
  set_up_texture(ctx, base, kFrameHeader);
  ctx.r3 = kFrameHeader;
  ctx.r4 = block + size;
  sub_8286EE80(ctx, base);
}

// After the passes, while accumulating: resolve, blend with weight C1 / k on a
// 1280 x 720 viewport, count the frame and finish at the target count.
PPC_FUNC_IMPL(__imp__sub_8258DA08) {
  if (field(base, 632) != 1) return;
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t colour = frame.local(0x70);
  sub_8258D728(ctx, base);
  resolve_into(ctx, base, guest::load_u32(base, kFrameTexturePointer), colour);

  uint32_t saved[6];
  for (uint32_t i = 0; i < 6; ++i) saved[i] = guest::load_u32(base, kContextViewport + 4 * i);
  const float c1 = guest::load_f32(base, kConstOne);
  guest::store_u32(base, kContextViewport + 0, 0);
  guest::store_u32(base, kContextViewport + 4, 0);
  guest::store_u32(base, kContextViewport + 8, 1280);
  guest::store_u32(base, kContextViewport + 12, 720);
  guest::store_u32(base, kContextViewport + 16, guest::load_u32(base, kConstZero));
  guest::store_f32(base, kContextViewport + 20, c1);
  set_viewport(ctx, base);

  packed_colour_to_floats(base, 0xFF000000u, colour);
  ctx.r3 = device(base);
  ctx.r4 = 63;
  ctx.r5 = 0;
  ctx.r6 = colour;
  ctx.f1 = c1;
  ctx.r8 = 0;
  sub_826F86D0(ctx, base);

  const uint32_t k = field(base, 4) + 1;
  ctx.r3 = guest::load_u32(base, kAccumulationTexturePointer);
  ctx.r4 = guest::load_u32(base, kFrameTexturePointer);
  ctx.f1 = c1 / static_cast<float>(k);
  sub_82532628(ctx, base);

  for (uint32_t i = 0; i < 6; ++i) guest::store_u32(base, kContextViewport + 4 * i, saved[i]);
  set_viewport(ctx, base);

  guest::store_u32(base, kCapture + 4, k);
  if (k == field(base, 0)) {
    guest::store_u32(base, kState, 2);
    guest::store_f32(base, kSpeedModifier, c1);
  }
}
