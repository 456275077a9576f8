// The dialogue window's three callbacks (open, frame drawing, close), its
// rectangle and the speaker plates that spring in beside it.
#include "ui/text_messages/dialogue.h"
#include "velra_pch.h"

using namespace velra::game::ui_text;
namespace ui = velra::game::ui;
using guest::r32;

namespace {

constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kTimeStep = 0x82064494;
constexpr uint32_t kHeightScale = 0x821CE7D4;
constexpr uint32_t kHeightOffset = 0x821CE610;
constexpr uint32_t kMinimumHeight = 0x821CE4A4;
constexpr uint32_t kTextScale = 0x82064468;
constexpr uint32_t kOpenCurve = 0x82BF6DE0, kCloseCurve = 0x82BF6DE8;
constexpr uint32_t kFramePictures = 0x82BF6D44;
constexpr uint32_t kStiffness = 0x82C0AB54, kDamping = 0x82C0AB50;
constexpr uint32_t kFrameColour = 0xB4505050;
constexpr int16_t kPlateX = 177;

void ramp_music_to_unit(PPCContext& ctx, uint8_t* base) {
  ctx.f1 = guest::load_f32(base, kUnit);
  sub_826E4898(ctx, base);
}

}  // namespace

// Open callback: r4 = DS. A one-line window takes the margins 20/5, a taller
// one 15/7; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824D9AC0) {
  auto& ds = guest::at<DialogueStack>(base, r32(ctx.r4));
  const bool one_line = ds.max_lines == 1;
  ds.margin_x = one_line ? 20 : 15;
  ds.margin_y = one_line ? 5 : 7;
  ctx.r3 = 1;
}

// Window rectangle: r3 = DS, r4 = four floats, f1 = open scale. The right
// edge and the current width, the vertical centre, and the drawn height that
// grows with the open scale.
PPC_FUNC_IMPL(__imp__sub_824D8818) {
  const auto& ds = guest::at<DialogueStack>(base, r32(ctx.r3));
  const uint32_t out = r32(ctx.r4);
  const auto s = static_cast<float>(ctx.f1);
  const auto h = static_cast<float>(int16_t{ds.height});
  guest::store_f32(base, out, static_cast<float>(int16_t{ds.right}));
  guest::store_f32(base, out + 8, static_cast<float>(int16_t{ds.width}));
  guest::store_f32(base, out + 4,
                   static_cast<float>(int16_t{ds.y}) + h * guest::load_f32(base, kHalf));
  const float inner =
      guest::fma(s * h, guest::load_f32(base, kHeightScale), guest::load_f32(base, kHeightOffset));
  const int32_t drawn = guest::to_s32(guest::load_f32(base, kTimeStep) * inner);
  guest::store_f32(base, out + 12, static_cast<float>(static_cast<int16_t>(drawn)));
}

// Draw callback: r3 = the window record, r4 = DS. Eases the open scale, slides
// the width, and draws the frame once it is taller than the minimum; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824D9B08) {
  const uint32_t record = r32(ctx.r3), ds_address = r32(ctx.r4);
  auto& ds = guest::at<DialogueStack>(base, ds_address);
  const auto& window = guest::at<ui::UiWindow>(base, record);
  guest::Frame frame(ctx, base, 0xA0);
  float scale = guest::load_f32(base, kUnit);
  if (window.state == ui::kWindowOpening || window.state == ui::kWindowClosing) {
    ctx.r3 = static_cast<uint32_t>(int32_t{window.counter});
    ctx.r4 = uint16_t{window.frames};
    ctx.r5 = window.state == ui::kWindowOpening ? kOpenCurve : kCloseCurve;
    sub_824D8738(ctx, base);
    scale = static_cast<float>(ctx.f1);
  }
  sub_82460E68(ctx, base);
  if (ds.slide_counter > ds.slide_length) {
    if (ds.width != ds.slide_to) ds.width = int16_t{ds.slide_to};
  } else {
    ctx.r3 = uint32_t{ds.slide_counter};
    ctx.r4 = uint32_t{ds.slide_length};
    ctx.r5 = ds_address + offsetof(DialogueStack, slide_from);
    sub_824DA288(ctx, base);
    ds.width = static_cast<int16_t>(r32(ctx.r3));
  }
  ds.text_x = static_cast<int16_t>(int16_t{ds.right} - int16_t{ds.width});
  const uint32_t item = frame.local(0x50);
  ctx.r3 = ds_address;
  ctx.r4 = item;
  ctx.f1 = scale;
  sub_824D8818(ctx, base);
  guest::store_u32(base, item + 16, kFrameColour);
  guest::store_u32(base, item + 20, guest::load_u32(base, kFramePictures + 4 * ds.frame_word));
  guest::store_u32(base, item + 24, uint32_t{ds.frame_word});
  guest::store_u8(base, item + 28, ds.element_byte);
  guest::store_u8(base, item + 29, 1);
  guest::store_u8(base, item + 30, 144);
  guest::store_u8(base, item + 31, 255);
  guest::store_u8(base, item + 32, 255);
  guest::store_u8(base, item + 33, 0);
  guest::store_u8(base, item + 34, 0);
  if (guest::load_f32(base, item + 12) > guest::load_f32(base, kMinimumHeight)) {
    ctx.r3 = item;
    ctx.r4 = 0;
    sub_824E48C0(ctx, base);
  }
  ds.slide_counter = uint32_t{ds.slide_counter} + 1;
  ctx.r3 = 1;
}

// Close callback: r4 = DS. Music back to full, no speaker, the width stays,
// the dialogue idle with an empty stack and every speaker new again; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824D9C88) {
  const uint32_t ds_address = r32(ctx.r4);
  auto& ds = guest::at<DialogueStack>(base, ds_address);
  ramp_music_to_unit(ctx, base);
  ctx.r3 = ds_address;
  ctx.r4 = kNoSpeaker;
  sub_824D9D48(ctx, base);
  ds.slide_to = int16_t{ds.width};
  ds.state = 0;
  ds.depth = 0;
  ds.closed_flag = 1;
  for (auto& flag : ds.first_appearance) flag = 1;
  sub_824D87B0(ctx, base);
  ctx.r3 = 1;
}

// Speaker plates: steps the plate spring and draws the current speaker's
// plate fading in over the previous one's, while the window is shown.
PPC_FUNC_IMPL(__imp__sub_824D90F8) {
  auto& ds = dialogue_stack(base);
  const uint32_t state = ds.window.state;
  if (state == 0 || state == ui::kWindowClosed || state == ui::kWindowAbsent) return;
  if (ds.speaker == kNoSpeaker && ds.previous_speaker == kNoSpeaker) return;
  auto& spring = guest::at<ui::UiSpring>(base, kPlateSpring);
  const float k = guest::load_f32(base, kStiffness), c = guest::load_f32(base, kDamping);
  const float dt = guest::load_f32(base, kTimeStep);
  const float acceleration =
      (float{spring.target} - float{spring.position}) * k - float{spring.velocity} * c;
  spring.acceleration = acceleration;
  const float velocity = guest::fma(acceleration, dt, float{spring.velocity});
  spring.velocity = velocity;
  const float position = guest::fma(velocity, dt, float{spring.position});
  spring.position = position;
  ds.plate_scale = position * guest::load_f32(base, kTextScale);

  const float centre = static_cast<float>(int32_t{ds.y} + int32_t{ds.height} / 2) -
                       guest::load_f32(base, kHeightScale);
  const auto y = static_cast<int16_t>(guest::to_s32(centre));
  ctx.r3 = uint32_t{ds.change_counter};
  ctx.r4 = uint32_t{ds.change_length};
  ctx.r5 = kDialogueStack + offsetof(DialogueStack, alpha_from);
  sub_824DA1C0(ctx, base);
  const auto alpha = static_cast<uint8_t>(ctx.r3);
  ds.change_counter = uint32_t{ds.change_counter} + 1;

  guest::Frame frame(ctx, base, 0x80);
  const uint32_t plate = frame.local(0x50);
  auto draw = [&](uint8_t speaker, uint8_t plate_alpha, uint8_t layer, float plate_scale) {
    guest::fill_guest(base, plate, 0, 16);
    guest::store_u16(base, plate, static_cast<uint16_t>(kPlateX));
    guest::store_u16(base, plate + 2, static_cast<uint16_t>(y));
    guest::store_u8(base, plate + 4, speaker);
    guest::store_u8(base, plate + 6, plate_alpha);
    guest::store_u8(base, plate + 7, layer);
    guest::store_u8(base, plate + 9, 1);
    guest::store_f32(base, plate + 12, plate_scale);
    ctx.r3 = plate;
    sub_824E55E0(ctx, base);
  };
  if (ds.speaker != kNoSpeaker && alpha != 0) draw(ds.speaker, alpha, 2, ds.plate_scale);
  const uint8_t previous_alpha =
      ds.speaker != kNoSpeaker ? static_cast<uint8_t>(255 - alpha) : alpha;
  if (ds.previous_speaker != kNoSpeaker && previous_alpha != 0)
    draw(ds.previous_speaker, previous_alpha, 3, guest::load_f32(base, kTextScale));
}
