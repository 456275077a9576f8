// Glyph cells of characters in the nine font pages and the character value
// routines of the font data.
#include "draw_list_fixture.h"
#include "platform/crt/crt.h"

namespace velra::test {
namespace {

constexpr uint32_t kPages = 0x82BFC6D0, kLists = 0x83E20000, kCell = 0x83E21000;

class GlyphCellTest : public Draw2DListFixture {
 protected:
  // Page p holds `codes` in cells of a page `width` pixels wide.
  void put_page(uint32_t p, std::initializer_list<uint16_t> codes, uint16_t width = 64) {
    const uint32_t list = kLists + 0x100 * p;
    put_u32(kPages + 16 * p + 4, static_cast<uint32_t>(codes.size()));
    put_u16(kPages + 16 * p + 8, width);
    put_u32(kPages + 16 * p + 12, list);
    uint32_t i = 0;
    for (uint16_t c : codes) put_u16(list + 2 * i++, c);
  }
  void SetUp() override {
    Draw2DListFixture::SetUp();
    for (uint32_t p = 0; p < 9; ++p) put_page(p, {0});  // pages that hold only code 0
    put_page(0, {'A', 'B', 'C', 'D', 'E'});
    put_page(2, {0x100, 0x102, 0x104, 0x3000});
    put_page(5, {0x101, 0x5000, 0xFFFD}, 96);
    put_u16(0x82BFC760 + 2 * (0xFF71 - 0xFF61), 0x3000);
  }
  struct Cell {
    uint32_t page, x, y;
    bool operator==(const Cell&) const = default;
  };
  Cell cell(uint32_t character) {
    put_u32(kCell + 4, 99), put_u16(kCell + 8, 999), put_u16(kCell + 10, 999);
    ctx.r3 = 0xABCD0000 | character;  // only the low 16 bits count
    ctx.r4 = kCell;
    sub_824E31B8(ctx, base);
    return {u32(kCell + 4), u16(kCell + 8), u16(kCell + 10)};
  }
};

TEST_F(GlyphCellTest, CellsByPageRowAndColumnWithTheReplacementCellForTheRest) {
  const Cell replacement{5, 64, 0};
  EXPECT_EQ(cell('A'), (Cell{0, 0, 0}));
  EXPECT_EQ(cell('D'), (Cell{0, 32, 32}));  // two cells a row
  EXPECT_EQ(cell('E'), (Cell{0, 0, 64}));
  EXPECT_EQ(cell(0x104), (Cell{2, 0, 32}));
  EXPECT_EQ(cell(0x101), replacement);  // within page 2's range: later pages are not searched
  EXPECT_EQ(cell(0xFF71), (Cell{2, 32, 32}));  // halfwidth form drawn as its replacement
  EXPECT_EQ(cell(0x5000), (Cell{5, 32, 0}));
  EXPECT_EQ(cell(0xFFFE), replacement);  // above every page
  put_page(5, {0x101, 0x5000});
  EXPECT_EQ(cell(0xFFFE), (Cell{99, 999, 999}));  // no replacement cell: untouched
}

TEST_F(GlyphCellTest, CharacterValuesByDigitTablesAndTheLatinTable) {
  for (uint32_t k = 0; k < 10; ++k) {
    put_u32(0x82E71A24 + 4 * k, 100 + k);
    put_u32(0x82E71A74 + 4 * k, 200 + k);
  }
  put_u32(0x82BF7598, 7), put_u32(0x82BF7598 + 4 * 0x41, 65), put_u32(0x82BF7598 + 4 * 255, 9);
  struct Case {
    PPCFunc* fn;
    uint32_t character, value;
  } cases[] = {
      {sub_824E2F80, '7', 107},    {sub_824E2F80, 'x', 100}, {sub_824E2F80, 0xE049, 230},
      {sub_824E2F80, 0xFF17, 100},  // a fullwidth digit is no digit
      {sub_824E3140, '0', 200},    {sub_824E3140, '9', 209}, {sub_824E3140, 0xE049, 200},
      {sub_824E3010, 0x142, 446},  {sub_824E3010, 'A', 65},  {sub_824E3010, 255, 9},
      {sub_824E3010, 256, 7},
  };
  for (const auto& c : cases) {
    ctx.r3 = c.character;
    c.fn(ctx, base);
    EXPECT_EQ(ctx.r3, c.value) << c.character;
  }
}

}  // namespace
}  // namespace velra::test
