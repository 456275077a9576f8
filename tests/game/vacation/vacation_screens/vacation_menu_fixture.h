// For the tests of the vacation menu screen: its record, the pad of the
// controlling player, the sound id table with a sound manager that records
// what plays, wide texts and girl names in language column 2, the window
// transition records of the menu's layers and of the dialogue window, and
// message sequence 0 idle. Routines not translated yet are traced by the
// vacation fixture.
#pragma once

#include <string>
#include <vector>

#include "sound_probe.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/text_messages/dialogue.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_menus/vacation_fixture.h"
#include "vacation/vacation_records/vacation_menu_window.h"
#include "vacation/vacation_screens/item_screen_fixture.h"
#include "vacation/vacation_screens/vacation_screen_record.h"

namespace velra::test {

class VacationMenuTest : public VacationTest {
 protected:
  static constexpr uint32_t kRecord = 0x50600000;
  static constexpr uint32_t kManager = game::screens::kScreenManager;
  static constexpr uint32_t kUser = game::screens::kMenuInputUsers;
  static constexpr uint32_t kPad = 0x8342050C;  // pad record of cast slot 4
  static constexpr uint32_t kConfirm = 0x10, kCancel = 0x20, kScreen4Button = 0x40;
  static constexpr uint32_t kSoundIds = 0x50200000;
  static constexpr uint32_t kTexts = 0x50300000;  // wide texts, 0x100 apart
  static constexpr uint32_t kSave = 0x50400000;
  static constexpr uint32_t kLanguage = 2;
  static constexpr uint32_t kBuffer = 0x833BC4B8;
  static constexpr uint32_t kLayer0 = 0x833B9474, kLayer1 = 0x833B955C;
  static constexpr uint32_t kDialogueWindow = 0x833BC450;
  static constexpr uint32_t kPopupAnswer = 0x833B9390;

  // Routines that are not translated yet.
  static constexpr uint32_t kStateEntry = 0x826DC568, kMessage = 0x826DD388;
  static constexpr uint32_t kGirlLine = 0x826DD3F0, kReturnState = 0x826DD4A8;
  static constexpr uint32_t kClosingMessage = 0x826DD520, kMenuHandler = 0x826DD590;
  static constexpr uint32_t kDrawStep = 0x826DFEA0, kAddItem = 0x826CB8B0;
  static constexpr uint32_t kDialogueMode = 0x826CF340;

  void SetUp() override {
    VacationTest::SetUp();
    seed(kSeed);
    put_u8(kUser, 4);
    put_u32(0x82E95C64, kSave);
    put_u8(kSave + 4, kLanguage);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    // Sound id table: the word at byte offset o names event 900 + o / 4.
    std::vector<uint32_t> events;
    for (uint32_t o : kSoundOffsets) {
      put_u32(kSoundIds + o, sound_at(o));
      events.push_back(sound_at(o));
    }
    sound.ready(events);
    put_u32(0x839866A0, kSoundIds);
    for (uint32_t g = 0; g < 10; ++g) {
      put_u32(0x82C0ABD0 + 4 * g, text(u"Name" + std::u16string(1, u'0' + g)));
      put_u32(0x82C0ABA8 + 4 * g, text(u"First-language name"));
    }
    for (uint32_t k = 0; k < 2; ++k) put_u32(k == 0 ? kLayer0 : kLayer1, 2);
    put_u32(kDialogueWindow, 2);
    idle_messages();
  }

 public:
  static constexpr uint32_t sound_at(uint32_t offset) { return 900 + offset / 4; }

 protected:
  game::vacation::VacationScreenRecord& record() {
    return guest::at<game::vacation::VacationScreenRecord>(base, kRecord);
  }
  game::screens::ScreenManager& manager() { return game::screens::manager(base); }
  game::screens::ScreenStateEntry& sequence() { return game::screens::screen_state_entry(base, 0); }
  game::ui_text::DialogueStack& dialogue() { return game::ui_text::dialogue_stack(base); }
  // Message sequence 0 has nothing to do.
  void idle_messages() {
    sequence().state = 2;
    sequence().queued = 0;
    sequence().read_index = 0;
  }
  void press(uint32_t buttons) { put_u32(kPad + 8, buttons); }

  // A fresh wide text; its guest address.
  uint32_t text(std::u16string_view t) {
    const uint32_t at = kTexts + 0x100 * static_cast<uint32_t>(texts_++);
    put_wide(at, t);
    return at;
  }
  void put_wide(uint32_t at, std::u16string_view t) {
    for (size_t i = 0; i < t.size(); ++i) put_u16(at + 2 * static_cast<uint32_t>(i), t[i]);
    put_u16(at + 2 * static_cast<uint32_t>(t.size()), 0);
  }
  // Message `id` reads `t` in the player's language column.
  void put_message(uint32_t id, std::u16string_view t) {
    put_u32(0x82E55B08 + 36 * id + 4 * kLanguage, text(t));
  }
  // The per-language text table at `table` holds `t` for the player's language.
  void put_language_text(uint32_t table, std::u16string_view t) {
    put_u32(table + 4 * kLanguage, text(t));
  }
  std::u16string wide(uint32_t a) const { return guest::read_wstring(base, a); }

  // The time-slot counter for day d (1-based) and slot s of the day.
  void set_day(int32_t d, int32_t s) { set_slot(static_cast<int8_t>(4 * (d - 1) + s)); }
  // The selected command of the main menu.
  void select(uint32_t code) {
    record().commands[3] = code;
    record().command_index = 3;
  }

  // The calls of one untranslated routine as (r3, r4, r5).
  struct Args {
    int32_t r3, r4, r5;
    bool operator==(const Args&) const = default;
  };
  std::vector<Args> args_of(uint32_t address) const {
    std::vector<Args> out;
    for (const VacationCall& c : calls_to(address)) out.push_back({c.r3, c.r4, c.r5});
    return out;
  }
  static Args entry_args(uint32_t state, int32_t after) {
    return {static_cast<int32_t>(kRecord), static_cast<int32_t>(state), after};
  }
  // The manager's transition wait handlers in order.
  std::vector<uint32_t> wait_handlers() {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < manager().wait_count.get() && k < 4; ++k)
      out.push_back(manager().wait_handler[k]);
    return out;
  }

  static constexpr uint32_t kSoundOffsets[] = {0x8, 0xC8, 0xD8, 0xDC, 0xE0, 0xE4, 0xE8, 0xEC};
  static constexpr uint32_t kSeed = 5489;
  SoundProbe sound{ctx, base};
  int texts_ = 0;
};

}  // namespace velra::test
