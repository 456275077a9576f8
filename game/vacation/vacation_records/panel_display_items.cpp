// Starting values of the display items of two vacation panels, before the
// shop window's routines animate and draw them: the shop row block (three
// sprite items, three text items and eight trailing floats) and the special
// list's four sprites. Both are constant rows written by one engine; the
// constants themselves are floats of the image, copied bit for bit. Main
// thread only.
#include <cstdint>
#include <span>

#include "guest.h"
#include "vacation/vacation_records/shop_window.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kZero = 0x823E9434;  // float constants of the image
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kTextX = 0x83DA3B74, kTextY = 0x83DA3B78;
constexpr uint32_t kEmptyText = 0x822A761C, kLabelText = 0x822A776C;

constexpr uint32_t kOpaque = 0xFFFFFFFF, kHalfOpaque = 0x80FFFFFF;

enum class ItemKind : uint8_t { kSprite, kText };
// How a sprite's flags byte +23 gets its bits 0x0C: OR-ed into what it held
// before the call, or stored as they are.
enum class SpriteFlags : uint8_t { kOrIn, kStore };

struct PanelItemRow {
  ItemKind kind;
  uint32_t offset;     // in the block
  uint32_t source;     // sprite: element id (group << 16 | index); text: the text's address
  uint8_t byte20;      // layer byte
  uint8_t byte21;      // sprite only
  uint32_t colour;     // sprite only
  uint32_t x = kZero;  // sprite position: addresses of the float constants
  uint32_t y = kZero;
};

// A word after the items: the float constant at `source`, or 0 for none.
struct TrailingWord {
  uint32_t offset;
  uint32_t source;
};

struct PanelSetUp {
  std::span<const PanelItemRow> items;
  std::span<const TrailingWord> words;
  SpriteFlags sprite_flags;
};

constexpr PanelItemRow kRowBlockItems[] = {
    {ItemKind::kSprite, 0, 0x0019007D, 0, 0x50, kOpaque},
    {ItemKind::kText, 40, kEmptyText, 0, 0, 0},
    {ItemKind::kText, 76, kEmptyText, 0x90, 0, 0},
    {ItemKind::kText, 112, kLabelText, 0x10, 0, 0},
    {ItemKind::kSprite, 148, 0x00170021, 0, 0x50, kOpaque},
    {ItemKind::kSprite, 188, 0x00170002, 0, 0x50, kOpaque},
};
constexpr TrailingWord kRowBlockWords[] = {
    {228, kZero}, {232, kZero}, {236, kZero}, {240, kZero},
    {244, kZero}, {248, kZero}, {252, kZero}, {256, kOne},
};

constexpr PanelItemRow kSpecialPanelItems[] = {
    {ItemKind::kSprite, 0, 0x00170024, 7, 0, kHalfOpaque},
    {ItemKind::kSprite, 40, 0x00170025, 7, 0, kHalfOpaque},
    {ItemKind::kSprite, 80, 0x00170026, 7, 0, kHalfOpaque},
    {ItemKind::kSprite, 120, 0x00170027, 7, 0x50, kOpaque, 0x823EBD48, 0x823EBD44},
};
constexpr TrailingWord kSpecialPanelWords[] = {{160, 0}};  // the panel's animation counter

void copy_constant(uint8_t* base, uint32_t to, uint32_t constant) {
  guest::store_u32(base, to, guest::load_u32(base, constant));
}

// Bytes +20 to +23: the word is cleared and its bytes written anew; where a
// byte keeps bits, they are the ones it held before the call.
void set_mode_bytes(uint8_t* base, uint32_t item, uint8_t b20, uint8_t b21, uint8_t b22,
                    uint8_t b23) {
  guest::store_u32(base, item + 20, 0);
  guest::store_u8(base, item + 20, b20);
  guest::store_u8(base, item + 21, b21);
  guest::store_u8(base, item + 22, b22);
  guest::store_u8(base, item + 23, b23);
}

void set_up_sprite(uint8_t* base, uint32_t item, const PanelItemRow& row, SpriteFlags flags) {
  const uint8_t old23 = guest::load_u8(base, item + 23);
  guest::store_u16(base, item, 0x28);
  guest::store_u16(base, item + 2, 0x101);
  guest::store_u32(base, item + 4, row.source);
  copy_constant(base, item + 12, row.x);
  copy_constant(base, item + 16, row.y);
  const auto b23 = static_cast<uint8_t>(flags == SpriteFlags::kOrIn ? old23 | 0x0C : 0x0C);
  set_mode_bytes(base, item, row.byte20, row.byte21, 0, b23);
  copy_constant(base, item + 24, kOne);
  copy_constant(base, item + 28, kOne);
  guest::store_u32(base, item + 32, 0xFFFFFFFF);
  guest::store_u32(base, item + 36, row.colour);
}

void set_up_text(uint8_t* base, uint32_t item, const PanelItemRow& row) {
  const uint8_t old22 = guest::load_u8(base, item + 22);
  const uint8_t old23 = guest::load_u8(base, item + 23);
  guest::store_u16(base, item, 0x24);
  guest::store_u16(base, item + 2, 0x109);
  guest::store_u32(base, item + 4, row.source);
  copy_constant(base, item + 8, kTextX);
  copy_constant(base, item + 12, kTextY);
  guest::store_u32(base, item + 16, 0xFFFFFFFF);
  set_mode_bytes(base, item, row.byte20, 0, static_cast<uint8_t>((old22 & 0x0E) | 1),
                 static_cast<uint8_t>(old23 | 0xB0));
  copy_constant(base, item + 24, kZero);
  copy_constant(base, item + 28, kOne);
  copy_constant(base, item + 32, kOne);
}

void set_up_panel(uint8_t* base, uint32_t block, const PanelSetUp& set_up) {
  for (const PanelItemRow& row : set_up.items) {
    if (row.kind == ItemKind::kSprite)
      set_up_sprite(base, block + row.offset, row, set_up.sprite_flags);
    else
      set_up_text(base, block + row.offset, row);
  }
  for (const TrailingWord& w : set_up.words) {
    if (w.source == 0)
      guest::store_u32(base, block + w.offset, 0);
    else
      copy_constant(base, block + w.offset, w.source);
  }
}

}  // namespace

// Sets up the shop row block at r3 (260 bytes): the plate sprite, the name,
// price and label texts, the special-list and sold-mark sprites and the
// row's trailing floats. r3 is left as it came.
PPC_FUNC_IMPL(__imp__sub_826C9BA0) {
  set_up_panel(base, guest::r32(ctx.r3), {kRowBlockItems, kRowBlockWords, SpriteFlags::kOrIn});
}

// Sets up the special list's panel at 0x83974D10: its four sprites (the last
// one opaque at its own position) and a cleared animation counter.
PPC_FUNC_IMPL(__imp__sub_826CA558) {
  set_up_panel(base, velra::game::vacation::kShopSpecialPanel,
               {kSpecialPanelItems, kSpecialPanelWords, SpriteFlags::kStore});
}
