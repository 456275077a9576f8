// The table talk: the voice pick without repetition against the seeded
// generator, the participant and list look-up in front of it, the random
// wait and the queuing of a win reaction (never past the four records).
#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "game_test.h"
#include "minigames/casino_games/table_talk.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::test {
namespace {

namespace casino = velra::game::casino_games;

constexpr uint32_t kEngine = 0x83DC6870, kScale = 0x823EC090;
constexpr uint32_t kList = 0x83E10000;  // a VoiceChoiceList
constexpr uint32_t kParticipants = 0x83A76564;

class TableTalkTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t lock : {0x83DC7238u, 0x83AB3938u + 2504, 0x83DC74E0u}) {
      ctx.r3 = lock;
      RtlInitializeCriticalSection(ctx, base);
    }
    put_f32(kScale, 0x1p-32f);
    ctx.r3 = kEngine;
    ctx.r4 = kSeed;
    sub_824707C0(ctx, base);
  }
  // The generator's next draw in [0, n) as the front-end scales it.
  uint32_t expected_below(uint32_t n) {
    const float t = static_cast<float>(double(reference())) * static_cast<float>(double(n));
    return static_cast<uint32_t>(static_cast<int64_t>(0x1p-32f * t));
  }
  uint32_t expected_through(uint32_t n) { return expected_below(n + 1); }
  void put_list(uint32_t at, int32_t chance, uint32_t used, std::vector<int32_t> lines) {
    put_u32(at, static_cast<uint32_t>(chance));
    put_u32(at + 4, used);
    lines.push_back(-1);
    for (size_t k = 0; k < lines.size(); ++k) put_u32(at + 8 + 4 * uint32_t(k), lines[k]);
  }
  int32_t pick(uint32_t list = kList) { return casino::pick_voice_line(ctx, base, list); }
  int32_t pick_for(uint32_t j, uint32_t event) {
    ctx.r3 = kParticipants;
    ctx.r4 = j;
    ctx.r5 = event;
    sub_8244FC60(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  uint32_t used() { return u32(kList + 4); }
  // The shared generator's next raw word.
  uint32_t next_raw() {
    sub_8273FA10(ctx, base);
    return guest::r32(ctx.r3);
  }

  static constexpr uint32_t kSeed = 77001;
  std::mt19937 reference{kSeed};
};

// Three lines at chance 100: each is said once over three picks (a chance
// draw and an index draw among those left, the third pick with the chance
// draw only, refilling the list), then the lines come round again.
TEST_F(TableTalkTest, ThreeLinesAreEachSaidOnceThenTheListRefills) {
  const std::vector<int32_t> lines{701, 702, 703};
  put_list(kList, 100, 0, lines);
  std::vector<int32_t> left = lines, said;
  for (int k = 0; k < 3; ++k) {
    expected_through(99);
    const uint32_t i = left.size() > 1 ? expected_below(uint32_t(left.size())) : 0;
    const int32_t want = left[i];
    left.erase(left.begin() + i);
    said.push_back(pick());
    EXPECT_EQ(said.back(), want) << "pick " << k;
  }
  EXPECT_EQ(std::set<int32_t>(said.begin(), said.end()),
            std::set<int32_t>(lines.begin(), lines.end()));
  EXPECT_EQ(used(), 0u) << "the last line refills the list";
  expected_through(99);
  const int32_t again = lines[expected_below(3)];
  EXPECT_EQ(pick(), again);
  EXPECT_EQ(next_raw(), reference()) << "the picks took exactly their draws";
}

// The chance draw r in [0, 99] lets the girl speak when r < chance, compared
// unsigned (a negative chance always speaks); one line left is taken and the
// list refilled without an index draw; nothing left, or no lines, says -1.
TEST_F(TableTalkTest, TheChanceDrawAndTheLinesLeftDecide) {
  struct Case {
    const char* what;
    int32_t chance;
    uint32_t used;
    std::vector<int32_t> lines;
  } cases[] = {
      {"chance 0", 0, 0, {11, 12}},
      {"chance 100", 100, 0, {11, 12}},
      {"chance 50", 50, 0, {11, 12}},
      {"negative chance", -1, 0, {11, 12}},
      {"one line left", 100, 0b1011, {11, 12, 13, 14}},
      {"every line used", 100, 0b11, {11, 12}},
      {"no lines", 100, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_list(kList, c.chance, c.used, c.lines);
    const uint32_t r = expected_through(99);
    int32_t want = -1;
    uint32_t used_after = c.used;
    if (r < static_cast<uint32_t>(c.chance)) {
      std::vector<uint32_t> left;
      for (uint32_t k = 0; k < c.lines.size(); ++k)
        if ((c.used & (1u << k)) == 0) left.push_back(k);
      if (left.size() == 1) {
        want = c.lines[left[0]];
        used_after = 0;
      } else if (left.size() > 1) {
        const uint32_t k = left[expected_below(uint32_t(left.size()))];
        want = c.lines[k];
        used_after |= 1u << k;
      }
    }
    EXPECT_EQ(pick(), want);
    EXPECT_EQ(used(), used_after);
    EXPECT_EQ(next_raw(), reference()) << "no other draw";
  }
}

// The pick for a participant: the list is the girl's row entry for the event
// through the voice table. The player's girl (0), index 4 and an empty place
// say -1 without a draw.
TEST_F(TableTalkTest, TheParticipantsGirlAndTheEventNameTheList) {
  const uint32_t girls[] = {2, 5, 9, 7};
  for (uint32_t j = 0; j < 4; ++j) put_u32(kParticipants + 4 + 4 * j, girls[j]);
  put_u32(kParticipants + 20, 4);
  constexpr uint32_t kRow5 = 0x83E11000, kRow7 = 0x83E12000;
  put_u32(casino::kVoiceTable + 4 * 5, kRow5);
  put_u32(casino::kVoiceTable + 4 * 7, kRow7);
  put_list(kRow5 + 0x100, 100, 0, {503});
  put_list(kRow7 + 0x100, 100, 0, {703});
  put_list(kRow7 + 0x200, 100, 0, {704});
  put_u32(kRow5 + 4 * 3, kRow5 + 0x100);
  put_u32(kRow7 + 4 * 3, kRow7 + 0x100);
  put_u32(kRow7 + 4 * 4, kRow7 + 0x200);
  for (auto [j, event, want] : {std::tuple{1u, 3u, 503}, {3u, 3u, 703}, {3u, 4u, 704}}) {
    SCOPED_TRACE(j * 10 + event);
    expected_through(99);
    EXPECT_EQ(pick_for(j, event), want);
  }
  for (uint32_t j : {0u, 2u, 4u}) {
    SCOPED_TRACE(j);
    EXPECT_EQ(pick_for(j, 3), -1);
  }
  EXPECT_EQ(next_raw(), reference()) << "no draw for them";
}

// The random wait: n times the single fused u * scale + offset, u the
// generator's unit float, truncated towards zero.
TEST_F(TableTalkTest, TheWaitScalesNByTheRandomFactor) {
  put_f32(0x823EC1B0, 0.5f);
  put_f32(0x821CD7A4, 0.75f);
  for (int32_t n : {150, 15, -20}) {
    SCOPED_TRACE(n);
    const float u = 0x1p-32f * static_cast<float>(double(reference()));
    const float factor = std::fma(u, 0.5f, 0.75f);
    const auto want = static_cast<int32_t>(factor * static_cast<float>(n));
    ctx.r3 = guest::sign_extend(n);
    sub_8244F658(ctx, base);
    EXPECT_EQ(static_cast<int64_t>(ctx.r3), int64_t{want});
  }
}

// A win queues {4, 0, 1} in the record of the girl's first place among the
// listed ones; a girl not at the table (or only past the count) queues
// nothing, and the input flags behind the four records stay.
TEST_F(TableTalkTest, AWinIsQueuedOnlyForAGirlAtTheTable) {
  struct Case {
    uint32_t girl;
    int place;
  } cases[] = {{6, 1}, {8, 2}, {4, -1}, {3, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.girl);
    const uint32_t girls[] = {0, 6, 8, 3};
    for (uint32_t j = 0; j < 4; ++j) put_u32(kParticipants + 4 + 4 * j, girls[j]);
    put_u32(kParticipants + 20, 3);  // place 3 is not counted
    for (uint32_t a = 0x832D479C; a < 0x832D479C + 60; a += 4) put_u32(a, 0x99);
    ctx.r3 = c.girl;
    sub_8244F6C0(ctx, base);
    for (int j = 0; j < 5; ++j) {
      const uint32_t r = 0x832D479C + 12 * uint32_t(j);
      if (j == c.place) {
        EXPECT_EQ(u32(r), 4u);
        EXPECT_EQ(u32(r + 4), 0u);
        EXPECT_EQ(u32(r + 8), 1u);
      } else {
        for (uint32_t k = 0; k < 12; k += 4) EXPECT_EQ(u32(r + k), 0x99u) << j << " " << k;
      }
    }
  }
}

}  // namespace
}  // namespace velra::test
