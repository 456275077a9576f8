// The girl-selection list window: the open callback's row layout and button
// legend in the message box (or the choice message on a repeat), and the
// per-frame fade, the selected row's picture and the records faded with it.
#include <cmath>
#include <string>

#include "game_test.h"
#include "ui/menu_screens/menu_panel_records.h"
#include "ui/text_messages/message_box.h"

namespace velra::test {
namespace {

namespace ms = game::menu_screens;
namespace mb = game::message_box;

constexpr uint32_t kRowCodes = 0x82AB0A2C;
constexpr uint32_t kZero = 0x823E9434, kUnit = 0x82063DE0, kStep = 0x823EC9B8;
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kList = 0x833B94C0;
constexpr uint32_t kTextTable = 0x82E55B08;
constexpr uint32_t kSave = 0x83E30000, kTexts = 0x83E31000;
constexpr uint32_t kSlotMap = 0x833B9358, kWindows = 0x833B8E08;
constexpr uint32_t kBoxWindow = 4, kListWindow = 7;
constexpr uint32_t kRepeat = 0x83989EAC;
// Row k's code: a permutation, so that a row never reads as its own code.
constexpr uint32_t kCodes[9] = {5, 8, 1, 7, 0, 3, 6, 2, 4};

class VacGirlListTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t k = 0; k < 9; ++k) put_u32(kRowCodes + 4 * k, kCodes[k]);
    // Unusual values show that the code reads these words instead of using a 0 and 1 of its own.
    // All are exact in binary, so the fades can be compared with EXPECT_EQ.
    put_f32(kZero, 0.125f);
    put_f32(kUnit, 1.0f);
    put_f32(kStep, 0.3125f);
    put_f32(kAlphaScale, 252.0f);
    // Language 2; the legend texts differ by language column.
    put_u32(0x82E95C64, kSave);
    put_u8(kSave + 4, 2);
    put_wide(0x822009A4, u"%c:%s");
    text(751, 0, u"no");
    // Column 0 holds a decoy, so a legend that ignores the language reads "no".
    text(751, 2, u"OK");
    text(759, 0, u"no");
    text(759, 2, u"BACK");
    // The message box window: bound to slot 9, closed.
    put_u8(kSlotMap + 9, kBoxWindow);
    put_u32(window(kBoxWindow), 5);
    // With this kind the open posts its message; the kinds 1 and 3 used further down block it. The
    // ? stays in the lower text if nothing is posted.
    put_u32(mb::kKind, 0x7FFFFFFF);
    put_u16(mb::kLowerText2, u'?');
  }
  static uint32_t window(uint32_t id) { return kWindows + 20 * id; }
  void put_wide(uint32_t at, std::u16string_view s) {
    for (size_t i = 0; i < s.size(); ++i) put_u16(at + 2 * static_cast<uint32_t>(i), s[i]);
    put_u16(at + 2 * static_cast<uint32_t>(s.size()), 0);
  }
  void text(uint32_t id, uint32_t column, std::u16string_view s) {
    // Each text gets 0x40 bytes, 31 units and the terminator. Column 2 of one id shares its place
    // with column 0 of the next, which works because 751 and 759 use places 0, 2, 16 and 18.
    const uint32_t at = kTexts + 0x40 * (2 * (id - 751) + column);
    put_wide(at, s);
    put_u32(kTextTable + 4 * (9 * id + column), at);
  }
  std::u16string wide(uint32_t at) {
    std::u16string s;
    for (uint16_t c; (c = u16(at)) != 0; at += 2) s.push_back(c);
    return s;
  }
  void open() {
    ctx.r3 = window(kListWindow);
    ctx.r4 = 0x83975860;
    sub_826C56A0(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), 1u);
  }
  void frame() {
    ctx.r3 = window(kListWindow);
    ctx.r4 = 0x83975860;
    sub_826C5410(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), 1u);
  }
  ms::MenuPanelRecord& picture() {
    return guest::at<ms::MenuPanelRecord>(base, ms::kVacationPicture);
  }
  float fade_of(uint32_t record, uint32_t offset) { return guest::load_f32(base, record + offset); }
};

TEST_F(VacGirlListTest, OpenLaysTheRowsOutAndPostsTheConfirmLegend) {
  // Marks the halfword behind the priority; the two lines after it give the open some text to
  // clear.
  put_u16(mb::kPriority + 2, 0x5A5A);
  put_u16(mb::kMainText, u'm');
  put_u16(mb::kLowerText1, u'l');
  open();
  auto& strip = guest::at<ms::MenuStripRecord>(base, ms::kVacationStrip);
  for (uint32_t k = 0; k < 9; ++k)
    EXPECT_EQ(strip.picture[k].get(), static_cast<int32_t>(kCodes[k]));
  EXPECT_EQ(strip.player_count.get(), 1);
  EXPECT_EQ(picture().fade_in.get(), 0.125f);
  EXPECT_EQ(picture().fade_out.get(), 0.125f);
  // 9 is one past the codes 0 to 8, so no row's picture counts as current yet.
  EXPECT_EQ(picture().current.get(), 9);
  EXPECT_EQ(picture().previous.get(), 9);
  EXPECT_EQ(u32(ms::kVacationPicture + 96), 9u);
  EXPECT_EQ(u32(ms::kVacationPicture + 100), 0u);
  EXPECT_EQ(fade_of(ms::kVacationCaption, 76), 0.125f);

  EXPECT_EQ(wide(mb::kLowerText2), u"A:OK") << "button A with text 751 in language 2";
  EXPECT_EQ(u16(mb::kMainText), 0u);
  EXPECT_EQ(u16(mb::kLowerText1), 0u);
  EXPECT_EQ(u32(mb::kKind), 0u);
  EXPECT_EQ(u32(mb::kActive), 1u);
  EXPECT_EQ(u16(mb::kPriority), 1u);
  EXPECT_EQ(u16(mb::kPriority + 2), 0x5A5Au) << "the priority is a halfword";
  EXPECT_EQ(u16(mb::kParameter), 0xFFFFu);
  EXPECT_EQ(u32(window(kBoxWindow)), 1u) << "the box window opens";
  EXPECT_EQ(u16(window(kBoxWindow) + 14), 10u);
}

TEST_F(VacGirlListTest, TheBoxWindowOpensOnlyWhenTheBoxIsDownOrClosing) {
  struct {
    // An inactive box opens its window even in state 2. An active one does so in states 3, 4 and
    // 5, and in state 2 when the open amount is at the 0.125 stored in kZero. NAN is unordered
    // with every number, so it catches a comparison written the wrong way round.
    uint32_t active, state;
    float amount;
    bool opens;
  } const cases[] = {
      {0, 2, 1.0f, true},   {1, 3, 1.0f, true},  {1, 4, 1.0f, true}, {1, 5, 1.0f, true},
      {1, 2, 0.125f, true}, {1, 2, 1.0f, false}, {1, 1, NAN, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.active << " " << c.state << " " << c.amount);
    // The previous open leaves kind 0, an active box and perhaps a 10 at +14, so each case sets
    // them all again.
    put_u32(mb::kKind, 0x7FFFFFFF);
    put_u32(mb::kActive, c.active);
    put_u32(window(kBoxWindow), c.state);
    put_u16(window(kBoxWindow) + 14, 0);
    put_f32(mb::kOpenAmount, c.amount);
    open();
    EXPECT_EQ(u16(window(kBoxWindow) + 14), c.opens ? 10u : 0u);
    EXPECT_EQ(wide(mb::kLowerText2), u"A:OK");
  }
}

TEST_F(VacGirlListTest, AFramingMessageKeepsTheBoxAsItIs) {
  for (uint32_t kind : {1u, 3u}) {
    SCOPED_TRACE(kind);
    put_u32(mb::kKind, kind);
    // An inactive box opens its window in the test above, so it is the kind that holds it back
    // here.
    put_u32(mb::kActive, 0);
    picture().current = 4;
    open();
    EXPECT_EQ(picture().current.get(), 9) << "the rows are still laid out";
    EXPECT_EQ(u32(mb::kKind), kind);
    EXPECT_EQ(u32(mb::kActive), 0u);
    EXPECT_EQ(wide(mb::kLowerText2), u"?");
    EXPECT_EQ(u32(window(kBoxWindow)), 5u);
  }
}

TEST_F(VacGirlListTest, ARepeatShowsTheConfirmAndBackChoice) {
  put_u16(kRepeat, 1);
  open();
  EXPECT_EQ(u32(mb::kKind), 0u);
  EXPECT_EQ(u16(mb::kPriority), 1u);
  EXPECT_EQ(wide(mb::kLowerText2), u"A:OK");
  EXPECT_EQ(wide(mb::kLowerText1), u"Y:BACK") << "button Y with text 759";
  EXPECT_EQ(u16(mb::kMainText), 0u);
}

// The legends are formatted into two 256-unit buffers at the top of the open
// callback's frame: a longer text is cut inside its buffer, so the caller's
// stack above the frame stays and the confirm legend beside it is whole.
TEST_F(VacGirlListTest, ALongLegendTextStaysInsideItsStackBuffer) {
  constexpr uint32_t kLong = 0x83E38000;
  // With "Y:" in front the legend comes to 302 units, 46 more than its buffer holds.
  put_wide(kLong, std::u16string(300, u'b'));
  put_u32(kTextTable + 4 * (9 * 759 + 2), kLong);
  const uint32_t stack = guest::r32(ctx.r1);
  // The stack grows down, so these 16 words from r1 upwards belong to the caller and lie where an
  // overrun of the callback's frame would land.
  for (uint32_t k = 0; k < 16; ++k) put_u32(stack + 4 * k, 0x5A5A0000u + k);
  put_u16(kRepeat, 1);
  open();
  for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(u32(stack + 4 * k), 0x5A5A0000u + k) << k;
  EXPECT_EQ(wide(mb::kLowerText2), u"A:OK");
}

TEST_F(VacGirlListTest, TheFadeRisesToItsTopAndFallsToItsFloorWhileClosing) {
  struct {
    // State 4 falls by the 0.3125 step and the others rise by it: 0.8125 + 0.3125 = 1.125 stops at
    // 1.0, and 0.25 - 0.3125 = -0.0625 stops at 0.125.
    uint32_t state;
    float from, to;
  } const cases[] = {
      {2, 0.125f, 0.4375f}, {1, 0.8125f, 1.0f}, {4, 0.8125f, 0.5f},
      {4, 0.25f, 0.125f},   {3, 0.5f, 0.8125f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.from);
    put_u32(window(kListWindow), c.state);
    // The name plate's +76 is the running value. The other records are given its result, so they
    // need no start value here.
    put_f32(ms::kVacationNamePlate + 76, c.from);
    frame();
    EXPECT_EQ(fade_of(ms::kVacationNamePlate, 76), c.to);
    EXPECT_EQ(fade_of(ms::kVacationPicture, 76), c.to);
    EXPECT_EQ(fade_of(ms::kVacationCaption, 76), c.to);
    EXPECT_EQ(fade_of(ms::kVacationStrip, 40), c.to);
    EXPECT_EQ(guest::load_f32(base, 0x8340F334), c.to) << "the frame element's opacity";
  }
}

TEST_F(VacGirlListTest, ThePictureShowsTheCodeOfTheWrappedRow) {
  struct {
    // The row is (cursor + top) % count: 4 + 3 = 7 stays 7 with nine rows but wraps to 2 with
    // five. A count of 0 cannot be divided by and gives row 0, as does -5 + 1 = -4.
    int16_t cursor, top, count;
    uint32_t row;
  } const cases[] = {
      {4, 3, 9, 7}, {4, 3, 5, 2},  {0, 8, 9, 8},
      {6, 2, 0, 0}, {-5, 1, 9, 0},  // a negative remainder names no row: row 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cursor << " " << c.top << " " << c.count);
    put_u16(kList + 42, static_cast<uint16_t>(c.cursor));
    put_u16(kList + 44, static_cast<uint16_t>(c.top));
    put_u16(kList + 46, static_cast<uint16_t>(c.count));
    put_u32(window(kListWindow), 2);
    // One 0.3125 step takes this to 0.8125, the fade behind the alpha checked below. It is set
    // again for each case because the frame raises it.
    put_f32(ms::kVacationNamePlate + 76, 0.5f);
    frame();
    const uint32_t e = ms::kVacationNamePlate;
    // Row 7 has code 2, so its picture word is 0x000E0064; adding the row itself would give
    // 0x000E0069.
    EXPECT_EQ(u32(e + 4), 0x000E0062u + kCodes[c.row]);
    EXPECT_EQ(u16(e), 40u);
    EXPECT_EQ(u16(e + 2), 257u);
    EXPECT_EQ(u8(e + 20), 2);
    EXPECT_EQ(u8(e + 21), 32);
    EXPECT_EQ(u8(e + 23) & 12, 12);
    EXPECT_EQ(u32(e + 32), 0xFFFFFFFFu);
    // 0.8125 x 252 = 204.75: the integer part.
    EXPECT_EQ(u32(e + 36), 0xCCFFFFFFu);
  }
}

}  // namespace
}  // namespace velra::test
