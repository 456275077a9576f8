// One frame of a small vacation menu panel: a title and one to four entries,
// one of them selected. The selected entry's highlight element is marked, each
// entry's element is placed from the kind's layout resource (one row of
// positions per possible selection, so the entries can move with it) and
// sized by whether it is selected, the title is drawn in the panel's frame,
// and the panel's own box is placed, faded and drawn. Main thread only.
#include <array>
#include <cstdint>

#include "guest.h"
#include "ui/drawing_2d/draw_list.h"
#include "vacation/vacation_records/frame_panel.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

constexpr uint32_t kLayoutResources = 0x82C08DC8;  // group table of the layout resources
constexpr uint32_t kDrawables = 0x82C08998;        // group table of the drawable elements
constexpr uint32_t kBlinkWord = 0x834A3250;        // bit 0: the blink phase
constexpr uint32_t kPanelOffsetX = 0x82E53F9C, kPanelOffsetY = 0x82E53FA0;
constexpr uint32_t kSelectedFactor = 0x82063DE0, kOtherFactor = 0x82064468;
constexpr uint32_t kBlinkFactor = 0x821CD814, kOpacityScale = 0x82289470;
constexpr uint32_t kStretchedElement = 0x001900A2, kStretchedWord = 32;
constexpr uint32_t kStretchValue = 0x8219488C;
constexpr uint32_t kLayoutPairs = 8;  // the (x, y) rows start here in a layout resource
constexpr uint8_t kTitleLayer = 8;

// Fields of a panel entry's elements.
constexpr uint32_t kHighlightByte = 27;
constexpr uint8_t kHighlightBit = 0x20;
constexpr uint32_t kPlacedX = 12, kPlacedY = 16, kFactorX = 24, kFactorY = 28;

struct PanelKind {
  uint32_t layout;
  uint32_t entries;
  std::array<uint32_t, 4> highlight;
  std::array<uint32_t, 4> placed;
  uint32_t title;
  bool draws_entries;  // not: only the panel's box is drawn
};

constexpr PanelKind kKinds[] = {
    {0x190001, 3, {0x190070, 0x190074, 0x190078}, {0x19009E, 0x19009F, 0x1900A0}, 0x19006F, true},
    {0x190000, 2, {0x190066, 0x19006A}, {0x19009C, 0x19009D}, 0x190065, true},
    {0x190000, 2, {0x19005C, 0x190060}, {0x19009A, 0x19009B}, 0x19005B, true},
    {0x190000, 1, {0x19007E}, {0x1900A1}, 0x19007D, true},
    {0x190002,
     4,
     {0x190085, 0x190089, 0x19008D, 0x190091},
     {0x19009E, 0x19009C, 0x19009A, 0x19009B},
     0x190083,
     true},
    {0x190002, 4, {}, {}, 0x190084, false},
};
constexpr uint32_t kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);
constexpr uint32_t kSingleEntryKind = 3;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// The element an id names in a group table: word (id & 0xFFFF) of the array
// at word (id >> 16).
uint32_t element(const uint8_t* base, uint32_t table, uint32_t id) {
  const uint32_t group = guest::load_u32(base, table + 4 * (id >> 16));
  return guest::load_u32(base, group + 4 * (id & 0xFFFF));
}

// Marks, places and sizes every entry for the selection. The layout row is
// that of the selection; a selection past the kind's entries takes the last
// row, the table has no row beyond it.
void place_entries(uint8_t* base, const PanelKind& kind, int32_t selected) {
  const uint32_t entries = kind.entries;
  const uint32_t row = selected >= 0 && static_cast<uint32_t>(selected) < entries
                           ? static_cast<uint32_t>(selected)
                           : entries - 1;
  const uint32_t layout = element(base, kLayoutResources, kind.layout);
  const bool blink_off = (guest::load_u32(base, kBlinkWord) & 1) == 0;
  for (uint32_t e = 0; e < entries; ++e) {
    if (kind.highlight[e] == 0) continue;
    const bool is_selected = static_cast<int32_t>(e) == selected;
    const uint32_t highlight = element(base, kDrawables, kind.highlight[e]);
    uint8_t flags = guest::load_u8(base, highlight + kHighlightByte);
    flags = is_selected ? flags | kHighlightBit : flags & ~kHighlightBit;
    guest::store_u8(base, highlight + kHighlightByte, flags);

    const uint32_t pair = layout + kLayoutPairs + 4 * (row * entries + e);
    const uint32_t placed = element(base, kDrawables, kind.placed[e]);
    const auto x = static_cast<int16_t>(guest::load_u16(base, pair));
    const auto y = static_cast<int16_t>(guest::load_u16(base, pair + 2));
    guest::store_f32(base, placed + kPlacedX, static_cast<float>(x));
    guest::store_f32(base, placed + kPlacedY, static_cast<float>(y));
    const float factor = f32(base, is_selected ? kSelectedFactor : kOtherFactor);
    guest::store_f32(base, placed + kFactorX, factor);
    guest::store_f32(base, placed + kFactorY, factor);
    if (blink_off)
      guest::store_f32(base, placed + kFactorY,
                       f32(base, placed + kFactorY) * f32(base, kBlinkFactor));
  }
}

// The title, drawn in the panel's frame: its position and fade, layer 8.
void draw_title(PPCContext& ctx, uint8_t* base, const vacation::FramePanel& panel, uint32_t title) {
  sub_82460E68(ctx, base);
  drawing_2d::UiPresentationBlock& frame = drawing_2d::layout_frame(base);
  frame.x = panel.offset_x.get();
  frame.y = panel.offset_y.get();
  frame.alpha_factor = panel.alpha_level.get();
  frame.layer = kTitleLayer;
  ctx.r3 = title;
  ctx.r4 = 0;
  sub_824E40C0(ctx, base);
}

}  // namespace

// Draws menu panel r3 (its box record) of kind r4 (0-5) with entry r5
// selected. Kind 3 has one entry and always selects it; kind 5 draws only
// the box. A kind outside 0-5 has no entries or title either: only the box
// is drawn.
PPC_FUNC_IMPL(__imp__sub_826C8348) {
  const uint32_t address = guest::r32(ctx.r3);
  const auto kind_number = static_cast<int32_t>(guest::r32(ctx.r4));
  auto selected = static_cast<int32_t>(guest::r32(ctx.r5));
  vacation::FramePanel& panel = guest::at<vacation::FramePanel>(base, address);
  if (kind_number == static_cast<int32_t>(kSingleEntryKind)) selected = 0;
  if (kind_number >= 0 && static_cast<uint32_t>(kind_number) < kKindCount &&
      kKinds[kind_number].draws_entries) {
    const PanelKind& kind = kKinds[kind_number];
    place_entries(base, kind, selected);
    guest::store_u32(base, element(base, kDrawables, kStretchedElement) + kStretchedWord,
                     guest::load_u32(base, kStretchValue));
    draw_title(ctx, base, panel, kind.title);
  }
  sub_82460E68(ctx, base);
  panel.x = f32(base, kPanelOffsetX) + panel.offset_x.get();
  panel.y = f32(base, kPanelOffsetY) + panel.offset_y.get();
  const float opacity = panel.alpha_level.get() * f32(base, kOpacityScale);
  const auto level = static_cast<uint8_t>(guest::to_s64(opacity));
  guest::store_u8(base, address + offsetof(vacation::FramePanel, colour), level);
  guest::store_u8(base, address + offsetof(vacation::FramePanel, second_colour), level);
  ctx.r3 = address;
  ctx.r4 = 0;
  sub_824E48C0(ctx, base);
}
