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

  // The menu input step asks the list input step of every controller that
  // takes part; these make all four take part, each on its own pad, and let
  // one of them press a direction.
  static constexpr uint32_t kControllerSlots = 0x83426238;
  static constexpr uint32_t kControllerInputs = 0x82E2D948;
  static constexpr uint32_t kPadRecords = 0x834A3508;  // 44 bytes each
  static constexpr uint32_t kPressDown = 0x0002, kPressUp = 0x0001;
  void controllers_take_part() {
    for (uint32_t n = 0; n < 4; ++n) {
      put_u32(kControllerSlots + 4 * n, 1);
      put_u32(kControllerSlots + 0x10 + 4 * n, n);  // pad record n
      put_u8(kControllerInputs + 8 * n, static_cast<uint8_t>(n));
    }
  }
  // Only controller `n` presses `buttons` this frame (none for n > 3).
  void controller_presses(uint32_t n, uint32_t buttons = kPressDown) {
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(kPadRecords + 44 * k, k == n ? buttons : 0);
      put_u32(kPadRecords + 44 * k + 8, k == n ? buttons : 0);
    }
  }
  // Makes the list `widget` one whose next move down puts it on `position`:
  // a free cursor on row 0 of a two-row window over 0x7FFF entries.
  void list_moves_to(uint32_t widget, uint32_t position) {
    constexpr uint32_t kCount = 0x7FFF;
    put_u32(widget + 0, 0);   // free cursor
    put_u32(widget + 4, 0);   // idle
    put_u32(widget + 8, 0);   // vertical
    put_u8(widget + 20, 2);   // rows
    put_u8(widget + 25, 1);   // wraps
    put_u32(widget + 40, 0);  // highlight row
    put_u32(widget + 44, 0);  // cursor row
    put_u32(widget + 48, (position + kCount - 1) % kCount);
    put_u16(widget + 52, kCount);
    put_u16(widget + 74, 3);
    put_u16(widget + 76, 4);
  }

  std::vector<OptionCall> calls;
  std::map<uint32_t, std::function<void(PPCContext&, uint8_t*)>> answers;
  ItemSubmitProbe probe;
};

}  // namespace velra::test
