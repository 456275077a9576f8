// The casino games' money panel: set-up, the counts it asks of the shared
// money counters for a money change and for a result, and the panel drawn
// each frame (which values it shows, their limits, when it follows counter 0).
#include <string>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "minigames/minigame_presentation/money_counter.h"
#include "ppc/unbuilt_routine.h"
#include "minigames/minigame_presentation/counter_rolls.h"

namespace velra::test {
namespace {

namespace mp = game::minigame_presentation;

constexpr uint32_t kPanel = 0x83AB38C0;

struct CounterCall {
  uint32_t address;
  int32_t r3, r4, r5, r6, r7;
};

class CasinoMoneyCounterTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back({address, static_cast<int32_t>(c.r3), static_cast<int32_t>(c.r4),
                       static_cast<int32_t>(c.r5), static_cast<int32_t>(c.r6),
                       static_cast<int32_t>(c.r7)});
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }
  mp::MoneyCounterRecord& panel() { return guest::at<mp::MoneyCounterRecord>(base, kPanel); }
  mp::MoneyCounter& counter(uint32_t n) {
    return guest::at<mp::MoneyCounter>(base, mp::kMoneyCounters + 32 * n);
  }
  // Counter n shows, starts from and aims at `value`.
  void expect_set(uint32_t n, int32_t value) {
    EXPECT_EQ(counter(n).shown.get(), value);
    EXPECT_EQ(counter(n).start.get(), value);
    EXPECT_EQ(counter(n).target.get(), value);
  }
  // The counters whose roll was prepared since the mark, by number.
  std::vector<uint32_t> started() { return prepared_counters(base); }
  std::vector<CounterCall> calls;
};

TEST_F(CasinoMoneyCounterTest, SetUpClearsThePanelAndShowsTheMoneyAtOnce) {
  for (const bool idle : {true, false}) {
    calls.clear();
    mark_counter_rolls(base);
    for (uint32_t off = 0; off < sizeof(mp::MoneyCounterRecord); ++off) put_u8(kPanel + off, 0xAB);
    counter(0).direction = idle ? 0 : -1;
    ctx.r3 = kPanel;
    ctx.r4 = 0x1'0000'0457ull;  // 64-bit money; counter 0 gets its low word
    sub_8246FD18(ctx, base);
    EXPECT_EQ(panel().word0.get(), 0u);
    EXPECT_EQ(panel().word4.get(), 0u);
    EXPECT_EQ(panel().shown_flag, 0);
    EXPECT_EQ(panel().change.get(), 0);
    EXPECT_EQ(panel().shown_money.get(), 0);
    EXPECT_EQ(panel().first_value.get(), 0);
    EXPECT_EQ(panel().result_kind, 0);
    EXPECT_EQ(panel().result_base.get(), 0);
    EXPECT_EQ(panel().result.get(), 0);
    EXPECT_EQ(panel().x.get(), 800);
    EXPECT_EQ(panel().y.get(), 400);
    EXPECT_EQ(panel().idle.get(), 1u);
    EXPECT_EQ(panel().money.get(), 0x1'0000'0457ll);
    EXPECT_EQ(panel().idle_money.get(), idle ? 0x1'0000'0457ll : int64_t{-0x5454545454545455});
    expect_set(0, 0x457);  // no count: the value is set
    EXPECT_EQ(counter(0).direction.get(), 0);
    EXPECT_TRUE(started().empty());
  }
}

// With step mode 2 a counter steps by the change over the length: a change
// of 777 over 10 frames moves 77 a frame, a result of 777 over 20 moves 38.
TEST_F(CasinoMoneyCounterTest, ChangeCountsTenFramesOnCounterZero) {
  const struct {
    int32_t shown, change;
    bool counting;
    bool set_to_zero;
  } cases[] = {
      {5000, 777, false, false},
      {5000, -777, true, false},  // a fall from money still above 0 counts down
      {-20, -777, false, true},   // already below 0: set to 0 instead
      {-20, 777, false, false},   // a rise from below 0 counts
  };
  for (const auto& c : cases) {
    calls.clear();
    mark_counter_rolls(base);
    counter(0).shown = c.shown;
    counter(0).direction = c.counting ? 1 : 0;
    counter(0).target = 7000;  // a running count adds to its target
    ctx.r3 = kPanel;
    ctx.r4 = guest::sign_extend(c.change);
    ctx.r5 = 10;
    sub_82470498(ctx, base);
    EXPECT_EQ(panel().idle.get(), c.counting ? 0u : 1u) << c.change;
    if (c.set_to_zero) {
      expect_set(0, 0);
      EXPECT_TRUE(started().empty());
      continue;
    }
    EXPECT_EQ(started(), std::vector<uint32_t>{0});
    EXPECT_EQ(counter(0).start.get(), c.shown);
    EXPECT_EQ(counter(0).target.get(), (c.counting ? 7000 : c.shown) + c.change);
    EXPECT_EQ(counter(0).length.get(), 10);
    EXPECT_EQ(counter(0).step_mode.get(), 2);  // fixed step: change / length
  }
}

TEST_F(CasinoMoneyCounterTest, ResultKindsCountTwentyFramesOnTheirCounter) {
  const struct {
    uint32_t kind;
    int counter;  // -1: no count
  } cases[] = {{1, 1}, {3, 3}, {4, 4}, {6, 3}, {0, -1}, {2, -1}, {5, -1}, {7, -1}, {0x108, -1}};
  for (const auto& c : cases) {
    calls.clear();
    mark_counter_rolls(base);
    for (uint32_t n = 0; n < 5; ++n) counter(n).shown = 900 + static_cast<int32_t>(n);
    panel().result_base = 55;
    panel().result = 66;
    ctx.r3 = kPanel;
    ctx.r4 = c.kind;
    ctx.r5 = 0x4444;
    ctx.r6 = guest::sign_extend(-777);
    ctx.r7 = 20;
    sub_824704F8(ctx, base);
    EXPECT_EQ(panel().result_kind, static_cast<uint8_t>(c.kind));
    EXPECT_EQ(panel().result_base.get(), 0);
    if (c.counter < 0) {
      EXPECT_EQ(panel().result.get(), 0) << c.kind;
      EXPECT_TRUE(calls.empty()) << c.kind;
      for (uint32_t n = 0; n < 5; ++n) EXPECT_EQ(counter(n).shown.get(), 900 + int32_t(n));
      continue;
    }
    EXPECT_EQ(panel().result.get(), -777);
    const auto n = static_cast<uint32_t>(c.counter);
    EXPECT_EQ(started(), std::vector<uint32_t>{n}) << c.kind;
    EXPECT_EQ(counter(n).start.get(), 0);  // from the value just set
    EXPECT_EQ(counter(n).target.get(), -777);
    EXPECT_EQ(counter(n).length.get(), 20);
    EXPECT_EQ(counter(n).step_mode.get(), 2);
  }
}

class CasinoMoneyPanelDisplayTest : public CasinoMoneyCounterTest {
 protected:
  static constexpr uint32_t kTexts = 0x83E10000;

  void SetUp() override {
    CasinoMoneyCounterTest::SetUp();
    set_up_drawn_2d_world(base);
    put_wide(0x822A7754, u"%d");
    put_wide(0x822A775C, u"%0*d");
    put_wide(0x822A776C, u"G");
    for (uint32_t kind = 0; kind < 8; ++kind) {
      put_u32(0x82D64094 + 4 * kind, 40 + kind);
      put_wide(kTexts + 64 * kind, std::u16string(u"K") + char16_t(u'0' + kind));
      put_u32(0x82E55B08 + 36 * (40 + kind), kTexts + 64 * kind);
    }
    put_f32(0x821CD7D4, 0.5f);
    put_f32(0x821CD6DC, 0.75f);
    put_f32(0x823EC8CC, 1000.0f);
    put_f32(0x823EC054, 600.0f);
    panel().shown_flag = 1;
  }
  void put_wide(uint32_t a, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(a + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(a + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  std::vector<std::u16string> draw(int64_t a, int64_t b, int64_t c) {
    set_up_drawn_2d_world(base);
    ctx.r3 = kPanel;
    ctx.r4 = static_cast<uint64_t>(a);
    ctx.r5 = static_cast<uint64_t>(b);
    ctx.r6 = static_cast<uint64_t>(c);
    sub_8246FD88(ctx, base);
    return drawn_strings(base);
  }
  // The reader joins each number to the fixed text that ends where it
  // starts.
  using Texts = std::vector<std::u16string>;
};

TEST_F(CasinoMoneyPanelDisplayTest, ValuesAreLimitedAndMoneyNeverShowsBelowZero) {
  panel().result_kind = 1;
  counter(1).shown = 123'456'789;
  panel().shown_money = -3;
  EXPECT_EQ(draw(0, 0, 0), (Texts{u"K1", u"G99999999", u"G0"}));
  EXPECT_EQ(panel().first_value.get(), 0);  // kept only for kind 0

  panel().result_kind = 0;
  counter(0).shown = -50;
  EXPECT_EQ(draw(0, -12, 0), (Texts{u"K0", u"G-12", u"G0"}));
  EXPECT_EQ(panel().shown_money.get(), -50);
  EXPECT_EQ(panel().first_value.get(), 0);
  counter(0).shown = 150'000'000;
  EXPECT_EQ(draw(0, 4321, 0), (Texts{u"K0", u"G4321", u"G99999999"}));
  EXPECT_EQ(panel().first_value.get(), 4321);
}

TEST_F(CasinoMoneyPanelDisplayTest, FirstValueByKind) {
  const struct {
    uint32_t kind;
    int64_t count;
    std::u16string first;
  } cases[] = {
      {2, 1, u"300"}, {5, 1, u"300"}, {7, 3, u"300"}, {2, 0, u"0"},  {7, -1, u"0"},
      {3, 0, u"903"}, {4, 0, u"904"}, {6, 0, u"903"}, {0, 0, u"77"}, {9, 1, u"0"},
  };
  for (const auto& c : cases) {
    for (uint32_t n = 1; n < 5; ++n) counter(n).shown = 900 + static_cast<int32_t>(n);
    counter(0).shown = 1200;
    panel().result_kind = static_cast<uint8_t>(c.kind);
    panel().shown_money = 1200;
    const Texts texts = draw(900, 77, c.count);  // A is 300 below the money shown
    Texts expected{u"G" + c.first, u"G1200"};
    if (c.kind < 8)  // past the caption table there is no caption
      expected.insert(expected.begin(), std::u16string(u"K") + char16_t(u'0' + c.kind));
    EXPECT_EQ(texts, expected) << c.kind << " " << c.count;
  }
}

TEST_F(CasinoMoneyPanelDisplayTest, ShownMoneyFollowsCounterZeroUnlessHeldOrHidden) {
  const struct {
    uint32_t kind;
    uint8_t pause, shown;
    bool follows;
    bool drawn;
  } cases[] = {
      {0, 0, 1, true, true},  {5, 0, 0, true, false}, {1, 0, 1, false, true},
      {6, 0, 1, false, true}, {0, 1, 1, false, true},
  };
  for (const auto& c : cases) {
    counter(0).shown = 640;
    counter(0).direction = 1;
    panel().shown_money = 20;
    panel().idle = 1;
    panel().result_kind = static_cast<uint8_t>(c.kind);
    panel().shown_flag = c.shown;
    put_u8(0x833B74B1, c.pause);
    const Texts texts = draw(0, 0, 0);
    EXPECT_EQ(panel().idle.get(), 0u);
    EXPECT_EQ(panel().shown_money.get(), c.follows ? 640 : 20) << c.kind << int(c.pause);
    EXPECT_EQ(texts.empty(), !c.drawn);
  }
}

TEST_F(CasinoMoneyPanelDisplayTest, AlternativeModeLeavesTheValuesToItsOwnLayout) {
  put_u32(0x82E22544, 4);
  panel().result_kind = 0;
  counter(0).shown = 1234;
  // The alternative layout at this mode shows only the money row.
  EXPECT_EQ(draw(0, 5, 0), (Texts{u"1234", u"G"}));
}

}  // namespace
}  // namespace velra::test
