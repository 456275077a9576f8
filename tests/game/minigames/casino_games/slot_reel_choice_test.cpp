// The symbol choice for reels 1 and 2: the script's rules take symbols away,
// the pick is a raw MT19937 word modulo the allowed count.
#include <random>
#include <vector>

#include "slot_hall_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kEngineRandom = 0x83DC6870;
constexpr uint32_t kScript = 0x83E00000;
constexpr uint32_t kMachine = 4;
constexpr uint32_t kSeed = 77;

// Holds only the three words that the cases vary; in guest memory an entry takes up 24 bytes, so
// this struct's size is not the script's stride.
struct Entry {
  uint32_t opcode, a, b;
};

// Each expectation pairs the guest's choice with a host std::mt19937 of the same seed, so the two
// must draw in step: one reference word per choice that draws.
class SlotReelChoiceTest : public SlotHallTest {
 protected:
  void SetUp() override {
    SlotHallTest::SetUp();
    hall().machine = kMachine;
    put_u32(game::casino_games::kSlotScripts + 4 * kMachine, kScript);
    seed(kSeed);
  }
  void seed(uint32_t value) {
    ctx.r3 = kEngineRandom;
    ctx.r4 = value;
    sub_824707C0(ctx, base);
  }
  // Lays the entries out 24 bytes apart and closes them with opcode 153. A shorter script may
  // leave old entries behind that end word, which is harmless only because reading stops there.
  void script(const std::vector<Entry>& entries, uint32_t at = kScript) {
    uint32_t a = at;
    for (const Entry& e : entries) {
      put_u32(a, e.opcode);
      put_u32(a + 4, e.a);
      put_u32(a + 8, e.b);
      put_u32(a + 12, 0x77);
      a += 24;
    }
    put_u32(a, 153);
  }
  void reels(int8_t v0, int8_t v1, uint32_t machine = kMachine) {
    hall().machines[machine].reel[0].symbol = v0;
    hall().machines[machine].reel[1].symbol = v1;
  }
  uint32_t choose(uint32_t reel, int8_t avoided) {
    ctx.r3 = kHall;
    ctx.r4 = reel;
    ctx.r5 = guest::sign_extend(avoided);
    sub_82457A88(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The order of the allowed list matters, as the remainder indexes it: word 8 over {1, 2, 4, 5,
  // 6} gives index 3, symbol 5. The list must be ascending and not empty.
  static uint32_t pick(const std::vector<uint32_t>& allowed, uint32_t word) {
    return allowed[word % allowed.size()];
  }
};

TEST_F(SlotReelChoiceTest, EmptyScriptPicksUniformlyAmongTheOtherSix) {
  script({});
  reels(2, 2);
  std::mt19937 reference(kSeed);
  // The reels alternate 1, 2 on one running generator, so a choice that took no word or two would
  // put later rounds out of step.
  for (int i = 0; i < 24; ++i) {
    const uint32_t word = reference();
    EXPECT_EQ(choose(1 + i % 2, 2), pick({0, 1, 3, 4, 5, 6}, word)) << i;
  }
}

TEST_F(SlotReelChoiceTest, ScriptRulesTakeSymbolsAway) {
  // In "several entries", 6 is avoided, 123 takes 5, 122 takes 1 because reel 1 shows it, and 124
  // takes 0 because reel 0 shows it; 4 is on neither reel and stays, leaving {2, 3, 4}.
  const struct {
    const char* what;
    uint32_t reel;
    int8_t avoided, v0, v1;
    std::vector<Entry> entries;
    std::vector<uint32_t> allowed;
  } cases[] = {
      {"one-of on reel 1", 1, 0, 5, 5, {{123, 3, 9}}, {1, 2, 4, 5, 6}},
      {"one-of on reel 2", 2, 0, 5, 5, {{123, 3, 9}}, {1, 2, 4, 5, 6}},
      {"mix never on reel 1", 1, 1, 1, 4, {{120, 1, 4}}, {0, 2, 3, 4, 5, 6}},
      {"mix on reel 2", 2, 1, 4, 1, {{120, 1, 4}}, {0, 2, 3, 5, 6}},
      {"mix: avoided not a or b", 2, 0, 4, 1, {{120, 1, 4}}, {1, 2, 3, 4, 5, 6}},
      {"mix: reel 1 not a or b", 2, 4, 4, 2, {{120, 1, 4}}, {0, 1, 2, 3, 5, 6}},
      {"pair on reel 1 from reel 0", 1, 0, 5, 0, {{122, 5, 6}}, {1, 2, 3, 4, 6}},
      {"pair on reel 1 ignores reel 1", 1, 0, 0, 5, {{122, 5, 6}}, {1, 2, 3, 4, 5, 6}},
      {"pair on reel 2 from reel 1", 2, 0, 0, 5, {{122, 5, 6}}, {1, 2, 3, 4, 6}},
      {"either pair on reel 1", 1, 0, 3, 2, {{124, 2, 3}}, {1, 2, 4, 5, 6}},
      {"either pair on reel 2", 2, 0, 2, 3, {{124, 2, 3}}, {1, 4, 5, 6}},
      {"other opcodes do nothing", 2, 0, 3, 3, {{121, 3, 3}, {119, 3, 3}}, {1, 2, 3, 4, 5, 6}},
      {"out-of-range symbols", 2, 0, 9, 9, {{123, 9, 0}, {122, 9, 0}}, {1, 2, 3, 4, 5, 6}},
      {"several entries", 2, 6, 0, 1, {{123, 5, 0}, {122, 1, 0}, {124, 0, 4}}, {2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    script(c.entries);
    reels(c.v0, c.v1);
    // Every case draws twice, so the generator must restart here for the first word to match
    // again.
    seed(kSeed);
    EXPECT_EQ(choose(c.reel, c.avoided), pick(c.allowed, std::mt19937(kSeed)()));
    // A second word picks again from the same set.
    std::mt19937 reference(kSeed);
    // Drops the word that the first choice used up.
    reference();
    EXPECT_EQ(choose(c.reel, c.avoided), pick(c.allowed, reference()));
  }
}

TEST_F(SlotReelChoiceTest, EntriesAfterTheEndAreNotRead) {
  put_u32(kScript, 153);
  // This entry sits in the next 24-byte slot and would take symbol 1 away if it were read.
  put_u32(kScript + 24, 123);
  put_u32(kScript + 28, 1);
  reels(0, 0);
  EXPECT_EQ(choose(2, 0), pick({1, 2, 3, 4, 5, 6}, std::mt19937(kSeed)()));
}

TEST_F(SlotReelChoiceTest, NothingLeftGivesSixWithoutADraw) {
  // The entries take every symbol but 5, which the call avoids. The result 6 is itself a removed
  // symbol, so it can't be mistaken for a pick.
  script({{123, 0, 0}, {123, 1, 0}, {123, 2, 0}, {123, 3, 0}, {123, 4, 0}, {123, 6, 0}});
  reels(0, 0);
  EXPECT_EQ(choose(1, 5), 6u);
  // The generator was not touched: the next word is still the first.
  sub_8273FA10(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), std::mt19937(kSeed)());
}

TEST_F(SlotReelChoiceTest, MachinePastTheNineReadsNoScript) {
  hall().machine = 9;
  script({{123, 1, 0}}, 0x83E10000);
  // Plants a valid script pointer just past the nine, so reading it would drop symbol 1 from the
  // choice.
  put_u32(game::casino_games::kSlotScripts + 4 * 9, 0x83E10000);
  EXPECT_EQ(choose(2, 0), pick({1, 2, 3, 4, 5, 6}, std::mt19937(kSeed)()));
}

}  // namespace
}  // namespace velra::test
