// The cursor box's pieces, the option strip's cells and the short formatter's
// limit.
#include "lobby_menu_fixture.h"
#include "ui/drawing_2d/layout_walk_probe.h"

namespace velra::test {
namespace {

// Runs three menu drawing routines on hand-built guest memory and checks the records and draw
// calls they leave. The two fixtures write constants, pointers and records at the guest addresses
// the routines read; a test then loads the argument registers, calls the routine and drains the
// item list before it looks at the logged calls. The cursor box stores its geometry in piece
// records, the option strip emits a quad or a plain rectangle for a cell, and the formatter fills
// a caller's buffer.
constexpr uint32_t kGroup = 0x83E00000, kEdge = 0x83E00100, kLayout18 = 0x83E00200;
constexpr uint32_t kPiece = 0x83E00300;  // piece records, 0x40 apart

class CursorBoxDrawTest : public LobbyMenuDrawTest {
 protected:
  void SetUp() override {
    LobbyMenuDrawTest::SetUp();
    put_f32(0x82289470, 255.0f);
    // The pieces are reached through pointers: this global leads to the group, whose +40 is the
    // edge record and whose +72 is the layout, and the layout holds the other seven pieces at the
    // offsets below.
    put_u32(0x82C089E0, kGroup);
    put_u32(kGroup + 40, kEdge);
    put_u32(kGroup + 72, kLayout18);
    const uint32_t offsets[7] = {32, 44, 48, 56, 60, 64, 68};
    for (int i = 0; i < 7; ++i) put_u32(kLayout18 + offsets[i], piece(offsets[i]));
    // Both sizes carry a fraction so that the test shows them cut to whole numbers; 9.75 rounded
    // up to 10 would miss the expected widths.
    put_f32(kEdge + 12, 9.75f);     // bw = 9
    put_f32(piece(48) + 16, 7.5f);  // bh = 7
    watch_layout(base, 0x00120008, 0);
  }
  // Spreads the records by layout slot: offset 32 gives kPiece + 0x200 and offset 68 gives kPiece
  // + 0x440, so no two pieces overlap.
  static uint32_t piece(uint32_t offset) { return kPiece + 0x40 * (offset / 4); }
};

TEST_F(CursorBoxDrawTest, LaysThePiecesAroundTheRectangle) {
  ctx.r3 = 100;
  ctx.r4 = 50;
  ctx.r5 = 200;
  ctx.r6 = 120;
  ctx.f1 = 0.5;
  sub_824D0D10(ctx, base);
  drain_items();
  // The corner lies 13 before the rectangle on both axes, 100 - 13 and 50 - 13. The alpha byte is
  // 0.5 x 255 = 127.5, cut to 127.
  EXPECT_EQ(guest::load_f32(base, piece(32) + 4), 87.0f);
  EXPECT_EQ(guest::load_f32(base, piece(32) + 8), 37.0f);
  EXPECT_EQ(guest::load_u8(base, piece(32) + 22), 127);
  // The inner spans are the rectangle less 18, twice bw: 200 - 18 = 182 and 120 - 18 = 102. In the
  // table below the far pieces start one border further, at 9 + 182 = 191 and 7 + 102 = 109.
  EXPECT_EQ(guest::load_f32(base, kEdge + 24), 182.0f);
  EXPECT_EQ(guest::load_f32(base, piece(48) + 28), 102.0f);
  struct Field {
    uint32_t address;
    float want;
  } fields[] = {
      {piece(60) + 16, 7 + 102.0f}, {piece(64) + 24, 182.0f}, {piece(64) + 16, 109.0f},
      {piece(44) + 12, 9 + 182.0f}, {piece(56) + 28, 102.0f}, {piece(56) + 12, 191.0f},
      {piece(68) + 12, 191.0f},     {piece(68) + 16, 109.0f},
  };
  for (const Field& f : fields) EXPECT_EQ(guest::load_f32(base, f.address), f.want) << f.address;
  const auto draws = calls_to(0x824E40C0);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].regs.r3, 0x00120008u);

  // A zero fade still draws the layout, only with alpha 0. The log is not cleared between the
  // passes, so the count below is two.
  ctx.r3 = 100;
  ctx.r4 = 50;
  ctx.r5 = 200;
  ctx.r6 = 120;
  ctx.f1 = 0.0;
  sub_824D0D10(ctx, base);
  drain_items();
  EXPECT_EQ(guest::load_u8(base, piece(32) + 22), 0);
  EXPECT_EQ(calls_to(0x824E40C0).size(), 2u);
}

constexpr uint32_t kWidget = 0x83E01000, kOptions = 0x83E01100, kValues = 0x83E01200;

class OptionStripDrawTest : public LobbyMenuDrawTest {
 protected:
  void SetUp() override {
    LobbyMenuDrawTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x82064468, 0.9f);
    put_f32(0x82289470, 255.0f);
    put_u8(kWidget + 20, 3);  // visible
    put_u8(kWidget + 21, 4);  // cells drawn
    put_f32(kWidget + 28, 100.0f);
    put_u32(kWidget + 48, 1);  // scroll offset
    put_u16(kWidget + 52, 3);  // option count
    for (int i = 0; i < 3; ++i) {
      // The values run 2, 1, 0, against the option order, so that an image looked up without going
      // through them would be the wrong one.
      put_u8(kValues + i, static_cast<uint8_t>(2 - i));
      put_u32(kOptions + 4 * i, 0xA0 + i);
    }
    // The cells' frames: 10 x 10 each, so that their quads keep a scale.
    put_u32(0x82C04090, kFrames);
    for (uint32_t f = 0xA0; f < 0xA3; ++f) {
      put_u32(kFrames + 12 * f, 0);
      put_u16(kFrames + 12 * f + 4, 10);
      put_u16(kFrames + 12 * f + 6, 10);
      put_u32(kFrames + 12 * f + 8, 0x00010000);
    }
  }
  static constexpr uint32_t kFrames = 0x83E02400;
  // Draws the strip from x 200 at y 60 with the given shift and mode. The log is cleared first, so
  // each call's cell count stands alone.
  void draw(float shift, uint32_t mode) {
    put_f32(kWidget + 32, shift);
    calls.clear();
    guest::Frame frame(ctx, base, 0x60);
    // Arguments 0 to 7 travel in r3 to r10; the mode is argument 8 and has to be on the guest
    // stack.
    guest::set_stack_arg(base, frame.sp(), 8, uint64_t{mode});
    ctx.r3 = kWidget;
    ctx.r4 = kOptions;
    ctx.r5 = kValues;
    ctx.r8 = 5;
    ctx.f1 = 200.0;
    ctx.f2 = 60.0;
    ctx.f3 = 1.0;
    ctx.f4 = 2.0;
    sub_824CFF08(ctx, base);
    drain_items();
  }
};

TEST_F(OptionStripDrawTest, CellsFadeTowardsTheEndsAndWrapAroundTheOptions) {
  draw(0.0f, 0);
  const auto cells = calls_to(0x824DF090);
  ASSERT_EQ(cells.size(), 3u);  // the fourth cell at 500 lies beyond the strip
  // At scroll offset 1 the cells read value entries 1, 2 and, wrapped, 0. These hold 1, 0 and 2,
  // hence images 0xA1, 0xA0 and 0xA2. The middle cell's size is 0.9 x 2.0 = 1.8.
  struct Want {
    float x;
    uint32_t image;
    float size;
    uint8_t brightness;
  } want[] = {{200, 0xA1, 1.0f, 127}, {300, 0xA0, 1.8f, 255}, {400, 0xA2, 1.0f, 127}};
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    // Centred on the cell point: the quad starts half its drawn size before.
    EXPECT_FLOAT_EQ(cells[n].f32(24), want[n].size);
    EXPECT_FLOAT_EQ(cells[n].f32(12) + 5 * want[n].size, want[n].x);
    EXPECT_FLOAT_EQ(cells[n].f32(16) + 5 * want[n].size, 60.0f);
    EXPECT_EQ(cells[n].u32(4), want[n].image);
    EXPECT_EQ(cells[n].element[36], 255);  // edge factor 1 everywhere
    EXPECT_EQ(cells[n].element[37], want[n].brightness);
    EXPECT_EQ(cells[n].element[20], 5);
  }

  // Half a pitch to the left puts the cells at 150, 250, 350 and 450, so the fourth now comes into
  // the strip and the first is half faded.
  draw(-50.0f, 0);
  const auto shifted = calls_to(0x824DF090);
  ASSERT_EQ(shifted.size(), 4u);
  EXPECT_EQ(shifted[0].f32(12) + 5 * shifted[0].f32(24), 150.0f);
  EXPECT_EQ(shifted[0].element[36], 127);  // edge factor 0.5
  EXPECT_EQ(shifted[1].element[36], 255);
  EXPECT_EQ(shifted[2].element[36], 255);
}

TEST_F(OptionStripDrawTest, SwatchModeScalesTheEntryColour) {
  put_f32(0x82200240, 10.0f);
  put_f32(0x821CB630, 4.0f);
  for (uint32_t k = 0; k < 4; ++k) put_f32(0x82BF6D80 + 4 * k, 1.0f);  // unit screen factors
  answers[0x824C7460] = [](PPCContext& cc, uint8_t*) { cc.r3 = 0x12345678; };
  draw(0.0f, 1);
  // The swatches are plain rectangle elements: 28-byte kind-7 commands.
  std::vector<uint32_t> swatches;
  for (uint32_t command : item_quad_probe_commands(base))
    if (u8(command) == 7) swatches.push_back(command);
  ASSERT_EQ(swatches.size(), 3u);
  EXPECT_EQ(u16(swatches[1] + 2), 28u);
  // The width is 0.9 x 2.0 x 10 = 18, so the swatch starts 9 before the middle cell's point at
  // 300.
  EXPECT_EQ(f32(swatches[1] + 4), 300.0f - 9.0f);  // centred on its width
  EXPECT_FLOAT_EQ(f32(swatches[1] + 12), 0.9f * 2.0f * 10.0f);
  EXPECT_TRUE(calls_to(0x824DF090).empty());
}

TEST_F(LobbyMenuDrawTest, ShortFormatterWritesAtMost32Characters) {
  const uint32_t buffer = 0x83E02000, format = 0x83E02200, text = 0x83E02300;
  const char* f = "%s";
  for (int i = 0; f[i]; ++i) put_u16(format + 2 * i, static_cast<uint16_t>(f[i]));
  for (int i = 0; i < 40; ++i) put_u16(text + 2 * i, 'a');
  for (int i = 0; i < 48; ++i) put_u16(buffer + 2 * i, 0xEEEE);
  ctx.r3 = buffer;
  ctx.r4 = format;
  ctx.r5 = text;
  sub_824D0F30(ctx, base);
  drain_items();
  // Text that does not fit gives a negative result and no terminator: all 32 places hold
  // characters, and the filler right after them survives.
  EXPECT_LT(static_cast<int32_t>(ctx.r3), 0);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(guest::load_u16(base, buffer + 2 * i), 'a') << i;
  EXPECT_EQ(guest::load_u16(base, buffer + 64), 0xEEEE);

  // Text that fits returns its length. The terminator lands on index 3, which still held an 'a'
  // from the first call, so the zero must have been written.
  put_u16(text + 2 * 3, 0);  // "aaa"
  ctx.r3 = buffer;
  ctx.r4 = format;
  ctx.r5 = text;
  sub_824D0F30(ctx, base);
  drain_items();
  EXPECT_EQ(ctx.r3, 3u);
  EXPECT_EQ(guest::load_u16(base, buffer + 6), 0u);
}

}  // namespace
}  // namespace velra::test
