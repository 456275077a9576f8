// For the tests of the item screen's state machine: the screen record with
// lists over the current girl's item row, the list accessors and the item
// removal answered the way the list rule gives them, a sound manager that
// records what the screen plays (sound id = 1000 + the table offset), the
// pad of the controlling player and one-text-per-language rows in column 0.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "sound_probe.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/text_messages/dialogue.h"
#include "vacation/vacation_menus/vacation_fixture.h"
#include "vacation/vacation_records/inventory_screen_record.h"

namespace velra::test {

class ItemScreenTest : public VacationTest {
 protected:
  static constexpr uint32_t kRecord = 0x83DA3C70;
  static constexpr uint32_t kPad = 0x8342050C;  // pad record of cast slot 4
  static constexpr uint32_t kSelect = 0x10, kBack = 0x20;
  static constexpr uint32_t kSoundIds = 0x50200000;
  static constexpr uint32_t kTexts = 0x50300000;  // wide texts, 0x100 apart
  static constexpr uint32_t kMenuElement = 0x50500000;
  static constexpr uint32_t kGridElement = 0x50500100;
  static constexpr uint32_t kBuffer = 0x833BC4B8;
  static constexpr uint32_t kGirl = 2;
  static constexpr uint32_t kSoundOffsets[] = {8, 200, 204, 248, 252, 256, 264, 268, 272, 276, 280};

  void SetUp() override {
    VacationTest::SetUp();
    put_u8(0x82E2D948, 4);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    std::vector<uint32_t> ids;
    for (uint32_t offset : kSoundOffsets) ids.push_back(1000 + offset);
    sound.ready(ids);
    put_u32(0x839866A0, kSoundIds);
    for (uint32_t offset : kSoundOffsets) put_u32(kSoundIds + offset, 1000 + offset);
    put_wide(0x822A761C, u"");
    set_current(kGirl);
    auto& r = screen();
    r.grid_element = kGridElement;
    r.menu_element = kMenuElement;
    r.state = 4;
    r.chosen_id = 0xFFFF;
    r.picture_id = 0xFFFF;
    r.reaction_row = -1;
    r.reaction_sound = -1;
    r.girl_menu = 254;
    r.byte156 = 0;
    r.cursor.element = kGridElement;
    put_u16(0x839715EC, 0xFFFF);
    answer = [this](uint32_t address, PPCContext& c, uint8_t* b) { accessors(address, c, b); };
  }

  game::vacation::InventoryScreenRecord& screen() {
    return guest::at<game::vacation::InventoryScreenRecord>(base, kRecord);
  }
  // Lists 0..4 with these slots, stored one after another.
  void set_lists(std::initializer_list<std::initializer_list<uint8_t>> lists) {
    uint8_t s = 0;
    uint32_t l = 0;
    for (auto list : lists) {
      screen().starts[l] = s;
      screen().counts[l] = static_cast<int8_t>(list.size());
      for (uint8_t slot : list) screen().ring[s++] = slot;
      ++l;
    }
    for (; l < 5; ++l) screen().starts[l] = s, screen().counts[l] = 0;
  }
  // The cursor on position `pos` of list `list`.
  void point_at(uint32_t list, uint16_t pos) {
    screen().list_index = static_cast<int8_t>(list);
    screen().selected = pos;
    screen().cursor.position = pos;
  }
  // Slot `slot` of the current girl's row holds item `id` of `type` in `kind`.
  void give(uint32_t slot, uint16_t id, uint8_t kind, uint16_t type) {
    set_entry(kGirl, slot, id, kind);
    set_item(id, type, 0xFFFF, 0);
  }
  game::items::ItemEntry& item(uint32_t slot) { return game::items::entry(base, kGirl, slot); }

  void enter(uint32_t state) {
    ctx.r3 = kRecord;
    ctx.r4 = state;
    sub_826E7460(ctx, base);
  }
  int32_t step() {
    ctx.r3 = kRecord;
    ctx.r4 = 0x82E2D948;
    sub_826E5EC0(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  void press(uint32_t buttons) { put_u32(kPad + 8, buttons); }

  // The table offsets of the sounds played since the last call.
  std::vector<uint32_t> sounds() {
    std::vector<uint32_t> out;
    for (uint32_t id : sound.take_cues()) out.push_back(id - 1000);
    return out;
  }

  // Row `row` of one text per language reads `text` in column 0.
  void put_row(uint32_t row, std::u16string_view text) { put_u32(row, put_text(text)); }
  uint32_t put_text(std::u16string_view text) {
    const uint32_t at = kTexts + 0x100 * texts_++;
    put_wide(at, text);
    return at;
  }
  // Item `id` is named `name` (through message id 3000 + id).
  void put_name(uint32_t id, std::u16string_view name) {
    put_u32(kItemRecords + 32 * id + 28, 3000 + id);
    put_u32(0x82E55B08 + 36 * (3000 + id), put_text(name));
  }
  // Girl g's name in language 0.
  void put_girl_name(uint32_t g, std::u16string_view name) {
    put_u32(0x82C0ABA8 + 4 * g, put_text(name));
  }
  void put_wide(uint32_t a, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(a + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(a + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  std::u16string wide(uint32_t a) const { return guest::read_wstring(base, a); }
  int8_t dialogue_depth() { return game::ui_text::dialogue_stack(base).depth; }

  SoundProbe sound{ctx, base};

 private:
  // The slot at a list position by the list rule (48 when invalid).
  uint32_t slot_at(uint32_t list, uint32_t pos) {
    if (list >= 5 || (pos & 0xFF) >= static_cast<uint32_t>(screen().counts[list])) return 48;
    uint32_t s = screen().starts[list] + (pos & 0xFF);
    return screen().ring[s >= 48 ? 0 : s];
  }
  // The list accessors and the removal of the item at a position of the
  // current list, as the list rule and the item-list service give them.
  void accessors(uint32_t address, PPCContext& c, uint8_t*) {
    if (address == 0x826E5B48 || address == 0x826E5C00) {
      const auto& e = item(slot_at(guest::r32(c.r3) & 0xFF, guest::r32(c.r4) & 0xFF));
      c.r3 = address == 0x826E5B48 ? e.state : e.id.get();
    } else if (address == 0x826E5CB0) {
      c.r3 = slot_at(static_cast<uint8_t>(screen().list_index), guest::r32(c.r3) & 0xFF);
      c.r4 = kGirl;
      sub_826CB998(c, base);
    }
  }
  uint32_t texts_ = 0;
};

}  // namespace velra::test
