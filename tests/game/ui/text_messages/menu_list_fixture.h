// Guest fixture of the front-end menu list tests: the unit and zero
// constants, a row count, checkable-row mask and row text per list id
// answered for the choice-list routines, and a log of the 2D layer calls the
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

  // The choice-list answers. An answer equal to the routine's r3 reads as
  // no answer, so tests keep counts and masks apart from the list ids.
  void SetUp() override {
    GameTest::SetUp();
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

  void observe(uint32_t address, PPCContext& c) {
    const uint32_t r3 = guest::r32(c.r3);
    switch (address) {
      case 0x82591B68: c.r3 = counts.count(r3) ? counts[r3] : 0; break;
      case 0x82591C00: c.r3 = masks.count(r3) ? masks[r3] : 0; break;
      case 0x825919B0: c.r3 = text_of(guest::r32(c.r4), r3); break;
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

  std::map<uint32_t, uint32_t> counts;
  std::map<uint32_t, uint32_t> masks;
  double measured_width = 0.0;
  std::vector<std::string> calls;
  std::vector<std::string> measured;
};

}  // namespace velra::test
