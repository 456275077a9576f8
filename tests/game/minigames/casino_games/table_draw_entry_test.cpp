// The blackjack table's display handles and its per-frame draw entry: the
// handle of each selector and the record it resets, the running state read
// back from the done bytes, the talk delays, the wait counter held by
// animations and comments, and the start of a pending comment.
#include "table_frame_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kMakeHandle = 0x82437FC0;
constexpr uint32_t kSpeak = 0x82437250;
constexpr uint32_t kDealerStill = 0x82438758, kDealerDeal = 0x82439000, kDealerReveal = 0x8243B538;
constexpr uint32_t kPlayerHandDeal = 0x832CFAB0 + 48 * 6;  // frame counter of hand 0's card deal

// Handles as the rules make them, and where their done bytes are.
constexpr uint32_t kRunningCard = 0x1A000000;   // position 2, hand 0: deal record 6
constexpr uint32_t kFinishedCard = 0x1A080000;  // position 2, hand 1: deal record 7
constexpr uint32_t kRunningFade = 0x52080000;   // fade record 1
constexpr uint32_t kDealerRunning = 0x35000000, kDealerFinished = 0x35080000;  // records 15, 16
constexpr uint32_t deal_done(uint32_t record) { return 0x832CFAB0 + 48 * record + 4; }

constexpr uint32_t card_word(uint32_t hand, uint32_t c) { return hand + 20 * c + 16; }
constexpr uint32_t hand_word(uint32_t hand) { return hand + 324; }

class TableDisplayHandlesTest : public TableFrameTest {
 protected:
  uint32_t make(uint32_t a, uint32_t b, uint32_t selector) {
    ctx.r3 = a;
    ctx.r4 = b;
    ctx.r5 = selector;
    sub_82437FC0(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  uint32_t status(uint32_t handle) {
    ctx.r3 = 0x12345678;  // not read
    ctx.r4 = handle;
    sub_82438460(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // Every record area the handles address, filled with a marker byte.
  void mark_records() {
    guest::fill_guest(base, 0x832BDF00, 0xAB, 0x200);
    guest::fill_guest(base, 0x832CFAB0, 0xAB, 0x832D4C00 - 0x832CFAB0);
  }
};

TEST_F(TableDisplayHandlesTest, EachSelectorResetsItsRecordAndNamesIt) {
  const struct {
    uint32_t selector, a, b, handle, record;
  } cases[] = {
      {0, 4, 2, 0x2C100000, 0x832CFAB0 + 48 * 14},   // kind 5: a card to position 4
      {0, 5, 1, 0x35080000, 0x832CFAB0 + 48 * 16},   // kind 6: the dealer
      {1, 3, 2, 0x3B100000, 0x832BDF30 + 16 * 3},    // split slide of position 3
      {2, 3, 1, 0x40000000, 0x832BE074},             // hole-card reveal: no indexes
      {3, 1, 2, 0x49100000, 0x832CFE10 + 1248 * 5},  // scatter of slot 3 + 2
      {4, 3, 1, 0x52080000, 0x832BDF14 + 8 * 1},     // fade of player hand 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "selector " << c.selector << " a " << c.a << " b " << c.b);
    mark_records();
    EXPECT_EQ(make(c.a, c.b, c.selector), c.handle);
    EXPECT_EQ(u32(c.record), 0u);
    EXPECT_EQ(u8(c.record + 4), 0u);
    EXPECT_EQ(u8(c.record + 5), 0u);
    EXPECT_EQ(u8(c.record + 6), 0xABu);
    if (c.selector == 0) {
      EXPECT_EQ(u32(c.record + 8), 0xFFFFFFFFu);
      EXPECT_EQ(u8(c.record + 32), 0u);
      EXPECT_EQ(u32(c.record + 36), 0u);
      EXPECT_EQ(u32(c.record + 12), 0xABABABABu);
    }
    if (c.selector == 3) {
      EXPECT_EQ(u32(c.record + 16), 0u);
      // The hand's mark is in the position's first record, not its own.
      EXPECT_EQ(u8(0x832CFE10 + 1248 * 3 + 12 + 2), 1u);
      EXPECT_EQ(u8(c.record + 12 + 2), 0xABu);
      EXPECT_EQ(u8(0x832CFE10 + 1248 * 3 + 12 + 1), 0xABu);
    }
    // The record's done byte is what the status reads back.
    EXPECT_EQ(status(c.handle), 1u);
    put_u8(c.record + 4, 1);
    EXPECT_EQ(status(c.handle), 0u);
  }
}

TEST_F(TableDisplayHandlesTest, SelectorsAndIndexesPastTheRecordsGiveASettledHandle) {
  const struct {
    uint32_t selector, a, b;
  } cases[] = {
      {5, 0, 0}, {0xFFFFFFFF, 2, 1},  // no such selector
      {0, 6, 0}, {0, 0, 3},           // past the 18 deal records
      {1, 5, 0},                      // the five split slides
      {3, 5, 0}, {3, 0, 3},           // the 15 scatter records
      {4, 0, 3},                      // the three fades
  };
  mark_records();
  const auto before = bytes(0x832CFAB0, 0x832D4C00 - 0x832CFAB0);
  const auto before_low = bytes(0x832BDF00, 0x200);
  for (const auto& c : cases) {
    EXPECT_EQ(make(c.a, c.b, c.selector), 0u) << c.selector << " " << c.a << " " << c.b;
  }
  EXPECT_EQ(bytes(0x832CFAB0, 0x832D4C00 - 0x832CFAB0), before);
  EXPECT_EQ(bytes(0x832BDF00, 0x200), before_low);
}

TEST_F(TableDisplayHandlesTest, StatusOfHandlesNoSelectorMakes) {
  // Every done byte 0: a handle that names a record reads as running.
  const struct {
    uint32_t handle, running;
  } cases[] = {
      {0x00080000, 1}, {0x58000000, 1}, {0x78000000, 1},  // kind 0 and 11, 15: for ever
      {0x08180000, 0},                                    // kind 1 with hand 3: no such deal record
      {0x3D000000, 0},  // kind 7 at position 5: no such split slide
      {0x4D000000, 0},  // kind 9 at position 5
      {0x50180000, 0},  // kind 10 of hand 3
  };
  for (const auto& c : cases) EXPECT_EQ(status(c.handle), c.running) << std::hex << c.handle;
  // Kinds 1 to 6 find their record by the kind and the hand alone.
  put_u8(deal_done(3 * 2 + 1), 1);
  EXPECT_EQ(status(0x18080000), 0u);  // kind 3, e = 0, hand 1
}

class TableDrawEntryTest : public TableFrameTest {
 protected:
  void frame() {
    ctx.r3 = kTable;
    sub_824360B8(ctx, base);
  }
};

TEST_F(TableDrawEntryTest, OneTalkDelayRunsPerFrameAndNoneHoldsTheWait) {
  sit(2, 1);
  sit(0, 2);
  sit(1, 3);
  seat(2).talk_delay = 2;
  seat(1).talk_delay = 5;
  const int32_t seat2[] = {1, 0, 0, 0}, seat1[] = {5, 5, 4, 3};
  for (int f = 0; f < 4; ++f) {
    frame();
    EXPECT_EQ(table().wait, 0) << f;
    EXPECT_EQ(seat(2).talk_delay, seat2[f]) << f;
    EXPECT_EQ(seat(1).talk_delay, seat1[f]) << f;
  }
  table().wait = 3;
  frame();
  EXPECT_EQ(table().wait, 2);
}

TEST_F(TableDrawEntryTest, RunningAnimationsHoldTheWaitAndFinishedOnesClearTheirWord) {
  sit(0, 2);  // the player
  seat(0).is_player = 1;
  seat(0).hands[0].card_count = 2;
  sit(1, 0, 2);
  sit(2, 4);
  seat(2).hands[0].card_count = 1;
  table().seats_in_use = 2;  // seat 2 is not in use
  put_u8(deal_done(7), 1);
  put_u8(deal_done(16), 1);
  const uint32_t dealer = kTable + 7488;
  const struct {
    const char* what;
    uint32_t word, handle;
    int32_t wait_in, wait_out;
    uint32_t word_out;
  } cases[] = {
      {"running card", card_word(hand_addr(0, 0), 0), kRunningCard, 1, 1, kRunningCard},
      {"longer wait kept", card_word(hand_addr(0, 0), 0), kRunningCard, 5, 4, kRunningCard},
      {"finished card", card_word(hand_addr(0, 0), 1), kFinishedCard, 1, 0, 0},
      {"negative word", card_word(hand_addr(0, 0), 1), 0x88000000, 1, 0, 0x88000000},
      {"card past the count", card_word(hand_addr(0, 0), 2), kRunningCard, 1, 0, kRunningCard},
      {"hand not in play", hand_word(hand_addr(0, 1)), kRunningFade, 1, 0, kRunningFade},
      {"second hand", hand_word(hand_addr(1, 1)), kRunningFade, 1, 1, kRunningFade},
      {"seat not in use", card_word(hand_addr(2, 0), 0), kRunningCard, 1, 0, kRunningCard},
      {"dealer running", dealer, kDealerRunning, 1, 1, kDealerRunning},
      {"dealer finished", dealer, kDealerFinished, 1, 0, 0},
  };
  for (const auto& c : cases) {
    put_u32(c.word, c.handle);
    table().wait = c.wait_in;
    calls.clear();
    frame();
    EXPECT_EQ(table().wait, c.wait_out) << c.what;
    EXPECT_EQ(u32(c.word), c.word_out) << c.what;
    put_u32(c.word, 0);
  }
  // The finished card was still drawn with its animation earlier in its
  // frame: the deal of the player's hand 0 counted one more frame.
  put_u32(card_word(hand_addr(0, 0), 1), kFinishedCard);
  const uint32_t drawn = u32(kPlayerHandDeal);
  frame();
  EXPECT_EQ(u32(kPlayerHandDeal), drawn + 1);
  EXPECT_EQ(u32(card_word(hand_addr(0, 0), 1)), 0u);
}

TEST_F(TableDrawEntryTest, TheDealerHandIsDrawnByItsDisplayKind) {
  table().hole_card_hidden = 1;
  const struct {
    uint32_t display, routine;
  } cases[] = {{0, kDealerStill},
               {kDealerRunning, kDealerDeal},
               {0x40000000, kDealerReveal},
               {0x3B100000, 0},   // a split slide: not the dealer's
               {0x0A000000, 0}};  // a card to position 1
  for (const auto& c : cases) {
    table().dealer.display = c.display;
    calls.clear();
    frame();
    const auto drawn = called({0x824451A0, 0x82445390});
    if (c.routine == 0) {
      EXPECT_TRUE(drawn.empty()) << std::hex << c.display;
      continue;
    }
    ASSERT_EQ(drawn.size(), 1u) << std::hex << c.display;
    EXPECT_EQ(drawn[0], c.routine);
    EXPECT_EQ(calls[0].r3, kTable + 7164u);
    EXPECT_EQ(calls[0].r4, 1u);
  }
}

TEST_F(TableDrawEntryTest, CommentVoicesHoldTheWaitThenTheAfterSpeechWaitRuns) {
  const struct {
    uint32_t category;
    bool held;
  } cases[] = {{3, true}, {6, true}, {2, false}, {7, false}};
  for (const auto& c : cases) {
    make_heap(sm::kSoundHeapSize);
    add_instance(add_voice(0), 0, c.category);
    table().speaking = 1;
    table().after_speech_wait = 12;
    table().wait = 0;
    frame();
    EXPECT_EQ(table().wait, c.held ? 1 : 12) << c.category;
    EXPECT_EQ(table().speaking, c.held ? 1 : 0) << c.category;
    EXPECT_EQ(table().after_speech_wait, c.held ? 12 : 0) << c.category;
  }
  // While the table still waits the voices are not looked at.
  make_heap(sm::kSoundHeapSize);
  table().speaking = 1;
  table().after_speech_wait = 12;
  table().wait = 2;
  frame();
  EXPECT_EQ(table().wait, 1);
  EXPECT_EQ(table().speaking, 1);
  // Without an after-speech wait the table goes on at once.
  table().after_speech_wait = 0;
  frame();
  EXPECT_EQ(table().wait, 0);
  EXPECT_EQ(table().speaking, 0);
}

TEST_F(TableDrawEntryTest, APendingCommentWaitsForTheCurrentSeatsCards) {
  sit(2, 1);
  seat(2).hands[0].card_count = 2;
  put_u32(card_word(hand_addr(2, 0), 1), kRunningCard);
  sit(1, 3);
  put_u32(hand_word(hand_addr(1, 0)), kRunningFade);  // another seat: does not matter
  table().position = 1;
  table().pending_comment = 0x1234;
  table().pending_speaker = 1;
  answer = [](uint32_t address, PPCContext& c, uint8_t*) {
    if (address == kSpeak) c.r3 = 1;
  };
  frame();
  EXPECT_TRUE(calls_to(kSpeak).empty());
  EXPECT_EQ(table().pending_comment, 0x1234);
  // The card lands: its word is cleared and the comment starts in that frame.
  put_u8(deal_done(6), 1);
  frame();
  const auto spoken = calls_to(kSpeak);
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0].r3, kTable);
  EXPECT_EQ(spoken[0].r4, 0x1234u);
  EXPECT_EQ(spoken[0].r5, 3u);  // the speaker's position
  EXPECT_EQ(table().pending_comment, cg::kNoComment);
  EXPECT_EQ(table().wait, 1);
}

TEST_F(TableDrawEntryTest, APendingCommentIsTriedFromTheSpeakersPositionUntilSpoken) {
  // Position 5 (all positions done) names no seat: the word after the five
  // positions, here 1, would be seat 1 with a card still moving.
  sit(1, 0);
  seat(1).hands[0].card_count = 1;
  put_u32(card_word(hand_addr(1, 0), 0), kRunningCard);
  sit(3, 4);
  table().card_table[0].rank = 1;
  table().position = 5;
  uint64_t result = 0;
  answer = [&](uint32_t address, PPCContext& c, uint8_t*) {
    if (address == kSpeak) c.r3 = result;
  };
  const struct {
    int32_t speaker;
    uint64_t result;
    uint64_t position;
    int32_t pending_after;
  } cases[] = {
      {3, 0, 4, 0x77},            // refused: still pending
      {3, 1, 4, cg::kNoComment},  // spoken
      {2, 1, 0, cg::kNoComment},  // a speaker at no position speaks from position 0
  };
  for (const auto& c : cases) {
    table().pending_comment = 0x77;
    table().pending_speaker = c.speaker;
    result = c.result;
    calls.clear();
    frame();
    const auto spoken = calls_to(kSpeak);
    ASSERT_EQ(spoken.size(), 1u) << c.speaker << " " << c.result;
    EXPECT_EQ(spoken[0].r5, c.position);
    EXPECT_EQ(table().pending_comment, c.pending_after);
  }
}

}  // namespace
}  // namespace velra::test
