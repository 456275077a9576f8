// The main render target across a frame: the presentation parameters the
// device is created from, the clear values and the tile layout of the frame
// target record, the frame start (clear, or start of tiled rendering with the
// overlap clears) and the frame end (resolve, or end of tiling, into the
// front-buffer texture). Also the set-up of the render queue's command
// buffers and the deleting destructor of the engine base class 0x823E96CC.
//
// The tiled flag of a record changes only at a frame boundary: the tile layout
// raises a toggle request whenever the requested tile count (two or more, or
// not) differs from the current mode, and whichever of frame start and frame
// end comes first consumes it.
#include <algorithm>
#include <bit>
#include <cmath>

#include "core/engine/render_context.h"
#include "platform/d3d/d3d.h"
#include "render/render_helpers/frame_target.h"

namespace velra::game::render_helpers {
namespace {

using engine::kRenderContext;
using engine::RenderContext;
using guest::r32;

// Above this float (3 + 255 x 2^-22) a packed channel saturates at 255.
constexpr uint32_t kPackCeilingBits = 0x404000FF;
constexpr float kPackFloor = 3.0f;
// Clear flags of the overlap clears: every colour target, depth and stencil.
constexpr uint32_t kOverlapClearFlags = 0x3F;
// Resolve flags of the end of tiling.
constexpr uint32_t kEndTilingFlags = 0x300;

uint32_t round32(uint32_t value) { return (value + 31) & ~31u; }
// Rounds up to a multiple of the alignment (guest division: 0 for a zero one).
uint32_t round_up(uint32_t value, uint32_t alignment) {
  return guest::divwu(value + alignment - 1, alignment) * alignment;
}

RenderContext& render_context(uint8_t* base) {
  return guest::at<RenderContext>(base, kRenderContext);
}

// The four floats of a packed 0xAARRGGBB colour, written at out in R, G, B, A
// order, by the vector form (the image's vectors with denormals flushed).
void unpack_colour(uint8_t* base, uint32_t packed, uint32_t out) {
  engine::packed_colour_to_floats(base, packed, out, engine::UnpackVectors::kFlushed);
}

// One packed channel from its biased float: 0 below 3.0, 255 above the
// ceiling, otherwise the low byte of the float's bits.
uint32_t pack_channel(float value) {
  if (value < kPackFloor) return 0;
  if (value > std::bit_cast<float>(kPackCeilingBits)) return 255;
  return std::bit_cast<uint32_t>(value) & 0xFF;
}

void clear(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t flags, uint32_t rect,
           uint32_t colour, float depth, uint32_t stencil) {
  ctx.r3 = device;
  ctx.r4 = flags;
  ctx.r5 = rect;
  ctx.r6 = colour;
  ctx.r8 = stencil;
  ctx.f1 = depth;
  sub_826F86D0(ctx, base);
}

void set_tile_predication(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t mask) {
  ctx.r3 = device;
  ctx.r4 = mask;
  sub_82708730(ctx, base);
}

// The untiled frame start: the render context's clear, once for the whole
// target or once per clear rectangle.
void clear_whole_frame(PPCContext& ctx, uint8_t* base, uint32_t colour) {
  const RenderContext& context = render_context(base);
  const uint32_t device = context.device;
  const uint32_t count = context.clear_params[0], rects = context.clear_params[1];
  const uint32_t flags = context.clear_params[2];
  unpack_colour(base, context.clear_colour, colour);
  if (rects == 0) {
    clear(ctx, base, device, flags, 0, colour, context.clear_depth, context.clear_stencil);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    clear(ctx, base, device, flags, rects + 16 * i, colour, context.clear_depth,
          context.clear_stencil);
  }
}

// The tiled frame start: tiling begins with the record's tiles and clear
// values; with an overlap, the part of each later tile beyond the previous
// tile's resolve extent is cleared under that tile's predication.
void begin_tiles(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t colour, uint32_t rect) {
  auto& target = guest::at<FrameTargetRecord>(base, address);
  const uint32_t device = render_context(base).device;
  const uint32_t count = target.tile_count;
  ctx.r3 = device;
  ctx.r4 = 0;
  ctx.r5 = count;
  ctx.r6 = address + offsetof(FrameTargetRecord, tiles);
  ctx.r7 = address + offsetof(FrameTargetRecord, clear_colour);
  ctx.r9 = target.clear_stencil;
  ctx.f1 = target.clear_depth;
  sub_827088B8(ctx, base);

  if (target.overlap == 0 || count < 2) return;
  const bool along_x = target.split_direction == 1;
  for (uint32_t i = 1; i < count && i < kMaxTiles; ++i) {
    set_tile_predication(ctx, base, device, 3u << (2 * i));
    TileRect area = target.tiles[i];
    const TileRect& previous = target.resolves[i - 1];
    if (along_x) {
      area.left = area.left + (previous.right - previous.left);
    } else {
      area.top = area.top + (previous.bottom - previous.top);
    }
    guest::at<TileRect>(base, rect) = area;
    unpack_colour(base, target.packed_clear, colour);
    clear(ctx, base, device, kOverlapClearFlags, rect, colour, target.clear_depth,
          target.clear_stencil);
  }
  set_tile_predication(ctx, base, device, 0);
}

void consume_toggle(FrameTargetRecord& target) {
  if (target.toggle_request == 0) return;
  target.toggle_request = 0;
  target.tiled = target.tiled == 0 ? 1 : 0;
}

}  // namespace
}  // namespace velra::game::render_helpers

using namespace velra::game::render_helpers;

// Presentation parameters (static initialisation): a 1280 x 720 back buffer,
// its colour, depth and front-buffer formats, and the flags derived from the
// mode word 3.
PPC_FUNC_IMPL(__imp__sub_827549F0) {
  auto& params = velra::game::engine::present_params(base);
  params.mode = 3;
  params.width = 1280;
  params.height = 720;
  params.colour_format = 0x28280186;
  params.word12 = 1;
  params.multisample = 0;
  params.word20 = 0;
  params.word24 = 1;
  params.word28 = 0;
  params.word32 = 0;
  params.depth_format = 0x2D200196;
  params.word48 = 0;
  params.word52 = 1;
  params.front_format = 0x28280106;
  for (auto& word : params.reserved) word = 0;
  const uint32_t mode = params.mode;
  params.mode_bit0 = mode & 1;
  params.inverted_bit0 = ~mode & 1;
  params.inverted_bit1 = (~mode >> 1) & 1;
  params.flags = params.flags & ~1u;
}

// Clear values of a frame target: r3 = record, v1 = colour (R, G, B, A), f1 =
// depth, r5 = stencil. The colour is kept as given and packed 0xAARRGGBB at
// +168 through the biased multiply-add (scale 0x823E96A0, cached once at
// 0x83DC8D30, and the addends 0x823E96B0).
PPC_FUNC_IMPL(__imp__sub_82754B78) {
  const uint32_t address = r32(ctx.r3);
  auto& target = guest::at<FrameTargetRecord>(base, address);
  guest::store_v128(base, address + offsetof(FrameTargetRecord, clear_colour), ctx.v[1]);
  target.clear_depth = static_cast<float>(ctx.f1);
  target.clear_stencil = r32(ctx.r5);

  if ((kPackScaleReady(base) & 1) == 0) {
    kPackScaleReady(base) = kPackScaleReady(base) | 1;
    const float scale = guest::load_f32(base, kPackScale);
    for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, kPackScaleCache + 4 * i, scale);
  }
  uint32_t channel[4];
  for (int i = 0; i < 4; ++i) {
    const float value = guest::flush_denormal(guest::v128_element(ctx.v[1], i));
    const float scale = guest::flush_denormal(guest::load_f32(base, kPackScaleCache + 4 * i));
    const float addend = guest::flush_denormal(guest::load_f32(base, kPackAddend + 4 * i));
    channel[i] = pack_channel(guest::flush_denormal(guest::fma(value, scale, addend)));
  }
  target.packed_clear = channel[3] << 24 | channel[0] << 16 | channel[1] << 8 | channel[2];
}

// Tile layout: r3 = record, r4 = width, r5 = height, r6 = multisample type, r7
// = tiling word (bytes from the top: tile count, split direction, overlap in
// 32-pixel units, unused). Lays out the tile and resolve rectangles and the
// surface size one tile needs; r3 = that surface's bytes (4 per sample).
// A count above four is held to four: the rectangle arrays have four entries.
PPC_FUNC_IMPL(__imp__sub_82754F30) {
  const uint32_t address = r32(ctx.r3);
  auto& target = guest::at<FrameTargetRecord>(base, address);
  const uint32_t width = r32(ctx.r4), height = r32(ctx.r5), multisample = r32(ctx.r6);
  const uint32_t tiling = r32(ctx.r7);
  const uint32_t count = std::min(tiling >> 24, kMaxTiles);
  target.full_width = width;
  target.full_height = height;
  target.multisample = multisample;
  guest::store_u32(base, address + offsetof(FrameTargetRecord, requested_tiles), tiling);
  target.tile_count = count;

  if (count < 2) {
    target.tile_width = width;
    target.tile_height = height;
    if (target.tiled != 0) target.toggle_request = 1;
  } else {
    const bool along_x = target.split_direction == 1;
    const uint32_t split = along_x ? width : height;
    // Positions are 32-bit words that wrap as the guest's adds do; they are
    // read as signed only when stored.
    const uint32_t step = round32((split + count - 1) / count);
    const uint32_t margin = uint32_t{target.overlap} * 32;
    const uint32_t extent = step + (count < 3 ? margin : 2 * margin);
    for (uint32_t i = 0; i < count; ++i) {
      const bool last = i + 1 == count;
      const uint32_t low = i * step;
      const uint32_t resolve_high = last ? split : low + step;
      const uint32_t tile_low = i == 0 ? 0 : low - margin;
      const uint32_t tile_high = last ? split : low + step + margin;
      auto place = [&](TileRect& rect, uint32_t from, uint32_t to) {
        const auto word = [](uint32_t value) { return static_cast<int32_t>(value); };
        if (along_x) {
          rect = {word(from), 0, word(to), word(height)};
        } else {
          rect = {0, word(from), word(width), word(to)};
        }
      };
      place(target.resolves[i], low, resolve_high);
      place(target.tiles[i], tile_low, tile_high);
    }
    const uint32_t x_extent = along_x ? extent : round32(width);
    const uint32_t y_extent = along_x ? round32(height) : extent;
    const uint32_t x_align = guest::load_u32(base, kMultisampleAlignment + 8 * multisample);
    const uint32_t y_align = guest::load_u32(base, kMultisampleAlignment + 8 * multisample + 4);
    target.tile_width = round32(round_up(x_extent, x_align));
    target.tile_height = round32(round_up(y_extent, y_align));
    if (target.tiled == 0) target.toggle_request = 1;
  }
  const uint32_t samples = guest::load_u32(base, kSampleCounts + 4 * multisample);
  ctx.r3 = target.tile_width * (samples * target.tile_height) * 4;
}

// Frame start of a frame target: r3 = record. A pending toggle first; then the
// render context's clear (untiled) or the start of tiled rendering; then the
// extra device call when +28 asks for it.
PPC_FUNC_IMPL(__imp__sub_82754BF0) {
  const uint32_t address = r32(ctx.r3);
  auto& target = guest::at<FrameTargetRecord>(base, address);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t colour = frame.local(0x50), rect = frame.local(0x60);
  consume_toggle(target);
  if (target.tiled == 0) {
    clear_whole_frame(ctx, base, colour);
  } else {
    begin_tiles(ctx, base, address, colour, rect);
  }
  if (target.stage_request != 0) {
    ctx.r3 = render_context(base).device;
    ctx.r4 = 0;
    sub_82709148(ctx, base);
    target.stage_open = 1;
  }
}

// Frame end of a frame target: r3 = record, r4 = destination texture. Resolves
// the whole target (untiled) or ends tiling into the texture with the record's
// clear values, then consumes a pending toggle.
PPC_FUNC_IMPL(__imp__sub_82754E68) {
  const uint32_t address = r32(ctx.r3), texture = r32(ctx.r4);
  auto& target = guest::at<FrameTargetRecord>(base, address);
  const uint32_t device = render_context(base).device;
  const uint32_t colour = address + offsetof(FrameTargetRecord, clear_colour);
  guest::Frame frame(ctx, base, 0x70);
  if (target.tiled == 0) {
    // The depth takes the ninth argument slot; the stencil and the (absent)
    // resolve parameters are the tenth and eleventh, on the stack.
    velra::platform::d3d::resolve_render_target(ctx, base, frame.sp(), device, 0, texture, 0,
                                                colour, target.clear_depth, target.clear_stencil);
  } else {
    ctx.r3 = device;
    ctx.r4 = kEndTilingFlags;
    ctx.r5 = address + offsetof(FrameTargetRecord, resolves);
    ctx.r6 = texture;
    ctx.r7 = colour;
    ctx.r9 = target.clear_stencil;
    ctx.r10 = 0;
    ctx.f1 = target.clear_depth;
    sub_82708CC0(ctx, base);
  }
  consume_toggle(target);
}

namespace {

// Allocates a queue buffer of `words` words when it has none (halving the
// size after each failed attempt), and puts the cursor at its start.
void set_up_queue_buffer(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t words) {
  auto& record = guest::at<QueueBufferRecord>(base, address);
  if (record.buffer != 0) {
    record.cursor = record.buffer;
    ctx.r3 = 0;
    return;
  }
  uint32_t capacity = words;
  record.capacity = capacity;
  for (;;) {
    ctx.r3 = capacity > 0x3FFFFFFF ? 0xFFFFFFFFu : capacity * 4;
    ctx.r4 = kNoThrowTag;
    sub_829EEC10(ctx, base);
    record.buffer = r32(ctx.r3);
    if (r32(ctx.r3) != 0) break;
    const uint32_t before = capacity;
    capacity >>= 1;
    record.capacity = capacity;
    if (before <= 1) break;
  }
  record.cursor = record.buffer;
}

}  // namespace

// Queue buffer set-up with the default size: r3 = record (r4 is not read).
PPC_FUNC_IMPL(__imp__sub_827573D8) {
  set_up_queue_buffer(ctx, base, r32(ctx.r3), kDefaultQueueWords);
}

// Queue buffer set-up: r3 = record, r4 = words.
PPC_FUNC_IMPL(__imp__sub_82757470) { set_up_queue_buffer(ctx, base, r32(ctx.r3), r32(ctx.r4)); }

// Deleting destructor of the engine base class: r3 = object, r4 bit 0 = free
// it. r3 = the object.
PPC_FUNC_IMPL(__imp__sub_82754B30) {
  const uint32_t object = r32(ctx.r3);
  guest::store_u32(base, object, kEngineBaseTable);
  if (ctx.r4 & 1) {
    ctx.r3 = object;
    sub_829EE200(ctx, base);
  }
  ctx.r3 = object;
}
