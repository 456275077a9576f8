// Front-end menu list rows: the row fade, the per-frame list refresh of a
// UI layer, the row layout that fills the row scratch record and calls the
// row drawer of the list's draw kind, the plain row backgrounds of a list
// and the check list of list 3. Nothing here keeps state of its own.
#include "ui/text_messages/text_messages.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::text_messages;
namespace ui = velra::game::ui;

namespace {

constexpr uint32_t kFadeSlope = 0x823EB9DC;
constexpr uint32_t kOtherListFactor = 0x82200B40;
constexpr uint32_t kOtherRowFactor = 0x82064468;
constexpr uint32_t kPulseStep = 0x823EB984;
constexpr uint32_t kCheckColumn = 130;

float row_fade(PPCContext& ctx, uint8_t* base, uint64_t row, uint64_t group, double alpha) {
  ctx.r5 = row;
  ctx.r6 = group;
  ctx.f1 = alpha;
  sub_824D15A8(ctx, base);
  return static_cast<float>(ctx.f1);
}

int16_t row_count(PPCContext& ctx, uint8_t* base, uint32_t list_id) {
  ctx.r3 = list_id;
  sub_82591B68(ctx, base);
  return static_cast<int16_t>(ctx.r3);
}

void lay_out_row(PPCContext& ctx, uint8_t* base, uint64_t window, uint32_t descriptor, uint32_t row,
                 uint64_t r6, uint32_t check_pass) {
  ctx.r3 = window;
  ctx.r4 = descriptor;
  ctx.r5 = row;
  ctx.r6 = r6;
  ctx.r7 = check_pass;
  sub_824D1D60(ctx, base);
}

MenuRowItem& row_item(uint8_t* base) { return guest::at<MenuRowItem>(base, kMenuRowItem); }

}  // namespace

// Row fade: r5 = row, r6 = list group, f1 = base alpha; f1 = the row's alpha.
// While the front end fades (shown list 2 or 6) every row follows the fade
// amount; otherwise the rows of a group that is not shown are dimmed. A row
// that is not its group's saved cursor row is dimmed as well.
PPC_FUNC_IMPL(__imp__sub_824D15A8) {
  const uint16_t shown = guest::load_u16(base, kShownList);
  const auto group = static_cast<int16_t>(ctx.r6);
  float alpha = static_cast<float>(ctx.f1);
  if (shown == 2 || shown == 6) {
    alpha = f32at(base, kFullProgress) - f32at(base, kFrontEndFade) * f32at(base, kFadeSlope);
  } else if (static_cast<int16_t>(shown) != group) {
    alpha = alpha * f32at(base, kOtherListFactor);
  }
  const int16_t saved = s16at(base, kSavedRows + 2 * static_cast<uint32_t>(int32_t{group}));
  if (saved != static_cast<int16_t>(ctx.r5)) alpha = alpha * f32at(base, kOtherRowFactor);
  ctx.f1 = alpha;
}

// List refresh: r3 = list descriptor, r4 = cursor row, r5 = list group, r6 =
// UI layer. Sets the layer's alpha from the row fade, puts the layer's cursor
// back on the row when the group's applied row differs, and fills the layer's
// ten row fade values: the slide of the phase counter for a page that is
// leaving or not yet shown, else the layer's item animation values.
PPC_FUNC_IMPL(__imp__sub_824D22E0) {
  const uint32_t descriptor = r32(ctx.r3);
  const auto row = static_cast<int16_t>(ctx.r4);
  const auto group = static_cast<int16_t>(ctx.r5);
  const uint32_t index = r32(ctx.r6);
  ui::UiLayer& layer = ui::layer(base, index);

  layer.presentation_fade = row_fade(ctx, base, guest::sign_extend(row), guest::sign_extend(group),
                                     f32at(base, kFullProgress));

  if (s16at(base, kAppliedRows + 2 * static_cast<uint32_t>(int32_t{group})) != row) {
    layer.list.first = 0;
    layer.list.word16 = static_cast<uint32_t>(int32_t{row});
    layer.list.row = row;
    layer.list.position = row;
    ctx.r3 = index;
    sub_824C5960(ctx, base);
  }

  const uint32_t fades = kRowFades + 40 * index;
  const uint32_t phase = guest::load_u32(base, descriptor + kPhase);
  const auto shown = static_cast<int16_t>(guest::load_u16(base, kShownList));
  if (index != 0 && group != shown && phase <= 3) {
    const float value = phase == 3 ? f32at(base, kRestProgress)
                                   : f32at(base, kFullProgress) -
                                         static_cast<float>(phase) * f32at(base, kPulseStep);
    for (uint32_t k = 0; k < 10; ++k) guest::store_f32(base, fades + 4 * k, value);
    return;
  }
  for (uint32_t k = 0; k < 10; ++k) {
    ctx.r3 = index;
    ctx.r4 = k;
    sub_824C5A38(ctx, base);
    guest::store_f32(base, fades + 4 * k, static_cast<float>(ctx.f1));
  }
}

// Row layout: r3 = owner window (its progress is the base alpha), r4 = list
// descriptor, r5 = row, r7 = 0 for the row itself or non-zero for its check
// box (entry 0 of the drawer table, 130 units to the right). Fills the row
// scratch record and calls the drawer. List 1 leaves a gap of half a spacing
// before and after its double-height row 4. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_824D1D60) {
  const uint32_t window = r32(ctx.r3);
  const uint32_t descriptor = r32(ctx.r4);
  const uint32_t row = r32(ctx.r5) & 0xFF;
  const bool check_pass = r32(ctx.r7) != 0;
  const uint32_t list_id = guest::load_u32(base, descriptor + kListId);
  const uint32_t kind = guest::load_u32(base, descriptor + kDrawKind);
  const uint32_t entry = kMenuRowKindTable + 12 * (check_pass ? 0 : kind);
  MenuRowItem& item = row_item(base);

  int32_t x = s16at(base, descriptor + kListX);
  if (check_pass) x += kCheckColumn;
  item.x = static_cast<int16_t>(x);
  item.width = s16at(base, descriptor + kListWidth);

  const int16_t spacing = s16at(base, descriptor + kRowSpacing);
  int32_t y = s16at(base, descriptor + kListY);
  for (uint32_t i = 1; i <= row; ++i) {
    if (list_id == 1 && (i == 4 || i == 5)) {
      y += 3 * (spacing / 2);
    } else {
      y += static_cast<uint16_t>(spacing);
    }
  }
  item.y = static_cast<int16_t>(y);

  int32_t height = s16at(base, descriptor + kRowHeight);
  if (list_id == 1 && row == 4) height *= 2;
  item.height = static_cast<int16_t>(height);

  item.fade = f32at(base, row_fade_address(1, row));
  item.alpha = row_fade(ctx, base, row, guest::load_u16(base, kShownList),
                        guest::load_f32(base, window + 16));
  if (kind == 1 || kind == 2) {
    item.layer = 2;
  } else {
    item.layer = item.selected == 1 ? 4 : 5;
  }

  ctx.r3 = kMenuRowItem;
  guest::call_indirect(ctx, base, guest::load_u32(base, entry + 8));
  ctx.r3 = 0;
}

// Row backgrounds: r3 = owner window, r4 = list descriptor, r5 = selected
// row, r6 passed on. Draws every row of the list with drawer 0 (the plain
// background); menu list 0 gets none from here.
PPC_FUNC_IMPL(__imp__sub_824D2CF8) {
  const uint64_t window = ctx.r3;
  const uint32_t descriptor = r32(ctx.r4);
  const auto selected = static_cast<int16_t>(ctx.r5);
  const uint64_t r6 = ctx.r6;
  const uint32_t list_id = guest::load_u32(base, descriptor + kListId);
  const int16_t count = row_count(ctx, base, list_id);

  guest::Frame frame(ctx, base, 0x70);
  const uint32_t copy = frame.local(0x50);
  guest::copy_guest(base, copy, descriptor, kDescriptorSize);
  guest::store_u32(base, copy + kDrawKind, 0);

  MenuRowItem& item = row_item(base);
  for (int32_t i = 0; i < count; ++i) {
    item.check = 256;
    item.selected = i == selected ? 1 : 0;
    if (list_id != 0) lay_out_row(ctx, base, window, copy, static_cast<uint32_t>(i), r6, 0);
  }
}

// Check list of list 3: r3 = owner window, r5 = selected row. Each row gets
// its drawer; a checkable row also gets its check box. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824D1EF8) {
  const uint64_t window = ctx.r3;
  const auto selected = static_cast<uint16_t>(ctx.r5);
  const uint32_t list_id = guest::load_u32(base, kList3Descriptor + kListId);
  const auto count = static_cast<uint16_t>(row_count(ctx, base, list_id));
  ctx.r3 = list_id;
  sub_82591C00(ctx, base);
  const uint32_t mask = r32(ctx.r3);

  MenuRowItem& item = row_item(base);
  for (uint32_t i = 0; i < count; ++i) {
    item.selected = i == selected ? 1 : 0;
    const bool checkable = i < 32 && ((mask >> i) & 1) != 0;
    item.check = checkable ? 256 : 0;
    lay_out_row(ctx, base, window, kList3Descriptor, i, 0, 0);
    if (checkable) lay_out_row(ctx, base, window, kList3Descriptor, i, 0, 1);
  }
  ctx.r3 = 1;
}
