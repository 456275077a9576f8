// The lobby flow's fade window steps: the Enters that open and close their
// window, the timed Updates that step their window and finish at the step
// time, the choice Updates and their request bytes, the message box's
// opening Enter with its texts bounded to their buffers, and the Draws.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "online/lobby_scene/lobby_flow.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kListWindow = 0x82E2A624, kNameWindow = 0x82E2A910, kBox = 0x82E2A928;
constexpr uint32_t kWindows[] = {kListWindow, kNameWindow, kBox};
constexpr uint32_t kStep = 0x83E08000;
constexpr uint32_t kStepTime = 0x821CE7D4;
constexpr uint32_t kSave = 0x83300000;
constexpr uint32_t kTexts = 0x82E55B08;
constexpr uint32_t kFlags = on::kLobbyFlowFlags;
constexpr uint32_t kChoiceOpen = kFlags + 0, kRequest3 = kFlags + 2, kRequest2 = kFlags + 3,
                   kRequest1 = kFlags + 4, kOpened = kFlags + 5, kClosed = kFlags + 6;

using Routine = void (*)(PPCContext&, uint8_t*);

class LobbyFadeWindowStepsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(on::kFlowRest, 0.125f);
    put_f32(on::kFlowFull, 1.0f);
    put_f64(0x823EB800, 0.0625);  // lower clamp
    put_f64(0x823EB870, 1.0);     // upper clamp
    put_f32(kStepTime, 1.5f);
    put_u32(0x82E95C64, kSave);
  }
  void fade(uint32_t w, float shown, float show_step, float hidden, float hide_step,
            float show_frames = 4.0f, float hide_frames = 8.0f) {
    put_f32(w + 0, shown), put_f32(w + 4, show_step), put_f32(w + 8, show_frames);
    put_f32(w + 12, hidden), put_f32(w + 16, hide_step), put_f32(w + 20, hide_frames);
  }
  std::vector<float> fade_of(uint32_t w) const {
    return {f32(w), f32(w + 4), f32(w + 8), f32(w + 12), f32(w + 16), f32(w + 20)};
  }
  uint32_t run(Routine r, double frame_step = 0.0) {
    ctx.r3 = kStep;
    ctx.f1 = frame_step;
    r(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  void put_text(uint32_t at, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(at + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(at + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  std::u16string text_at(uint32_t at, size_t most = 512) const {
    std::u16string s;
    for (uint32_t i = 0; i < most && u16(at + 2 * i) != 0; ++i)
      s += static_cast<char16_t>(u16(at + 2 * i));
    return s;
  }
  // Localized text `id` in language column `column`, held at `at`.
  void localized(int32_t id, uint32_t column, uint32_t at, std::u16string_view text) {
    put_u32(kTexts + 36 * id + 4 * column, at);
    put_text(at, text);
  }
};

TEST_F(LobbyFadeWindowStepsTest, TimedUpdatesStepTheirWindowAndFinishAtTheStepTime) {
  struct Case {
    Routine update;
    uint32_t window;
    uint32_t signal, other;
  } cases[] = {
      {sub_82588340, kListWindow, kOpened, kClosed}, {sub_82588528, kListWindow, kClosed, kOpened},
      {sub_82589438, kNameWindow, kOpened, kClosed}, {sub_825896D8, kNameWindow, kClosed, kOpened},
      {sub_82589888, kBox, kOpened, kClosed},        {sub_82589A90, kBox, kClosed, kOpened},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    // Short of the step time (1.0 + 0.25): the window steps, nothing is signalled.
    for (uint32_t w : kWindows) fade(w, 0.25f, 0.25f, 0.0f, 0.0f);
    put_u8(c.signal, 0), put_u8(c.other, 0);
    put_f32(kStep + on::kStepTimer, 1.0f);
    EXPECT_EQ(run(c.update, 0.25), 0u);
    EXPECT_EQ(f32(kStep + on::kStepTimer), 1.25f);
    EXPECT_EQ(u8(c.signal), 0);
    for (uint32_t w : kWindows) EXPECT_EQ(f32(w), w == c.window ? 0.5f : 0.25f) << w;
    // A timer reaching the step time exactly finishes and signals.
    EXPECT_EQ(run(c.update, 0.25), 2u);
    EXPECT_EQ(f32(kStep + on::kStepTimer), 1.5f);
    EXPECT_EQ(u8(c.signal), 1);
    EXPECT_EQ(u8(c.other), 0);
  }
}

TEST_F(LobbyFadeWindowStepsTest, ChoiceUpdatesAnswerTheirRequestsInOrderAndLeaveThem) {
  struct Case {
    uint8_t request1, request2, request3;
    uint32_t list, name, box;  // results of the three choice Updates
  } cases[] = {
      {0, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 1, 1}, {0, 1, 0, 0, 0, 2},
      {1, 1, 0, 1, 1, 2},  // the box takes request2 first, the windows only know request1
      {0, 0, 1, 0, 0, 0},  // request3 is no window's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.request1} << int{c.request2} << int{c.request3});
    const std::pair<Routine, uint32_t> updates[] = {
        {sub_82588420, c.list}, {sub_82589518, c.name}, {sub_82589930, c.box}};
    for (const auto& [update, result] : updates) {
      put_u8(kRequest1, c.request1), put_u8(kRequest2, c.request2), put_u8(kRequest3, c.request3);
      put_u8(kChoiceOpen, 1);
      EXPECT_EQ(run(update), result);
      EXPECT_EQ(u8(kChoiceOpen), result == 0 ? 1 : 0);
      EXPECT_EQ(u8(kRequest1), c.request1);
      EXPECT_EQ(u8(kRequest2), c.request2);
      EXPECT_EQ(u8(kRequest3), c.request3);
    }
  }
}

TEST_F(LobbyFadeWindowStepsTest, UpdatesRunTheFadeStepWithItsClamps) {
  struct Case {
    float shown, show_step, hidden, hide_step;
    float new_shown, new_hidden;
  } cases[] = {
      {0.5f, 0.25f, 0.0f, 0.0f, 0.75f, 0.0f},     // plain sums
      {0.75f, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f},      // past full: the upper clamp
      {0.25f, -0.5f, 0.0f, 0.0f, 0.0625f, 0.0f},  // negative: the lower clamp
      {0.5f, 0.25f, 0.75f, 0.25f, 0.125f, 1.0f},  // hidden full: shown at rest in that step
      {0.5f, 0.25f, 0.25f, -0.5f, 0.75f, 0.0625f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown + c.hidden);
    fade(kNameWindow, c.shown, c.show_step, c.hidden, c.hide_step);
    run(sub_82589518);
    EXPECT_EQ(f32(kNameWindow), c.new_shown);
    EXPECT_EQ(f32(kNameWindow + 12), c.new_hidden);
  }
}

TEST_F(LobbyFadeWindowStepsTest, EntersOpenOrCloseTheirWindow) {
  struct Case {
    Routine enter;
    uint32_t window;
    bool opening;
  } cases[] = {
      {sub_825882C8, kListWindow, true}, {sub_825884C0, kListWindow, false},
      {sub_825893C0, kNameWindow, true}, {sub_82589670, kNameWindow, false},
      {sub_82589A28, kBox, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window + c.opening);
    for (uint32_t w : kWindows) fade(w, 0.5f, -0.25f, 0.75f, 0.0f);
    put_u8(kChoiceOpen, 1), put_u8(kOpened, 1), put_u8(kClosed, 1);
    put_f32(kStep + on::kStepTimer, 9.0f);
    put_u32(kStep + 16, 0);
    run(c.enter);
    EXPECT_EQ(f32(kStep + on::kStepTimer), 0.125f);
    EXPECT_EQ(u32(kStep + 8), 0xFFFFFFFFu);
    EXPECT_EQ(u8(kChoiceOpen), 0);
    EXPECT_EQ(u8(kOpened), 0);
    EXPECT_EQ(u8(kClosed), 1);
    // Opening: shown and hidden at rest, the show step from the show frames
    // (4). Closing: the hide step from the hide frames (8); a window still
    // fading keeps its show step and values.
    const std::vector<float> expected =
        c.opening ? std::vector<float>{0.125f, 0.25f, 4.0f, 0.125f, 0.125f, 8.0f}
                  : std::vector<float>{0.5f, -0.25f, 4.0f, 0.75f, 0.125f, 8.0f};
    EXPECT_EQ(fade_of(c.window), expected);
    for (uint32_t w : kWindows) {
      if (w != c.window) {
        EXPECT_EQ(f32(w + 16), 0.0f) << w;
      }
    }
  }
}

TEST_F(LobbyFadeWindowStepsTest, BoxOpeningFillsItsTextsInThePlayersLanguage) {
  put_text(0x823BEE70, u"%s+%s");
  for (uint32_t column : {0u, 2u}) {
    const char16_t tag = static_cast<char16_t>(u'0' + column);
    const uint32_t at = 0x83100000 + 0x100 * column;
    localized(1368, column, at, std::u16string(u"CAP") + tag);
    localized(753, column, at + 0x40, std::u16string(u"ONE") + tag);
    localized(754, column, at + 0x80, std::u16string(u"TWO") + tag);
  }
  struct Case {
    uint8_t language;
    char16_t column;
  } cases[] = {{2, u'2'}, {12, u'0'}};  // a language past the nine columns reads the first
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.language});
    put_u8(kSave + 4, c.language);
    fade(kBox, 0.5f, -0.25f, 0.75f, 0.0f, 4.0f, 8.0f);
    put_text(kBox + 792, u"OLD SECOND LINE");
    put_u8(kChoiceOpen, 1), put_u8(kOpened, 1);
    run(sub_82589780);
    EXPECT_EQ(text_at(kBox + 24), std::u16string(u"CAP") + c.column);
    EXPECT_EQ(text_at(kBox + 536),
              std::u16string(u"ONE") + c.column + u"+TWO" + std::u16string(1, c.column));
    EXPECT_EQ(text_at(kBox + 792), u"") << "no second line";
    EXPECT_EQ(fade_of(kBox), (std::vector<float>{0.125f, 0.25f, 4.0f, 0.125f, 0.125f, 8.0f}));
    EXPECT_EQ(f32(kStep + on::kStepTimer), 0.125f);
    EXPECT_EQ(u8(kChoiceOpen), 0);
    EXPECT_EQ(u8(kOpened), 0);
  }
}

TEST_F(LobbyFadeWindowStepsTest, BoxLineIsCutToItsStackBuffer) {
  // Two texts of 100 characters make a line of 201: formatted into the
  // Enter's 128-character buffer it is cut to 127, and nothing of the caller's
  // stack above the Enter's frame is touched.
  put_text(0x823BEE70, u"%s %s");
  const std::u16string a(100, u'a'), b(100, u'b');
  localized(1368, 0, 0x83100000, u"C");
  localized(753, 0, 0x83100100, a);
  localized(754, 0, 0x83100200, b);
  const uint32_t sp = static_cast<uint32_t>(ctx.r1);
  for (uint32_t at = sp - 0x800; at < sp + 0x400; at += 4) put_u32(at, 0xA5A5A5A5);
  ctx.lr = 0x8258AAAC;
  run(sub_82589780);
  EXPECT_EQ(ctx.r1, sp);
  EXPECT_EQ(text_at(kBox + 536), (a + u" " + b).substr(0, 127));
  EXPECT_EQ(u32(sp - 8), 0x8258AAACu) << "the Enter's own link-register word";
  for (uint32_t at = sp; at < sp + 0x400; at += 4) ASSERT_EQ(u32(at), 0xA5A5A5A5u) << at - sp;
}

// The Draws, through the 2D layer of the font world.
class LobbyFadeWindowDrawTest : public LobbyFadeWindowStepsTest {
 protected:
  void SetUp() override {
    LobbyFadeWindowStepsTest::SetUp();
    set_up_drawn_2d_world(base);  // rest 0, full 1
    put_f64(0x823EB800, 0.0);
    put_f64(0x823EB870, 1.0);
    put_u32(0x83DC8680, 1280), put_u32(0x83DC8684, 720);
    put_f32(0x82289470, 255.0f);
    // The message box drawer: box 200 x 100 at full opacity, text widths.
    put_f32(0x82E2ADC8, 200.0f), put_f32(0x82E2ADCC, 100.0f);
    for (uint32_t f : {0x83C43560u, 0x83C43520u, 0x83C43590u}) put_f32(f, 400.0f);
    // The name panel: scales 1, a point on screen, the session's name "NM".
    put_f32(0x82E2AE24, 1.0f), put_f32(0x82E2AE28, 1.0f), put_f32(0x821E3228, 1000.0f);
    put_f32(0x8219441C, 640.0f), put_f32(0x821E30F4, 360.0f);
    put_f32(0x82E2AE30, 1280.0f), put_f32(0x82E2AE38, 1000.0f);
    put_bytes(0x83C11CD4, {'N', 'M', 0});
    // The legend drawer: "%s%s" joins an empty prefix and the legend.
    put_text(0x823BCF28, u"%s%s");
    put_text(0x8200084C, u"");
    put_text(0x822009A4, u"%c:%s");
    put_f32(0x821CD7A4, 1.0f), put_f32(0x83C435C8, 100000.0f);
  }
  std::vector<std::u16string> draw(Routine r) {
    set_up_item_quad_probe_list(base);
    put_f32(0x83DCB1C4 + 8, -1.0f);  // the message box drawer's box width
    ctx.r3 = kStep;
    r(ctx, base);
    return drawn_strings(base);
  }
  static bool has(const std::vector<std::u16string>& texts, std::u16string_view t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  }
};

TEST_F(LobbyFadeWindowDrawTest, MessageBoxDrawsItsTextsAtItsOpacity) {
  put_text(kBox + 24, u"HEAD");
  put_text(kBox + 536, u"BODY");
  put_text(kBox + 792, u"MORE");
  struct Case {
    float shown, hidden;
    float box_width;  // -1: not drawn
    std::vector<std::u16string> texts;
  } cases[] = {
      {1.0f, 0.0f, 200.0f, {u"HEAD", u"BODY", u"MORE"}},
      {1.0f, 0.5f, 100.0f, {}},  // opacity 0.5: the box grows, the texts wait
      {1.0f, 1.0f, -1.0f, {}},   // fully hidden: opacity at rest, nothing drawn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hidden);
    fade(kBox, c.shown, 0.0f, c.hidden, 0.0f);
    auto texts = draw(sub_825899E0);
    std::erase_if(texts, [](const std::u16string& t) { return t.empty(); });
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(f32(0x83DCB1C4 + 8), c.box_width);
  }
}

TEST_F(LobbyFadeWindowDrawTest, NamePanelShowsWithItsWindowAndTheLegendAlways) {
  localized(755, 0, 0x83100000, u"GO");
  fade(kNameWindow, 1.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_TRUE(has(draw(sub_825894E0), u"NM"));
  auto texts = draw(sub_825895B0);
  EXPECT_TRUE(has(texts, u"NM"));
  EXPECT_TRUE(has(texts, u"A:GO"));
  // Hidden: no panel, but the legend still.
  fade(kNameWindow, 1.0f, 0.0f, 1.0f, 0.0f);
  EXPECT_TRUE(draw(sub_825894E0).empty());
  texts = draw(sub_825895B0);
  EXPECT_FALSE(has(texts, u"NM"));
  EXPECT_TRUE(has(texts, u"A:GO"));
}

TEST_F(LobbyFadeWindowDrawTest, LegendIsCutToTheSharedBuffer) {
  constexpr uint32_t kShared = 0x833DE328;
  const std::u16string long_text(300, u'x');
  localized(755, 0, 0x83100000, long_text);
  put_u32(kShared + 512, 0xA5A5A5A5);
  fade(kNameWindow, 0.0f, 0.0f, 1.0f, 0.0f);
  draw(sub_825895B0);
  EXPECT_EQ(text_at(kShared), (u"A:" + long_text).substr(0, 255));
  EXPECT_EQ(u32(kShared + 512), 0xA5A5A5A5u) << "nothing past the buffer";
}

}  // namespace
}  // namespace velra::test
