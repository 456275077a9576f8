// For the tests of the scene catalogues and the scene screens' set-up: the
// image's per-girl scene tables and girl position table, the default item
// table, and the girls' scene bits in the game state (answered by the rule of
// the bit test while that test is not translated).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "vacation/vacation_menus/vacation_fixture.h"

namespace velra::test {

class SceneTablesTest : public VacationTest {
 protected:
  static constexpr uint32_t kRowCounts = 0x82AA936C;
  static constexpr uint32_t kRowTables = 0x82AA91A4;
  static constexpr uint32_t kRowsBase = 0x83E00000;  // girl t's rows at + 0x2000 t
  static constexpr uint32_t kPositions = 0x82AAA178;
  static constexpr uint32_t kDefaultItems = 0x823BD13C;
  static constexpr uint32_t kSceneBits = 0x8398A06D;  // 28 bytes per girl
  static constexpr uint32_t kSaveData = 0x82E95C64;
  // Girl value of each position: not in value order, so that an order by
  // position shows.
  static constexpr uint32_t kOrder[9] = {3, 8, 0, 5, 1, 7, 2, 6, 4};

  void SetUp() override {
    VacationTest::SetUp();
    for (uint32_t p = 0; p < 9; ++p) put_u32(kPositions + 12 * p, kOrder[p]);
    for (uint32_t t = 0; t < 9; ++t) {
      put_u32(kRowTables + 4 * t, kRowsBase + 0x2000 * t);
      put_u32(kRowCounts + 4 * t, 0);
      put_u32(kDefaultItems + 4 * t, 100 + t);
    }
    answer = [this](uint32_t address, PPCContext& c, uint8_t*) {
      if (address == 0x826EDAE8) {
        c.r3 = scene_bit(guest::r32(c.r3), guest::r32(c.r4) & 0xFFFF) ? 1 : 0;
      }
    };
  }

  struct Row {
    uint32_t id;
    bool own = false;      // flag A
    bool partner = false;  // flag B, with the partner word
    uint32_t partner_word = 0;
  };
  // Girl t's scene table; row j's two picture words are 1000 t + 10 j + 1
  // and + 2.
  void set_rows(uint32_t t, std::initializer_list<Row> rows) {
    put_u32(kRowCounts + 4 * t, static_cast<uint32_t>(rows.size()));
    uint32_t j = 0;
    for (const Row& r : rows) {
      const uint32_t a = kRowsBase + 0x2000 * t + 20 * j;
      put_u32(a, r.id);
      put_u32(a + 4, picture(t, j));
      put_u32(a + 8, picture(t, j) + 1);
      put_u8(a + 13, r.own ? 1 : 0);
      put_u8(a + 14, r.partner ? 1 : 0);
      put_u32(a + 16, r.partner_word);
      ++j;
    }
  }
  static uint32_t picture(uint32_t t, uint32_t j) { return 1000 * t + 10 * j + 1; }

  // Scene id bits of the item bit sets (ids 34 and up).
  uint32_t bit_byte(uint32_t g, uint32_t id) const { return kSceneBits + 28 * g + (id - 34) / 8; }
  void set_scene_bit(uint32_t g, uint32_t id) {
    put_u8(bit_byte(g, id), static_cast<uint8_t>(u8(bit_byte(g, id)) | 1u << ((id - 34) % 8)));
  }
  bool scene_bit(uint32_t g, uint32_t id) const {
    return id >= 34 && id < 34 + 8 * 28 && g < 9 && ((u8(bit_byte(g, id)) >> ((id - 34) % 8)) & 1);
  }
};

}  // namespace velra::test
