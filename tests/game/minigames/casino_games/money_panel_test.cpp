// The stepped counter and the casino's money panel: the change rule (three
// frames for chip values, five otherwise, the cap before the step), the frame
// tick with its counting sound, and what the two drawing routines show.
#include <string>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "minigames/casino_games/money_panel.h"
#include "sound_probe.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;

constexpr uint32_t kCounter = 0x83E00000;
constexpr uint32_t kPanel = cg::kMoneyPanel;

class SteppedCounterTest : public GameTest {
 protected:
  cg::SteppedCounter& counter() { return guest::at<cg::SteppedCounter>(base, kCounter); }
};

TEST_F(SteppedCounterTest, StepsUntilItStopsOnTheTarget) {
  struct Call {
    uint32_t result;
    int32_t current, step;
  };
  const struct {
    int32_t target, current, step;
    std::vector<Call> calls;
  } cases[] = {
      {100, 90, 4, {{0, 94, 4}, {0, 98, 4}, {1, 100, 0}}},  // the last step is cut
      {0, 10, -5, {{0, 5, -5}, {1, 0, 0}}},                 // counting down, exact landing
      {0, 10, 1, {{1, 0, 0}}},            // a step pointing away snaps onto the target
      {7, 3, 0, {{1, 3, 0}, {1, 3, 0}}},  // idle: nothing moves
  };
  for (const auto& c : cases) {
    counter().target = c.target;
    counter().current = c.current;
    counter().step = c.step;
    for (size_t i = 0; i < c.calls.size(); ++i) {
      SCOPED_TRACE(testing::Message()
                   << c.target << "/" << c.current << "/" << c.step << " call " << i);
      ctx.r3 = kCounter;
      sub_82443AF0(ctx, base);
      EXPECT_EQ(ctx.r3, c.calls[i].result);
      EXPECT_EQ(counter().current.get(), c.calls[i].current);
      EXPECT_EQ(counter().step.get(), c.calls[i].step);
      EXPECT_EQ(counter().target.get(), c.target);
    }
  }
}

class MoneyPanelTest : public GameTest {
 protected:
  static constexpr uint32_t kSounds = 0x50700000;
  static constexpr uint32_t kCountingEvent = 31;

  cg::MoneyPanel& panel() { return guest::at<cg::MoneyPanel>(base, kPanel); }

  void change(bool second, int32_t amount) {
    ctx.r3 = kPanel;
    ctx.r4 = guest::sign_extend(amount);
    if (second) {
      sub_82444D90(ctx, base);
    } else {
      sub_82444E08(ctx, base);
    }
  }
  void tick() {
    ctx.r3 = kPanel;
    sub_82444968(ctx, base);
  }
};

TEST_F(MoneyPanelTest, ChangeRollsChipValuesInThreeStepsAndCapsTheTargetFirst) {
  const struct {
    bool second;
    int32_t target, shown, amount;
    int32_t new_target, step;
  } cases[] = {
      {false, 0, 0, 100, 100, 33},     // a chip value: three frames
      {false, 0, 0, 250, 250, 50},     // not a chip value: five
      {false, 0, 0, 4, 4, 0},          // smaller than the divisor: no step
      {false, 0, 0, -100, -100, -20},  // the first counter's chip values are positive
      {false, 400, 400, -1000, -600, -200},
      {true, 0, 0, -100, -100, -33},  // the second counter's chip values are negative
      {true, 0, 0, 100, 100, 20},
      {true, 300, 270, 10000, 10300, 2006},  // the roll starts from the shown value
      // The target is capped at 99,999,999 before the step: 49 / 3, not 150 / 3.
      {false, 99999950, 99999950, 100, 99999999, 16},
      {true, 99999990, 99999990, 50, 99999999, 1},  // 9 / 5, not 50 / 5
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.second << " " << c.target << " " << c.amount);
    cg::SteppedCounter& counter = c.second ? panel().second : panel().first;
    cg::SteppedCounter& other = c.second ? panel().first : panel().second;
    counter = {c.target, c.shown, 0};
    other = {11, 12, 13};
    change(c.second, c.amount);
    EXPECT_EQ(counter.target.get(), c.new_target);
    EXPECT_EQ(counter.current.get(), c.shown);
    EXPECT_EQ(counter.step.get(), c.step);
    EXPECT_EQ(static_cast<int32_t>(guest::r32(ctx.r3)), c.step);  // the step is left in r3
    EXPECT_EQ(other.target.get(), 11);
    EXPECT_EQ(other.current.get(), 12);
    EXPECT_EQ(other.step.get(), 13);
  }
}

TEST_F(MoneyPanelTest, TickRollsTheShownAmountsAndMarksTheRoll) {
  // +100 from 0 shows 33, 66, 99 and then 100; the second counter rolls
  // down by -500 at the same time (three steps of -166, then -500).
  change(false, 100);
  change(true, -500);
  const struct {
    int32_t first, second;
    uint8_t rolling;
  } frames[] = {{33, -166, 1}, {66, -332, 1}, {99, -498, 1}, {100, -500, 0}, {100, -500, 0}};
  for (const auto& f : frames) {
    tick();
    EXPECT_EQ(panel().first.current.get(), f.first);
    EXPECT_EQ(panel().second.current.get(), f.second);
    EXPECT_EQ(panel().rolling, f.rolling);
  }
  EXPECT_EQ(panel().first.step.get(), 0);
  EXPECT_EQ(panel().second.step.get(), 0);

  // +4 never moves the shown value.
  change(false, 4);
  for (int i = 0; i < 4; ++i) {
    tick();
    EXPECT_EQ(panel().first.current.get(), 100);
    EXPECT_EQ(panel().first.target.get(), 104);
    EXPECT_EQ(panel().rolling, 0);
  }
}

TEST_F(MoneyPanelTest, CountingSoundPlaysOnceWhileRollingAndStopsWhenBothRest) {
  SoundProbe sound(ctx, base);
  sound.ready({kCountingEvent});
  put_u32(0x839866A0, kSounds);
  put_u32(kSounds + 4, kCountingEvent);

  tick();  // nothing rolls and nothing plays: no sound
  EXPECT_TRUE(sound.voices().empty());

  change(false, 100);
  tick();
  ASSERT_EQ(sound.voices().size(), 1u);
  const uint32_t voice = sound.voices()[0].address;
  const uint32_t untouched = u32(voice + 100);
  // Still rolling, and on the frame the counter lands: no second voice, no stop.
  for (int i = 0; i < 3; ++i) tick();
  EXPECT_EQ(sound.voices().size(), 1u);
  EXPECT_EQ(u32(voice + 100), untouched);
  EXPECT_EQ(panel().rolling, 0);
  // Both counters rest at entry: the sound is stopped (level 2).
  tick();
  EXPECT_EQ(u32(voice + 100), 2u);
  EXPECT_EQ(sound.voices().size(), 1u);
}

class MoneyPanelDrawTest : public MoneyPanelTest {
 protected:
  static constexpr uint32_t kTexts = 0x83E10000;  // wide texts 64 bytes apart

  void SetUp() override {
    MoneyPanelTest::SetUp();
    set_up_drawn_2d_world(base);  // unit scale 1, glyphs 8 wide
    put_wide(0x822A7754, u"%d");
    put_wide(0x822A775C, u"%0*d");  // (n, n, 48): n digits
    put_wide(0x822A776C, u"G");
    put_wide(0x822A761C, u"");
    put_f32(0x821CE540, 600.0f);
    put_f32(0x823EC154, 1000.0f);
    put_f32(0x823EC8C4, 1250.0f);
    put_f32(0x821CD7D4, 0.5f);
    put_f32(0x821CD6DC, 0.75f);
    message(7, 1, u"Bet");
    put_u32(0x8228A590 + 4 * 2, 7);  // label 2 is message 7
    message(1095, 2, u"Pot");
  }
  void put_wide(uint32_t a, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(a + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(a + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  void message(uint32_t id, uint32_t slot, std::u16string_view text) {
    put_wide(kTexts + 64 * slot, text);
    put_u32(0x82E55B08 + 36 * id, kTexts + 64 * slot);
  }
  void draw_given(int32_t first, int32_t second) {
    ctx.r3 = 0;
    ctx.r4 = guest::sign_extend(first);
    ctx.r5 = guest::sign_extend(second);
    sub_82444E80(ctx, base);
  }
};

TEST_F(MoneyPanelDrawTest, PanelShowsLabelBothAmountsAndRightAlignedUnits) {
  panel().label = 2;
  panel().first = {500, 1234, 0};
  panel().second = {80, 56789, 0};
  panel().visible = 1;
  ctx.r3 = kPanel;
  sub_82444A50(ctx, base);
  const std::vector<DrawnText> texts = drawn_texts(base);
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0].text, u"Bet");
  EXPECT_EQ(texts[1].text, u"1234");  // the shown values, not the targets
  EXPECT_EQ(texts[2].text, u"G");
  EXPECT_EQ(texts[3].text, u"56789");
  EXPECT_EQ(texts[4].text, u"G");
  // A unit is placed at the right edge less the width of as many zeros as
  // its amount has characters: four glyphs at scale 1 before 1000, five at
  // scale 0.5 before 1250. These elements are anchored at their right end,
  // so the glyph "G" (8 wide at scale 1, 6 at 0.75) starts one width before.
  EXPECT_FLOAT_EQ(texts[2].x + 8.0f, 1000.0f - 32.0f);
  EXPECT_FLOAT_EQ(texts[4].x + 6.0f, 1250.0f - 20.0f);
  EXPECT_FLOAT_EQ(texts[3].scale, 0.5f);
  EXPECT_FLOAT_EQ(texts[4].scale, 0.75f);
  EXPECT_EQ(texts[1].colour, texts[0].colour);
  EXPECT_NE(texts[3].colour, texts[1].colour);
}

TEST_F(MoneyPanelDrawTest, HiddenPanelAndLabelFourDrawNoLabel) {
  panel().label = 2;
  panel().visible = 0;
  ctx.r3 = kPanel;
  sub_82444A50(ctx, base);
  EXPECT_TRUE(drawn_texts(base).empty());

  for (int32_t label : {4, 5, -1}) {  // no label text, never a read past the table
    set_up_drawn_2d_world(base);
    panel().label = label;
    panel().visible = 1;
    panel().first = {0, 3, 0};
    panel().second = {0, 4, 0};
    ctx.r3 = kPanel;
    sub_82444A50(ctx, base);
    EXPECT_EQ(drawn_strings(base), (std::vector<std::u16string>{u"3", u"G", u"4", u"G"})) << label;
  }
}

TEST_F(MoneyPanelDrawTest, GivenAmountsAtTheSlotMachineShowOnlyTheSecond) {
  const struct {
    int32_t state;
    std::vector<std::u16string> texts;
  } cases[] = {
      {4, {u"77", u"G"}},
      {3, {u"Pot", u"-12", u"G", u"77", u"G"}},
      {5, {u"Pot", u"-12", u"G", u"77", u"G"}},
  };
  for (const auto& c : cases) {
    set_up_drawn_2d_world(base);
    put_u32(0x82E22544, static_cast<uint32_t>(c.state));
    draw_given(-12, 77);
    EXPECT_EQ(drawn_strings(base), c.texts) << c.state;
  }
  // The given amounts use their own buffers: the panel's stay as they were.
  EXPECT_EQ(u16(0x83DCA8A0), 0u);
  EXPECT_EQ(u16(0x83DCA7A0), 0u);
}

}  // namespace
}  // namespace velra::test
