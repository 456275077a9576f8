// Screen snapshot display items: a display item set keeps a texture with a
// copy of the previous frame (or a cleared picture), and its snapshot items
// show it over the whole display with a fade, at once or at their layer of
// the 2D list through the deferred layer calls.
#include "core/engine/render_context.h"
#include "platform/d3d/d3d.h"
#include "ui/drawing_2d/draw_list.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::drawing_2d;
using guest::r32;
using velra::game::engine::kRenderContext;
using velra::game::engine::render_context;

constexpr uint32_t kSnapshotItem = 0x83DCA270;  // 48 bytes
constexpr uint32_t kSnapshotDraw = 0x824DB320;
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kStreamGroup = 0x833B745F;
constexpr uint32_t kGroupWanted = 0x833B851C;
constexpr uint32_t kGroupStates = 0x839472D8 + 359;  // 16 bytes per group
constexpr uint32_t kEffectWord = 0x82BDCC40;
constexpr uint32_t kClearScale = 0x823E7CE0;
constexpr uint32_t kClearBias = 0x823E7CD0;
constexpr uint32_t kSnapshotFormat = 0x18280186;
constexpr uint8_t kModePreviousFrame = 0;
constexpr uint8_t kModeWhenStreamed = 4;

// Fields of the DisplayItemSet.
constexpr uint32_t kSetFlags = 16;
constexpr uint32_t kSetMode = 17;
constexpr uint32_t kSetTexture = 76;
constexpr uint32_t kSetRefresh = 84;

// Writes a full-screen item of the display's size at `item`.
void write_screen_item(uint8_t* base, uint32_t item, uint32_t texture, uint32_t colour,
                       uint32_t mode, uint8_t layer) {
  const uint32_t width = guest::load_u32(base, kDisplayWidth);
  const uint32_t height = guest::load_u32(base, kDisplayHeight);
  const uint32_t zero = guest::load_u32(base, kZeroValue);
  guest::fill_guest(base, item, 0, 48);
  guest::store_u32(base, item + 0, texture);
  guest::store_u32(base, item + 8, zero);
  guest::store_u32(base, item + 12, zero);
  guest::store_f32(base, item + 16, static_cast<float>(static_cast<int32_t>(width)));
  guest::store_f32(base, item + 20, static_cast<float>(static_cast<int32_t>(height)));
  guest::store_u32(base, item + 24, colour);
  guest::store_u32(base, item + 28, mode);
  guest::store_u16(base, item + 36, static_cast<uint16_t>(width));
  guest::store_u16(base, item + 38, static_cast<uint16_t>(height));
  guest::store_u8(base, item + 40, layer);
}

void draw_screen_item(PPCContext& ctx, uint8_t* base, uint32_t item) {
  ctx.r3 = item;
  ctx.f1 = guest::load_f32(base, kZeroValue);
  sub_824E16D8(ctx, base);
}

// The resolve of the bound target into `texture` with the render context's
// clear values (which clears it).
void clearing_resolve(PPCContext& ctx, uint8_t* base, uint32_t texture) {
  auto& context = render_context(base, kRenderContext);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t colour = frame.local(0x70) & ~15u;
  ctx.r3 = colour;
  ctx.r4 = kRenderContext + 1236;
  sub_8273BAC8(ctx, base);
  velra::platform::d3d::resolve_render_target(ctx, base, frame.sp(), context.device, 0, texture, 0,
                                              colour, context.clear_depth, context.clear_stencil);
}

// Tiles of 5,120 bytes that a width x height colour surface takes in EDRAM.
uint32_t surface_tiles(uint32_t width, uint32_t height) {
  return ((width + 79) / 80) * 80 * ((height + 15) & ~15u) * 4 / 5120;
}

// Copies the previous frame into `texture`: draws the frame texture that is
// not the current one onto a temporary display-sized surface and resolves it.
// Every render and sampler state changed meanwhile returns to its default.
void copy_previous_frame(PPCContext& ctx, uint8_t* base, uint32_t texture) {
  auto& context = render_context(base, kRenderContext);
  if (context.tracking == 0) context.tracking = 1;
  const uint32_t width = guest::load_u32(base, kDisplayWidth);
  const uint32_t height = guest::load_u32(base, kDisplayHeight);

  guest::Frame frame(ctx, base, 0xD0);
  const uint32_t params = frame.local(0x60);
  const uint32_t surface_word = frame.local(0x6C);
  const uint32_t clear_colour = frame.local(0x70);
  const uint32_t item = frame.local(0x80);
  guest::store_u32(base, params, surface_tiles(width, height));
  guest::store_u32(base, params + 4, 0);
  guest::store_u32(base, params + 8, 0);
  guest::store_u32(base, surface_word, 0);
  guest::set_stack_arg(base, frame.sp(), 8, params);
  ctx.r3 = kRenderContext;
  ctx.r4 = width;
  ctx.r5 = height;
  ctx.r6 = kSnapshotFormat;
  ctx.r7 = 0;
  ctx.r8 = 0;
  ctx.r9 = 0;
  ctx.r10 = surface_word;
  sub_824DC2C8(ctx, base);
  const uint32_t surface = guest::load_u32(base, surface_word);
  const uint32_t device = context.device;

  ctx.r3 = device;
  ctx.r4 = 0;
  ctx.r5 = surface;
  sub_82703438(ctx, base);

  // The packed colour 0 as a float vector: each lane 1 x scale + bias.
  for (uint32_t i = 0; i < 4; ++i) {
    const float lane = guest::fma(1.0f, guest::load_f32(base, kClearScale + 4 * i),
                                  guest::load_f32(base, kClearBias + 4 * i));
    guest::store_f32(base, clear_colour + 4 * i, lane);
  }
  ctx.r3 = device;
  ctx.r4 = 0xF;
  ctx.r5 = 0;
  ctx.r6 = clear_colour;
  ctx.r7 = 0;
  ctx.f1 = guest::load_f32(base, kUnitValue);
  ctx.r8 = 0;
  sub_826F86D0(ctx, base);

  sub_824DEE90(ctx, base);
  const uint32_t previous = context.front_buffers[(context.front_index ^ 1) & 1];
  write_screen_item(base, item, previous, 0xFFFFFFFF, 0, 0);
  draw_screen_item(ctx, base, item);
  sub_824DEEE0(ctx, base);

  clearing_resolve(ctx, base, texture);
  ctx.r3 = kRenderContext;
  sub_8273C720(ctx, base);
  ctx.r3 = kRenderContext;
  sub_8273C830(ctx, base);
  if (surface != 0) {
    ctx.r3 = surface;
    sub_826F4DB0(ctx, base);
  }
}

}  // namespace

// Kind-1 step: r3 = DisplayItemSet, r4 = DisplayItem, f1 = progress. Refreshes
// the snapshot texture when the set asks for it (mode 0 copies the previous
// frame, other modes clear it; mode 4 waits until the current streaming group
// is ready), then shows it while the set is shown: alpha falls as the
// progress grows. An item whose +27 is set draws at once; the others draw at
// their layer (+24) through a deferred layer call, none when all five are
// taken.
PPC_FUNC_IMPL(__imp__sub_824DB330) {
  const uint32_t set = r32(ctx.r3), shown = r32(ctx.r4);
  const auto progress = static_cast<float>(ctx.f1);
  const uint8_t mode = guest::load_u8(base, set + kSetMode);
  if (mode == kModeWhenStreamed) {
    const uint32_t group = guest::load_u8(base, kStreamGroup);
    if (guest::load_u8(base, kGroupWanted + group) !=
        guest::load_u8(base, kGroupStates + 16 * group))
      return;
  } else if (guest::load_u8(base, set + kSetRefresh) != 0) {
    if (guest::load_u32(base, set + kSetTexture) != 0) {
      ctx.r3 = set;
      ctx.r4 = mode == kModePreviousFrame ? 0 : 1;
      sub_824DB078(ctx, base);
    }
    guest::store_u8(base, set + kSetRefresh, 0);
  }
  const uint32_t texture = guest::load_u32(base, set + kSetTexture);
  if ((guest::load_u8(base, set + kSetFlags) & 0x02) == 0 || texture == 0) return;

  const float fade = guest::load_f32(base, kUnitValue) - progress;
  const float alpha = fade * guest::load_f32(base, kAlphaScale);
  const uint32_t alpha_byte = static_cast<uint32_t>(guest::to_s32(alpha)) & 0xFF;
  const uint8_t layer = guest::load_u8(base, shown + 24);
  write_screen_item(base, kSnapshotItem, texture, (alpha_byte << 24) | 0x00FFFFFF, 5, layer);

  if (guest::load_u8(base, shown + 27) != 0) {
    draw_screen_item(ctx, base, kSnapshotItem);
    return;
  }
  for (int i = 0; i < kDeferredCallCount; ++i) {
    const uint32_t entry = kDeferredCalls + 12 * i;
    if (guest::load_u32(base, entry) != 0) continue;
    guest::store_u32(base, entry, kSnapshotDraw);
    guest::store_u32(base, entry + 4, kSnapshotItem);
    guest::store_u32(base, entry + 8, static_cast<uint32_t>(int32_t{static_cast<int8_t>(layer)}));
    return;
  }
}

// Refreshes the snapshot texture of the set r3: r4 = 0 copies the previous
// frame into it, any other value clears it.
PPC_FUNC_IMPL(__imp__sub_824DB078) {
  const uint32_t texture = guest::load_u32(base, r32(ctx.r3) + kSetTexture);
  if (r32(ctx.r4) != 0)
    clearing_resolve(ctx, base, texture);
  else
    copy_previous_frame(ctx, base, texture);
}

// Deferred layer call of the snapshot: draws the item r3 at once.
PPC_FUNC_IMPL(__imp__sub_824DB320) {
  ctx.f1 = guest::load_f32(base, kZeroValue);
  sub_824E16D8(ctx, base);
}

// Deferred layer call of the colour fill: draws the element r3 at once with
// the element flags 261 (r5 as received).
PPC_FUNC_IMPL(__imp__sub_824DAF48) {
  ctx.r4 = 261;
  ctx.r6 = 0;
  ctx.f1 = guest::load_f32(base, kZeroValue);
  sub_824E1420(ctx, base);
}

// Kind-1 initialiser: r3 = set, r5 = template; the template's words +16 and
// +20 become the set's (its flags and mode bytes among them).
PPC_FUNC_IMPL(__imp__sub_824DB058) {
  const uint32_t set = r32(ctx.r3), templ = r32(ctx.r5);
  guest::store_u32(base, set + 16, guest::load_u32(base, templ + 16));
  guest::store_u32(base, set + 20, guest::load_u32(base, templ + 20));
}

// Kind-3 initialiser: r3 = set, r5 = template; sets the effect word and
// copies the template's words +16 and +20 to the set's +132 and +136.
PPC_FUNC_IMPL(__imp__sub_824DB718) {
  const uint32_t set = r32(ctx.r3), templ = r32(ctx.r5);
  guest::store_u32(base, kEffectWord, 1);
  guest::store_u32(base, set + 132, guest::load_u32(base, templ + 16));
  guest::store_u32(base, set + 136, guest::load_u32(base, templ + 20));
}
