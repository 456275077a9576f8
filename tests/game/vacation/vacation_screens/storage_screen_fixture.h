// For the tests of the item storage screen: the screen record, a small item
// catalogue, the pad word of the controlling player, the texts of the
// screen's messages in language column 2 and a sound manager that records
// what the screen plays.
#pragma once

#include <string>
#include <vector>

#include "sound_probe.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/text_messages/dialogue.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_menus/vacation_fixture.h"
#include "vacation/vacation_screens/storage_screen_record.h"

namespace velra::test {

class StorageScreenTest : public VacationTest {
 protected:
  static constexpr uint32_t kRecord = game::vacation::kStorageScreen;
  static constexpr uint32_t kPad = 0x8342050C;  // pad record of cast slot 4
  static constexpr uint32_t kDecide = 0x10, kBack = 0x20, kRight = 0x08;
  static constexpr uint32_t kSoundIds = 0x50200000;
  static constexpr uint32_t kTexts = 0x50300000;  // one wide text per message, 0x100 apart
  static constexpr uint32_t kSave = 0x50400000;
  static constexpr uint32_t kLanguage = 2;
  static constexpr uint32_t kLayout = 0x50500000;  // GridLayoutBlock
  static constexpr uint32_t kItemCount = 0x834A3AC6;
  static constexpr uint32_t kLine = 0x83DC939C;
  static constexpr uint32_t kBuffer = 0x833BC4B8;
  // Sound events by the table offsets the screen plays.
  static constexpr uint32_t kBackSound = 902, kMoveSound = 971, kOpenSound = 972;
  static constexpr uint32_t kTakenSound = 973, kNeverSound = 975, kPageSound = 976;
  static constexpr uint32_t kDiscardSound = 51;

  void SetUp() override {
    VacationTest::SetUp();
    put_u8(screens_user(), 4);
    put_u32(0x82E95C64, kSave);
    put_u8(kSave + 4, kLanguage);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    sound.ready(
        {kBackSound, kMoveSound, kOpenSound, kTakenSound, kNeverSound, kPageSound, kDiscardSound});
    put_u32(0x839866A0, kSoundIds);
    for (auto [offset, id] : {std::pair{0x8u, kBackSound},
                              {0x11Cu, kMoveSound},
                              {0x120u, kOpenSound},
                              {0x124u, kTakenSound},
                              {0x12Cu, kNeverSound},
                              {0x130u, kPageSound}})
      put_u32(kSoundIds + offset, id);
    // The catalogue: group g starts at index 10 g and holds counts[g] ids 100 + index.
    for (uint32_t g = 0; g < 3; ++g) {
      put_u16(game::vacation::kItemCatalogue + 4 * g, static_cast<uint16_t>(10 * g));
      put_u16(game::vacation::kItemCatalogue + 4 * g + 2, kCounts[g]);
    }
    for (uint32_t i = 0; i < 40; ++i)
      put_u16(game::vacation::kItemCatalogueIds + 2 * i, static_cast<uint16_t>(100 + i));
    screen().item_counts[0] = kCounts[0];
    screen().item_counts[1] = kCounts[1];
    screen().item_counts[2] = kCounts[2];
    screen().layout_block = kLayout;
    put_u8(kLayout + 21, 4);
    put_u8(kLayout + 22, 5);
    put_u8(kLayout + 23, 20);
    screen().group_count = 3;
    screen().page_count = 1;
    idle_messages();
  }
  static uint32_t screens_user() { return game::screens::kMenuInputUsers; }

  game::vacation::StorageScreenRecord& screen() {
    return game::vacation::storage_screen(base, kRecord);
  }
  game::screens::ScreenStateEntry& entry0() { return game::screens::screen_state_entry(base, 0); }
  // Message sequence 0 has nothing to do.
  void idle_messages() {
    entry0().state = 2;
    entry0().queued = 0;
    entry0().read_index = 0;
  }
  void press(uint32_t buttons) { put_u32(kPad + 8, buttons); }

  // Message `id` reads the wide text `text` in the player's language column.
  void put_text(uint32_t id, std::u16string_view text) {
    const uint32_t at = kTexts + 0x100 * static_cast<uint32_t>(texts_++);
    put_wide(at, text);
    put_u32(0x82E55B08 + 36 * id + 4 * kLanguage, at);
  }
  // Item `id` is named `name` (through text id 3000 + id).
  void put_name(uint32_t id, std::u16string_view name) {
    put_u32(kItemRecords + 32 * id + 28, 3000 + id);
    put_text(3000 + id, name);
  }
  void put_wide(uint32_t a, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(a + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(a + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  std::u16string wide(uint32_t a) const { return guest::read_wstring(base, a); }
  const game::ui_text::DialogueEntry& line() const {
    return guest::at<game::ui_text::DialogueEntry>(const_cast<uint8_t*>(base), kLine);
  }

  // Runs a screen handler with the manager and the record.
  void handler(PPCFunc* f) {
    ctx.r3 = game::screens::kScreenManager;
    ctx.r4 = kRecord;
    f(ctx, base);
  }
  void switch_to(uint32_t state) {
    ctx.r3 = kRecord;
    ctx.r4 = state;
    sub_826E1080(ctx, base);
  }

  static constexpr uint16_t kCounts[3] = {7, 45, 3};
  SoundProbe sound{ctx, base};
  int texts_ = 0;
};

}  // namespace velra::test
