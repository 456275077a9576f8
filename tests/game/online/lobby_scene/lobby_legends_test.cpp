// The lobby's button legends: the lines of the menus and panels drawn by the
// guide line (some only while their window is ready), the message boxes of
// the timed flow steps with their legend and timer-driven opacity, and the
// bound of the shared text buffer they format into.
#include <functional>
#include <string>
#include <vector>

#include "drawn_2d_reader.h"
#include "online/lobby_scene/lobby_menu_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kBuffer = 0x833DE328;
constexpr uint32_t kTexts = 0x83100000;  // 0x100 bytes per text
constexpr uint32_t kSave = 0x83E02000;
constexpr uint32_t kCard = 0x82E2A890;
constexpr uint32_t kPeerNameWord = 0x821E276C, kPeerNameRoutine = 0x82A70100;

class LobbyLegendTest : public LobbyMenuFixture {
 protected:
  void SetUp() override {
    LobbyMenuFixture::SetUp();
    set_up_drawn_2d_world(base);
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    put_wide(0x823BCF28, u"%s%s");  // the guide line's measure
    put_f32(0x83C435C8, 10000.0f);  // no pair is scaled
    put_f32(0x821CE020, 100.0f);    // left text x
    put_f32(0x823EB858, 600.0f);    // right text x
    put_f32(0x82E71AB0, 650.0f);
    put_f32(0x821CD7A4, 1.0f);
    put_wide(0x8200084C, u"<");
    put_wide(0x8220097C, u"%c:%s/%c:%s");
    put_wide(0x822009A4, u"%c:%s");
    // Texts of columns 0 and 2.
    text(751, 0, u"Choose");
    text(752, 0, u"Back");
    text(1253, 0, u"Show");
    text(755, 0, u"Next");
    text(1363, 0, u"First");
    text(1364, 0, u"Second");
    text(751, 2, u"Wahl");
    text(752, 2, u"Retour");
    put_u32(kPeerNameWord, kPeerNameRoutine);
    fake(kPeerNameRoutine,
         std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t*) {
           asked.push_back(c.r3);
           c.r3 = named;
         }));
  }
  void put_wide(uint32_t at, std::u16string_view s) {
    for (size_t i = 0; i < s.size(); ++i) put_u16(at + 2 * static_cast<uint32_t>(i), s[i]);
    put_u16(at + 2 * static_cast<uint32_t>(s.size()), 0);
  }
  void text(uint32_t id, uint32_t column, std::u16string_view s) {
    const uint32_t at = kTexts + 0x100 * (next_text++);
    put_wide(at, s);
    put_u32(0x82E55B08 + 36 * id + 4 * column, at);
  }
  void language(uint8_t l) {
    put_u32(0x82E95C64, kSave);
    put_u8(kSave + 4, l);
  }
  // The texts one call drew.
  std::vector<std::u16string> draw(PPCFunc* routine, uint64_t r3 = 0) {
    set_up_drawn_2d_world(base);
    put_wide(kBuffer, u"stale");
    ctx.r3 = r3;
    routine(ctx, base);
    return drawn_strings(base);
  }
  std::u16string buffer() const { return guest::read_wstring(base, kBuffer); }

  uint32_t next_text = 0;
  uint64_t named = 0;
  std::vector<uint64_t> asked;
};

using Lines = std::vector<std::u16string>;

TEST_F(LobbyLegendTest, EachLineNamesItsButtonsInThePlayersLanguage) {
  window(kCard, 1.0f, 0.0f, 0.0f, 0.0f);  // the card's line shows
  named = 0;                              // and the peer line: index 7 is past the peers, id 0
  struct Case {
    const char* name;
    PPCFunc* routine;
    std::u16string line;
  } cases[] = {
      {"choice menu", sub_82589D08, u"A:Choose/B:Back"},
      {"member list", sub_8258BBA0, u"A:Show/B:Back"},
      {"member card step", sub_8258BA90, u"A:Show/B:Back"},
      {"member card", sub_8258BCE0, u"A:Show/B:Back"},
      {"back only", sub_8258BE18, u"B:Back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(draw(c.routine, 7), (Lines{u"<", c.line}));
    EXPECT_EQ(buffer(), c.line);
  }
  // Column 2 where the save data asks for it; a language past the nine
  // columns reads column 0.
  language(2);
  EXPECT_EQ(draw(sub_82589D08), (Lines{u"<", u"A:Wahl/B:Retour"}));
  language(9);
  EXPECT_EQ(draw(sub_8258BE18), (Lines{u"<", u"B:Back"}));
}

TEST_F(LobbyLegendTest, MemberCardLineShowsOnlyWhileTheCardIsReady) {
  struct Case {
    float shown, hide_step;
    bool drawn;
  } cases[] = {
      {1.0f, 0.0f, true},    // fully shown, exactly the unit
      {0.75f, 0.0f, false},  // still showing up
      {1.0f, 0.25f, false},  // hiding
      {1.0f, -0.25f, true},  // a step below zero is not hiding
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    SCOPED_TRACE(c.hide_step);
    window(kCard, c.shown, 0.5f, 0.0f, c.hide_step);
    const auto drawn = draw(sub_8258BA90);
    EXPECT_EQ(drawn, c.drawn ? (Lines{u"<", u"A:Show/B:Back"}) : Lines{});
    EXPECT_EQ(buffer(), c.drawn ? u"A:Show/B:Back" : u"stale") << "nothing formatted either";
  }
}

TEST_F(LobbyLegendTest, PeerLineComparesTheNamedIdWithThePeersOwn) {
  peers({0x1111, 0x2222, 0x3333});
  // Where a fifth record would hold its id, inside the session's other
  // words: never read as a peer's.
  put_u64(kPeers + 244 * 5 + 18, 0x5555);
  struct Case {
    uint64_t index;
    uint32_t count_word;
    uint64_t named;
    bool drawn;
  } cases[] = {
      {1, 3, 0x2222, true},  {1, 3, 0x1111, false},                // another peer's id
      {2, 2, 0x3333, false},                                       // past the count: id 0
      {2, 2, 0, true},       {5, 9, 0x5555, false},                // a count past the four records
      {5, 9, 0, true},       {0xFFFFFFFFFFFFFFFFull, 3, 0, true},  // no slot (-1): id 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    SCOPED_TRACE(c.named);
    put_u32(0x83C11C70, c.count_word);
    named = c.named;
    asked.clear();
    EXPECT_EQ(draw(sub_8258BCE0, c.index), c.drawn ? (Lines{u"<", u"A:Show/B:Back"}) : Lines{});
    EXPECT_EQ(asked, std::vector<uint64_t>{c.index}) << "asked with the index in r3";
  }
}

TEST_F(LobbyLegendTest, LineIsCutToTheSharedBufferAndAlwaysEnds) {
  constexpr uint32_t kPast = kBuffer + 512;
  put_u32(kPast, 0x5A5A5A5A);
  text(752, 0, std::u16string(300, u'x'));
  draw(sub_8258BE18);
  EXPECT_EQ(buffer(), u"B:" + std::u16string(253, u'x'));
  EXPECT_EQ(u16(kBuffer + 2 * 255), 0u);
  EXPECT_EQ(u32(kPast), 0x5A5A5A5Au) << "nothing past the 256 units";
  // Exactly 255 units fit with their terminator.
  text(752, 0, std::u16string(253, u'y'));
  draw(sub_8258BE18);
  EXPECT_EQ(buffer(), u"B:" + std::u16string(253, u'y'));
  // A format the runtime refuses leaves the line empty, not stale.
  put_wide(0x822009A4, u"%n");
  draw(sub_8258BE18);
  EXPECT_EQ(buffer(), u"");
}

// ---- the message boxes of the timed steps ----

class LobbyTimedBoxTest : public LobbyLegendTest {
 protected:
  static constexpr uint32_t kStep = 0x83E03000;
  static constexpr uint32_t kBox = 0x83DCB1C4;
  void SetUp() override {
    LobbyLegendTest::SetUp();
    put_f64(0x823EB800, 0.25);  // LOW: what a negative opacity becomes
    put_f64(0x823EB870, 1.0);
    put_f32(0x82289470, 255.0f);
    put_f32(0x82E2ADC8, 200.0f);  // the box's full width
    put_f32(0x82E2ADCC, 100.0f);
    put_f32(0x82E2ADDC, 300.0f);  // caption y
    put_f32(0x83C43544, 400.0f);  // body y
    for (uint32_t f : {0x83C43560u, 0x83C43520u, 0x83C43590u}) put_f32(f, 400.0f);
  }
};

TEST_F(LobbyTimedBoxTest, OpacityFollowsTheTimerAndTheFullBoxShowsCaptionAndLegend) {
  struct Case {
    const char* name;
    PPCFunc* routine;
    float timer, rate;
    float width;  // 200 x the opacity the drawer took
    Lines texts;
  } cases[] = {
      {"first in", sub_825879B0, 0.125f, 2.0f, 50.0f, {}},
      {"first shown", sub_82587A58, 0.125f, 2.0f, 200.0f, {u"First", u"A:Next"}},
      {"first out", sub_82587B80, 0.125f, 2.0f, 150.0f, {}},
      {"second in", sub_82587C30, 0.375f, 2.0f, 150.0f, {}},
      {"second shown", sub_82587DB8, 0.375f, 2.0f, 200.0f, {u"Second", u"A:Next"}},
      {"second out", sub_82587E88, 0.375f, 2.0f, 50.0f, {}},
      // The timer is not read while fully shown.
      {"shown, timer past", sub_82587A58, 9.0f, 2.0f, 200.0f, {u"First", u"A:Next"}},
      // timer x rate is 1 + 2^-25 exactly: rounded first it would be 1 and
      // the opacity 0; fused, the opacity is negative and the drawer takes
      // LOW.
      {"fused out", sub_82587E88, 1.0f / 3.0f, 3.0f, 50.0f, {}},
      {"fully out", sub_82587B80, 0.5f, 2.0f, 0.0f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_f32(kStep + 20, c.timer);
    put_f32(0x82064494, c.rate);
    auto texts = draw(c.routine, kStep);
    std::erase_if(texts, [](const std::u16string& t) { return t.empty(); });
    EXPECT_EQ(f32(kBox + 8), c.width);
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(buffer(), u"A:Next") << "the legend is formatted whatever the opacity";
    EXPECT_EQ(f32(kStep + 20), c.timer) << "the timer is the step's own";
  }
}

}  // namespace
}  // namespace velra::test
