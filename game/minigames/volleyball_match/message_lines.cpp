// The match's message lines: up to four texts over the court, each faded in
// while its display timer runs and out once it has run down, optionally with
// the four players' name labels beneath it. Other routines fill the lines and
// clear their timers; this step fades, draws and counts them down.
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kFadeIn = 0x821CE4BC;
constexpr uint32_t kFadeOut = 0x821CE654;
constexpr uint32_t kOpacityCheck = 0x82063DE0;
constexpr uint32_t kOpacityFloor = 0x823EB800;    // double
constexpr uint32_t kOpacityCeiling = 0x823EB870;  // double
constexpr uint32_t kOpacityScale = 0x82289470;
constexpr uint32_t kLabelScale = 0x82200B40;
constexpr uint32_t kLabelOffsets = 0x82AE4B20;  // s32 per player
constexpr uint32_t kLabelOfCode = 0x82BE4B58;   // u8 per character code
constexpr int32_t kLabelOffsetX = 640;
constexpr int32_t kLabelOffsetY = 360;
constexpr uint32_t kLineCount = 4;

// Locals of the step's frame.
constexpr uint32_t kFrameSize = 0x120;
constexpr uint32_t kTextItem = 0x50;    // 36 bytes
constexpr uint32_t kLabelItem = 0x78;   // 16 bytes
constexpr uint32_t kTextBuffer = 0x90;  // 64 wide characters

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The opacity after one frame's fade step, kept within the floor and the
// ceiling of the image; stored as a float, answered as the register holds it.
double step_opacity(uint8_t* base, VolleyHudMessage& line, bool fading_in) {
  double a = static_cast<float>(line.opacity.get() + image(base, fading_in ? kFadeIn : kFadeOut));
  if (a < 0.0) a = guest::load_f64(base, kOpacityFloor);
  if (static_cast<float>(a - image(base, kOpacityCheck)) >= 0.0f)
    a = guest::load_f64(base, kOpacityCeiling);
  line.opacity = static_cast<float>(a);
  return a;
}

void draw_text(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t buffer,
               const VolleyHudMessage& line, uint8_t alpha) {
  for (uint32_t c = 0; c < 64; ++c)
    guest::store_u16(base, buffer + 2 * c,
                     static_cast<uint16_t>(static_cast<int8_t>(line.text[c])));
  guest::store_u16(base, item + 0, 36);
  guest::store_u16(base, item + 2, 265);
  guest::store_u32(base, item + 4, buffer);
  guest::store_f32(base, item + 8, static_cast<float>(line.x.get()));
  guest::store_f32(base, item + 12, static_cast<float>(line.y.get()));
  guest::store_u32(base, item + 16, 0x00FFFFFFu | (uint32_t{alpha} << 24));
  guest::store_u8(base, item + 20, 85);
  guest::store_u8(base, item + 21, 4);
  const uint8_t flags = guest::load_u8(base, item + 22);
  guest::store_u8(base, item + 22, static_cast<uint8_t>((flags & ~0xD0) | 0x21));
  guest::store_u8(base, item + 23, guest::load_u8(base, item + 23) | 0xB0);
  guest::store_f32(base, item + 24, image(base, kNeutralFloat));
  guest::store_f32(base, item + 28, line.scale.get());
  guest::store_f32(base, item + 32, line.scale.get());
  ctx.r3 = item;
  ctx.r4 = 1;
  sub_824DF368(ctx, base);
}

// The name labels of the four players beneath the line; online, the labels
// of each team swap when the local console plays from the second slot.
void draw_labels(PPCContext& ctx, uint8_t* base, uint32_t item, const VolleyHudMessage& line,
                 uint8_t alpha) {
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    uint32_t j = i;
    if (kOnlineMode(base) != 0) {
      sub_824FFC08(ctx, base);
      if (guest::r32(ctx.r3) == 1) j = i ^ 1;
    }
    const uint8_t code = character(base, j).code;
    const int32_t offset = static_cast<int32_t>(guest::load_u32(base, kLabelOffsets + 4 * i));
    guest::store_u16(base, item + 0, static_cast<uint16_t>(line.x.get() + kLabelOffsetX + offset));
    guest::store_u16(base, item + 2, static_cast<uint16_t>(line.y.get() + kLabelOffsetY));
    guest::store_u8(base, item + 4, guest::load_u8(base, kLabelOfCode + code));
    guest::store_u8(base, item + 5, 0);
    guest::store_u8(base, item + 6, alpha);
    guest::store_u8(base, item + 7, 4);
    guest::store_u8(base, item + 8, 0);
    guest::store_u8(base, item + 9, 1);
    guest::store_f32(base, item + 12, image(base, kLabelScale));
    ctx.r3 = item;
    sub_824E55E0(ctx, base);
  }
}

}  // namespace

// Per-frame step of the four message lines.
PPC_FUNC_IMPL(__imp__sub_8268ABE8) {
  guest::Frame frame(ctx, base, kFrameSize);
  for (uint32_t k = 0; k < kLineCount; ++k) {
    auto& line = guest::at<VolleyHudMessage>(base, kHudMessages + 88 * k);
    const uint32_t timer = line.timer;
    if (timer == 0 && line.opacity.get() <= image(base, kNeutralFloat)) continue;
    const double a = step_opacity(base, line, timer != 0);
    const double scaled = guest::round_single(a * image(base, kOpacityScale));
    const auto alpha = static_cast<uint8_t>(guest::to_s64(scaled));
    draw_text(ctx, base, frame.local(kTextItem), frame.local(kTextBuffer), line, alpha);
    if (line.name_label != 0) draw_labels(ctx, base, frame.local(kLabelItem), line, alpha);
    const auto left = static_cast<int32_t>(line.timer.get());
    if (left > 0) line.timer = static_cast<uint32_t>(left - 1);
  }
}
