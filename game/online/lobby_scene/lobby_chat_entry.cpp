// Chat lines typed on a connected keyboard while the lobby's menus are
// closed: the lobby steps the text-entry editor every frame, shows the chat
// input box while the editor is active (the framed box, the line with the
// input method's open conversion, a pulsing caret and the input-mode mark)
// and hands a completed line to the session layer's chat slot.
#include <algorithm>

#include "online/lobby_screens/text_entry.h"
#include "velra_pch.h"

using namespace velra::game::online;

namespace {

using guest::r32;

// The chat settings the chat menus share: the code's low part and the mode
// (1 short lines of 15 characters, 0 long lines of 63, other values 63
// characters in the short box).
constexpr uint32_t kChatCodeLow = 0x8349E0FC;
constexpr uint32_t kChatMode = 0x8349E0FE;
constexpr uint32_t kShortLine = 15, kLongLine = 63, kLineBuffer = 64;

constexpr uint32_t kDisplayWidth = 0x83DC8680;
constexpr uint32_t kDisplayHeight = 0x83DC8684;
constexpr uint32_t kPresentationScale = 0x8340F330;  // 2D presentation block +16

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kPulse = 0x823EB9AC;  // angle units per tick-phase unit

// The floats of one box layout.
struct ChatBoxLayout {
  uint32_t width, height, text_x, text_y, text_scale, caret_step, mark_y;
  uint32_t line_length;
};
constexpr ChatBoxLayout kLongBox{0x83C43540, 0x82E2ADB0, 0x83C435A0, 0x82E2ADB4,
                                 0x82E2ADA8, 0x821CE4C8, 0x83C43570, 35};
constexpr ChatBoxLayout kShortBox{0x83C435AC, 0x82E2ADC0, 0x83C435C4, 0x82E2ADC4,
                                  0x82E2ADB8, 0x821E30B4, 0x83C43574, 15};
constexpr uint32_t kBoxX = 0x8219441C, kBoxY = 0x821E3090;
constexpr uint32_t kMarkOffsetX = 0x82E2ADA4;
constexpr uint32_t kMarkLift = 0x821CB62C, kMarkDrop = 0x82288D50;
constexpr uint32_t kMarkScale = 0x82E2ADA0;

// Input-mode marks, up to two characters (0 ends them).
constexpr uint16_t kModeMarks[7][2] = {{0x3042, 'R'}, {0x30A2, 'R'}, {'A', 0}, {'A', 0},
                                       {0x3042, 0},   {0x30A2, 0},   {0, 0}};

constexpr uint32_t kCaretCharacter = 0x25A0;
constexpr uint32_t kCaretFrom = 0x00FFFFFF, kCaretTo = 0xFF0000FF;
constexpr uint32_t kPulseMs = 500;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

void virtual_screen(PPCContext& ctx, uint8_t* base, uint32_t width, uint32_t height) {
  ctx.r3 = width;
  ctx.r4 = height;
  sub_824E3FC8(ctx, base);
}

// A query of the editor that answers through a word.
uint32_t editor_word(PPCContext& ctx, uint8_t* base, uint32_t word,
                     void (*query)(PPCContext&, uint8_t*)) {
  guest::store_u32(base, word, 0);
  ctx.r3 = word;
  query(ctx, base);
  return guest::load_u32(base, word);
}

// The text item fields every display item of the box writes.
void put_item(uint8_t* base, uint32_t item, uint32_t text, float x, float y, uint32_t colour,
              float scale) {
  guest::store_u16(base, item, 36);
  guest::store_u16(base, item + 2, 265);
  guest::store_u32(base, item + 4, text);
  guest::store_f32(base, item + 8, x);
  guest::store_f32(base, item + 12, y);
  guest::store_u32(base, item + 16, colour);
  guest::store_u8(base, item + 20, 16);
  guest::store_u8(base, item + 21, 0);
  guest::store_f32(base, item + 28, scale);
  guest::store_f32(base, item + 32, scale);
}

void draw_item(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t placed) {
  ctx.r3 = item;
  ctx.r4 = placed;
  sub_824DF368(ctx, base);
}

}  // namespace

// Chat input box: the framed box, the line being typed with the input
// method's open conversion, the caret (only while no conversion is open,
// never past the layout's line length; its colour pulses every 500 ms) and
// the input-mode mark, on a 1,280 x 720 virtual screen that is set back to
// the display size afterwards. No arguments, no result.
PPC_FUNC_IMPL(__imp__sub_8257F240) {
  guest::Frame frame(ctx, base, 0x100);
  const uint32_t item = frame.local(0x60);
  const uint32_t caret_item = frame.local(0xB0);
  const uint32_t caret_text = frame.local(0x90);
  const uint32_t empty_text = frame.local(0x94);
  const uint32_t colour_from = frame.local(0x98);
  const uint32_t colour_to = frame.local(0x9C);
  const uint32_t word = frame.local(0xA0);
  const uint32_t mark_text = frame.local(0xA8);
  const float unit = f32(base, kUnit);

  virtual_screen(ctx, base, 1280, 720);
  const ChatBoxLayout& layout = guest::load_u16(base, kChatMode) == 0 ? kLongBox : kShortBox;

  ctx.r3 = 1;
  sub_82558308(ctx, base);
  uint32_t text = r32(ctx.r3);
  if (text == 0) {
    guest::store_u16(base, empty_text, 0);
    text = empty_text;
  }

  ctx.f1 = f32(base, kBoxX);
  ctx.f2 = f32(base, kBoxY);
  ctx.f3 = f32(base, layout.width);
  ctx.f4 = f32(base, layout.height);
  ctx.f5 = ctx.f6 = ctx.f7 = ctx.f8 = unit;
  ctx.r9 = 0x50;
  ctx.r10 = 1;
  guest::set_stack_arg<uint32_t>(base, r32(ctx.r1), 8, 0x60000000u);
  guest::set_stack_arg<uint32_t>(base, r32(ctx.r1), 9, 0xFFFFFFFFu);
  sub_82581BB0(ctx, base);

  const float text_x = f32(base, layout.text_x), text_y = f32(base, layout.text_y);
  const float text_scale = f32(base, layout.text_scale);
  const uint32_t zero_bits = guest::load_u32(base, kZero);

  // The caret: its column is the editor's, at most the conversion position
  // and the line length.
  sub_825583C0(ctx, base);
  const int32_t caret = static_cast<int32_t>(r32(ctx.r3));
  sub_825585A8(ctx, base);
  const int32_t limit = static_cast<int32_t>(std::min(r32(ctx.r3), layout.line_length));
  const int32_t column = std::min(caret, limit);

  guest::fill_guest(base, item, 0, 36);
  put_item(base, item, text, text_x, text_y, 0xFFFFFFFFu, text_scale);
  guest::store_u8(base, item + 22, 0x13);
  guest::store_u8(base, item + 23, 0x90);
  guest::store_u32(base, item + 24, layout.line_length);
  draw_item(ctx, base, item, 1);

  if (editor_word(ctx, base, word, sub_82558450) == 0) {
    const uint32_t t = [&] {
      sub_82782080(ctx, base);
      return r32(ctx.r3);
    }();
    const uint32_t phase = ((t % kPulseMs) * 65536u) / kPulseMs;
    ctx.f1 = f32(base, kPulse) * static_cast<float>(phase);
    sub_829ECF20(ctx, base);
    const float k = f32(base, kHalf) * (static_cast<float>(ctx.f1) + unit);
    guest::store_u32(base, colour_from, kCaretFrom);
    guest::store_u32(base, colour_to, kCaretTo);
    ctx.r3 = colour_from;
    ctx.r4 = colour_to;
    ctx.f1 = k;
    sub_824C7340(ctx, base);
    const uint32_t colour = r32(ctx.r3);

    guest::store_u16(base, caret_text, kCaretCharacter);
    guest::store_u16(base, caret_text + 2, 0);
    guest::fill_guest(base, caret_item, 0, 36);
    put_item(base, caret_item, caret_text,
             text_x + static_cast<float>(column) * f32(base, layout.caret_step), text_y, colour,
             text_scale);
    guest::store_u8(base, caret_item + 22, 0x11);
    guest::store_u8(base, caret_item + 23, 0xB0);
    guest::store_u32(base, caret_item + 24, zero_bits);
    draw_item(ctx, base, caret_item, 0);
  }

  guest::store_f32(base, kPresentationScale, unit);
  const uint32_t mode = editor_word(ctx, base, word, sub_825584C0);
  // The mark reuses the text item's record and keeps its other bits.
  // Modes past the last mark show none.
  const uint16_t* mark = kModeMarks[mode < 7 ? mode : 6];
  guest::store_u16(base, mark_text, mark[0]);
  guest::store_u16(base, mark_text + 2, mark[1]);
  guest::store_u16(base, mark_text + 4, 0);
  put_item(base, item, mark_text, text_x + f32(base, kMarkOffsetX),
           f32(base, layout.mark_y) - f32(base, kMarkLift) + f32(base, kMarkDrop), 0xFF00FF00u,
           f32(base, kMarkScale));
  guest::store_u8(base, item + 22, (guest::load_u8(base, item + 22) | 0x11) & ~0xE0);
  guest::store_u8(base, item + 23, guest::load_u8(base, item + 23) | 0xB8);
  guest::store_u32(base, item + 24, zero_bits);
  draw_item(ctx, base, item, 1);

  virtual_screen(ctx, base, guest::load_u32(base, kDisplayWidth),
                 guest::load_u32(base, kDisplayHeight));
}

// Chat line entry, once a frame while the lobby's menus are closed: r3 =
// pause flag. Steps the editor (without reading keys while paused); while it
// is active and not paused, takes the chat mode from the editor's chat
// setting, draws the input box and, once the player completed a line, hands
// at most 15 (short mode) or 63 characters with the chat code byte to the
// session's chat slot and closes the editor. A line the session layer
// refuses is dropped. No result.
PPC_FUNC_IMPL(__imp__sub_8257B250) {
  const bool paused = r32(ctx.r3) != 0;
  guest::Frame frame(ctx, base, 0x100);
  ctx.r3 = kChatField;
  ctx.r4 = paused ? 1 : 0;
  sub_82556320(ctx, base);
  const bool completed = static_cast<uint8_t>(ctx.r3) != 0;
  const auto& field = guest::at<TextEntryField>(base, kChatField);
  if (paused || field.touched == 0) return;

  guest::store_u16(base, kChatMode, field.option & 0x0F);
  guest::store_u16(base, kChatCodeLow, 0);
  sub_8257F240(ctx, base);
  if (!completed) return;

  const uint32_t mode = guest::load_u16(base, kChatMode);
  const uint32_t length = mode == 1 ? kShortLine : kLongLine;
  const uint32_t line = frame.local(0x60);
  ctx.r3 = 0;
  sub_82558308(ctx, base);
  const uint32_t text = r32(ctx.r3);
  guest::store_u16(base, line, 0);
  if (text != 0) {
    ctx.r3 = line;
    ctx.r4 = kLineBuffer;
    ctx.r5 = text;
    ctx.r6 = length;
    sub_829EE210(ctx, base);
  }
  guest::store_u16(base, line + 2 * length, 0);
  ctx.r3 = line;
  ctx.r4 = ((mode * 16) & 0xFF) | (guest::load_u16(base, kChatCodeLow) & 15);
  sub_82522D48(ctx, base);
  ctx.r3 = kChatField;
  sub_82556960(ctx, base);
}
