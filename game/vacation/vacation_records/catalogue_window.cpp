// The callbacks of the vacation catalogue window (UI window 23, argument the
// catalogue record): one of the three catalogue lists as pages of up to 20
// cells, each with its marker by what the current girl knows of the item, the
// cursor highlight, the cursor item's name, the page counter, the three tabs
// and the page arrows; and the two callback elements of its layout, which
// queue the item preview and draw the names of list 0's cells. The cursor,
// page, list and the cells' springs are set by the screen that owns the
// window; the frame steps the springs once per drawn cell. Main thread only.
#include <algorithm>
#include <string>

#include "core/items/items.h"
#include "ui/drawing_2d/draw_list.h"
#include "vacation/vacation_records/catalogue_window.h"
#include "vacation/vacation_records/element_submit.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::r32;

constexpr uint32_t kOne = 0x82063DE0, kZero = 0x823E9434;
constexpr uint32_t kBlinkScale = 0x821CD814;
constexpr uint32_t kFrameWord = 0x834A3250;
constexpr uint32_t kSheet25 = 0x82C089FC, kSheet50 = 0x82C08A60;
constexpr uint32_t kLayoutRecord = 0x82C08E90;  // word: tabs, grid geometry and frame tables
constexpr uint32_t kElementCache = 0x83DCBA30;  // opacity scale, then seven element pointers
constexpr uint32_t kTabElements = 0x83DCBA34, kHighlight = 0x83DCBA40, kSeenMarker = 0x83DCBA44;
constexpr uint32_t kOwnedMarker = 0x83DCBA48, kNameElement = 0x83DCBA4C;
constexpr uint32_t kListElementIds = 0x82E71F30;  // seven element ids
constexpr uint32_t kTabScale = 0x82064468;
constexpr uint32_t kEmptyText = 0x822A761C, kUnseenText = 0x823E7490;
constexpr uint32_t kTextBuffer = 0x83973CD8;  // page counter, then the split cell names
constexpr uint32_t kPageFormat = 0x823E7498;
constexpr uint32_t kPageTextY = 0x821E30B4, kPageTextX = 0x82194898;  // s16 per list
constexpr uint32_t kLevelToByte = 0x82289470, kByteToLevel = 0x82003290;
constexpr uint32_t kTitleScale = 0x8219488C;
constexpr uint32_t kSprings = 0x83C0ED30;
constexpr uint32_t kSpringStiffness = 0x82C0AB54, kSpringDamping = 0x82C0AB50;
constexpr uint32_t kCursorGrowth = 0x821CD6DC;
constexpr uint32_t kArrowX = 0x823EC974, kUpArrowY = 0x82200B4C, kDownArrowY = 0x821E3100;
constexpr uint32_t kItemPointers = 0x82BEB0F0;
constexpr uint32_t kGirlFlags = 0x83989F05;  // 40 bytes per girl, bit n = item n
constexpr uint32_t kFlaggedItems = 312;
constexpr uint32_t kPreviewWord = 0x83DC8C9C, kFirstPreview = 0x83971378;
constexpr uint32_t kNameLineMarker = 0x823E74A8, kNameY = 0x821948A0;
constexpr uint32_t kNameTextLength = 255;

constexpr uint32_t kCellElement = 0x00320027, kPageElement = 0x00320014;
constexpr uint32_t kFrameElement = 0x00320024;
constexpr uint8_t kMarkerBit = 0x20;
constexpr uint16_t kEmptyItem = 0xFFFF;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }
void store_f32(uint8_t* base, uint32_t a, float v) { guest::store_f32(base, a, v); }
void or_u8(uint8_t* base, uint32_t a, uint8_t bits) {
  guest::store_u8(base, a, guest::load_u8(base, a) | bits);
}
void and_u8(uint8_t* base, uint32_t a, uint8_t bits) {
  guest::store_u8(base, a, guest::load_u8(base, a) & bits);
}
void set_marker(uint8_t* base, uint32_t element, bool on) {
  if (on)
    or_u8(base, element + 27, kMarkerBit);
  else
    and_u8(base, element + 27, static_cast<uint8_t>(~kMarkerBit));
}
uint32_t sheet_word(const uint8_t* base, uint32_t sheet, uint32_t word) {
  return guest::load_u32(base, guest::load_u32(base, sheet) + word);
}

bool busy(const CatalogueWindowState& d) { return d.state >= 3 && d.state <= 6; }

// The item at position p of the list (no item for a list above 2).
uint32_t list_item(const uint8_t* base, uint32_t list, int32_t p) {
  if (list >= kCatalogueLists) return kEmptyItem;
  return catalogue_item(base, list, static_cast<uint32_t>(p));
}

// What the current girl knows of the item: 0 owned, 1 seen, 2 and 3 nothing.
uint32_t item_state(PPCContext& ctx, uint8_t* base, uint32_t item) {
  ctx.r3 = item;
  ctx.r4 = items::current_girl(base);
  sub_826CBE10(ctx, base);
  return r32(ctx.r3);
}

// The name text of position p, or the placeholder while the girl knows
// nothing of the item.
uint32_t name_text(PPCContext& ctx, uint8_t* base, uint32_t list, int32_t p) {
  if (item_state(ctx, base, list_item(base, list, p)) >= 2) return kUnseenText;
  ctx.r3 = list;
  ctx.r4 = guest::sign_extend(p);
  sub_826CBD58(ctx, base);
  return r32(ctx.r3);
}

void draw_layout(PPCContext& ctx, uint8_t* base, uint32_t id) {
  ctx.r3 = id;
  ctx.r4 = 0;
  sub_824E40C0(ctx, base);
}

void draw_text(PPCContext& ctx, uint8_t* base, uint32_t element) {
  ctx.r3 = element;
  ctx.r4 = 1;
  sub_824DF368(ctx, base);
}

// The owned marker's sheet for an owned item of list 1 or 2: 3 once the
// girl's flag for the item is set (items 0 to 311), else the list while the
// item's definition likes her, 3 when it does not. Without a current girl
// there is neither flag nor liking byte: 3.
uint8_t owned_sheet(const uint8_t* base, uint32_t list, uint32_t item, uint32_t girl) {
  if (girl >= records::kGirlCount) return 3;
  if (item < kFlaggedItems &&
      (guest::load_u8(base, kGirlFlags + 40 * girl + item / 8) >> (item % 8) & 1) != 0)
    return 3;
  const uint32_t definition = guest::load_u32(base, kItemPointers + 4 * item);
  return guest::load_u8(base, definition + 18 + girl) != 0 ? static_cast<uint8_t>(list) : 3;
}

// One step of the cell's spring; its new value.
float step_spring(uint8_t* base, uint32_t slot) {
  const uint32_t s = kSprings + 16 * slot;
  const float k = f32(base, kSpringStiffness), d = f32(base, kSpringDamping);
  const float h = f32(base, kByteToLevel);
  const float a = (f32(base, s + 12) - f32(base, s + 8)) * k - d * f32(base, s + 4);
  const float speed = f32(base, s + 4) + a * h;
  const float value = f32(base, s + 8) + speed * h;
  store_f32(base, s, a);
  store_f32(base, s + 4, speed);
  store_f32(base, s + 8, value);
  return value;
}

// The box item of one frame rectangle (four s16 at `rect`).
void draw_box(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t rect, uint32_t colour,
              uint32_t second, uint8_t opacity) {
  for (uint32_t k = 0; k < 4; ++k)
    store_f32(base, item + 4 * k,
              static_cast<float>(static_cast<int16_t>(guest::load_u16(base, rect + 2 * k))));
  guest::store_u32(base, item + 16, colour);
  guest::store_u32(base, item + 20, guest::load_u32(base, second));
  guest::store_u32(base, item + 24, 0);
  const uint8_t bytes[7] = {3, 1, 0, opacity, 255, 0, 0};
  for (uint32_t k = 0; k < 7; ++k) guest::store_u8(base, item + 28 + k, bytes[k]);
  ctx.r3 = item;
  ctx.r4 = 0;
  sub_824E48C0(ctx, base);
}

void draw_arrow(PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t sprite, uint32_t y,
                float blink, uint8_t opacity) {
  for (uint32_t k = 0; k < 40; k += 4) guest::store_u32(base, element + k, 0);
  guest::store_u16(base, element, 40);
  guest::store_u16(base, element + 2, 257);
  guest::store_u32(base, element + 4, sprite);
  store_f32(base, element + kSpriteX, f32(base, kArrowX));
  store_f32(base, element + kSpriteY, f32(base, y));
  guest::store_u8(base, element + kSpriteLayer, 3);
  guest::store_u8(base, element + kSpriteFlags, 12);
  store_f32(base, element + kSpriteScaleX, f32(base, kOne));
  store_f32(base, element + kSpriteScaleY, blink);
  guest::store_u32(base, element + 32, 0xFFFFFFFF);
  guest::store_u32(base, element + kSpriteColour, uint32_t{opacity} << 24 | 0x00FFFFFF);
  submit_sprite_element(ctx, base, element);
}

}  // namespace

// Open callback: r3 = the window record, r4 = the catalogue record. Puts the
// two callback elements into layout 50 with the record as their argument.
PPC_FUNC_IMPL(__imp__sub_826C6E00) {
  const uint32_t layout = guest::load_u32(base, kSheet50);
  if (layout != 0) {
    const uint32_t preview = guest::load_u32(base, layout + 148);
    const uint32_t names = guest::load_u32(base, layout + 160);
    guest::store_u32(base, preview + 4, 0x826C6E40);
    guest::store_u32(base, preview + 8, r32(ctx.r4));
    guest::store_u32(base, names + 4, 0x826C6E98);
    guest::store_u32(base, names + 8, r32(ctx.r4));
  }
  ctx.r3 = 1;
}

// Per-frame callback: r3 = the window record (float +16 = open level), r4 =
// the catalogue record. Draws nothing while either layout is missing. A list
// above 2 shows no item: its cells are not drawn and the tables by list read
// list 0's row; a grid without columns draws no cells.
PPC_FUNC_IMPL(__imp__sub_826C5FE0) {
  const uint32_t window = r32(ctx.r3);
  const uint32_t record = r32(ctx.r4);
  auto& d = guest::at<CatalogueWindowState>(base, record);
  const uint32_t list = static_cast<uint8_t>(d.group);
  const uint32_t row_of_list = list < kCatalogueLists ? list : 0;
  const float fade = f32(base, window + 16);
  if (guest::load_u32(base, kSheet25) == 0 || guest::load_u32(base, kSheet50) == 0) {
    ctx.r3 = 1;
    return;
  }
  const float one = f32(base, kOne);
  const float blink = (guest::load_u32(base, kFrameWord) & 1) != 0 ? one : f32(base, kBlinkScale);

  const uint32_t tab_words[3] = {632, 624, 616};
  for (uint32_t k = 0; k < 3; ++k)
    guest::store_u32(base, kTabElements + 4 * k, sheet_word(base, kSheet25, tab_words[k]));
  guest::store_u32(base, kHighlight, sheet_word(base, kSheet50, 12));
  guest::store_u32(base, kSeenMarker, sheet_word(base, kSheet50, 24));
  guest::store_u32(base, kOwnedMarker, sheet_word(base, kSheet50, 20));
  guest::store_u32(base, kNameElement, sheet_word(base, kSheet50, 152));
  for (uint32_t e = 7; e <= 19; ++e) store_f32(base, sheet_word(base, kSheet50, 4 * e) + 28, blink);
  for (uint32_t k = 0; k < 7; ++k)
    guest::store_u8(
        base, drawing_2d::layout_element(base, guest::load_u32(base, kListElementIds + 4 * k)) + 23,
        static_cast<uint8_t>(list));

  const uint32_t layout_record = guest::load_u32(base, kLayoutRecord);
  const uint32_t tabs = guest::load_u32(base, layout_record) + 8;
  const float tab_scale = f32(base, kTabScale);
  for (uint32_t k = 0; k < 3; ++k) {
    const uint32_t tab = guest::load_u32(base, kTabElements + 4 * k);
    const uint32_t entry = tabs + 4 * (3 * row_of_list + k);
    store_f32(base, tab + 12,
              static_cast<float>(static_cast<int16_t>(guest::load_u16(base, entry))));
    store_f32(base, tab + 16,
              static_cast<float>(static_cast<int16_t>(guest::load_u16(base, entry + 2))));
    store_f32(base, tab + 24, k == list ? one : tab_scale);
    store_f32(base, tab + 28, k == list ? blink : blink * tab_scale);
  }

  const bool is_busy = busy(d);
  const uint32_t name = guest::load_u32(base, kNameElement);
  and_u8(base, name + 22, 0x0F);
  or_u8(base, name + 23, 0x10);
  guest::store_u32(base, name + 4, is_busy ? kEmptyText : name_text(ctx, base, list, d.position));

  // The presentation reset also clears the rotation word and the two
  // presentation bytes.
  sub_82460E68(ctx, base);
  auto& block = drawing_2d::layout_frame(base);
  const uint8_t opacity = static_cast<uint8_t>(guest::to_s32(fade * f32(base, kLevelToByte)));
  const float opacity_scale = static_cast<float>(opacity) * f32(base, kByteToLevel);
  block.alpha_factor = opacity_scale;
  store_f32(base, kElementCache, opacity_scale);
  ctx.r3 = 1280;
  ctx.r4 = 720;
  sub_824E3FC8(ctx, base);

  store_f32(base, sheet_word(base, kSheet50, 120) + 28, f32(base, kTitleScale));
  store_f32(base, sheet_word(base, kSheet50, 124) + 28, f32(base, kTitleScale));

  ctx.r3 = kTextBuffer;
  ctx.r4 = kPageFormat;
  ctx.r5 = guest::sign_extend(int32_t{d.page} + 1);
  ctx.r6 = d.page_count;
  sub_82781950(ctx, base);
  const uint32_t page_text = sheet_word(base, kSheet50, 140);
  guest::store_u32(base, page_text + kTextPointer, kTextBuffer);
  store_f32(base, page_text + kTextY, f32(base, kPageTextY));
  store_f32(base, page_text + kTextX,
            static_cast<float>(
                static_cast<int16_t>(guest::load_u16(base, kPageTextX + 2 * row_of_list))));
  and_u8(base, page_text + kTextFlags, 0x0F);
  or_u8(base, page_text + 23, 0x40);
  draw_layout(ctx, base, kPageElement);

  {
    guest::Frame frame(ctx, base, 0xA0);
    const uint32_t box = frame.local(0x50);
    const uint32_t rects = guest::load_u32(base, layout_record + 8);
    draw_box(ctx, base, box, rects + 8, 0xB4A0A0A0, 0x82E53F8C, opacity);
    draw_box(ctx, base, box, rects + 16, 0xB4505050, 0x82E53F98, opacity);
    draw_box(ctx, base, box, rects + 24, 0xB4A0A0A0, 0x82E53F8C, opacity);
  }
  draw_layout(ctx, base, kFrameElement);

  const float level = f32(base, kByteToLevel);
  block.alpha_factor =
      static_cast<float>(static_cast<uint8_t>(guest::to_s32(opacity_scale * d.transition))) * level;
  const uint32_t geometry = guest::load_u32(base, layout_record + 4) + 12 + 8 * row_of_list;
  float g[4];
  for (uint32_t k = 0; k < 4; ++k)
    g[k] = static_cast<float>(static_cast<int16_t>(guest::load_u16(base, geometry + 2 * k)));
  d.drawn_position = static_cast<int16_t>(20 * d.page);

  const uint32_t columns = d.layout_block != 0 ? guest::load_u8(base, d.layout_block + 21) : 0;
  const int32_t count = list < kCatalogueLists ? int32_t{d.item_counts[list]} : 0;
  const uint32_t girl = items::current_girl(base);
  const uint32_t owned = guest::load_u32(base, kOwnedMarker);
  const uint32_t seen = guest::load_u32(base, kSeenMarker);
  const uint32_t highlight = guest::load_u32(base, kHighlight);
  for (uint32_t cell = 0; columns != 0 && cell < kCatalogueCells; ++cell) {
    if (int32_t{d.drawn_position} >= count) break;
    const uint32_t row = cell / columns, column = cell - row * columns;
    const uint32_t item = list_item(base, list, d.drawn_position);
    const uint32_t state = item_state(ctx, base, item);
    if (state >= 2) {
      set_marker(base, owned, false);
      set_marker(base, seen, false);
    } else if (state == 0) {
      if (list == 1 || list == 2)
        guest::store_u8(base, owned + 23, owned_sheet(base, list, item, girl));
      set_marker(base, owned, true);
      set_marker(base, seen, false);
    } else {
      set_marker(base, owned, false);
      set_marker(base, seen, true);
    }
    block.x = guest::fma(g[2], static_cast<float>(int32_t{d.cell_factors[cell]}), g[0]);
    const float down = guest::fma(g[3], static_cast<float>(row), static_cast<float>(column));
    block.y = g[1] + static_cast<float>(static_cast<int16_t>(guest::to_s32(down)));
    const uint8_t slot = d.cell_slots[cell];
    float v = slot == 255 ? one : step_spring(base, slot);
    const bool at_cursor = d.drawn_position == d.position && !is_busy;
    set_marker(base, highlight, at_cursor);
    if (at_cursor) v *= f32(base, kCursorGrowth);
    block.scale_x = v;
    block.scale_y = v;
    draw_layout(ctx, base, kCellElement);
    d.drawn_position = static_cast<int16_t>(d.drawn_position + 1);
  }
  block.scale_x = one;
  block.scale_y = one;

  {
    guest::Frame frame(ctx, base, 0x80);
    const uint32_t arrow = frame.local(0x50);
    if (d.page > 0) draw_arrow(ctx, base, arrow, 331, kUpArrowY, blink, opacity);
    if (int32_t{d.page_count} - 1 > int32_t{d.page})
      draw_arrow(ctx, base, arrow, 332, kDownArrowY, blink, opacity);
  }
  block.alpha_factor = f32(base, kElementCache);
  ctx.r3 = 1;
}

// Layout callback of the preview element: queues the selected item's
// preview in draw layer 3 once the preview sheet (2D slot 25) is loaded.
PPC_FUNC_IMPL(__imp__sub_826C6E40) {
  if (guest::load_u32(base, kPreviewWord) != 0) return;
  ctx.r3 = 25;
  ctx.r4 = 0;
  sub_824DBB98(ctx, base);
  if (r32(ctx.r3) == 0) return;
  ctx.r3 = 0x826B8970;
  ctx.r4 = kFirstPreview;
  ctx.r5 = 3;
  sub_824DF150(ctx, base);
}

// Layout callback of the cell-name element: the name of list 0's cell being
// drawn, on up to three lines where the name holds line-break markers.
PPC_FUNC_IMPL(__imp__sub_826C6E98) {
  const auto& d = guest::at<CatalogueWindowState>(base, r32(ctx.r3));
  if (d.group != 0 || busy(d)) return;
  const uint32_t text = name_text(ctx, base, 0, d.drawn_position);
  auto& block = drawing_2d::layout_frame(base);
  const float scale_x = block.scale_x, scale_y = block.scale_y;
  const uint8_t layer = block.layer;
  block.scale_x = f32(base, kOne);
  block.scale_y = f32(base, kOne);

  const std::u16string name = guest::read_wstring(base, text);
  const std::u16string marker = guest::read_wstring(base, kNameLineMarker);
  const float y = static_cast<float>(static_cast<int16_t>(guest::load_u16(base, kNameY)));
  uint32_t element;
  if (name.find(marker) == std::u16string::npos) {
    element = sheet_word(base, kSheet50, 164);
    guest::store_u32(base, element + kTextPointer, text);
    store_f32(base, element + kTextY, y);
  } else {
    uint32_t lines = 1, length = 0;
    for (size_t i = 0; i < name.size() && length < kNameTextLength; ++i, ++length) {
      char16_t c = name[i];
      if (c == u'@' && i + 1 < name.size() && name[i + 1] == u'|') {
        c = 10;
        ++i;
        ++lines;
      }
      guest::store_u16(base, kTextBuffer + 2 * length, c);
    }
    guest::store_u16(base, kTextBuffer + 2 * length, 0);
    constexpr float kLineOffsets[3] = {22.0f, 18.0f, 9.0f};
    element = sheet_word(base, kSheet50, 168);
    guest::store_u32(base, element + kTextPointer, kTextBuffer);
    store_f32(base, element + kTextY, y + kLineOffsets[std::min<uint32_t>(lines, 3) - 1]);
  }
  and_u8(base, element + kTextFlags, 0x0F);
  or_u8(base, element + 23, 0x10);
  draw_text(ctx, base, element);
  block.layer = layer;
  block.scale_x = scale_x;
  block.scale_y = scale_y;
}
