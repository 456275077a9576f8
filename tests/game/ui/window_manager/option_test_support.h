// Shared fixture of the option row and option menu tests: records every call
// into a routine that is not built yet (registers as passed) and lets a test
// answer chosen ones, and places message texts for the real text look-up.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "game_test.h"
#include "item_quad_probe.h"
#include "ppc/unbuilt_routine.h"
#include "ui/window_manager/ui_text.h"

namespace velra::test {

struct OptionCall {
  uint32_t address;
  uint64_t r[11];  // r[3] .. r[10]
  double f[6];     // f[1] .. f[5]
};

class OptionFixtureBase : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_item_quad_probe_list(base);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      drain_items();
      record(address, c, b);
    });
  }
  // Logs the item submits of the commands written since the last call.
  void drain_items() {
    probe.drain(base, [this](uint32_t address, PPCContext& c) { record(address, c, base); });
  }
  void record(uint32_t address, PPCContext& c, uint8_t* b) {
    OptionCall call{address, {}, {}};
    call.r[3] = c.r3;
    call.r[4] = c.r4;
    call.r[5] = c.r5;
    call.r[6] = c.r6;
    call.r[7] = c.r7;
    call.r[8] = c.r8;
    call.r[9] = c.r9;
    call.r[10] = c.r10;
    call.f[1] = c.f1;
    call.f[2] = c.f2;
    call.f[3] = c.f3;
    call.f[4] = c.f4;
    call.f[5] = c.f5;
    calls.push_back(call);
    auto it = answers.find(address);
    if (it != answers.end()) it->second(c, b);
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  // Message id `id` reads `text` in the language the text look-up uses
  // without save data (column 0).
  void put_message_text(uint32_t id, uint32_t text) {
    put_u32(game::ui_text::kTextTable + 4 * game::ui_text::kLanguageColumns * id, text);
  }
  std::vector<OptionCall> calls_to(uint32_t address) {
    drain_items();
    std::vector<OptionCall> out;
    for (const auto& c : calls) {
      if (c.address == address) out.push_back(c);
    }
    return out;
  }

  // The menu input step asks the list input step (not built yet) of every
  // controller that takes part; these make all four take part and tell which
  // one a list input step call is for.
  static constexpr uint32_t kControllerSlots = 0x83426238;
  static constexpr uint32_t kControllerInputs = 0x82E2D948;
  void controllers_take_part() {
    for (uint32_t n = 0; n < 4; ++n) put_u32(kControllerSlots + 4 * n, 1);
  }
  static uint32_t asked_controller(const PPCContext& c) {
    return (guest::r32(c.r4) - kControllerInputs) / 8;
  }
  // Answer of a list input step that moved the widget r3 to `position`: the
  // menu input step then reads the new position from the widget.
  static void list_moved_to(PPCContext& c, uint8_t* b, uint32_t position) {
    const uint32_t widget = guest::r32(c.r3);
    guest::store_u16(b, widget + 52, 0x7FFF);  // count
    guest::store_u32(b, widget + 48, 0);       // first visible
    guest::store_u32(b, widget + 40, position);
    c.r3 = 1;
  }

  std::vector<OptionCall> calls;
  std::map<uint32_t, std::function<void(PPCContext&, uint8_t*)>> answers;
  ItemSubmitProbe probe;
};

}  // namespace velra::test
