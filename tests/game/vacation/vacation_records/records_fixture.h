// For the tests of the vacation records: the vacation fixture with the money
// look-up (not translated yet) answered the way it is meant to answer, and a
// few guest addresses of the game state.
#pragma once

#include <string>

#include "vacation/vacation_menus/vacation_fixture.h"

namespace velra::test {

class VacRecordsTest : public VacationTest {
 protected:
  static constexpr uint32_t kMoney = 0x83986D9C;  // girl g's word at +4 g
  static constexpr uint32_t kStateWords = 0x83600000;

  void SetUp() override {
    VacationTest::SetUp();
    answer = [this](uint32_t address, PPCContext& c, uint8_t* b) {
      if (more) more(address, c, b);
    };
  }
  int32_t call(void (*fn)(PPCContext&, uint8_t*), uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0,
               uint64_t r6 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    fn(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  void put_wide(uint32_t a, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(a + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(a + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  std::u16string wide(uint32_t a) const { return guest::read_wstring(base, a); }

  // Answers of the other unbuilt routines.
  std::function<void(uint32_t, PPCContext&, uint8_t*)> more;
};

}  // namespace velra::test
