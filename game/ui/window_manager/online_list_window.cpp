// The online list window: eight row slots under four column headings, with a
// title and a counter line, in the option-menu frame. The window record at
// 0x8341F4F8 holds the rows' entries, names, kinds and tweens; the online
// screens' list record at 0x82E28BBC gives the first visible entry and the
// cursor. The open callback resets the record, the step callback steps the
// highlight towards the cursor row and draws the window in a 1280 x 720
// virtual screen.
#include "guest.h"
#include "ui/window_manager/ui_menu.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

using namespace velra::game::ui;
using guest::r32;

namespace {

constexpr uint32_t kWindow = 0x8341F4F8;
constexpr uint32_t kListSource = 0x82E28BBC;
constexpr uint32_t kFirstVisible = 164, kCursorEntry = 168;  // words of the list source
constexpr int32_t kRowSlots = 8;  // the record holds entries, names and rows for eight

// Window record fields.
constexpr uint32_t kKey = 20, kEasedA = 24, kEasedB = 28;
constexpr uint32_t kEntries = 72, kEntrySize = 24;
constexpr uint32_t kNames = 264, kNameSize = 32;
constexpr uint32_t kVariant = 520, kByte524 = 524, kSlotCount = 528, kWord532 = 532;
constexpr uint32_t kHeading = 540;
constexpr uint32_t kRows = 576, kRowSize = 44;
constexpr uint32_t kKinds = 928;
constexpr uint32_t kMarked = 960, kNamesOpen = 961, kCounterSource = 964;
constexpr uint32_t kFrames = 980, kRowHeight = 984;
constexpr uint32_t kHeadingWidths = 988, kColumnWidths = 996;
constexpr uint32_t kRestartWord = 0x839848C4;

// Image constants and texts.
constexpr uint32_t kEasedBStart = 0x821CE348;
constexpr uint32_t kHighlightTarget = 0x821CD7A4;
constexpr uint32_t kEase = 0x8228A5C0;
constexpr uint32_t kTextScale = 0x82064468;
constexpr uint32_t kSpriteTable = 0x82200760;
constexpr uint32_t kSeparatorMark = 0x823BCE08;
constexpr uint32_t kRowFormat = 0x823BCE0C;
constexpr uint32_t kCounterFormat = 0x823BCF54;
constexpr uint32_t kTextBuffer = 0x833DE328;  // 256 wide characters
constexpr uint32_t kTextBufferUnits = 256;
constexpr int32_t kTitle = 1299, kVariantTitle = 1300, kCounterLabel = 1301;
constexpr int32_t kHeadings[4] = {1304, 1307, 1308, 1305};
constexpr int32_t kVariantLastHeading = 1306;

constexpr uint32_t kCursorBar = 0x80BBBBBB, kOtherBar = 0x80333333;
constexpr uint32_t kWhite = 0xFFFFFFFF, kYellow = 0xFFFFFF00;
constexpr uint32_t kRowLayer = 2;
constexpr uint8_t kLeftMiddle = 0x10, kCentred = 0x50, kRightMiddle = 0x90;
constexpr int32_t kNumberInset = 8;  // right-aligned numbers end this far inside their column
constexpr int32_t kRowTextDrop = 3;  // row texts sit below the row's line, as its numbers do

// Frame of the draw: outgoing stack arguments, a text element, a row text.
constexpr uint32_t kDrawFrame = 0x140;
constexpr uint32_t kElement = 0x70;  // 36 bytes
constexpr uint32_t kRowText = 0xA0;  // 64 wide characters
constexpr uint32_t kRowTextUnits = 64;

float image_f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
int32_t s16_at(const uint8_t* base, uint32_t address) {
  return static_cast<int16_t>(guest::load_u16(base, address));
}

// The cursor's row on screen: cursor entry minus first visible entry, held
// to the eight row slots.
int32_t cursor_row(const uint8_t* base) {
  const uint32_t first = guest::load_u32(base, kListSource + kFirstVisible);
  const uint32_t cursor = guest::load_u32(base, kListSource + kCursorEntry);
  const auto row = static_cast<int32_t>(cursor - first);
  return row < 0 ? 0 : (row > kRowSlots - 1 ? kRowSlots - 1 : row);
}

// The number of row slots drawn: the record's count, at most the eight the
// record holds.
int32_t row_slots(const uint8_t* base, uint32_t window) {
  const int32_t count = s16_at(base, window + kSlotCount);
  return count > kRowSlots ? kRowSlots : count;
}

uint32_t message_text(PPCContext& ctx, uint8_t* base, int32_t id) {
  ctx.r3 = guest::sign_extend(id);
  ctx.r4 = 0xFF;  // the player's language
  sub_824C4818(ctx, base);
  return r32(ctx.r3);
}

// x0 plus a sum of column widths, the sum added as a float and truncated.
int32_t column_x(float x0, int32_t sum) { return guest::to_s32(x0 + static_cast<float>(sum)); }

// The fade of a row from its tween: rows that move up fade in with the
// progress, rows that move down fade out and vanish at their end.
float row_fade(const uint8_t* base, uint32_t row) {
  const float c0 = rest_progress(base), c1 = full_progress(base);
  const float value = guest::load_f32(base, row + 0);
  const float end = guest::load_f32(base, row + 4);
  const float start = guest::load_f32(base, row + 8);
  const float t = guest::load_f32(base, row + 16);
  float a;
  if (end < start) {
    a = t;
  } else if (value >= end) {
    a = c0;
  } else {
    a = c1 - t;
  }
  if (a < c0) a = c0;
  if (a > c1) a = c1;
  return a;
}

// One text element of the title line at (x, y) through the display-item
// drawer, white at the window's opacity.
void draw_title_text(PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t text, int32_t x,
                     int32_t y, uint8_t anchor, double opacity) {
  ctx.r3 = element;
  ctx.r4 = text;
  ctx.r5 = 0;
  ctx.r6 = guest::sign_extend(x);
  ctx.r7 = guest::sign_extend(y);
  ctx.r8 = kRowLayer;
  ctx.r10 = 1;  // bit 0 of the element's +22 set
  sub_82432818(ctx, base);
  guest::store_u8(base, element + 20, anchor);
  guest::store_f32(base, element + 28, image_f32(base, kTextScale));
  guest::store_f32(base, element + 32, image_f32(base, kTextScale));
  ctx.r3 = kWhite;
  ctx.f1 = full_progress(base);
  ctx.f2 = opacity;
  sub_824C48C8(ctx, base);
  guest::store_u32(base, element + 16, r32(ctx.r3));
  ctx.r3 = element;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}

// Where a row's columns are: the three separators between the four columns,
// the rank and value columns' right edges for their numbers, the sprite and
// name columns' centres.
struct RowColumns {
  int32_t separators[3];
  int32_t rank, sprite, name, value;
};

RowColumns row_columns(uint8_t* base, uint32_t window) {
  const float x0 = guest::at<UiMenuFrame>(base, kMenuFrame).content_x;
  int32_t d[4];
  for (uint32_t k = 0; k < 4; ++k) d[k] = s16_at(base, window + kColumnWidths + 2 * k);
  RowColumns c{};
  c.separators[0] = column_x(x0, d[0]);
  c.separators[1] = column_x(x0, d[0] + d[1]);
  c.separators[2] = column_x(x0, d[0] + d[1] + d[2]);
  c.rank = column_x(x0, d[0] - kNumberInset);
  c.sprite = column_x(x0, d[0] + guest::divw(d[1], 2));
  c.name = column_x(x0, d[0] + d[1] + guest::divw(d[2], 2));
  c.value = column_x(x0, d[0] + d[1] + d[2] + d[3] - kNumberInset);
  return c;
}

struct RowDraw {
  uint32_t row;   // the row record (tween, bar rectangle, y at +26)
  int32_t index;  // 0 to 7
  int32_t y;      // the row's line
  bool marked;    // the marked row's numbers are yellow
  float fade;     // the row's fade times the window's opacity
};

void draw_separators(PPCContext& ctx, uint8_t* base, const RowDraw& r, const RowColumns& c) {
  for (int32_t x : c.separators) {
    ctx.r3 = r.row;
    ctx.r4 = guest::sign_extend(x);
    ctx.f1 = r.fade;
    sub_824C9938(ctx, base);
  }
}

void draw_name(PPCContext& ctx, uint8_t* base, uint32_t sp, uint32_t window, const RowDraw& r,
               const RowColumns& c, uint32_t colour) {
  const uint32_t name = window + kNames + kNameSize * static_cast<uint32_t>(r.index);
  ctx.r3 = name;
  ctx.r4 = name;
  ctx.r5 = guest::sign_extend(c.name);
  ctx.r6 = guest::sign_extend(r.y + kRowTextDrop);
  ctx.r7 = kRowLayer;
  ctx.r9 = colour;
  ctx.f1 = r.fade;
  ctx.f2 = image_f32(base, kTextScale);
  guest::set_stack_arg(base, sp, 8, uint64_t{kCentred});
  guest::set_stack_arg(base, sp, 9, uint64_t{0});
  sub_824C9A90(ctx, base);
}

void draw_value(PPCContext& ctx, uint8_t* base, const RowDraw& r, const RowColumns& c,
                int32_t value, bool highlighted) {
  ctx.r3 = r.row;
  ctx.r4 = guest::sign_extend(c.value);
  ctx.r8 = guest::sign_extend(value);
  ctx.r9 = highlighted ? 1 : 0;
  ctx.f1 = r.fade;
  sub_824C9890(ctx, base);
}

// An entry row: the entry's rank (through the row format, followed by the
// number of row slots), sprite, name and value.
void draw_entry_row(PPCContext& ctx, uint8_t* base, uint32_t sp, uint32_t window, const RowDraw& r,
                    const RowColumns& c, int32_t slots) {
  const uint32_t entry = window + kEntries + kEntrySize * static_cast<uint32_t>(r.index);
  ctx.r3 = r.row;
  ctx.r4 = guest::sign_extend(c.rank);
  ctx.r5 = guest::load_u32(base, entry + 0);
  ctx.r6 = guest::sign_extend(slots);
  ctx.r9 = guest::sign_extend(-1);
  ctx.r10 = r.marked ? 1 : 0;
  ctx.f1 = r.fade;
  sub_824C9800(ctx, base);
  draw_separators(ctx, base, r, c);
  // A negative sprite index lies before the table: no sprite.
  const int32_t index = s16_at(base, entry + 4);
  const uint32_t sprite =
      index < 0 ? 0xFFFFFFFFu
                : guest::load_u32(base, kSpriteTable + 4 * static_cast<uint32_t>(index));
  if (sprite != 0xFFFFFFFFu) {
    ctx.r3 = sprite;
    ctx.r4 = guest::sign_extend(c.sprite);
    ctx.r5 = guest::sign_extend(r.y);
    ctx.r6 = kRowLayer;
    ctx.f1 = r.fade;
    ctx.f2 = full_progress(base);
    ctx.f3 = full_progress(base);
    ctx.f4 = full_progress(base);
    guest::set_stack_arg(base, sp, 8, uint64_t{kCentred});
    sub_824C8ED8(ctx, base);
  }
  draw_name(ctx, base, sp, window, r, c, kWhite);
  draw_value(ctx, base, r, c, static_cast<int32_t>(guest::load_u32(base, entry + 8)), r.marked);
}

// A text row (kinds 1 and 3): the row's number (from 1) and the number of
// row slots through the row format, the name and the placeholder in the
// value column; kind 1 is all yellow, kind 3 yellow only on the marked row.
void draw_text_row(PPCContext& ctx, uint8_t* base, uint32_t sp, uint32_t text, uint32_t window,
                   const RowDraw& r, const RowColumns& c, int32_t slots, bool yellow) {
  ctx.r3 = text;
  ctx.r4 = kRowTextUnits;
  ctx.r5 = kRowFormat;
  ctx.r6 = guest::sign_extend(r.index + 1);
  ctx.r7 = guest::sign_extend(slots);
  sub_829EE9B8(ctx, base);
  ctx.r3 = text;
  ctx.r4 = guest::sign_extend(c.rank);
  ctx.r5 = guest::sign_extend(r.y + kRowTextDrop);
  ctx.r6 = kRowLayer;
  ctx.r8 = yellow || r.marked ? kYellow : kWhite;
  ctx.r9 = kRightMiddle;
  ctx.r10 = 0;
  ctx.f1 = r.fade;
  sub_824C90B8(ctx, base);
  draw_separators(ctx, base, r, c);
  draw_name(ctx, base, sp, window, r, c, yellow ? kYellow : kWhite);
  draw_value(ctx, base, r, c, -1, yellow || r.marked);
}

}  // namespace

// Open callback of the online list window: resets the record (no selection,
// eight empty row slots of the bar-only kind, no marked row, names closed,
// no counter), the menu step counter, lays the rows out and asks for their
// entry movement. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824E6538) {
  constexpr uint32_t w = kWindow;
  guest::store_u32(base, w + kEasedB, guest::load_u32(base, kEasedBStart));
  guest::store_u16(base, w + kSlotCount, kRowSlots);
  guest::store_u32(base, w + kEasedA, guest::load_u32(base, kFullProgress));
  guest::store_u16(base, w + kKey, 0xFFFF);
  guest::store_u32(base, w + kWord532, 0);
  guest::store_u8(base, w + kNamesOpen, 0);
  guest::store_u32(base, w + kCounterSource, 0);
  guest::store_u8(base, w + kByte524, 0);
  guest::store_u8(base, w + kMarked, 0xFF);
  guest::fill_guest(base, w + kKinds, 2, 4 * kRowSlots);
  guest::fill_guest(base, w + kNames, 0, kNameSize * kRowSlots);
  guest::store_u8(base, kMenuCounterFlag, 0);
  guest::store_u16(base, kMenuCounter, 0);
  guest::store_u16(base, kMenuCounterStep, 0);
  ctx.r3 = w;
  sub_824E6710(ctx, base);
  guest::store_u32(base, kRestartWord, 1);
  ctx.r3 = 1;
}

// Step callback of the online list window: r3 = the UiWindow. Steps the
// highlight towards the cursor row, counts the frame and draws the window at
// the window's progress in a 1280 x 720 virtual screen, then puts the
// display size back. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824E6610) {
  const uint32_t window = r32(ctx.r3);
  const int32_t row = cursor_row(base);
  ctx.r3 = kWindow;
  ctx.r4 = guest::sign_extend(row);
  ctx.f1 = image_f32(base, kHighlightTarget);
  ctx.f2 = image_f32(base, kEasedBStart);
  ctx.f3 = full_progress(base);
  ctx.f4 = image_f32(base, kEasedBStart);
  ctx.f5 = image_f32(base, kEase);
  sub_824CB920(ctx, base);
  guest::store_u32(base, kWindow + kFrames, guest::load_u32(base, kWindow + kFrames) + 1);
  ctx.r3 = 1280;
  ctx.r4 = 720;
  sub_824E3FC8(ctx, base);
  ctx.r3 = kWindow;
  ctx.r4 = guest::sign_extend(row);
  ctx.f1 = guest::at<UiWindow>(base, window).progress;
  sub_824E6BD8(ctx, base);
  ctx.r3 = guest::load_u32(base, velra::game::drawing_2d::kDisplayWidth);
  ctx.r4 = guest::load_u32(base, velra::game::drawing_2d::kDisplayHeight);
  sub_824E3FC8(ctx, base);
  ctx.r3 = 1;
}

// Draws the online list window r3 with opacity f1 (r4, the cursor row, is
// taken again from the list source): the frame, the four headings with
// their separators, the title and counter line while there is a counter,
// then each row slot's bar (lighter with the cursor bar on the cursor row)
// and the contents its kind gives. At most eight row slots are drawn.
PPC_FUNC_IMPL(__imp__sub_824E6BD8) {
  const uint32_t w = r32(ctx.r3);
  const auto opacity = static_cast<float>(ctx.f1);
  guest::Frame frame(ctx, base, kDrawFrame);
  const uint32_t sp = frame.sp();
  const uint32_t element = frame.local(kElement);
  const uint32_t row_text = frame.local(kRowText);
  sub_82460E68(ctx, base);
  ctx.r3 = 1280;
  ctx.r4 = 720;
  sub_824E3FC8(ctx, base);
  ctx.r3 = kMenuFrame;
  ctx.f1 = opacity;
  sub_824CB4C0(ctx, base);

  const UiMenuFrame& menu_frame = guest::at<UiMenuFrame>(base, kMenuFrame);
  const float x0 = menu_frame.content_x;
  const bool variant = guest::load_u32(base, w + kVariant) != 0;
  const float scale = image_f32(base, kTextScale);
  const auto heading = [&](uint32_t text, int32_t x) {
    ctx.r3 = w + kHeading;
    ctx.r4 = guest::sign_extend(x);
    ctx.r9 = text;
    ctx.f1 = opacity;
    ctx.f2 = scale;
    sub_824C99A0(ctx, base);
  };
  int32_t edge = 0;
  for (uint32_t k = 0; k < 4; ++k) {
    const int32_t width = s16_at(base, w + kHeadingWidths + 2 * k);
    const int32_t id = k == 3 && variant ? kVariantLastHeading : kHeadings[k];
    heading(message_text(ctx, base, id), column_x(x0, edge + guest::divw(width, 2)));
    edge += width;
    if (k < 3) heading(kSeparatorMark, column_x(x0, edge));
  }

  if (const uint32_t counter = guest::load_u32(base, w + kCounterSource); counter != 0) {
    // The title at the content's left edge and the counter at its right,
    // both on the middle of the frame's header line.
    const int32_t y = guest::to_s32(guest::fma(
        float{menu_frame.header_height}, image_f32(base, velra::game::drawing_2d::kCentringFactor),
        float{menu_frame.header_y}));
    const uint32_t title = message_text(ctx, base, variant ? kVariantTitle : kTitle);
    draw_title_text(ctx, base, element, title, guest::to_s32(x0), y, kLeftMiddle, opacity);
    // The counter line goes into the shared text buffer within its 256
    // characters; a line too long for it leaves the buffer empty.
    const uint32_t label = message_text(ctx, base, kCounterLabel);
    ctx.r3 = kTextBuffer;
    ctx.r4 = kTextBufferUnits;
    ctx.r5 = kCounterFormat;
    ctx.r6 = label;
    ctx.r7 = guest::load_u32(base, counter);
    sub_829EE9B8(ctx, base);
    draw_title_text(ctx, base, element, kTextBuffer,
                    guest::to_s32(x0 + float{menu_frame.content_width}), y, kRightMiddle, opacity);
  }

  const int32_t slots = row_slots(base, w);
  const RowColumns columns = row_columns(base, w);
  const uint32_t marked = guest::load_u8(base, w + kMarked);
  const float full = full_progress(base);
  for (int32_t i = 0; i < slots; ++i) {
    const uint32_t row = w + kRows + kRowSize * static_cast<uint32_t>(i);
    ctx.r3 = row;
    sub_824C9170(ctx, base);
    const auto y = static_cast<int16_t>(guest::to_s32(guest::load_f32(base, row)));
    guest::store_u16(base, row + 26, static_cast<uint16_t>(y));
    sub_824E7858(ctx, base);
    const bool is_cursor = i == static_cast<int32_t>(r32(ctx.r3));
    const float fade = row_fade(base, row) * opacity;
    ctx.r3 = row;
    ctx.r4 = 2;
    ctx.r9 = is_cursor ? kCursorBar : kOtherBar;
    ctx.f1 = fade;
    ctx.f2 = ctx.f3 = ctx.f4 = full;
    sub_824C9580(ctx, base);
    if (is_cursor) {
      // The cursor bar spans the content width, one row height high,
      // centred on the row's line.
      const int32_t height = s16_at(base, w + kRowHeight);
      ctx.r3 = guest::sign_extend(guest::to_s32(x0));
      ctx.r4 = guest::sign_extend(y - guest::divw(height, 2));
      ctx.r5 = guest::sign_extend(guest::to_s32(float{menu_frame.content_width}));
      ctx.r6 = guest::sign_extend(height);
      ctx.f1 = fade;
      sub_824D0D10(ctx, base);
    }
    const RowDraw r{row, i, y, static_cast<uint32_t>(i) == marked, fade};
    switch (guest::load_u32(base, w + kKinds + 4 * static_cast<uint32_t>(i))) {
      case 0: draw_entry_row(ctx, base, sp, w, r, columns, slots); break;
      case 1: draw_text_row(ctx, base, sp, row_text, w, r, columns, slots, true); break;
      case 3: draw_text_row(ctx, base, sp, row_text, w, r, columns, slots, false); break;
      default: break;  // the bar only
    }
  }
}

// The cursor's row in the online list window: the cursor entry minus the
// first visible entry of the online screens' list, held to 0 .. 7.
PPC_FUNC_IMPL(__imp__sub_824E7858) { ctx.r3 = guest::sign_extend(cursor_row(base)); }
