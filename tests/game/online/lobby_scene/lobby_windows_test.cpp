// The lobby windows: the fade step and window tests, the fade steps with a
// countdown, the message box's texts, and the menu tree's walk.
#include <string>
#include <tuple>

#include "drawn_2d_reader.h"
#include "lobby_menu_fixture.h"
#include "online/lobby_scene/lobby_flow.h"

namespace velra::test {
namespace {

namespace on = game::online;

class LobbyWindowsTest : public LobbyMenuFixture {
 protected:
  static constexpr uint32_t kW = 0x83E02000;
  static constexpr uint32_t kBox = 0x83E03000;
  static constexpr uint32_t kText = 0x83E04000;

  // A wide text of n letters 'a'..'z' repeated, ended by a 0.
  void put_letters(uint32_t at, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) put_u16(at + 2 * i, static_cast<uint16_t>('a' + i % 26));
    put_u16(at + 2 * n, 0);
  }
  void put_text(uint32_t at, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(at + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(at + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  uint32_t length(uint32_t at, uint32_t cap) {
    uint32_t n = 0;
    while (n < cap && u16(at + 2 * n) != 0) ++n;
    return n;
  }
};

TEST_F(LobbyWindowsTest, FadeStepClampsEachChannelAndBClosingDropsA) {
  put_f64(on::kFadeLow, -0.0);  // the clamp stores the constants, not a computed 0 or 1
  put_f64(on::kFadeHigh, 1.5);
  struct Case {
    float a, a_step, b, b_step;
    float want_a, want_b;
  };
  const Case cases[] = {
      {0.25f, 0.25f, 0.0f, 0.0f, 0.5f, 0.0f},   // inside the range
      {0.9f, 0.25f, 0.0f, 0.0f, 1.5f, 0.0f},    // at or past F1: HIGH
      {0.75f, 0.25f, 0.0f, 0.0f, 1.5f, 0.0f},   // exactly F1 counts as past
      {0.1f, -0.25f, 0.0f, 0.0f, -0.0f, 0.0f},  // below zero: LOW
      {1.0f, 0.0f, 0.75f, 0.25f, 0.0f, 1.5f},   // B reaches F1: A falls to F0
      {0.5f, 0.0f, 0.5f, 0.25f, 0.5f, 0.75f},   // B on its way: A kept
  };
  for (const Case& c : cases) {
    window(kW, c.a, c.a_step, c.b, c.b_step);
    on::fade_step(base, kW);
    EXPECT_EQ(f32(kW + 0), c.want_a) << c.a << " " << c.b;
    EXPECT_EQ(f32(kW + 12), c.want_b) << c.a << " " << c.b;
  }
}

TEST_F(LobbyWindowsTest, WindowTestsAndStarts) {
  struct Case {
    float a, a_step, b, b_step;
    bool open, closed;
  };
  const Case cases[] = {
      {1.0f, 0.0f, 0.0f, 0.0f, true, false},    // fully open
      {1.0f, 0.0f, 0.5f, 0.25f, false, false},  // closing
      {1.0f, 0.0f, 1.0f, 0.25f, false, true},   // closed by B
      {0.0f, 0.0f, 0.0f, 0.0f, false, true},    // never opened
      {0.0f, 0.25f, 0.0f, 0.0f, false, false},  // opening
  };
  for (const Case& c : cases) {
    window(kW, c.a, c.a_step, c.b, c.b_step);
    EXPECT_EQ(on::window_open(base, kW), c.open) << c.a << " " << c.b << " " << c.b_step;
    EXPECT_EQ(on::window_closed(base, kW), c.closed) << c.a << " " << c.b << " " << c.b_step;
  }
  window(kW, 0.5f, 0.0f, 0.25f, 0.5f, 8.0f);
  EXPECT_EQ(on::open_factor(base, kW), 0.375f);
  on::open_start(base, kW);
  EXPECT_EQ(std::make_tuple(f32(kW), f32(kW + 4), f32(kW + 12), f32(kW + 16)),
            std::make_tuple(0.5f, 0.125f, 0.0f, 0.0f));
  on::close_start(base, kW);
  EXPECT_EQ(f32(kW + 16), 0.125f);
  on::hidden_now(base, kW);
  EXPECT_EQ(std::make_tuple(f32(kW), f32(kW + 4), f32(kW + 12), f32(kW + 16)),
            std::make_tuple(0.0f, 0.0f, 1.0f, 1.0f));
}

TEST_F(LobbyWindowsTest, FadeStepsCountTheirOwnCountdownDown) {
  // The card counts +40, the list +28; a countdown stops at 0 and a
  // negative one becomes 0.
  for (const auto& [routine, field, other] :
       {std::tuple{&sub_82580EB8, 40u, 28u}, std::tuple{&sub_825812D0, 28u, 40u}}) {
    for (const auto& [before, after] : {std::pair{5, 4}, std::pair{0, 0}, std::pair{-3, 0}}) {
      window(kW, 0.25f, 0.25f, 0.0f, 0.0f);
      put_u32(kW + field, static_cast<uint32_t>(before));
      put_u32(kW + other, 7);
      ctx.r3 = kW;
      routine(ctx, base);
      EXPECT_EQ(static_cast<int32_t>(u32(kW + field)), after) << field << " " << before;
      EXPECT_EQ(u32(kW + other), 7u);
      EXPECT_EQ(f32(kW), 0.5f);
      EXPECT_EQ(guest::r32(ctx.r3), kW);
    }
  }
}

TEST_F(LobbyWindowsTest, MessageBoxKeepsTextsThatFitAndCutsLongerOnes) {
  struct Case {
    uint32_t header, body, footer;  // text lengths
    uint32_t want_header, want_body, want_footer;
  };
  const Case cases[] = {
      {255, 127, 127, 255, 127, 127},  // exactly the fields' limits
      {300, 200, 128, 255, 127, 127},  // longer texts are cut, not emptied
      {3, 1, 0, 3, 1, 0},
  };
  for (const Case& c : cases) {
    guest::fill_guest(base, kBox, 0x55, 1050);
    put_letters(kText, c.header);
    put_letters(kText + 0x400, c.body);
    put_letters(kText + 0x800, c.footer);
    ctx.r3 = kBox;
    ctx.r4 = kText;
    ctx.r5 = kText + 0x400;
    ctx.r6 = kText + 0x800;
    sub_825813D0(ctx, base);
    EXPECT_EQ(length(kBox + 24, 256), c.want_header) << c.header;
    EXPECT_EQ(length(kBox + 536, 128), c.want_body) << c.body;
    EXPECT_EQ(length(kBox + 792, 128), c.want_footer) << c.footer;
    EXPECT_EQ(u16(kBox + 534), 0u);
    EXPECT_EQ(u16(kBox + 790), 0u);
    EXPECT_EQ(u16(kBox + 1046), 0u);
    EXPECT_EQ(u16(kBox + 24 + 2 * 254), c.want_header == 255 ? 'a' + 254 % 26 : 0x5555u);
    EXPECT_EQ(u16(kBox + 1048), 0x5555u) << "nothing written past the box";
  }
  // No texts: three empty fields and a hidden box.
  guest::fill_guest(base, kBox, 0x55, 1050);
  ctx.r3 = kBox;
  ctx.r4 = ctx.r5 = ctx.r6 = 0;
  sub_825813D0(ctx, base);
  EXPECT_EQ(u16(kBox + 24), 0u);
  EXPECT_EQ(u16(kBox + 536), 0u);
  EXPECT_EQ(u16(kBox + 792), 0u);
  EXPECT_EQ(std::make_tuple(f32(kBox), f32(kBox + 4), f32(kBox + 12), f32(kBox + 16)),
            std::make_tuple(0.0f, 0.0f, 1.0f, 1.0f));
}

TEST_F(LobbyWindowsTest, TextsReadTheSavedLanguageWithinTheNineColumns) {
  constexpr uint32_t kSave = 0x83E04C00;
  constexpr uint32_t kRow = 0x82E55B08 + 36 * 1414;
  put_u32(kRow, 0x83E04800);          // column 0
  put_u32(kRow + 4 * 2, 0x83E04900);  // column 2
  put_u32(kRow + 36, 0x83E04A00);     // the next text's column 0, where column 9 would be
  EXPECT_EQ(on::localized_text(base, 1414), 0x83E04800u) << "no save data";
  put_u32(0x82E95C64, kSave);
  for (const auto& [language, text] :
       {std::pair{2, 0x83E04900u}, std::pair{9, 0x83E04800u}, std::pair{0xFF, 0x83E04800u}}) {
    put_u8(kSave + 4, static_cast<uint8_t>(language));
    EXPECT_EQ(on::localized_text(base, 1414), text) << language;
  }
}

TEST_F(LobbyWindowsTest, RejectionBoxDrawsWithThePanelsErrorFade) {
  constexpr uint32_t kPanel = 0x83E02800;
  set_up_drawn_2d_world(base);
  put_u32(0x83DC8680, 1280);
  put_u32(0x83DC8684, 720);
  put_f32(0x82E2ADC8, 64.0f);  // the message window's full width
  put_f32(0x83C43560, 400.0f);
  put_f32(0x83C43520, 400.0f);
  put_u32(0x82E55B08 + 36 * 1414, 0x83E04800);  // column 0: no save data
  put_u32(0x82E55B08 + 36 * 752, 0x83E04900);
  put_text(0x83E04800, u"HEAD");
  put_text(0x83E04900, u"back");
  put_text(0x822009A4, u"%d %s");
  // Open 0.5 times (1 - close 0.25): the window grows to 0.375 of its width
  // and shows no texts before it is fully open.
  put_f32(kPanel + 176, 0.5f);
  put_f32(kPanel + 188, 0.25f);
  ctx.r3 = kPanel;
  sub_8257D628(ctx, base);
  EXPECT_EQ(f32(0x83DCB1C4 + 8), 24.0f);
  EXPECT_TRUE(drawn_texts(base).empty());
  // Fully open: header text 1414, body the footer formatted into the shared
  // text (number 66, text 752), no third text.
  set_up_drawn_2d_world(base);
  put_f32(kPanel + 176, 1.0f);
  put_f32(kPanel + 188, 0.0f);
  ctx.r3 = kPanel;
  sub_8257D628(ctx, base);
  EXPECT_EQ(f32(0x83DCB1C4 + 8), 64.0f);
  std::vector<std::u16string> texts;
  for (const DrawnText& t : drawn_texts(base)) texts.push_back(t.text);
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"HEAD", u"66 back"}));
}

// ---- the menu tree ----

class LobbyMenuTreeTest : public LobbyMenuFixture {
 protected:
  static constexpr uint32_t kNodes = 0x83E05000;  // 0x40 apart
  static constexpr uint32_t kTables = 0x83E06000;
  static constexpr uint32_t kCode = 0x82A71000;

  struct Seen {
    uint32_t node;
    uint32_t entry;
    uint64_t r4, r5;
    double f1;
  };

  static uint32_t node(uint32_t i) { return kNodes + 0x40 * i; }

  // Nodes 0..n-1, each with its own routine table whose entries log the call;
  // node i's update answers 100 + i.
  void chain(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
      put_u32(node(i), kTables + 0x20 * i);
      put_u32(node(i) + 12, 0xFFFFFFFFu);
      put_u32(node(i) + 16, i + 1 < n ? node(i + 1) : 0);
      for (uint32_t e : {0u, 4u, 8u, 20u}) {
        const uint32_t code = kCode + 0x100 * i + e;
        put_u32(kTables + 0x20 * i + e, code);
        fake(code, [this, i, e](PPCContext& c, uint8_t*) {
          seen.push_back({guest::r32(c.r3), e, c.r4, c.r5, c.f1});
          if (e == 0) c.r3 = 100 + i;
        });
      }
    }
  }
  std::vector<std::pair<uint32_t, uint32_t>> order() const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const Seen& s : seen) out.push_back({(s.node - kNodes) / 0x40, s.entry});
    return out;
  }

  std::vector<Seen> seen;
};

TEST_F(LobbyMenuTreeTest, ActivatesAndCommandsRootFirstUpdatesDeepestFirst) {
  chain(3);
  for (uint32_t i = 0; i < 3; ++i) put_u8(node(i) + 4, 1);
  put_u32(node(0) + 12, 0);  // a command of 0 is delivered
  put_u32(node(2) + 12, 7);
  ctx.r3 = node(0);
  ctx.f1 = 0.5;
  sub_82576878(ctx, base);
  using P = std::pair<uint32_t, uint32_t>;
  EXPECT_EQ(order(),
            (std::vector<P>{{0, 20}, {0, 8}, {1, 20}, {2, 20}, {2, 8}, {2, 0}, {1, 0}, {0, 0}}));
  EXPECT_EQ(seen[1].r4, 0u);
  EXPECT_EQ(seen[4].r4, 7u);
  EXPECT_EQ(seen[5].r5, 0u) << "the deepest node has no child result";
  EXPECT_EQ(seen[6].r5, 102u);
  EXPECT_EQ(seen[7].r5, 101u);
  for (const Seen& s : {seen[5], seen[6], seen[7]}) EXPECT_EQ(s.f1, 0.5);
  EXPECT_EQ(guest::r32(ctx.r3), 100u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(u8(node(i) + 4), 0u);
    EXPECT_EQ(u32(node(i) + 12), 0xFFFFFFFFu);
  }
  // Consumed: the next update only updates.
  seen.clear();
  ctx.r3 = node(0);
  sub_82576878(ctx, base);
  EXPECT_EQ(order(), (std::vector<P>{{2, 0}, {1, 0}, {0, 0}}));
  // Drawing goes from the root down.
  seen.clear();
  ctx.r3 = node(0);
  sub_82576930(ctx, base);
  EXPECT_EQ(order(), (std::vector<P>{{0, 4}, {1, 4}, {2, 4}}));
}

TEST_F(LobbyMenuTreeTest, AChainThatLinksBackOnItselfEnds) {
  chain(2);
  put_u32(node(1) + 16, node(0));
  ctx.r3 = node(0);
  sub_82576930(ctx, base);
  EXPECT_EQ(seen.size(), 64u);
  seen.clear();
  ctx.r3 = node(0);
  sub_82576878(ctx, base);
  EXPECT_EQ(seen.size(), 64u);
  EXPECT_EQ(guest::r32(ctx.r3), 100u);
}

}  // namespace
}  // namespace velra::test
