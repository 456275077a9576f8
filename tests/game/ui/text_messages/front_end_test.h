// Fixture of the front-end menu tests: records the calls that reach routines
// not translated yet (address and r3 to r6) and answers chosen ones.
#pragma once

#include <map>
#include <vector>

#include "game_test.h"
#include "item_quad_probe.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

struct FrontEndCall {
  uint32_t address;
  uint32_t r3, r4, r5, r6, r8;
  double f1;
};

class FrontEndMenuTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_item_quad_probe_list(base);
    // Sprites faded by a fade of 1 are opaque, so that their quads are linked.
    put_f32(0x82289470, 255.0f);
    // Each font's glyph map answers the character itself as its glyph frame,
    // so a drawn glyph's frame word tells which character it was.
    fake(
        kGlyphMapper, +[](PPCContext& c, uint8_t*) { c.r3 &= 0xFFFF; });
    for (uint32_t font = 0; font < 3; ++font) put_u32(kGlyphMaps + 4 * font, kGlyphMapper);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      drain_items();
      record(address, c, b);
    });
  }
  void record(uint32_t address, PPCContext& c, uint8_t* b) {
    calls.push_back({address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5),
                     guest::r32(c.r6), guest::r32(c.r8), c.f1});
    if (auto it = on_call.find(address); it != on_call.end()) it->second(c, b);
    if (auto it = answers.find(address); it != answers.end()) c.r3 = it->second;
  }
  // Logs the item submits of the commands written since the last call.
  void drain_items() {
    probe.drain(base, [this](uint32_t address, PPCContext& c) { record(address, c, base); });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  std::vector<FrontEndCall> calls_to(uint32_t address) {
    drain_items();
    std::vector<FrontEndCall> out;
    for (const auto& c : calls)
      if (c.address == address) out.push_back(c);
    return out;
  }
  void put_wide(uint32_t a, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(a + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(a + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  std::u16string wide(uint32_t a) const {
    std::u16string s;
    for (uint16_t c; (c = u16(a + 2 * static_cast<uint32_t>(s.size()))) != 0;) s.push_back(c);
    return s;
  }

  // Row `row` of the choice table at `table` (`stride` bytes a row) reads as
  // the text at `text`: the row holds a text id of its own whose text table
  // row gives `text` in every language column.
  void put_choice_text(uint32_t table, uint32_t stride, uint32_t row, uint32_t text) {
    const uint32_t id = 2000 + next_choice_id++;
    put_u32(table + stride * row, id);
    for (uint32_t column = 0; column < 9; ++column)
      put_u32(0x82E55B08 + 4 * (9 * id + column), text);
  }

  static constexpr uint32_t kGlyphMaps = 0x82BF6D9C;  // one mapper word per font
  static constexpr uint32_t kGlyphMapper = 0x82500600;
  std::vector<FrontEndCall> calls;
  uint32_t next_choice_id = 0;
  std::map<uint32_t, uint64_t> answers;
  std::map<uint32_t, std::function<void(PPCContext&, uint8_t*)>> on_call;
  ItemSubmitProbe probe;
};

}  // namespace velra::test
