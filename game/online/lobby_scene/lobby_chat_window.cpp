// The lobby's chat window: its per-frame state update (the log's d-pad
// scrolling and the two panel fades), its draw (panels, log, guide line) and
// the log itself: the session's chat ring, newest message at the bottom,
// each message as its sender's name, a colon and its text wrapped over as
// many lines as it needs, in a window of 13 lines with scroll arrows.
//
// Chat texts and names come from other players: a text is read only within
// its 64-character field and a name within its 16 bytes, and a line feed in
// a text breaks the line (the line fitter stops before it), so that every
// wrap loop moves on.
#include <algorithm>
#include <vector>

#include "online/lobby_scene/lobby_chat_window.h"
#include "online/lobby_scene/lobby_chat_ring.h"
#include "online/lobby_scene/lobby_overlay_2d.h"
#include "online/lobby_scene/lobby_legends.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

constexpr uint32_t kZero = 0x823E9434;  // Z
constexpr uint32_t kOne = 0x82063DE0;   // K1
constexpr uint32_t kFadeLow = 0x823EB800;
constexpr uint32_t kFadeHigh = 0x823EB870;
constexpr uint32_t kLineHeight = 0x82E2AD40;  // also the scroll step
constexpr uint32_t kDisplayWidth = 0x83DC8680, kDisplayHeight = 0x83DC8684;

// Panels: x, y, width factor, height factor.
constexpr uint32_t kPanelAX = 0x83C435DC, kPanelBX = 0x83C435A8, kPanelY = 0x83C435F0;
constexpr uint32_t kPanelWidth = 0x82E2AD48, kPanelHeight = 0x83C43584;
// The guide line.
constexpr uint32_t kTextBuffer = 0x833DE328;
constexpr uint32_t kGuideFormat = 0x822009A4;
constexpr uint32_t kGuideTexts = 0x82E60B18, kGuideTextsOpen = 0x82E5C4C8;
constexpr uint32_t kGuideStyle = 0x8200084C;
constexpr uint32_t kSaveData = 0x82E95C64;

// The log.
constexpr uint32_t kColumnX = 0x83C4359C, kColumnXOpen = 0x82E2AD50;
constexpr uint32_t kTextScale = 0x82E2AD44;
constexpr uint32_t kWrapWidth = 0x822002C8;
constexpr uint32_t kLineOffsetShort = 0x820BD90C, kLineOffsetFull = 0x821CE398;
constexpr uint32_t kAreaTop = 0x82E2AD4C, kAreaHeight = 0x83C4356C;
constexpr uint32_t kArrowX = 0x82194E74, kArrowScale = 0x82200B40;
constexpr uint32_t kTopArrowY = 0x8228B9D8, kArrowGap = 0x821CD504, kBottomArrowLift = 0x821CB16C;
constexpr uint32_t kTextIndent = 0x823EC938;
constexpr uint32_t kTopArrow = 331, kBottomArrow = 332;
constexpr uint32_t kNameColour = 0xFFFFFF00, kTextColour = 0xFFFFFFFF;
constexpr uint32_t kTextOverlay = 0x833BB6AF;
constexpr uint32_t kOverlayFloats = 0x8340F274, kOverlayScale = 0x8340F330;

constexpr uint32_t kFrameBytes = 0x700;
constexpr uint32_t kNames = 0x100;  // 31 names of 17 units
constexpr uint32_t kNameUnits = 17;
constexpr uint32_t kText = 0x580;  // the message text, 64 units and a 0
constexpr uint32_t kItem = 0x620;  // one 2D record
constexpr uint32_t kRun = 0x680;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// One fade: value + step, a negative value becomes LOW, one that reached K1
// HIGH.
void step_fade(uint8_t* base, be<float>& value, float step) {
  double a = static_cast<float>(static_cast<float>(value) + step);
  if (a < 0.0) a = guest::load_f64(base, kFadeLow);
  if (a - f32(base, kOne) >= 0.0) a = guest::load_f64(base, kFadeHigh);
  value = static_cast<float>(a);
}

uint32_t fit(PPCContext& ctx, uint8_t* base, uint32_t text, float width, float scale) {
  ctx.r3 = text;
  ctx.r4 = 0;
  ctx.f1 = width;
  ctx.f2 = scale;
  sub_824E2580(ctx, base);
  return r32(ctx.r3);
}

// The next line's start after a fitted line of `n` characters: a line feed
// that ends the line is passed over (it is the break itself), and a line that
// fits nothing else still moves on by its first character.
uint32_t next_line(const uint8_t* base, uint32_t at, uint32_t n) {
  constexpr uint16_t kLineFeed = 10;
  uint32_t p = at + 2 * n;
  const uint16_t c = guest::load_u16(base, p);
  if (c == kLineFeed || (n == 0 && c != 0)) p += 2;
  return p;
}

// A message's name in `name` (widened bytes, a colon after a shorter name)
// and its text in `text`, ended by a 0 within the frame.
void copy_message(uint8_t* base, uint32_t slot, uint32_t name, uint32_t text) {
  uint32_t k = 0;
  for (; k < kChatNameBytes; ++k) {
    const auto c = static_cast<int8_t>(guest::load_u8(base, slot + kChatSlotName + k));
    if (c == 0) {
      guest::store_u16(base, name + 2 * k, ':');
      ++k;
      break;
    }
    guest::store_u16(base, name + 2 * k, static_cast<uint16_t>(static_cast<int16_t>(c)));
  }
  guest::store_u16(base, name + 2 * k, 0);
  for (k = 0; k < kChatTextUnits; ++k) {
    const uint16_t c = guest::load_u16(base, slot + kChatSlotText + 2 * k);
    guest::store_u16(base, text + 2 * k, c);
    if (c == 0) break;
  }
  guest::store_u16(base, text + 2 * kChatTextUnits, 0);
}

struct Layout {
  uint32_t lines;      // name lines plus text lines beyond the first
  uint32_t name_last;  // start of the name's last line
  float name_width;    // width of that line
};

Layout layout(PPCContext& ctx, uint8_t* base, uint32_t name, uint32_t text, uint32_t run, float w,
              float s) {
  Layout out{1, name, 0.0f};
  for (uint32_t at = name;;) {
    const uint32_t next = next_line(base, at, fit(ctx, base, at, w, s));
    if (guest::load_u16(base, next) == 0) {
      out.name_last = at;
      break;
    }
    at = next;
    ++out.lines;
  }
  out.name_width = overlay_text_width(ctx, base, run, out.name_last, s);
  uint32_t at = next_line(base, text, fit(ctx, base, text, w - out.name_width, s));
  while (guest::load_u16(base, at) != 0) {
    at = next_line(base, at, fit(ctx, base, at, w, s));
    ++out.lines;
  }
  return out;
}

void draw_line(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t text, uint32_t count,
               float x, float y, uint32_t colour, float s) {
  guest::fill_guest(base, item, 0, 40);
  guest::store_u32(base, item + 4, text);
  guest::store_f32(base, item + 8, x);
  guest::store_f32(base, item + 12, y);
  guest::store_u32(base, item + 16, colour);
  guest::store_u32(base, item + 20, 0);
  guest::store_u8(base, item + 21, 1);
  guest::store_u8(base, item + 22, 0x03);
  guest::store_u8(base, item + 23, 0xB8);
  guest::store_u32(base, item + 24, count);
  guest::store_f32(base, item + 28, s);
  guest::store_f32(base, item + 32, s);
  guest::store_u8(base, kTextOverlay, 1);
  const float zero = f32(base, kZero);
  for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, kOverlayFloats + 4 * i, zero);
  guest::store_f32(base, kOverlayScale, f32(base, kOne));
  ctx.r3 = item;
  ctx.r4 = 1;
  sub_824DF368(ctx, base);
  guest::store_u8(base, kTextOverlay, 0);
}

void draw_arrow(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t sprite, float x, float y) {
  guest::fill_guest(base, item, 0, 52);
  guest::store_u32(base, item + 4, sprite);
  guest::store_f32(base, item + 12, x);
  guest::store_f32(base, item + 16, y);
  guest::store_u32(base, item + 20, 0);
  guest::store_u8(base, item + 21, 80);
  guest::store_u8(base, item + 23, 0x0C);
  const float scale = f32(base, kArrowScale);
  guest::store_f32(base, item + 24, scale);
  guest::store_f32(base, item + 28, scale);
  for (uint32_t i = 0; i < 4; ++i) guest::store_u32(base, item + 36 + 4 * i, 0xFFFFFFFF);
  ctx.r3 = item;
  ctx.r4 = 0;
  ctx.r5 = 16;
  ctx.r6 = 0;
  sub_824DF090(ctx, base);
}

void draw_panel(PPCContext& ctx, uint8_t* base, uint32_t x, float fade) {
  ctx.f1 = f32(base, x);
  ctx.f2 = f32(base, kPanelY);
  ctx.f3 = static_cast<float>(f32(base, kPanelWidth) * fade);
  ctx.f4 = static_cast<float>(fade * f32(base, kPanelHeight));
  ctx.f5 = f32(base, kOne);
  ctx.f6 = f32(base, kOne);
  ctx.f7 = static_cast<float>(fade * fade);
  ctx.r9 = 0xFFFFFFFF;
  sub_825828A8(ctx, base);
}

}  // namespace

ChatLogWindow chat_log_window(uint32_t total_lines, float line_height, float short_offset,
                              float full_offset) {
  if (total_lines < kChatWindowLines) {
    return {kChatWindowLines + 1 - total_lines, short_offset * line_height, 0};
  }
  return {0, full_offset * line_height,
          guest::to_s32(static_cast<float>(static_cast<float>(total_lines - kChatWindowLines) *
                                           line_height))};
}

ChatLogArrows chat_log_arrows(int32_t offset, int32_t largest) {
  return {offset<largest, offset> 0};
}

}  // namespace velra::game::online

using namespace velra::game::online;

// Chat window state update: r3 = the ChatWindowState. While panel 1's fade
// is not above 1 the d-pad scrolls the log (up shows older lines; the offset
// stays at 0 or more and the previous offset is kept); then both fades step,
// and the scroll words are cleared in the resting combinations: panel 1
// open and panel 2 shut, or panel 1 closing while panel 2 opens.
PPC_FUNC_IMPL(__imp__sub_8257BDC0) {
  const uint32_t address = r32(ctx.r3);
  auto& c = guest::at<ChatWindowState>(base, address);
  const float one = f32(base, kOne), zero = f32(base, kZero);
  if (!(static_cast<float>(c.fade_a) > one)) {
    ctx.r3 = address + offsetof(ChatWindowState, scroll);
    sub_82581628(ctx, base);
    const int32_t offset = static_cast<int32_t>(guest::load_u32(base, kChatScrollOffset));
    guest::store_u32(base, kChatPreviousOffset, static_cast<uint32_t>(offset));
    const int32_t d = guest::to_s32(static_cast<float>(
        f32(base, kLineHeight) * static_cast<float>(static_cast<int32_t>(c.scroll.dy))));
    const int64_t moved = int64_t{offset} - d;
    guest::store_u32(base, kChatScrollOffset,
                     moved <= 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(moved, INT32_MAX)));
  }
  step_fade(base, c.fade_a, c.step_a);
  step_fade(base, c.fade_b, c.step_b);
  const float a = c.fade_a, b = c.fade_b;
  const bool resting = !(a < zero) && !(b > zero);
  const bool crossing = (a < zero || b > zero) && static_cast<float>(c.step_a) > zero &&
                        static_cast<float>(c.step_b) < zero;
  if (resting || crossing) {
    guest::store_u32(base, kChatScrollOffset, 0);
    guest::store_u32(base, kChatPreviousOffset, 0);
  }
}

// Chat window draw: r3 = the ChatWindowState. Each panel is drawn while its
// fade is above 0; the log and the guide line while either fade is at least
// 1. The 2D virtual screen is 1,280 x 720 meanwhile and the display size
// afterwards.
PPC_FUNC_IMPL(__imp__sub_8257BF68) {
  const uint32_t address = r32(ctx.r3);
  const auto& c = guest::at<ChatWindowState>(base, address);
  ctx.r3 = 1280;
  ctx.r4 = 720;
  sub_824E3FC8(ctx, base);
  const float zero = f32(base, kZero), one = f32(base, kOne);
  if (static_cast<float>(c.fade_a) > zero) draw_panel(ctx, base, kPanelAX, c.fade_a);
  if (static_cast<float>(c.fade_b) > zero) draw_panel(ctx, base, kPanelBX, c.fade_b);
  if (!(static_cast<float>(c.fade_a) < one && static_cast<float>(c.fade_b) < one)) {
    const int32_t mode = c.mode;
    ctx.r3 = kChatScrollOffset;
    ctx.r4 = guest::load_u32(base, kChatPreviousOffset);
    ctx.r5 = static_cast<uint64_t>(static_cast<int64_t>(mode));
    sub_8257C130(ctx, base);
    // The language byte comes from save data: a value past the nine
    // columns reads the first.
    const uint32_t language =
        velra::game::ui_text::language_column(base, velra::game::ui_text::kCurrentLanguage);
    const uint32_t table = mode == 0 ? kGuideTexts : kGuideTextsOpen;
    const uint64_t words[] = {75, guest::load_u32(base, table + 4 * language)};
    format_shared_text(ctx, base, kGuideFormat, words);
    ctx.r4 = 0;
    ctx.r5 = kGuideStyle;
    ctx.r6 = kTextBuffer;
    ctx.f1 = one;
    sub_8257F730(ctx, base);
  }
  ctx.r3 = guest::load_u32(base, kDisplayWidth);
  ctx.r4 = guest::load_u32(base, kDisplayHeight);
  sub_824E3FC8(ctx, base);
}

// Chat log draw: r3 = the scroll offset word, r4 = the previous offset, r5 =
// the window mode (0 selects the first panel's column). Lays out the ring's
// messages newest first, keeps the view on the same messages when new ones
// arrive while scrolled back, clamps the offset to the log and writes it
// back, draws the arrows (331 while older lines are hidden, 332 while newer
// ones are) and the visible lines, 13 at most.
PPC_FUNC_IMPL(__imp__sub_8257C130) {
  const uint32_t offset_word = r32(ctx.r3);
  const auto previous = static_cast<int32_t>(r32(ctx.r4));
  const auto mode = static_cast<int32_t>(r32(ctx.r5));
  guest::Frame frame(ctx, base, kFrameBytes);
  const float column = f32(base, mode == 0 ? kColumnX : kColumnXOpen);
  const float s = f32(base, kTextScale), h = f32(base, kLineHeight), w = f32(base, kWrapWidth);
  ctx.r3 = kChatRing;
  sub_82522DC0(ctx, base);
  const uint32_t n = std::min<uint32_t>(r32(ctx.r3), kChatRingSlots - 1);
  const uint32_t text = frame.local(kText), item = frame.local(kItem), run = frame.local(kRun);
  const auto name_of = [&](uint32_t i) { return frame.local(kNames + 2 * kNameUnits * i); };

  std::vector<Layout> layouts(n);
  uint32_t total = 0;
  for (uint32_t i = 0; i < n; ++i) {
    copy_message(base, chat_ring_message(base, i), name_of(i), text);
    layouts[i] = layout(ctx, base, name_of(i), text, run, w, s);
    layouts[i].lines &= 0xFF;
    total += layouts[i].lines;
  }

  auto offset = static_cast<int32_t>(guest::load_u32(base, offset_word));
  const auto fresh = static_cast<int32_t>(guest::load_u32(base, kChatRing + kChatRingReceived));
  if (previous > 0 && fresh > 0) {
    const uint32_t k = std::min<uint32_t>(static_cast<uint32_t>(fresh), n);
    for (uint32_t i = 0; i < k; ++i) {
      offset += guest::to_s32(static_cast<float>(static_cast<float>(layouts[i].lines) * h));
    }
  }
  const ChatLogWindow window =
      chat_log_window(total, h, f32(base, kLineOffsetShort), f32(base, kLineOffsetFull));
  offset = std::clamp(offset, 0, std::max(window.largest, 0));
  guest::store_u32(base, offset_word, static_cast<uint32_t>(offset));

  const float arrow_x = column + f32(base, kArrowX);
  const float top = f32(base, kAreaTop), bottom = top + f32(base, kAreaHeight);
  const ChatLogArrows arrows = chat_log_arrows(offset, window.largest);
  if (arrows.top) {
    draw_arrow(ctx, base, item, kTopArrow, arrow_x,
               f32(base, kTopArrowY) + (top - f32(base, kArrowGap)));
  }
  if (arrows.bottom) {
    draw_arrow(ctx, base, item, kBottomArrow, arrow_x,
               (f32(base, kAreaHeight) + top + f32(base, kArrowGap)) - f32(base, kBottomArrowLift));
  }
  if (n == 0) return;

  const float zero = f32(base, kZero);
  int32_t budget = static_cast<int32_t>(kChatWindowLines);
  uint32_t lines_so_far = 0;
  for (uint32_t i = 0; i < n && budget > 0; ++i) {
    copy_message(base, chat_ring_message(base, i), name_of(i), text);
    lines_so_far += layouts[i].lines;
    const float y0 = static_cast<float>(offset) + bottom -
                     static_cast<float>(window.base_line + lines_so_far) * h;
    uint32_t k = 0;
    const auto visible = [&](float y) { return !((y + h) - bottom > zero) && !(top - y > zero); };
    const auto line = [&](uint32_t at, uint32_t count, float x, uint32_t colour) {
      const float y = y0 + static_cast<float>(k) * h + window.line_offset;
      if (visible(y)) {
        draw_line(ctx, base, item, at, count, x, y, colour, s);
        --budget;
      }
    };
    const uint32_t name = name_of(i);
    for (uint32_t at = name;;) {
      const uint32_t count = fit(ctx, base, at, w, s);
      line(at, count, column, kNameColour);
      const uint32_t next = next_line(base, at, count);
      if (guest::load_u16(base, next) == 0) break;
      at = next;
      ++k;
    }
    const float room = w - layouts[i].name_width;
    uint32_t count = fit(ctx, base, text, room, s);
    line(text, count, column + f32(base, kTextIndent) - room, kTextColour);
    for (uint32_t at = next_line(base, text, count); guest::load_u16(base, at) != 0;) {
      ++k;
      count = fit(ctx, base, at, w, s);
      line(at, count, column, kTextColour);
      at = next_line(base, at, count);
    }
  }
}
