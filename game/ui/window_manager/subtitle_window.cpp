// The subtitle window: the window bound to slot 5 shows one dialogue line at
// the bottom of the screen. Its callbacks take the SubtitleBlock at
// 0x833B937C {u8 +0 line, u32 +4 dialogue record, u32 +8 frames shown, u32 +12
// text address}; the block keeps the last line shown. Subtitles show only
// while the save data switches them on (byte +7), in the save data's subtitle
// language (byte +6, 0xFF = the player's language).
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

using namespace velra::game::ui_text;
namespace ui = velra::game::ui;
using guest::r32;

namespace {

constexpr uint32_t kSubtitleBlock = 0x833B937C;
constexpr uint32_t kBlockLine = 0, kBlockRecord = 4, kBlockFrames = 8, kBlockText = 12;
constexpr uint32_t kSubtitleSlot = 5;
constexpr uint32_t kOpenFrames = 8;
constexpr uint32_t kLineWidth = 0x823EC8B0;  // float: width limit of the line
constexpr uint32_t kScreenWidth = 1280, kScreenHeight = 720;
constexpr uint32_t kLineY = 683;
constexpr uint8_t kTextLayer = 96;

// Text element and text block of the draw, in its frame.
constexpr uint32_t kFrameSize = 0xA0;
constexpr uint32_t kElement = 0x50;  // 48 bytes
constexpr uint32_t kTextBlock = 0x80;

}  // namespace

// Show line: r3 = dialogue record, r4 = line (low byte): the record is the
// row a voice line plays from and the line the person who speaks it, so a
// voice line start passes its (line, person) as they are. Stores the line and
// its text in the block, makes the block the subtitle window's argument and
// opens slot 5 over 8 frames, which restarts an opening already under way.
// Without save data, with subtitles off or for a line outside the dialogue
// table (341 records of 9 lines) nothing happens.
PPC_FUNC_IMPL(__imp__sub_824C7028) {
  const uint32_t record = r32(ctx.r3);
  const auto line = static_cast<uint8_t>(ctx.r4);
  if (!is_dialogue_line(record, line)) return;
  const uint32_t save = guest::load_u32(base, kSaveDataPointer);
  if (save == 0 || guest::load_u8(base, save + kSaveSubtitlesOn) == 0) return;
  guest::store_u8(base, kSubtitleBlock + kBlockLine, line);
  guest::store_u32(base, kSubtitleBlock + kBlockRecord, record);
  ctx.r3 = record;
  ctx.r4 = line;
  ctx.r5 = guest::load_u8(base, save + kSaveSubtitleLanguage);
  sub_824C4870(ctx, base);
  guest::store_u32(base, kSubtitleBlock + kBlockText, r32(ctx.r3));
  // Only a window of the table takes the argument; an unbound slot opens
  // nothing below.
  if (const uint32_t id = ui::slot_window(base, kSubtitleSlot); id != ui::kNoWindow) {
    ui::window_callbacks(base, id).argument = kSubtitleBlock;
  }
  ctx.r3 = kSubtitleSlot;
  ctx.r4 = kOpenFrames;
  ctx.r5 = 0;
  sub_824C4258(ctx, base);
}

// Open callback of the subtitle window: r4 = the block. Clears the frames
// shown; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824C7140) {
  guest::store_u32(base, r32(ctx.r4) + kBlockFrames, 0);
  ctx.r3 = 1;
}

// Draw subtitle text: r3 = 16-bit character string (0 allowed), f1 = fade.
// Draws the line centred at the bottom of a 1280 x 720 virtual screen while
// the fade is above the rest progress, and puts the 2D layer's virtual
// screen and scale back as they were.
PPC_FUNC_IMPL(__imp__sub_824C71D0) {
  const uint32_t text = r32(ctx.r3);
  const auto fade = static_cast<float>(ctx.f1);
  if (text == 0 || guest::load_u16(base, text) == 0) return;
  if (!(fade > guest::load_f32(base, kRestProgress))) return;

  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t width = guest::load_u32(base, kVirtualWidth);
  const uint32_t height = guest::load_u32(base, kVirtualHeight);
  const uint32_t scale_x = guest::load_u32(base, kScaleX);
  const uint32_t scale_y = guest::load_u32(base, kScaleY);
  ctx.r3 = kScreenWidth;
  ctx.r4 = kScreenHeight;
  sub_824E3FC8(ctx, base);
  const uint32_t unit = guest::load_u32(base, kFullProgress);
  guest::store_u32(base, kScaleX, unit);
  guest::store_u32(base, kScaleY, unit);

  const uint32_t e = frame.local(kElement);
  ctx.r3 = e;
  ctx.r4 = text;
  ctx.r5 = 0;
  ctx.r6 = guest::load_u32(base, kDisplayWidth) >> 1;
  ctx.r7 = kLineY;
  ctx.r8 = 0;
  ctx.r10 = 1;  // bit 0 of the element's +22 set
  sub_82432818(ctx, base);
  guest::store_u32(base, e + 24, guest::load_u32(base, kLineWidth));
  guest::store_u8(base, e + 20, kTextLayer);
  guest::store_u8(base, e + 22, guest::load_u8(base, e + 22) | 1);
  guest::store_u8(base, e + 23, guest::load_u8(base, e + 23) & ~0x20);
  guest::store_u32(base, e + 16, (fade_alpha(base, fade) << 24) | 0xFFFFFF);

  const uint32_t block = frame.local(kTextBlock);
  guest::store_u32(base, block, static_cast<uint32_t>(guest::load_u8(base, e + 22) >> 4) << 24);
  guest::store_u32(base, block + 4, text);
  guest::store_u32(base, block + 8, 0x01000100);
  ctx.r3 = block;
  ctx.f1 = guest::load_f32(base, kFullProgress);
  sub_824E2410(ctx, base);

  ctx.r3 = e;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);

  guest::store_u32(base, kScaleX, scale_x);
  guest::store_u32(base, kScaleY, scale_y);
  ctx.r3 = width;
  ctx.r4 = height;
  sub_824E3FC8(ctx, base);
}
