// Two writers of the UI draw list: a caller's textured quad as a type-4
// command (at absolute virtual-screen coordinates or inside the current
// layout frame), and the drawer of layout elements of kind 0x10A, which
// places the element in the frame and submits it as a kind-0x101 item.
#include "ui/drawing_2d/display_elements.h"
#include "ui/drawing_2d/text_layout.h"
#include "velra_pch.h"

using guest::r32;
namespace d2 = velra::game::drawing_2d;

namespace {

constexpr uint32_t kQuadCommandSize = 60;
constexpr uint32_t kElementWork = 0x83DC947C;  // static work record of the 0x10A drawer

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

}  // namespace

// Textured quad: r3 = QuadSpriteDesc, r4 = 0 for absolute placement, else
// placement in the layout frame (offset by its position, sizes by its size
// scales, colour by its colour and alpha factors). r3 = 1 when the command
// was appended, 0 (nothing written) when it does not fit or the link-node
// pool is full.
PPC_FUNC_IMPL(__imp__sub_824E0E60) {
  const uint32_t desc = r32(ctx.r3);
  const bool in_frame = r32(ctx.r4) != 0;
  const uint32_t cmd = d2::command_room(d2::draw_list(base, d2::kUiDrawList), kQuadCommandSize);
  if (cmd == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::store_u32(base, cmd, d2::command_header(4, kQuadCommandSize));
  guest::store_u32(base, cmd + 24, guest::load_u32(base, desc + 20));
  guest::store_u32(base, cmd + 28, guest::load_u32(base, desc + 24));

  float x = f32(base, desc), y = f32(base, desc + 4);
  float width = f32(base, desc + 8), height = f32(base, desc + 12);
  uint32_t colour = guest::load_u32(base, desc + 44);
  if (in_frame) {
    const auto& frame = d2::layout_frame(base);
    x = x + frame.x;
    y = y + frame.y;
    width = width * frame.scale_x;
    height = height * frame.scale_y;
    ctx.r3 = colour;
    ctx.f1 = frame.colour_factor.get();
    ctx.f2 = frame.alpha_factor.get();
    sub_824C48C8(ctx, base);
    colour = r32(ctx.r3);
  }
  auto& command = guest::at<d2::Draw2DCommand>(base, cmd);
  d2::place_on_display(d2::virtual_screen(base), command, x, y, width, height);
  guest::store_u32(base, cmd + 36, colour);
  command.blend_preset = guest::load_u8(base, desc + 17);
  guest::store_u32(base, cmd + 32, guest::load_u32(base, desc + 28));
  guest::store_u32(base, cmd + 48, guest::load_u8(base, desc + 40));
  guest::store_u32(base, cmd + 52, guest::load_u32(base, desc + 48));
  guest::store_u32(base, cmd + 56, guest::load_u8(base, desc + 41));
  for (uint32_t k = 0; k < 8; k += 2) {
    guest::store_u16(base, cmd + 40 + k, guest::load_u16(base, desc + 32 + k));
  }
  ctx.r3 = d2::kUiDrawList;
  ctx.r4 = cmd;
  ctx.r5 = guest::load_u8(base, desc + 16);
  ctx.r6 = kQuadCommandSize;
  sub_824DD900(ctx, base);
}

// Layout element of kind 0x10A: r3 = the element (+4 value, +12 / +16 x and
// y, +20 layer, +21 anchor byte, +24 / +28 scales). Placed frame-relative by
// its anchor's reference bits, its scales and layer composed with the
// frame's, and submitted as a kind-0x101 item carrying only the pivot bits.
// The colour is the work record's colour word (+20) scaled by the frame's
// factors: the element gives none, so it is whatever the record holds. r3 =
// the submitter's result (0 when the list is full).
PPC_FUNC_IMPL(__imp__sub_824E1038) {
  const uint32_t element = r32(ctx.r3);
  constexpr uint32_t work = kElementWork;
  const auto& frame = d2::layout_frame(base);
  guest::store_u32(base, work, guest::load_u32(base, element + 4));
  guest::store_u32(base, work + 4, guest::load_u32(base, element + 12));
  guest::store_u32(base, work + 8, guest::load_u32(base, element + 16));
  guest::store_u8(base, work + 24, guest::load_u8(base, element + 20));
  const uint8_t anchor = guest::load_u8(base, element + 21);
  guest::store_u8(base, work + 25, anchor);
  guest::store_u32(base, work + 28, guest::load_u32(base, element + 24));
  guest::store_u32(base, work + 32, guest::load_u32(base, element + 28));

  ctx.r3 = work + 4;
  ctx.r4 = work + 8;
  ctx.r5 = anchor;
  ctx.r6 = d2::kUiLayoutFrame;
  sub_824DCD90(ctx, base);

  ctx.r3 = work + 20;
  ctx.f1 = frame.colour_factor.get();
  ctx.f2 = frame.alpha_factor.get();
  sub_824C7460(ctx, base);
  const uint32_t colour = r32(ctx.r3);
  guest::store_u32(base, work + 20, colour);

  const uint8_t offset = frame.own_layers != 0 ? 0 : frame.layer;
  const auto layer = static_cast<uint8_t>(guest::load_u8(base, element + 20) + offset);
  guest::store_u8(base, work + 24, layer);
  const float scale_x = f32(base, work + 28) * frame.scale_x;
  const float scale_y = f32(base, work + 32) * frame.scale_y;
  guest::store_f32(base, work + 28, scale_x);
  guest::store_f32(base, work + 32, scale_y);
  const auto pivot = static_cast<uint8_t>(anchor & 0xF0);
  guest::store_u8(base, work + 25, pivot);

  guest::Frame stack(ctx, base, 0x80);
  const uint32_t item = stack.local(0x50);
  guest::fill_guest(base, item, 0, 40);
  velra::game::drawing_2d::draw_sprite_element(ctx, base, item,
                                               {.image = guest::load_u32(base, work),
                                                .x = guest::load_f32(base, work + 4),
                                                .y = guest::load_f32(base, work + 8),
                                                .layer = layer,
                                                .anchor = pivot,
                                                .scale_x = scale_x,
                                                .scale_y = scale_y,
                                                .colour = colour});
}
