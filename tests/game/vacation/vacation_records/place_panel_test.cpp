// The place panel of the vacation map: day label, faces, notice marker, blink
// clock, panel alpha, place name and hint marker.
#include <string>
#include <vector>

#include "drawn_2d_reader.h"
#include "records_fixture.h"
#include "vacation/vacation_records/vacation_menu_window.h"

namespace velra::test {
namespace {

constexpr uint32_t kSheet = 0x83E34000;
constexpr uint32_t kGroup = 0x83E34400, kCurrentFace = 0x83E34500, kPartnerFace = 0x83E34600;
constexpr uint32_t kStep = 0x83E34800;  // byte +1: the place
constexpr uint32_t kTexts = 0x83E36000;
constexpr uint32_t kBlinkCounter = 0x83986CBC, kBlinkValue = 0x83986CC0;
constexpr uint32_t kSprite = 0x83DCB13C, kUpperBox = 0x83DCB118, kLowerBox = 0x83DCB0E8;

class VacPlacePanelTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    set_up_drawn_2d_world(base);
    put_f32(0x82003290, 1.0f / 255.0f);
    put_u32(0x82C089FC, kSheet);
    put_u32(kSheet + 0x150, kGroup);
    put_u32(kSheet + 0x15C, kCurrentFace);
    put_u32(kSheet + 0x160, kPartnerFace);
    put_f32(kCurrentFace + 12, 300.0f);
    put_u8(kCurrentFace + 20, 10);
    put_f32(kPartnerFace + 12, 200.0f);
    put_u8(kPartnerFace + 20, 20);
    put_u32(0x82E71F1C, 500);
    put_u32(0x82E71F20, 560);
    for (uint32_t i = 0; i < 3; ++i) put_u32(0x82E71F24 + 4 * i, 900 + 100 * i);
    // Icons: cell c is frame 256 + c of the font world's bank.
    put_u16(0x82BF6E94, 0);
    for (uint32_t c = 0; c < 18; ++c) put_u32(0x82BFC800 + 4 * c, 256 + c);
    text(788, u"D");
    text(789, u"L");
    text(20, u"M");
    text(21, u"A");
    text(23, u"N");
    put_u32(0x82AB09D4, 20);
    put_u32(0x82AB09D8, 21);
    put_u32(0x82AB09DC, 0xFFFFFFFF);
    put_u32(0x82AB09E0, 23);
    put_wide(0x822A761C, u"");
    put_wide(0x823E746C, u"%s%d%s");
    put_wide(0x823BCEBC, u"%s%s");
    for (uint32_t p = 0; p < 14; ++p) name(0x8206434C + 4 * p, p, u'a' + static_cast<char16_t>(p));
    for (uint32_t k = 0; k < 5; ++k)
      name(0x82064384 + 4 * k, 20 + k, u'v' + static_cast<char16_t>(k));
    put_wide(0x823E7480, u"!");
    auto& w = game::vacation::menu_window(base);
    w.opacity2 = 200;
    w.pulse_value = 255;
    w.opacity1 = 100;
    put_u8(0x834BC968, 0xFF);
    set_current(0);
  }
  void text(int32_t id, std::u16string_view s) {
    const uint32_t at = kTexts + 16 * static_cast<uint32_t>(id);
    put_wide(at, s);
    put_u32(0x82E55B08 + 36 * static_cast<uint32_t>(id), at);
  }
  void name(uint32_t slot, uint32_t k, char16_t c) {
    const uint32_t at = kTexts + 0x4000 + 8 * k;
    put_wide(at, std::u16string(1, c));
    put_u32(slot, at);
  }
  int32_t panel(int8_t counter, int8_t place) {
    put_u8(0x83989EA7, static_cast<uint8_t>(counter));
    put_u8(kStep + 1, static_cast<uint8_t>(place));
    return call(sub_826C4738, 0, kStep);
  }
};

std::vector<Drawn2D> faces(const uint8_t* base) {
  std::vector<Drawn2D> out;
  for (const Drawn2D& d : drawn_2d(base))
    if (d.frame >= 256 && d.frame < 265) out.push_back(d);
  return out;
}
// The hint marker's two images, drawn at the panel alpha x the blink value.
bool hint_drawn(const uint8_t* base) {
  int images = 0;
  for (const Drawn2D& d : drawn_2d(base))
    if ((d.frame == 333 || d.frame == 334) && (d.colour >> 24) == 100) ++images;
  return images == 2;
}

TEST_F(VacPlacePanelTest, NothingBeforeTheFirstSlot) {
  put_u32(kBlinkCounter, 7);
  EXPECT_EQ(panel(-1, 2), 1);
  EXPECT_TRUE(drawn_2d(base).empty());
  EXPECT_EQ(u32(kBlinkCounter), 7u);
}

// Day = counter / 4 + 1 and the time of day by slot; from day 15 the
// last-day format without a day number; a slot id of -1 the empty text.
TEST_F(VacPlacePanelTest, DayLabelByDayAndSlot) {
  struct Case {
    int8_t counter;
    std::u16string_view label;
  } const cases[] = {{0, u"D1M"}, {10, u"D3"}, {55, u"D14N"}, {56, u"LM"}, {61, u"LA"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.counter});
    EXPECT_EQ(panel(c.counter, 2), 1);
    EXPECT_EQ(wide(0x83973CD8), c.label);
  }
}

// The others at a place 0-5, at most three: one at 1140, two at 1018 and
// 1140, three at the table's x; the selected one in mode 2 or 4 on layer 1.
TEST_F(VacPlacePanelTest, FacesOfTheOthersAtThePlace) {
  struct Case {
    const char* what;
    std::vector<uint32_t> girls;
    int8_t place;
    uint8_t mode, selected;
    std::vector<float> xs;
    std::vector<uint32_t> layers;
  } const cases[] = {
      {"one", {3}, 2, 1, 0, {1140}, {2}},
      {"two", {3, 5}, 2, 1, 0, {1018, 1140}, {2, 2}},
      {"four show three", {1, 3, 5, 7}, 5, 4, 1, {900, 1000, 1100}, {2, 1, 2}},
      {"selected only in modes 2 and 4", {1, 3}, 0, 3, 1, {1018, 1140}, {2, 2}},
      {"none past place 5", {3, 5}, 6, 1, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t g = 1; g < 9; ++g) girl(g).location = 14;
    for (uint32_t g : c.girls) girl(g).location = static_cast<uint8_t>(c.place);
    game::vacation::menu_window(base).menu_state = c.mode;
    game::vacation::menu_window(base).second_highlight = c.selected;
    set_up_drawn_2d_world(base);
    put_f32(0x82003290, 1.0f / 255.0f);
    panel(4, c.place);
    EXPECT_EQ(u8(kGroup + 0x1A), c.xs.size());
    const std::vector<Drawn2D> drawn = faces(base);
    ASSERT_EQ(drawn.size(), 1 + c.xs.size()) << "the current girl's face, then the others";
    EXPECT_EQ(drawn[0].frame, 256u);
    for (size_t i = 0; i < c.xs.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(drawn[1 + i].frame, 256 + c.girls[i]);
      EXPECT_EQ(drawn[1 + i].x, c.xs[i]);
      EXPECT_EQ(drawn[1 + i].y, 612.0f);
      EXPECT_EQ(drawn[1 + i].layer, c.layers[i]);
      EXPECT_EQ(drawn[1 + i].colour >> 24, 200u) << "the fade factor x the screen alpha";
    }
  }
}

// The partner's face on row 1 at her element's x, on its layer + 1; none
// without a partner.
TEST_F(VacPlacePanelTest, PartnerFaceBesideTheCurrentGirls) {
  girl(0).partner = 4;
  panel(4, 7);
  std::vector<Drawn2D> drawn = faces(base);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].frame, 260u);
  EXPECT_EQ(drawn[0].x, 200.0f);
  EXPECT_EQ(drawn[0].y, 560.0f);
  EXPECT_EQ(drawn[0].layer, 21u);
  EXPECT_EQ(drawn[1].frame, 256u);
  EXPECT_EQ(drawn[1].y, 500.0f);
  EXPECT_EQ(drawn[1].layer, 10u);
}

// Rising by the rate over frames 0-29, falling from 30 (rise x -1 + 1);
// 59 wraps to 0.
TEST_F(VacPlacePanelTest, BlinkClockRisesAndFalls) {
  put_f32(0x821CE8EC, 0.05f);
  put_f32(0x8228B9B0, -1.0f);
  struct Case {
    uint32_t before, after;
    float value;
  } const cases[] = {{59, 0, 0.0f},  {9, 10, 0.5f},  {28, 29, 1.0f},
                     {29, 30, 1.0f}, {39, 40, 0.5f}, {58, 59, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    put_u32(kBlinkCounter, c.before);
    panel(4, 2);
    EXPECT_EQ(u32(kBlinkCounter), c.after);
    EXPECT_FLOAT_EQ(f32(kBlinkValue), c.value);
  }
}

// A place with a notice draws its marker with the fade factor x the notice
// alpha, which then stands for the screen alpha of the sprite and the panel.
// The panel stays invisible behind another screen's overlay unless shown.
TEST_F(VacPlacePanelTest, NoticeAlphaAndPanelGate) {
  struct Case {
    const char* what;
    uint8_t notice, overlay_byte;
    uint32_t show;
    uint8_t sprite, panel;
    int8_t place = 3;
  } const cases[] = {
      {"plain", 0, 0xFF, 0, 200, 200},
      {"notice", 1, 0xFF, 0, 100, 100},
      {"notice at place 0", 1, 0xFF, 0, 100, 100, 0},
      {"overlay", 0, 0, 0, 200, 0},
      {"overlay, shown", 0, 0, 1, 200, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t p = 0; p < 14; ++p) put_u8(0x83974F50 + p, 0);
    put_u8(0x83974F50 + static_cast<uint32_t>(c.place), c.notice);
    put_u8(0x834BC968, c.overlay_byte);
    put_u32(0x82E2DDCC, c.show);
    set_up_drawn_2d_world(base);
    put_f32(0x82003290, 1.0f / 255.0f);
    panel(4, c.place);
    EXPECT_EQ(u8(kSprite + 36), c.sprite);
    EXPECT_EQ(u8(kUpperBox + 31), c.panel);
    EXPECT_EQ(u8(kLowerBox + 31), c.panel);
    bool marker = false;
    for (const DrawnText& t : drawn_texts(base))
      if (t.text == u"!") marker = (t.colour >> 24) == 100;
    EXPECT_EQ(marker, c.notice == 1);
  }
}

// A zero panel alpha ends the frame after the fixed sprite: the boxes are not
// laid out and the place name is not drawn.
TEST_F(VacPlacePanelTest, ZeroPanelAlphaEndsAfterTheSprite) {
  game::vacation::menu_window(base).pulse_value = 0;
  EXPECT_EQ(panel(4, 3), 1);
  EXPECT_EQ(u8(kSprite + 36), 200);
  EXPECT_EQ(u8(kUpperBox + 29), 0);
  EXPECT_EQ(u8(kLowerBox + 29), 0);
  for (const DrawnText& t : drawn_texts(base)) EXPECT_NE(t.text, u"d");
}

// At night at place 11 the name follows the current girl's night choice
// (the last entry without a girl or past it); the hint marker only on the
// first night (counter 3). A place outside the table shows the empty name.
TEST_F(VacPlacePanelTest, PlaceNameAndFirstNightHint) {
  struct Case {
    const char* what;
    int8_t counter, place;
    uint32_t current;
    uint8_t choice;
    std::u16string_view name;
    bool hint;
  } const cases[] = {
      {"first night", 3, 11, 0, 2, u"x", true},
      {"second night", 7, 11, 0, 1, u"w", false},
      {"day at 11", 6, 11, 0, 1, u"l", false},
      {"night at 10", 7, 10, 0, 1, u"k", false},
      {"no girl", 7, 11, 255, 1, u"z", false},
      {"choice past the table", 7, 11, 0, 9, u"z", false},
      {"outside the table", 4, 20, 0, 0, u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_current(c.current);
    girl(0).status = c.choice;
    put_f32(0x821CE8EC, 0.05f);  // the hint blinks: half visible this frame
    put_u32(kBlinkCounter, 9);
    put_f32(0x82289470, 255.0f);  // a marker's level to its alpha byte
    set_up_drawn_2d_world(base);
    put_f32(0x82003290, 1.0f / 255.0f);
    panel(c.counter, c.place);
    std::u16string name = u"?";
    for (const DrawnText& t : drawn_texts(base))
      if (t.text.size() == 1 && t.text[0] < 256 && t.text != u"!") name = t.text;
    EXPECT_EQ(name, c.name.empty() ? u"?" : c.name);
    EXPECT_EQ(hint_drawn(base), c.hint);
  }
}

}  // namespace
}  // namespace velra::test
