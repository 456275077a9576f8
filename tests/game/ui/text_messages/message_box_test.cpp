// The message box: admission of requests by kind and priority, the pending
// message a displaced kind-1 or kind-3 message becomes and its return on
// dismissal, texts that do not fit, and the step callback's open amount, fit
// scale, panel and end of a closed message.
#include <string>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "item_quad_probe.h"
#include "ppc/unbuilt_routine.h"
#include "ui/text_messages/message_box.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

using namespace velra::game::message_box;
namespace ui = velra::game::ui;

constexpr uint32_t kWindowId = 7;
constexpr uint32_t kTexts = 0x83E51000;  // 0x400 bytes per text
constexpr uint32_t kNoText = 0;

class MessageBoxTest : public GameTest {
 protected:
  std::vector<uint32_t> panels;  // panel records submitted
  int texts_drawn = 0;
  // The lower texts' draws queued as callback commands in layer 1.
  int lower_draws_queued() const {
    int count = 0;
    for (uint32_t command : item_quad_probe_layer(base, 1))
      if (u8(command) == 3 && u32(command + 4) == 0x824D8370u) ++count;
    return count;
  }
  double measured = 0.0;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(kClosedValue, 0.0f);
    put_f32(kOpenValue, 1.0f);
    put_f32(kOpeningSpeed, 0.25f);
    put_f32(kClosingSpeed, -0.25f);
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    put_u8(ui::kSlotMap + kWindowSlot, kWindowId);
    put_u32(ui::window_address(kWindowId), ui::kWindowClosed);
    put_u32(ui::callbacks_address(kWindowId) + 0, 0x824D7C58);
    put_u32(ui::callbacks_address(kWindowId) + 8, 0x824D8348);
    put_u32(kKind, kNoMessage);
    put_u16(kPriority, 0xFFFF);
    set_up_item_quad_probe_list(base);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      if (address == 0x824E48C0) {
        panels.push_back(guest::r32(c.r3));
      } else if (address == 0x824DF368) {
        ++texts_drawn;
      } else if (address == 0x824E2410) {
        c.f1 = measured;
      }
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  uint32_t text(int i, std::u16string_view value) {
    const uint32_t at = kTexts + 0x400 * static_cast<uint32_t>(i);
    for (size_t k = 0; k < value.size(); ++k) put_u16(at + 2 * static_cast<uint32_t>(k), value[k]);
    put_u16(at + 2 * static_cast<uint32_t>(value.size()), 0);
    return at;
  }
  // The lower texts as one character each.
  void put_wide_probe() {
    put_u16(kLowerText1, 'L');
    put_u16(kLowerText1 + 2, 0);
    put_u16(kLowerText2, 'R');
    put_u16(kLowerText2 + 2, 0);
  }
  std::u16string wide(uint32_t at) const { return guest::read_wstring(base, at); }
  uint32_t window_state() const { return u32(ui::window_address(kWindowId)); }

  void show(uint32_t kind, int16_t priority, int16_t parameter, uint32_t main, uint32_t lower2,
            uint32_t lower1) {
    ctx.r3 = kind;
    ctx.r4 = guest::sign_extend(priority);
    ctx.r5 = guest::sign_extend(parameter);
    ctx.r6 = main;
    ctx.r7 = lower2;
    ctx.r8 = lower1;
    sub_824D7188(ctx, base);
  }
  void request(uint32_t kind, int16_t priority, uint32_t main, uint32_t lower2 = kNoText,
               uint32_t lower1 = kNoText) {
    ctx.r3 = kind;
    ctx.r4 = guest::sign_extend(priority);
    ctx.r5 = main;
    ctx.r6 = lower2;
    ctx.r7 = lower1;
    sub_824D72C8(ctx, base);
  }
  void step() {
    ctx.r3 = ui::window_address(kWindowId);
    sub_824D7C90(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
  }
};

TEST_F(MessageBoxTest, ShowNowOpensTheWindowAndClearsThePendingMessage) {
  pending(base).kind = 3;
  show(0, 10, -1, text(0, u"Main"), text(1, u"Two"), text(2, u"One"));
  EXPECT_EQ(u32(kKind), 0u);
  EXPECT_EQ(static_cast<int16_t>(u16(kPriority)), 10);
  EXPECT_EQ(static_cast<int16_t>(u16(kParameter)), -1);
  EXPECT_EQ(u32(kActive), 1u);
  EXPECT_EQ(wide(kMainText), u"Main");
  EXPECT_EQ(wide(kLowerText1), u"One");
  EXPECT_EQ(wide(kLowerText2), u"Two");
  EXPECT_EQ(window_state(), ui::kWindowOpening);
  EXPECT_EQ(f32(kOpenSpeed), 0.25f);  // the open callback ran
  EXPECT_EQ(static_cast<int32_t>(pending(base).kind), static_cast<int32_t>(kNoMessage));
  EXPECT_EQ(static_cast<int16_t>(pending(base).parameter), -1);

  // The kind that means "nothing" changes nothing at all.
  const std::vector<uint8_t> before = bytes(kMainText, 0x420);
  show(kNoMessage, 1, 1, text(3, u"Other"), kNoText, kNoText);
  EXPECT_EQ(bytes(kMainText, 0x420), before);
  EXPECT_EQ(u32(kKind), 0u);
}

TEST_F(MessageBoxTest, RequestsAreAdmittedByKindAndPriority) {
  struct Case {
    const char* name;
    uint32_t current;
    int16_t current_priority;
    uint32_t kind;
    int16_t priority;
    bool admitted;
  } cases[] = {
      {"kind 0 under kind 1", 1, 5, 0, 9, false},
      {"kind 0 under kind 3", 3, 5, 0, 9, false},
      {"lower priority under kind 3", 3, 5, 1, 4, false},
      {"equal priority replaces", 3, 5, 1, 5, true},
      {"higher priority replaces", 1, 5, 3, 6, true},
      {"kind 0 under kind 0, any priority", 0, 5, 0, 1, true},
      {"kind 2 always", 3, 9, 2, 0, true},
      {"nothing up", kNoMessage, -1, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u32(kKind, c.current);
    put_u16(kPriority, static_cast<uint16_t>(c.current_priority));
    put_u32(kActive, 1);
    put_u32(ui::window_address(kWindowId), ui::kWindowOpen);
    put_f32(kOpenAmount, 1.0f);
    text(0, u"Old");
    guest::copy_guest(base, kMainText, kTexts, 8);
    request(c.kind, c.priority, text(1, u"New"));
    if (c.admitted) {
      EXPECT_EQ(u32(kKind), c.kind);
      EXPECT_EQ(static_cast<int16_t>(u16(kPriority)), c.priority);
      EXPECT_EQ(wide(kMainText), u"New");
      EXPECT_EQ(static_cast<int16_t>(u16(kParameter)), -1);
    } else {
      EXPECT_EQ(u32(kKind), c.current);
      EXPECT_EQ(static_cast<int16_t>(u16(kPriority)), c.current_priority);
      EXPECT_EQ(wide(kMainText), u"Old");
      EXPECT_EQ(window_state(), ui::kWindowOpen);
      EXPECT_EQ(f32(kOpenAmount), 1.0f);
    }
  }
}

TEST_F(MessageBoxTest, ADisplacedKindOneMessageIsPendingUntilDismissed) {
  request(1, 10, text(0, u"First"), text(1, u"F2"), text(2, u"F1"));
  put_u16(kParameter, 4);
  put_u32(ui::window_address(kWindowId), ui::kWindowOpen);
  put_f32(kOpenAmount, 1.0f);
  request(3, 12, text(3, u"Second"));
  EXPECT_EQ(u32(kKind), 3u);
  EXPECT_EQ(f32(kOpenAmount), 0.0f);  // a new framing kind grows again
  const MessageBoxBlock& block = pending(base);
  EXPECT_EQ(static_cast<int32_t>(block.kind), 1);
  EXPECT_EQ(static_cast<int16_t>(block.priority), 12);  // the new request's priority
  EXPECT_EQ(static_cast<int16_t>(block.parameter), 4);
  EXPECT_EQ(wide(kPendingMainText), u"First");
  EXPECT_EQ(wide(kPendingLowerText1), u"F1");
  EXPECT_EQ(wide(kPendingLowerText2), u"F2");

  // Dismissal closes the open window and brings it back: the close callback
  // runs while the window closes, then the pending message reopens it.
  constexpr uint32_t kCloseProbe = 0x82500020;
  std::vector<uint32_t> close_states;  // window state at each run of the close callback
  fake(kCloseProbe, [&close_states](PPCContext& c, uint8_t* b) {
    EXPECT_EQ(guest::r32(c.r3), ui::window_address(kWindowId));
    close_states.push_back(ui::window(b, kWindowId).state);
    sub_824D8348(c, b);
  });
  ui::UiWindow& record = ui::window(base, kWindowId);
  ui::window_callbacks(base, kWindowId).close = kCloseProbe;
  record.state = ui::kWindowOpen;
  ctx.r3 = 0;
  sub_824D7528(ctx, base);
  EXPECT_EQ(close_states, (std::vector<uint32_t>{ui::kWindowClosing}));
  EXPECT_EQ(window_state(), ui::kWindowOpening);
  EXPECT_EQ(u32(kKind), 1u);
  EXPECT_EQ(static_cast<int16_t>(u16(kPriority)), 12);
  EXPECT_EQ(static_cast<int16_t>(u16(kParameter)), 4);
  EXPECT_EQ(wide(kMainText), u"First");
  EXPECT_EQ(wide(kLowerText1), u"F1");
  EXPECT_EQ(static_cast<int32_t>(pending(base).kind), static_cast<int32_t>(kNoMessage));

  // With nothing pending the window is left closing: over 10 frames without a
  // length, over the given length otherwise.
  close_states.clear();
  record.state = ui::kWindowOpen;
  ctx.r3 = 0;
  sub_824D7528(ctx, base);
  EXPECT_EQ(close_states, (std::vector<uint32_t>{ui::kWindowClosing}));
  EXPECT_EQ(window_state(), ui::kWindowClosing);
  EXPECT_EQ(uint32_t{record.frames}, 10u);
  EXPECT_EQ(int32_t{record.counter}, 1);
  EXPECT_EQ(u32(kKind), 1u);

  // A closing window is not closed again and the current message stays
  // until its window has closed.
  close_states.clear();
  constexpr uint32_t kFrames = 0x83E52000;
  put_u32(kFrames, 25);
  record.counter = 6;
  ctx.r3 = kFrames;
  sub_824D7528(ctx, base);
  EXPECT_TRUE(close_states.empty());
  EXPECT_EQ(window_state(), ui::kWindowClosing);
  EXPECT_EQ(uint32_t{record.frames}, 10u);
  EXPECT_EQ(int32_t{record.counter}, 6);
  EXPECT_EQ(u32(kKind), 1u);
  record.state = ui::kWindowOpening;
  ctx.r3 = kFrames;
  sub_824D7528(ctx, base);
  EXPECT_EQ(close_states, (std::vector<uint32_t>{ui::kWindowClosing}));
  EXPECT_EQ(window_state(), ui::kWindowClosing);
  EXPECT_EQ(uint32_t{record.frames}, 25u);
  EXPECT_EQ(int32_t{record.counter}, 1);
}

TEST_F(MessageBoxTest, OnlyAnActiveFramingMessageWithAnotherTextIsSaved) {
  struct Case {
    const char* name;
    uint32_t current;
    std::u16string next;
    bool null_text;
  } cases[] = {
      {"same text", 1, u"Same", false},
      {"kind 0 displaced", 0, u"Other", false},
      {"kind 2 displaced", 2, u"Other", false},
      {"null main text", 3, u"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pending(base).kind = static_cast<int32_t>(kNoMessage);
    put_u32(kKind, c.current);
    put_u16(kPriority, 0);
    put_u32(kActive, 1);
    text(0, u"Same");
    guest::copy_guest(base, kMainText, kTexts, 10);
    request(1, 3, c.null_text ? kNoText : text(1, c.next));
    EXPECT_EQ(static_cast<int32_t>(pending(base).kind), static_cast<int32_t>(kNoMessage));
    EXPECT_EQ(wide(kMainText), c.null_text ? u"" : c.next);
  }
}

TEST_F(MessageBoxTest, TextsThatDoNotFitAreLeftEmpty) {
  const std::u16string fits_main(255, u'm'), long_main(256, u'm');
  const std::u16string fits_lower(127, u'l'), long_lower(128, u'l');
  show(0, 1, 0, text(0, fits_main), text(1, fits_lower), text(2, long_lower));
  EXPECT_EQ(wide(kMainText), fits_main);
  EXPECT_EQ(wide(kLowerText2), fits_lower);
  EXPECT_EQ(wide(kLowerText1), u"");
  request(0, 1, text(3, long_main), text(4, long_lower), text(5, u"ok"));
  EXPECT_EQ(wide(kMainText), u"");
  EXPECT_EQ(wide(kLowerText2), u"");
  EXPECT_EQ(wide(kLowerText1), u"ok");
  EXPECT_EQ(u32(kKind), 0u);
}

TEST_F(MessageBoxTest, StepKeepsTheOpenAmountInRangeAndEndsAClosedMessage) {
  show(1, 10, -1, text(0, u"Box"), kNoText, kNoText);
  for (int i = 0; i < 10; ++i) step();
  EXPECT_EQ(f32(kOpenAmount), 1.0f);

  // Closing: the amount comes down to the closed value and the message ends.
  ctx.r3 = ui::window_address(kWindowId);
  sub_824D8348(ctx, base);
  EXPECT_EQ(u32(kClosing), 1u);
  for (int i = 0; i < 3; ++i) step();
  EXPECT_EQ(u32(kKind), 1u);
  step();
  EXPECT_EQ(f32(kOpenAmount), 0.0f);
  EXPECT_EQ(u32(kKind), kNoMessage);
  EXPECT_EQ(static_cast<int16_t>(u16(kPriority)), -1);
  EXPECT_EQ(u32(kActive), 0u);
  EXPECT_EQ(u32(kClosing), 0u);
  step();
  EXPECT_EQ(f32(kOpenAmount), 0.0f);

  // A box at the closed value that has just opened does not end.
  show(2, 1, 0, text(0, u"x"), kNoText, kNoText);
  put_f32(kOpenSpeed, -0.25f);
  step();
  EXPECT_EQ(u32(kKind), 2u);
  EXPECT_EQ(u32(kActive), 1u);
}

TEST_F(MessageBoxTest, LowerTextsAreFittedToTheDisplayWidth) {
  show(2, 1, 0, text(0, u"x"), text(1, u"b"), text(2, u"a"));
  // The two lower texts are formatted into one line and measured: a line of
  // one character whose width is the letter spacing alone.
  put_u16(0x823BCF28, 'W');
  put_u16(0x823BCF28 + 2, 0);
  for (auto [width, fit] : {std::pair{1148.0f, 1.0f}, {2296.0f, 0.5f}, {100.0f, 1.0f}}) {
    put_f32(0x833DE52C, width);
    step();
    EXPECT_EQ(f32(kFitScale), fit) << width;
  }
  EXPECT_EQ(lower_draws_queued(), 3);
  EXPECT_TRUE(panels.empty());
}

TEST_F(MessageBoxTest, ThePanelIsLimitedAndItsTextsAppearOnlyFullyOpen) {
  set_up_drawn_2d_world(base);
  set_up_drawn_box_styles(base);
  put_f32(0x82003290, 1.0f / 255);  // factor bytes 255: the colours as they are
  put_f32(0x82289470, 255.0f);
  put_f32(0x823EC89C, 2000.0f);
  put_f32(0x823EC898, 100.0f);
  put_f32(0x820BD90C, 0.5f);
  show(3, 5, 0, text(0, u"Panel"), kNoText, kNoText);
  step();  // amount 0.25
  // The panel is centred on the 1280 x 720 screen.
  auto boxes = drawn_boxes(base);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].x, 640.0f - 250.0f);
  EXPECT_EQ(boxes[0].y, 360.0f - 12.5f);
  EXPECT_EQ(boxes[0].width, 500.0f);
  EXPECT_EQ(boxes[0].height, 25.0f);
  EXPECT_TRUE(drawn_texts(base).empty());
  set_up_item_quad_probe_list(base);
  for (int i = 0; i < 3; ++i) step();
  boxes = drawn_boxes(base);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes.back().width, 995.0f);  // limited
  EXPECT_EQ(boxes.back().height, 100.0f);
  EXPECT_EQ(boxes.back().colour, 0xB4505050u);
  // Fully open: the main text on the panel's centre (the lower texts are empty).
  const auto texts = drawn_texts(base);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, u"Panel");
  EXPECT_EQ(texts[0].x, 640.0f);
  EXPECT_EQ(texts[0].y, 360.0f);
  EXPECT_EQ(lower_draws_queued(), 0);
}

TEST_F(MessageBoxTest, AnEmptyPromptLineIsStillDrawnAndTheLowerTextsQueued) {
  show(0, 1, 1, kNoText, kNoText, kNoText);
  // The prompt line's drawing takes up the pending line offset: an empty
  // line shows nothing, but the offset is still consumed.
  pending(base).offset = 5;
  step();
  EXPECT_EQ(static_cast<int32_t>(pending(base).offset), 0);
  EXPECT_EQ(lower_draws_queued(), 1);
}

TEST_F(MessageBoxTest, LowerTextsAreDrawnInTwoPassesAndFadeWithAClosingWindow) {
  // The lower texts are drawn at once, not through the draw list: they are
  // seen through the character mapper of the font world, which each text's
  // glyph (and a text placed by its right edge also measures) asks for its
  // frame. The lower texts read as 'L' (text 1) and 'R' (text 2).
  set_up_drawn_2d_world(base);
  put_wide_probe();
  std::string drawn;
  fake(0x824E2D88, [&drawn](PPCContext& c, uint8_t* b) {  // frame = character, as the world's
    drawn += static_cast<char>(guest::r32(c.r3));
    drawn += static_cast<char>('0' + guest::load_u8(b, 0x833BB62E));
  });
  put_u32(0x82E719E0, 0x11111111);
  put_u32(0x82E719E4, 0x22222222);
  put_f32(0x82BF6D90, 0.75f);
  put_f32(0x82BF6D94, 0.5f);
  put_u32(ui::window_address(kWindowId), ui::kWindowClosing);
  put_f32(ui::window_address(kWindowId) + 16, 0.4f);
  ctx.r3 = ui::window_address(kWindowId);
  sub_824D8370(ctx, base);
  // Each character with the second-pass byte as it was asked for: text 1 then
  // text 2 in the first pass, then again in the second; each glyph twice
  // (drop shadow and text), and text 2, placed by its right edge, measured
  // first.
  EXPECT_EQ(drawn, "L0L0R0R0R0L1L1R1R1R1");
  EXPECT_EQ(f32(0x8340F334), 0.4f);
  EXPECT_EQ(f32(0x82BF6D90), 0.75f);  // the scale pair is restored
  EXPECT_EQ(f32(0x82BF6D94), 0.5f);
  EXPECT_EQ(u8(0x833BB62E), 0u);

  put_u32(ui::window_address(kWindowId), ui::kWindowOpen);
  ctx.r3 = ui::window_address(kWindowId);
  sub_824D8370(ctx, base);
  EXPECT_EQ(f32(0x8340F334), 1.0f);
}

}  // namespace
}  // namespace velra::test
