// Guest fixture of the front-end menu list tests: the unit and zero
// constants, the choice text tables of the list kinds filled so that row r
// of kind k reads as `text_of(k, r)` (row counts and flagged rows are the
// kinds' own), and a log of the 2D layer calls the
// list routines make (elements as they stand at the call).
#pragma once

#include <fmt/format.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game_test.h"
#include "item_quad_probe.h"
#include "ppc/unbuilt_routine.h"
#include "ui/text_messages/text_messages.h"

namespace velra::test {

namespace tm = velra::game::text_messages;

class MenuListFixture : public GameTest {
 protected:
  static constexpr uint32_t kVirtualScreenCall = 0x824E3FC8;
  static uint32_t text_of(uint32_t list_id, uint32_t row) {
    return 0x83E40000 + 0x100 * list_id + 4 * row;
  }

  void SetUp() override {
    GameTest::SetUp();
    put_choice_texts();
    put_f32(tm::kRestProgress, 0.0f);
    put_f32(tm::kFullProgress, 1.0f);
    put_f32(tm::kAlphaScale, 255.0f);
    set_up_item_quad_probe_list(base);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      drain_items();
      observe(address, c);
    });
  }
  // Logs the item quads written since the last call as the sprites drawn:
  // frame, position, horizontal scale (for frames with a size), colour.
  void drain_items() {
    probe.drain(base, [this](uint32_t, PPCContext& c) {
      const uint32_t item = guest::r32(c.r3);
      calls.push_back(fmt::format("sprite {} {} {} {} {:08X}", u32(item + 4), f32(item + 12),
                                  f32(item + 16), f32(item + 24), u32(item + 36)));
    });
  }
  // The calls, item quads included.
  const std::vector<std::string>& log() {
    drain_items();
    return calls;
  }
  ItemSubmitProbe probe;
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  void put_wide(uint32_t address, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(address + 2 * i, text[i]);
    put_u16(address + 2 * text.size(), 0);
  }
  // A text on the guest stack by its contents, any other by its address.
  std::string text_at(uint32_t address) const {
    if (address < kStackTop - kStackSize || address >= kStackTop) {
      return fmt::format("{:08X}", address);
    }
    std::string narrow;
    for (char16_t unit : guest::read_wstring(base, address))
      narrow.push_back(static_cast<char>(unit));
    return "'" + narrow + "'";
  }

  // The text id tables of the list kinds (the kind that keeps its words
  // holds the texts themselves) and the text table rows of those ids in
  // every language column. Kinds 3 and 16 share a table: it reads as kind
  // 16's texts.
  void put_choice_texts() {
    struct Table {
      uint32_t kind, address, stride, rows;
      bool ids;
    };
    static constexpr Table kTables[] = {
        {0, 0x821E24E0, 4, 9, true},  {1, 0x82B84F94, 8, 7, true},   {2, 0x82B84FCC, 8, 5, true},
        {3, 0x821E26D0, 4, 5, true},  {4, 0x821E2528, 4, 16, false}, {16, 0x821E26D0, 4, 5, true},
        {27, 0x821E2504, 4, 9, true}, {28, 0x821E2684, 4, 10, true}, {29, 0x821E26AC, 4, 9, true},
        {33, 0x821E26E4, 4, 5, true},
    };
    for (const Table& t : kTables) {
      for (uint32_t r = 0; r < t.rows; ++r) {
        if (!t.ids) {
          put_u32(t.address + t.stride * r, text_of(t.kind, r));
          continue;
        }
        const uint32_t id = 100 + 16 * t.kind + r;
        put_u32(t.address + t.stride * r, id);
        for (uint32_t column = 0; column < 9; ++column)
          put_u32(0x82E55B08 + 4 * (9 * id + column), text_of(t.kind, r));
      }
    }
  }

  void observe(uint32_t address, PPCContext& c) {
    const uint32_t r3 = guest::r32(c.r3);
    switch (address) {
      case kVirtualScreenCall:
        // Stands in for the virtual screen routine: it keeps the requested size.
        put_u32(tm::kVirtualWidth, r3);
        put_u32(tm::kVirtualHeight, guest::r32(c.r4));
        break;
      case 0x824E2410:
        measured.push_back(text_at(u32(r3 + 4)));
        c.f1 = measured_width;
        break;
      case 0x824DF368: {
        calls.push_back(fmt::format("text {} {} {} {:08X} {} {} {} {:02X} {} {}",
                                    text_at(u32(r3 + 4)), f32(r3 + 8), f32(r3 + 12), u32(r3 + 16),
                                    u8(r3 + 20), u8(r3 + 21), u8(r3 + 22), u8(r3 + 23),
                                    f32(r3 + 24), f32(r3 + 28)));
        break;
      }
      case 0x824E48C0:
        calls.push_back(fmt::format("quad {} {} {} {} {:08X} {:08X} {} {}", f32(r3), f32(r3 + 4),
                                    f32(r3 + 8), f32(r3 + 12), u32(r3 + 16), u32(r3 + 20),
                                    u32(r3 + 24), fmt::join(bytes(r3 + 28, 7), " ")));
        break;
      default: break;
    }
  }

  double measured_width = 0.0;
  std::vector<std::string> calls;
  std::vector<std::string> measured;
};

}  // namespace velra::test
