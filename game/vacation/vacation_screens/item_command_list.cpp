// The item screen's command pop-up: the commands an item gets from its type,
// its kind, its id, the screen mode and the current girl, written into the
// screen record's command list, and the pop-up on UI layer 0 that shows
// them. The record has room for four commands before its state word, so a
// longer list keeps its first four; the pop-up's text queue takes at most
// ten texts, those queued before included.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "ui/window_manager/ui_text.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_screens/item_screen.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

constexpr uint32_t kReactionTable = 0x82AAA3E0, kReactionRowSize = 112;
constexpr uint32_t kFirstReactionItem = 504, kLastReactionItem = 602;
constexpr uint32_t kGirlCommandCounts = 0x82AAA16C;  // byte per girl
constexpr uint32_t kGirlCommandTables = 0x82AA9DC4;  // pointer per girl to 8-byte entries
constexpr uint32_t kPopupLayer = 0;
constexpr uint32_t kQueueRoom = 10;
constexpr uint32_t kPopupOpenWord = 0x833B94B4;
constexpr uint32_t kPopupFrameWidth = 0x833B9494, kPopupLineHeight = 0x833B9496;
constexpr uint32_t kLayerOpenCallback = 0x833B9774, kLayerCallbackArgument = 0x833B9780;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kRecordRoom = 4;  // command entries before the state word +32

struct Command {
  uint16_t text, code;
};

struct PopupLayout {
  uint32_t width, item_value, frame_value;
};
PopupLayout layout_for(uint32_t count) {
  switch (count) {
    case 1: return {931, 213, 245};
    case 2: return {836, 213, 245};
    case 4: return {753, 124, 177};
    default: return {785, 156, 202};
  }
}

// The current girl's worn outfit id (sub_82504A78), -1 without a girl.
int32_t worn_outfit(PPCContext& ctx, uint8_t* base, uint32_t girl) {
  if (girl >= items::kGirlCount) return -1;
  ctx.r3 = girl;
  sub_82504A78(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

bool type5_allowed(const uint8_t* base, int32_t worn, uint32_t girl, uint16_t flags) {
  if (worn >= 105 && worn <= 109) return (flags & 0x0031) == 0;
  return static_cast<uint32_t>(worn) != items::signature_outfit(base, girl) ||
         (flags & 0x0001) == 0;
}

// The commands of an opened item in mode 0 that its type and the girl give.
void type_commands(PPCContext& ctx, uint8_t* base, std::vector<Command>& out, uint32_t id,
                   int32_t type, uint16_t flags, uint32_t kind, uint8_t option) {
  const auto kind_command = [&](uint16_t kind0_text) {
    out.push_back(kind == 0 ? Command{kind0_text, 0x0103} : Command{996, 0x0104});
  };
  switch (type) {
    case 7:
    case 8: out.push_back({1001, 0x0102}); break;
    case 2:
      if (kind == 0) out.push_back({995, 0x0103});
      break;
    case 5: {
      sub_826CA8B0(ctx, base);
      const uint32_t girl = r32(ctx.r3) & 0xFF;
      if (type5_allowed(base, worn_outfit(ctx, base, girl), girl, flags)) kind_command(995);
      break;
    }
    case 9: kind_command(999); break;
    case 10:
      kind_command(999);
      out.push_back({1015, 0x0108});
      break;
    case 12: out.push_back({1003, static_cast<uint16_t>(option != 0 ? 0x0105 : 0x0106)}); break;
    case 13: out.push_back({1000, 0x0107}); break;
    case 6: out.push_back({1004, 0x0108}); break;
    case 18: out.push_back(option != 0 ? Command{1013, 0x0109} : Command{1004, 0x010A}); break;
    case 1:
      if (id >= 696 && id <= 705)
        out.push_back({static_cast<uint16_t>(id == 705 ? 1014 : 1002), 0x010B});
      break;
    case 16: {
      sub_826CA8B0(ctx, base);
      const uint32_t girl = r32(ctx.r3) & 0xFF;
      if (girl >= items::kGirlCount) break;
      if (girl == 5) {
        const int32_t worn = worn_outfit(ctx, base, girl);
        if (worn == 145 || (worn >= 105 && worn <= 109)) break;
      }
      const uint32_t n = load_u8(base, kGirlCommandCounts + girl);
      const uint32_t table = load_u32(base, kGirlCommandTables + 4 * girl);
      if (n == 0 || table == 0) break;
      for (uint32_t k = 0; k < n; ++k) {
        const uint32_t e = table + 8 * k;
        if (load_u8(base, e + 6) == kind) continue;
        out.push_back({load_u16(base, e + 4), static_cast<uint16_t>(load_u32(base, e))});
      }
      break;
    }
    default: break;
  }
}

// Opens the command pop-up on layer 0 with `count` commands of the record.
void open_popup(PPCContext& ctx, uint8_t* base, const InventoryScreenRecord& r, uint32_t count,
                uint32_t vertical) {
  const PopupLayout l = layout_for(count);
  ctx.r3 = kPopupLayer;
  ctx.r4 = count;
  ctx.r5 = count;
  ctx.r6 = l.width;
  ctx.r7 = vertical;
  ctx.r8 = 1;
  sub_824C5B90(ctx, base);
  store_u16(base, kPopupFrameWidth, static_cast<uint16_t>(l.frame_value));
  store_u16(base, kPopupLineHeight, 80);
  const uint32_t element = ui::layer_panel_element(base, kPopupLayer);
  if (element != 0)
    guest::store_f32(base, element + 24,
                     static_cast<float>(static_cast<int32_t>(l.frame_value) - 50));
  ctx.r3 = kPopupLayer;
  ctx.r4 = l.item_value;
  sub_824C58F8(ctx, base);

  ui::UiLayer& layer = ui::layer(base, kPopupLayer);
  const uint16_t selected = r.command;
  layer.list.first = 0;
  layer.list.row = selected;
  layer.list.word16 = selected;
  layer.list.position = static_cast<int16_t>(selected);
  if (element != 0) store_u8(base, element + 23, load_u8(base, element + 23) & ~0x20u);

  const uint32_t column = ui_text::language_column(base, ui_text::kCurrentLanguage);
  for (uint32_t n = 0; n < count; ++n) {
    const uint16_t text_id = r.commands[n].text;
    const uint32_t text =
        text_id == 0xFFFF ? ui_text::kEmptyText : ui_text::localized_text(base, text_id, column);
    const uint32_t queued = layer.queued;
    if (layer.item_text.get() != 0 || queued >= kQueueRoom) continue;
    layer.items[queued] = text;
    layer.queued = queued + 1;
  }

  store_u32(base, kPopupOpenWord, 5);
  store_u32(base, ui::kCurrentLayer, 0);
  ui::UiWindow& w = layer.transition;
  w.state = ui::kWindowOpening;
  w.delay = 0;
  if (const uint32_t open = load_u32(base, kLayerOpenCallback); open != 0) {
    ctx.r3 = ui::layer_address(kPopupLayer) + offsetof(ui::UiLayer, transition);
    ctx.r4 = load_u32(base, kLayerCallbackArgument);
    guest::call_indirect(ctx, base, open);
  }
  w.frames = 8;
  w.progress = guest::load_f32(base, kZero);
  w.counter = 1;
}

}  // namespace

// Builds the command list of item r4 (the entry under the cursor of the
// current list) into the item screen record r3 and opens its pop-up. Mode 2
// offers nothing and changes nothing; mode 1 offers only 947; an item with
// no command sends the screen straight back to browsing (state 4).
PPC_FUNC_IMPL(__imp__sub_826E8580) {
  const uint32_t id = r32(ctx.r4) & 0xFFFF;
  InventoryScreenRecord& r = inventory_screen(base);
  const int32_t type = item_type_of(base, id);
  const uint16_t flags = type >= 0 ? load_u16(base, items::definition_address(base, id) + 2) : 0;
  ctx.r3 = guest::sign_extend(static_cast<int32_t>(r.list_index));
  ctx.r4 = r.selected.get();
  sub_826E5B48(ctx, base);
  const uint32_t kind = r32(ctx.r3) & 0xFF;
  const uint8_t mode = r.mode;
  if (mode == 2) return;

  std::vector<Command> commands;
  const bool unopened = unopened_kind(kind);
  if (unopened) commands.push_back({1002, 0x1000});
  if (mode == 0 && !unopened) {
    const bool reaction = id >= kFirstReactionItem && id <= kLastReactionItem;
    const int32_t row = reaction ? static_cast<int32_t>(id - kFirstReactionItem) : -1;
    r.reaction_row = static_cast<int8_t>(row);
    if (row >= 0)
      commands.push_back(
          {load_u16(base, kReactionTable + kReactionRowSize * static_cast<uint32_t>(row)), 0x4001});
    type_commands(ctx, base, commands, id, type, flags, kind,
                  static_cast<uint8_t>(r.opening_half.get() & 0xFF));
  }
  const uint8_t give_option = static_cast<uint8_t>(r.opening_half.get() >> 8);
  if (!unopened && give_option != 0 && type != 11 && id <= 695) commands.push_back({997, 0x0200});
  ctx.r3 = id;
  sub_82504E38(ctx, base);
  if (r32(ctx.r3) != 0) commands.push_back({998, 0x0400});
  uint32_t vertical = 500;
  if (mode == 1) {
    commands.assign(1, {947, 0x0800});
    vertical = 480;
  }

  const auto count = static_cast<uint32_t>(std::min<size_t>(commands.size(), kRecordRoom));
  for (uint32_t n = 0; n < count; ++n) {
    r.commands[n].text = commands[n].text;
    r.commands[n].code = commands[n].code;
  }
  if (r.menu_element.get() != 0)
    store_u8(base, r.menu_element.get() + 23, static_cast<uint8_t>(count));
  if (count == 0) {
    r.state = 4;
    return;
  }
  open_popup(ctx, base, r, count, vertical);
}
