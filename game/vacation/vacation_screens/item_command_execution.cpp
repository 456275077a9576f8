// The item screen's command execution: what a command chosen in the command
// pop-up does to the selected item, the current girl's list and profile,
// and which state or confirmation message follows. One row per command
// code (or run of codes), looked up by one loop.
#include "core/items/items.h"
#include "ppc/records/game_state_block.h"
#include "vacation/vacation_screens/item_screen.h"
#include "vacation/vacation_screens/vacation_menu_services.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;
using namespace velra::game::vacation::item_screen;

namespace {

using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

constexpr uint32_t kTimeSlot = 0x83989EA7;
constexpr uint32_t kItemCount = 0x834A3AC6;
constexpr uint32_t kGirlCommandCounts = 0x82AAA16C, kGirlCommandTables = 0x82AA9DC4;
// Texts: fixed formats and one-per-language rows.
constexpr uint32_t kCannotUseFormat = 0x823E79CC, kCannotDiscardFormat = 0x823E79F4;
constexpr uint32_t kPlainLine = 0x823E79A4;
constexpr uint32_t kUseDoneRow = 0x82E5EBE0, kUseQuestionRow = 0x82E5EAE4;
constexpr uint32_t kDiscardRow = 0x82E5EB08, kDiscardOthersRow = 0x82E5EB2C;
constexpr uint32_t kPackFullRow = 0x82E5EC04, kHintLineRow = 0x82E6E18C;
constexpr uint32_t kLastPack = 705;  // the pack that is never refused
constexpr int32_t kMoodUp = 7, kMoodDown = 8, kGirlCommandType = 16;
constexpr uint8_t kWornOutfitKind = 2;
constexpr uint32_t kConfirm = 18;

// What the command works on, resolved once.
struct Command {
  uint32_t code;
  uint32_t id;
  uint32_t girl;  // current girl, 254 and 255 kept
  uint32_t slot;  // the selected slot of her row (48 for none)
};
using Handler = void (*)(PPCContext&, uint8_t*, const Command&);

uint32_t entry_at(const uint8_t* base, const Command& c) { return girl_entry(base, c.slot); }
// The type of the selected entry's item (-1 for an entry without a
// definition).
int32_t entry_type(const uint8_t* base, const Command& c) {
  const uint32_t definition = load_u32(base, entry_at(base, c) + 8);
  return definition == 0 ? -1 : static_cast<int16_t>(load_u16(base, definition));
}
uint32_t selected_kind(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = static_cast<uint8_t>(record(base).list_index);
  ctx.r4 = record(base).selected.get();
  sub_826E5B48(ctx, base);
  return r32(ctx.r3) & 0xFF;
}
// Formats `format` with one argument and shows it; the message leads to
// `next` (18 asks for an answer).
void message(PPCContext& ctx, uint8_t* base, uint32_t format, uint32_t argument, uint32_t next) {
  format_message(ctx, base, format, argument);
  show_message(ctx, base, kMessageBuffer, next, next == kConfirm);
}
void line(PPCContext& ctx, uint8_t* base, uint32_t text) {
  start_line(ctx, base, kLineRecord, text, -1);
}
void refresh_row(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  ctx.r4 = kRecord;
  sub_826B8328(ctx, base);
}
// Takes the item out of the girl's list; once it is gone its picture shows.
void consume(PPCContext& ctx, uint8_t* base, const Command& c) {
  ctx.r3 = record(base).selected.get();
  sub_826E5CB0(ctx, base);
  if (r32(ctx.r3) == 0) return;
  show_picture(base, c.id);
  refresh_row(ctx, base);
}
void girl_call(PPCContext& ctx, uint8_t* base, PPCFunc* f, uint32_t a, uint32_t girl) {
  ctx.r3 = a;
  ctx.r4 = girl;
  f(ctx, base);
}

// ---- The commands ----

void record_item(PPCContext& ctx, uint8_t* base, const Command& c) {
  const uint32_t name = item_name(ctx, base, c.id);
  if (selected_kind(ctx, base) == kWornOutfitKind) {
    message(ctx, base, kCannotUseFormat, name, kBrowsing);
  } else {
    girl_call(ctx, base, sub_826CBE10, c.id, 255);
    if (r32(ctx.r3) == 0)
      message(ctx, base, language_text(base, kUseDoneRow), name, kBrowsing);
    else
      message(ctx, base, language_text(base, kUseQuestionRow), name, kConfirm);
  }
  play(ctx, base, kSoundDecide);
}

void discard(PPCContext& ctx, uint8_t* base, const Command& c) {
  const uint32_t kind = selected_kind(ctx, base);
  if (kind == kWornOutfitKind) {
    message(ctx, base, kCannotDiscardFormat, item_name(ctx, base, c.id), kBrowsing);
  } else if (kind >= 10 && kind <= 19 && kind != c.girl + 10) {
    message(ctx, base, language_text(base, kDiscardOthersRow), girl_name(base, kind - 10),
            kConfirm);
  } else {
    message(ctx, base, language_text(base, kDiscardRow), item_name(ctx, base, c.id), kConfirm);
  }
  play(ctx, base, kSoundDecide);
}

// Types 7 and 8 set the girl's mood byte to +2 or -2, to +1 or -1 in the
// last slot of the day.
void mood(PPCContext& ctx, uint8_t* base, const Command& c) {
  const int8_t slot = static_cast<int8_t>(load_u8(base, kTimeSlot));
  const int32_t amount = slot % 4 == 3 ? 1 : 2;
  if (c.girl < items::kGirlCount) {
    const int32_t type = entry_type(base, c);
    uint8_t& byte = records::girl_profile(base, c.girl).byte272;
    if (type == kMoodUp) byte = static_cast<uint8_t>(amount);
    if (type == kMoodDown) byte = static_cast<uint8_t>(-amount);
  }
  enter(ctx, base, kBrowsing);
  play(ctx, base, kSoundUse);
  consume(ctx, base, c);
}

void activate(PPCContext& ctx, uint8_t* base, const Command& c) {
  girl_call(ctx, base, sub_82503940, c.slot, c.girl);
  play(ctx, base, kSoundUse);
  record(base).state = kBrowsing;
}

void deactivate(PPCContext& ctx, uint8_t* base, const Command& c) {
  girl_call(ctx, base, sub_82503AB8, c.slot, c.girl);
  play(ctx, base, kSoundUnuse);
  record(base).state = kBrowsing;
}

void close_with_item(PPCContext& ctx, uint8_t* base, const Command&) {
  enter(ctx, base, 22);
  play(ctx, base, kSoundDecide);
}

void plain_line(PPCContext& ctx, uint8_t* base, const Command&) {
  line(ctx, base, kPlainLine);
  enter(ctx, base, kBrowsing);
}

// Type 13: the definition's byte +3 (below 10) becomes the girl's +274.
void class_value(PPCContext& ctx, uint8_t* base, const Command& c) {
  const uint32_t definition = load_u32(base, entry_at(base, c) + 8);
  const uint32_t value = definition == 0 ? 0xFF : load_u8(base, definition + 3);
  if (c.girl < items::kGirlCount && value < 10)
    records::girl_profile(base, c.girl).byte274 = static_cast<uint8_t>(value);
  enter(ctx, base, kBrowsing);
  play(ctx, base, kSoundUse);
  consume(ctx, base, c);
}

void full_picture(PPCContext& ctx, uint8_t* base, const Command&) {
  enter(ctx, base, 28);
  play(ctx, base, kSoundDecide);
}

void close_without_item(PPCContext& ctx, uint8_t* base, const Command& c) {
  record(base).chosen_id = static_cast<uint16_t>(c.id);
  enter(ctx, base, 23);
  play(ctx, base, kSoundDecide);
  consume(ctx, base, c);
}

void hint_line(PPCContext& ctx, uint8_t* base, const Command&) {
  line(ctx, base, language_text(base, kHintLineRow));
  enter(ctx, base, kBrowsing);
}

// An item pack adds its items to the girl's list and goes itself; a pack
// whose items would take the list above 48 entries is refused (the last
// pack never is).
void open_pack(PPCContext& ctx, uint8_t* base, const Command& c) {
  if (c.id != kLastPack) {
    girl_call(ctx, base, sub_825079B0, c.id, c.girl);
    const int32_t added = static_cast<int32_t>(r32(ctx.r3));
    if (static_cast<int32_t>(load_u8(base, kItemCount)) + added >
        static_cast<int32_t>(items::kOrdinaryEntries)) {
      message(ctx, base, language_text(base, kPackFullRow), item_name(ctx, base, c.id), kBrowsing);
      return;
    }
  }
  enter(ctx, base, kBrowsing);
  show_picture(base, c.id);
  refresh_row(ctx, base);
  girl_call(ctx, base, sub_82507B30, c.id, c.girl);
  sub_826CC1C8(ctx, base);
  ctx.r3 = record(base).selected.get();
  sub_826E5CB0(ctx, base);
}

void open_item(PPCContext& ctx, uint8_t* base, const Command&) { enter(ctx, base, 9); }

// A girl's own command on a type-16 item: the kind it sets comes from the
// first row of her command table with the command's code.
void girl_command(PPCContext& ctx, uint8_t* base, const Command& c) {
  uint32_t row = 0;
  if (c.girl < items::kGirlCount) {
    const uint32_t count = load_u8(base, kGirlCommandCounts + c.girl);
    const uint32_t table = load_u32(base, kGirlCommandTables + 4 * c.girl);
    for (uint32_t k = 0; table != 0 && k < count && row == 0; ++k)
      if (load_u32(base, table + 8 * k) == c.code) row = table + 8 * k;
  }
  const uint32_t at = entry_at(base, c);
  if (row != 0 && load_u16(base, at) != items::kEmptyId &&
      entry_type(base, c) == kGirlCommandType) {
    const uint8_t kind = load_u8(base, row + 6);
    store_u8(base, at + 4, kind);
    play(ctx, base, kind != 0 ? kSoundUse : kSoundUnuse);
  } else {
    play(ctx, base, kSoundRefuse);
  }
  enter(ctx, base, kBrowsing);
}

void reaction(PPCContext& ctx, uint8_t* base, const Command&) { enter(ctx, base, 25); }

struct CommandRow {
  uint16_t code;
  Handler run;
};
constexpr CommandRow kCommands[] = {
    {0x0200, record_item},
    {0x0400, discard},
    {0x0101, mood},
    {0x0102, mood},
    {0x0103, activate},
    {0x0104, deactivate},
    {0x0105, close_with_item},
    {0x0106, plain_line},
    {0x0107, class_value},
    {0x0108, full_picture},
    {0x0109, close_without_item},
    {0x010A, hint_line},
    {0x010B, open_pack},
    {0x1000, open_item},
    {0x2001, girl_command},
    {0x2002, girl_command},
    {0x2003, girl_command},
    {0x2004, girl_command},
    {0x4001, reaction},
};

}  // namespace

// Command execution: r3 = ItemScreenRecord (always 0x83DA3C70), r4 = the
// selected item id, r5 = the chosen command list entry (code at +2). Acts
// at once, asks for a confirmation that the confirmed-command routine
// carries out, or moves the screen on; codes without a row do nothing.
PPC_FUNC_IMPL(__imp__sub_826E8DC0) {
  const Command c{load_u16(base, r32(ctx.r5) + 2), r32(ctx.r4) & 0xFFFF, items::current_girl(base),
                  selected_slot(base)};
  for (const CommandRow& row : kCommands)
    if (c.code == row.code) {
      row.run(ctx, base, c);
      return;
    }
}
