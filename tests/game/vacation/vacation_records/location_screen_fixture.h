// For the tests of the location screen and its event lines: fixed-line texts
// that name their line and speaker column, a reader of the dialogue stack,
// screen-state entry 0, and the scheduled event of the current time slot and
// screen.
#pragma once

#include <utility>
#include <vector>

#include "ui/screen_manager/screen_manager.h"
#include "ui/text_messages/dialogue.h"
#include "vacation/vacation_menus/vacation_fixture.h"
#include "vacation/vacation_records/vacation_menu_window.h"
#include "vacation/vacation_records/vacation_scene_state.h"
#include "vacation/vacation_records/vacation_visit_state.h"

namespace velra::test {

struct QueuedLine {
  uint32_t line, speaker;
  bool operator==(const QueuedLine&) const = default;
};

class LocationScreenTest : public VacationTest {
 protected:
  static constexpr uint32_t kLineTexts = 0x82C0ACD8;
  static constexpr uint32_t kMarked = 0x40000000;
  static constexpr uint8_t kNoSwitch = 0xEE;

  void SetUp() override {
    VacationTest::SetUp();
    answer = [this](uint32_t address, PPCContext& c, uint8_t* b) {
      if (extra) extra(address, c, b);
    };
  }
  // The one scheduled event (-1: none) of the time slot and screen set now.
  void set_slot_event(int32_t id) {
    if (id < 0) return set_events({});
    set_events({{static_cast<uint8_t>(id), static_cast<int8_t>(u8(0x83989EA7)),
                 static_cast<int8_t>(u8(game::screens::kScreenManager))}});
  }
  // Marks the language-0 text of fixed lines [first, last] for every column.
  void mark_lines(uint32_t first, uint32_t last) {
    for (uint32_t line = first; line <= last; ++line)
      for (uint32_t column = 0; column < 10; ++column)
        put_u32(kLineTexts + 36 * (10 * line + column), kMarked | line << 8 | column);
  }
  // The dialogue stack's entries as (line, speaker column) of marked texts;
  // other texts read as line 0xFFFFFFFF with their speaker byte.
  std::vector<QueuedLine> queued() {
    const auto& stack = game::ui_text::dialogue_stack(base);
    std::vector<QueuedLine> out;
    for (int i = 0; i < stack.depth; ++i) {
      const uint32_t text = stack.entries[i].text;
      if ((text & 0xFF000000) == kMarked)
        out.push_back({(text >> 8) & 0xFFFF, text & 0xFF});
      else
        out.push_back({0xFFFFFFFF, stack.entries[i].speaker});
    }
    return out;
  }
  // The map mode switch stores the mode it left in +33: armed with a value
  // no mode has, the mode entered since, or -1 when no switch ran.
  void arm_mode_switch() { window().previous_state = kNoSwitch; }
  int32_t mode_entered() { return window().previous_state == kNoSwitch ? -1 : window().menu_state; }
  game::screens::ScreenStateEntry& entry0() { return game::screens::screen_state_entry(base, 0); }
  game::vacation::VacationMenuWindow& window() { return game::vacation::menu_window(base); }
  game::vacation::VacationSceneState& scene() { return game::vacation::scene_state(base); }
  game::vacation::VacationVisitState& visit() { return game::vacation::visit_state(base); }

  std::function<void(uint32_t, PPCContext&, uint8_t*)> extra;
};

}  // namespace velra::test
