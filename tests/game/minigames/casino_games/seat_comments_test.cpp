// Comment lines, comment playing, moods and idle talk of the blackjack
// table's computer seats, over a small comment table: character 3 sits at
// seat 1 and has a record per comment kind at its own address.
#include "table_seats_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kLists = 0x51000000;    // character c's list at + 0x100 c
constexpr uint32_t kRecords = 0x51100000;  // record of kind k at + 0x400 k
constexpr uint32_t kBlocks = 0x51200000;   // sound parameter blocks of the positions
constexpr uint32_t kCharacter = 3;

class SeatCommentsTest : public TableSeatsTest {
 protected:
  void SetUp() override {
    TableSeatsTest::SetUp();
    seat(1).character = kCharacter;
    put_u32(0x82D72EC4 + 4 * kCharacter, kLists + 0x100 * kCharacter);
    for (uint32_t k = 0; k < 20; ++k) put_u32(kLists + 0x100 * kCharacter + 4 * k, record(k));
    for (uint32_t p = 0; p < 6; ++p) {
      put_u32(0x82D71DF0 + 4 * p, kBlocks + 0x20 * p);
      for (uint32_t i = 0; i < 6; ++i) put_f32(kBlocks + 0x20 * p + 4 * i, 10.0f * p + i);
    }
  }
  static uint32_t record(uint32_t kind) { return kRecords + 0x400 * kind; }
  void put_record(uint32_t kind, uint32_t chance, std::initializer_list<int32_t> lines) {
    put_u32(record(kind), chance);
    put_u32(record(kind) + 4, 0);
    uint32_t i = 0;
    for (int32_t e : lines) put_u32(record(kind) + 8 + 4 * i++, static_cast<uint32_t>(e));
    put_u32(record(kind) + 8 + 4 * i, 0xFFFFFFFF);
  }
  uint32_t mask(uint32_t kind) const { return u32(record(kind) + 4); }

  int32_t choose(uint32_t s, uint32_t kind) {
    ctx.r3 = kTable;
    ctx.r4 = s;
    ctx.r5 = kind;
    sub_82437118(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  uint32_t play(int32_t event, uint32_t p) {
    ctx.r3 = kTable;
    ctx.r4 = guest::sign_extend(event);
    ctx.r5 = p;
    sub_82437250(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(SeatCommentsTest, TheChanceIsComparedWithADrawOf0To99) {
  const struct {
    uint32_t chance;
    double draw;
    bool speaks;
  } cases[] = {
      {0, 0.0, false},              // 0 never speaks, even on the lowest draw
      {37, 0.365, true},            // x = 36 is below the chance
      {37, 0.375, false},           // x = 37 is not
      {100, 0.995, true},           // x = 99
      {100, 0xFFFFFFFFp-32, true},  // the top raw word scales to 100: taken as 99
      {250, 0.995, true},
  };
  for (const auto& c : cases) {
    put_record(7, c.chance, {701});
    script_draws({c.draw});
    EXPECT_EQ(choose(1, 7), c.speaks ? 701 : -1) << c.chance << " " << c.draw;
  }
}

TEST_F(SeatCommentsTest, ThreeLinesAreSpokenOnceEachBeforeAnyRepeats) {
  put_record(2, 100, {501, 502, 503});
  // Chance draws 0; picks: line 1 of 3, then the second of the two left (line 2).
  script_draws({0.0, 0.5, 0.0, 0.9, 0.0, 0.0, 0.2});
  EXPECT_EQ(choose(1, 2), 502);
  EXPECT_EQ(mask(2), 0b010u);
  EXPECT_EQ(choose(1, 2), 503);
  EXPECT_EQ(mask(2), 0b110u);
  // One line left: it is taken without a pick and the cycle starts again.
  EXPECT_EQ(choose(1, 2), 501);
  EXPECT_EQ(mask(2), 0u);
  EXPECT_EQ(draws_taken(), 5u);
  EXPECT_EQ(choose(1, 2), 501);  // a new cycle: any line again
  EXPECT_EQ(mask(2), 0b001u);
}

TEST_F(SeatCommentsTest, LinesFrom32OnHaveNoUsedBit) {
  std::vector<int32_t> lines;
  put_record(3, 100, {});
  for (uint32_t i = 0; i < 34; ++i) put_u32(record(3) + 8 + 4 * i, 300 + i);
  put_u32(record(3) + 8 + 4 * 34, 0xFFFFFFFF);
  put_u32(record(3) + 4, 0xFFFFFFFF);  // lines 0 to 31 spoken
  script_draws({0.0, 0.75});
  EXPECT_EQ(choose(1, 3), 333);  // the second of lines 32 and 33
  EXPECT_EQ(mask(3), 0xFFFFFFFFu);
}

TEST_F(SeatCommentsTest, SeatsWithoutACommentSayNothing) {
  put_record(5, 100, {505});
  seat(0).character = kCharacter;  // the player's seat
  seat(2).character = cg::kNoCharacter;
  script_draws({0.0});
  EXPECT_EQ(choose(0, 5), -1);
  EXPECT_EQ(choose(4, 5), -1);
  EXPECT_EQ(choose(2, 5), -1);
  EXPECT_EQ(draws_taken(), 0u);
  put_record(6, 100, {});  // a record without lines
  EXPECT_EQ(choose(1, 6), -1);
}

TEST_F(SeatCommentsTest, ACommentPlaysAtItsPositionUnlessAnotherStillPlays) {
  probe.ready({600});
  EXPECT_EQ(play(-1, 1), 0u);
  EXPECT_EQ(table().speaking, 0);
  EXPECT_EQ(play(600, 3), 1u);
  EXPECT_EQ(table().speaking, 1);
  const auto voices = probe.voices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].cue, 600u);
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(f32(voices[0].address + 112 + 4 * i), 30.0f + i);

  for (uint32_t n : {3u, 6u}) {
    probe.make_heap(0x40000);
    comment_voice_plays(n);
    table().speaking = 0;
    EXPECT_EQ(play(600, 3), 0u) << n;
    EXPECT_EQ(table().speaking, 0) << n;
    EXPECT_EQ(probe.voice_addresses().size(), 1u) << n;  // only the busy one
  }
}

TEST_F(SeatCommentsTest, TheMoodFollowsTheTotalAndQueuesAComment) {
  put_record(4, 100, {404});
  put_record(5, 100, {505});
  const struct {
    int32_t hard, ace, cards;
    uint32_t doubled;
    int32_t mood_change, queued;
  } cases[] = {
      {11, 1, 2, 0, +1, 404},                          // ace and ten: 21 in two cards
      {21, 0, 3, 0, +1, 505},                          // 21 in three cards
      {11, 1, 3, 0, +1, 505}, {20, 0, 2, 1, +2, 505},  // a double to 20
      {21, 0, 2, 1, +2, 404}, {12, 1, 3, 0, 0, -9},    // hard 12 with an ace stays 12
      {13, 0, 3, 1, -1, -9},  {13, 0, 3, 0, 0, -9},   {16, 0, 3, 0, -1, -9},
      {5, 1, 2, 0, -1, -9},  // soft 15
      {16, 0, 3, 1, 0, -9},   {17, 0, 3, 0, 0, -9},   {19, 0, 3, 1, 0, -9},
      {22, 0, 3, 0, -1, -9},  // a bust by one point
      {22, 0, 3, 1, -1, -9},  {23, 0, 3, 0, 0, -9},   {11, 0, 2, 1, 0, -9},
  };
  const uint32_t hand = cg::hand_address(cg::seat_address(kTable, 1), 1);
  for (const auto& c : cases) {
    auto& h = guest::at<cg::CasinoHand>(base, hand);
    h.hard_total = c.hard;
    h.has_ace = c.ace;
    h.card_count = c.cards;
    seat(1).mood = 3;
    table().pending_comment = -9;
    table().pending_speaker = 0;
    script_draws({0.0});
    ctx.r3 = kTable;
    ctx.r4 = 1;
    ctx.r5 = hand;
    ctx.r6 = c.doubled;
    sub_82436968(ctx, base);
    EXPECT_EQ(seat(1).mood, 3 + c.mood_change) << c.hard << " " << c.ace << " " << c.doubled;
    EXPECT_EQ(table().pending_comment, c.queued) << c.hard << " " << c.ace << " " << c.cards;
    EXPECT_EQ(table().pending_speaker, c.queued == -9 ? 0 : 1) << c.hard;
  }
}

TEST_F(SeatCommentsTest, ASilentSeatQueuesNothing) {
  put_record(5, 0, {505});
  auto& h = guest::at<cg::CasinoHand>(base, cg::hand_address(cg::seat_address(kTable, 1), 0));
  h.hard_total = 20;
  script_draws({0.0});
  ctx.r3 = kTable;
  ctx.r4 = 1;
  ctx.r5 = cg::hand_address(cg::seat_address(kTable, 1), 0);
  ctx.r6 = 0;
  sub_82436968(ctx, base);
  EXPECT_EQ(table().pending_comment, -1);
  EXPECT_EQ(table().pending_speaker, 1);
  EXPECT_EQ(seat(1).mood, 1);
}

TEST_F(SeatCommentsTest, TheReArmDrawsTheDeadlineAndKeepsAPlayingCommentSpeaking) {
  put_u32(0x8228B95C, 40);
  table().idle_frames = 77;
  table().last_idle_talker = 2;
  script_draws({0.5});  // 20 of 0 to 40
  ctx.r3 = kTable;
  ctx.r4 = 0;
  sub_82436408(ctx, base);
  EXPECT_EQ(table().idle_frames, 0);
  EXPECT_EQ(table().idle_deadline, 170);
  EXPECT_EQ(table().last_idle_talker, 2);
  EXPECT_EQ(table().speaking, 0);

  comment_voice_plays(4);
  script_draws({0.0});
  ctx.r3 = kTable;
  ctx.r4 = 1;
  sub_82436408(ctx, base);
  EXPECT_EQ(table().last_idle_talker, 4);
  EXPECT_EQ(table().idle_deadline, 150);
  EXPECT_EQ(table().speaking, 1);
}

class IdleTalkTest : public SeatCommentsTest {
 protected:
  void SetUp() override {
    SeatCommentsTest::SetUp();
    for (uint32_t k = 1; k < 4; ++k) seat(k).character = kCharacter;
    put_record(18, 100, {1800});
    put_u32(0x8228B960, 9);
    probe.ready({1800});
  }
  void tick() {
    ctx.r3 = kTable;
    sub_82436498(ctx, base);
  }
};

TEST_F(IdleTalkTest, NothingHappensUntilTheCounterPassesTheDeadline) {
  table().seats_in_use = 2;
  table().idle_frames = 9;
  table().idle_deadline = 10;
  script_draws({0.0});
  tick();
  EXPECT_EQ(table().idle_frames, 10);
  EXPECT_EQ(draws_taken(), 0u);
  EXPECT_EQ(table().idle_deadline, 10);
}

TEST_F(IdleTalkTest, TheSpeakerIsNeverTheLastTalkerTwiceInARow) {
  const struct {
    uint32_t n;
    int32_t last;
    double draw;
    int32_t speaker;
  } cases[] = {
      {2, 1, 0.9, 1},                  // two seats: always seat 1, without a draw
      {2, 4, 0.9, 1}, {4, 4, 0.9, 3},  // bound 3: r = 2
      {4, 2, 0.9, 3},                  // bound 2: r = 1, seat 2 spoke last, so seat 3
      {4, 2, 0.1, 1}, {3, 1, 0.1, 2},  // bound 1: r = 0, seat 1 spoke last
      {3, 4, 0.6, 2},                  // bound 2: r = 1
  };
  for (const auto& c : cases) {
    table().seats_in_use = c.n;
    table().last_idle_talker = c.last;
    table().idle_frames = 30;
    table().idle_deadline = 29;
    table().speaking = 1;
    table().positions[4] = c.speaker;
    probe.forget();
    // Speaker draw (n > 2), chance draw, re-arm draw (0.5: 5 of 0 to 9).
    if (c.n > 2) {
      script_draws({c.draw, 0.0, 0.5});
    } else {
      script_draws({0.0, 0.5});
    }
    tick();
    EXPECT_EQ(table().last_idle_talker, c.speaker) << c.n << " " << c.last << " " << c.draw;
    EXPECT_EQ(table().speaking, 0);
    EXPECT_EQ(table().idle_deadline, 31 + 5 + 150);
    EXPECT_EQ(probe.cues(), std::vector<uint32_t>{1800});
    table().positions[4] = cg::kEmptyPosition;
  }
}

TEST_F(IdleTalkTest, TheLinePlaysAtTheSpeakersFirstPosition) {
  table().seats_in_use = 2;
  table().idle_deadline = 0;
  table().positions[1] = 1;
  table().positions[3] = 1;
  script_draws({0.0, 0.0});
  tick();
  const auto voices = probe.voices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(f32(voices[0].address + 112), 10.0f);  // position 1's block

  // A speaker at no position plays with the block of position 5.
  table().positions[1] = cg::kEmptyPosition;
  table().positions[3] = cg::kEmptyPosition;
  table().idle_deadline = 0;
  probe.forget();
  script_draws({0.0, 0.0});
  tick();
  ASSERT_EQ(probe.voices().size(), 1u);
  EXPECT_EQ(f32(probe.voices()[0].address + 112), 50.0f);
}

TEST_F(IdleTalkTest, FewerThanTwoSeatsOnlyReArm) {
  table().seats_in_use = 1;
  table().idle_frames = 40;
  table().idle_deadline = 0;
  table().last_idle_talker = 4;
  table().speaking = 1;
  script_draws({0.95});  // 9 of 0 to 9
  tick();
  EXPECT_EQ(table().idle_deadline, 41 + 9 + 150);
  EXPECT_EQ(table().speaking, 1);
  EXPECT_EQ(table().last_idle_talker, 4);
  EXPECT_TRUE(probe.cues().empty());
}

}  // namespace
}  // namespace velra::test
