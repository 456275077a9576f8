// The card table's per-frame presentation driver and the still-running test
// of a presentation handle.
#include <vector>

#include "game_test.h"
#include "minigames/casino_games/model_item_list.h"
#include "ppc/unbuilt_routine.h"
#include "sound_probe.h"

namespace velra::test {
namespace {

constexpr uint32_t kView = 0x83A920E0;
constexpr uint32_t kState = 0x83A8DAD8;
constexpr uint32_t kSeats = kState + 12;
constexpr uint32_t kPlayers = kState + 32;
constexpr uint32_t kPlayerSize = 3992;
constexpr uint32_t kList = 0x83A1B330;
constexpr uint32_t kListCount = kList + 20480;
constexpr uint32_t kModelTable = 0x8228ADD8;
constexpr uint32_t kModelSet = 0x82C3D774;
constexpr uint32_t kCounters = 0x83358514;
constexpr uint32_t kRequests = 0x83983FB0;

constexpr uint32_t handle(uint32_t kind, uint32_t slot, uint32_t sub = 0) {
  return kind << 26 | slot << 24 | sub << 21;
}
constexpr uint32_t player(uint32_t p) { return kPlayers + kPlayerSize * p; }

struct Call {
  uint32_t address, r3, r4, r5;
  bool operator==(const Call&) const = default;
};

class TableDriverTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      calls.push_back({address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)});
    });
    for (uint32_t s = 0; s < 4; ++s) {
      put_u32(kSeats + 4 * s, 4);
      put_u32(kView + 15200 + 80 * s + 64, 6);  // markers only count their ticks
      put_u32(kCounters + 12 * s, 100);         // target 100, step 1
      put_u32(kCounters + 12 * s + 8, 1);
    }
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  void frame() {
    ctx.r3 = kView;
    ctx.r4 = kPlayers;
    ctx.r5 = kSeats;
    sub_82461860(ctx, base);
  }
  std::vector<Call> calls_to(std::initializer_list<uint32_t> addresses) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      for (uint32_t a : addresses)
        if (c.address == a) out.push_back(c);
    return out;
  }
  uint32_t marker_ticks(uint32_t seat) const { return u32(kView + 15200 + 80 * seat + 56); }
  int32_t counter(uint32_t seat) const {
    return static_cast<int32_t>(u32(kCounters + 12 * seat + 4));
  }
  std::vector<Call> calls;
};

// The discard tosses' records (176 bytes a table slot, started word at +0)
// and the seats' kind-7/8 throw records (528 bytes a seat, done byte at +4).
constexpr uint32_t kTosses = 0x83A92F60, kTossSize = 176;
constexpr uint32_t kThrows = 0x83A92350, kThrowSize = 528;
constexpr uint32_t kTrail = kView + 6080;  // the kind-9 trail's record

TEST_F(TableDriverTest, EmptySeatsAndUnknownCharactersGetNothing) {
  // Seat 0 empty, seat 1's player has character 9, seat 2's player (index 2)
  // sits in the seat view, seat 3's (index 0) in the close view.
  const uint32_t seat_of[4] = {4, 1, 2, 0};
  for (uint32_t s = 0; s < 4; ++s) put_u32(kSeats + 4 * s, seat_of[s]);
  put_u32(player(1) + 168, 9);
  put_u32(player(1) + 136, handle(2, 1));
  put_u32(player(1) + 188, handle(7, 0));
  put_u32(player(2) + 168, 8);
  put_u32(player(2) + 136, handle(2, 3));
  put_u32(player(2) + 188, handle(7, 1));
  put_u32(player(0) + 168, 0);
  put_u32(player(0) + 164, 1);
  put_u32(player(0) + 136, handle(2, 1));
  put_u32(player(0) + 188, handle(8, 0));
  frame();

  // Tosses: seat 2's on its handle's slot 3, seat 3's close-view one on slot
  // 2; seat 1's slot-1 handle runs nothing. Throws (no items pending: done at
  // once) by the seat, not the handle's slot.
  std::vector<uint32_t> toss_frames, throws_done;
  for (uint32_t slot = 0; slot < 4; ++slot) {
    toss_frames.push_back(u32(kTosses + kTossSize * slot));
    throws_done.push_back(u8(kThrows + kThrowSize * slot + 4));
  }
  EXPECT_EQ(toss_frames, (std::vector<uint32_t>{0, 0, 1, 1}));
  EXPECT_EQ(throws_done, (std::vector<uint32_t>{0, 0, 1, 1}));
  EXPECT_EQ(
      (std::vector<uint32_t>{marker_ticks(0), marker_ticks(1), marker_ticks(2), marker_ticks(3)}),
      (std::vector<uint32_t>{0, 0, 1, 0}))
      << "only a seat-view player's marker steps";
  EXPECT_EQ((std::vector<int32_t>{counter(0), counter(1), counter(2), counter(3)}),
            (std::vector<int32_t>{0, 0, 1, 1}));
}

TEST_F(TableDriverTest, KindsRunTheirRoutineOfTheView) {
  // Each kind's routine is seen by the first frame it runs on its record:
  // the frame counter or started word (+0) going from 0 to 1, or the done
  // byte (+4) of a row that has settled.
  struct Case {
    uint32_t kind, close;
    uint32_t counter = 0, done = 0;
  };
  constexpr uint32_t kScatter = 0x83A93910, kScatterSize = 416;  // one a table slot
  constexpr uint32_t kRows = 0x83A93F90, kRowSize = 156;         // one a seat
  // Table slot 3 of the handle, seat 1.
  const Case cases[] = {
      {2, 0, kTosses + kTossSize * 3},      // the handle's table slot
      {2, 1, kTosses + kTossSize * 2},      // the close view's slot 2
      {3, 0, kScatter + kScatterSize * 3},  // the handle's table slot
      {3, 1, kScatter + kScatterSize * 2},  // the close view's slot 2
      {5, 0, 0, kRows + kRowSize * 1 + 4},  // the seat's row
      {5, 1, kRows + kRowSize * 2},         // the close view's row
      {9, 0, kTrail},
      {9, 1, kTrail},
  };
  std::vector<uint32_t> records = {kTrail};
  for (uint32_t slot = 0; slot < 4; ++slot)
    for (uint32_t r :
         {kScatter + kScatterSize * slot, kRows + kRowSize * slot, kTosses + kTossSize * slot})
      records.push_back(r);
  auto clear_records = [&] {
    for (uint32_t r : records) {
      put_u32(r, 0);
      put_u8(r + 4, 0);
    }
  };
  put_u32(kSeats + 4, 3);
  put_u32(player(3) + 188, handle(10, 0));  // no pile routine
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.close);
    calls.clear();
    clear_records();
    put_u32(player(3) + 164, c.close);
    put_u32(player(3) + 136, handle(c.kind, 3, 5));
    frame();
    EXPECT_TRUE(calls.empty());
    for (uint32_t r : records) EXPECT_EQ(u32(r), r == c.counter ? 1u : 0u) << std::hex << r;
    for (uint32_t slot = 0; slot < 4; ++slot) {
      const uint32_t row = kRows + kRowSize * slot;
      EXPECT_EQ(u8(row + 4), row + 4 == c.done ? 1u : 0u) << "row " << slot;
    }
  }
  for (uint32_t kind : {1u, 7u, 8u, 11u, 63u}) {
    SCOPED_TRACE(kind);
    calls.clear();
    clear_records();
    put_u32(player(3) + 136, handle(kind, 3));
    frame();
    EXPECT_TRUE(calls.empty());
    for (uint32_t r : records) EXPECT_EQ(u32(r), 0u) << std::hex << r;
  }
}

TEST_F(TableDriverTest, RestingCardsRunWhileShownOrThroughTheirKindOneHandle) {
  // Seat 1, player 0: card 0 resting and shown, card 1 shown but out of the
  // hand, card 2 resting but not shown, card 3 named by a kind-1 handle of
  // table slot 3, card 4 of it, card 4 past the count. Seat 0's card 2 is
  // shown, which seat 1's card 2 must not see. A card's flight counts its
  // frames in the entry of the seat and card it is given (+0).
  constexpr uint32_t kEntries = kView + 15520;
  put_u32(kSeats + 4, 0);
  put_u32(player(0) + 120, 4);
  put_u32(player(0) + 24 * 1 + 20, 1);
  put_u32(player(0) + 24 * 3 + 12, handle(1, 3, 4));
  put_u32(player(0) + 188, handle(10, 0));
  for (uint32_t close : {0u, 1u}) {
    SCOPED_TRACE(close);
    for (uint32_t entry = 0; entry < 20; ++entry) {
      put_u32(kEntries + 12 * entry, 0);
      put_u8(kEntries + 12 * entry + 8, 0);
    }
    for (uint32_t entry : {5u, 6u, 2u, 9u}) put_u8(kEntries + 12 * entry + 8, 1);
    put_u32(player(0) + 164, close);
    frame();
    std::vector<uint32_t> ran;
    for (uint32_t entry = 0; entry < 20; ++entry)
      if (u32(kEntries + 12 * entry) != 0) ran.push_back(entry);
    EXPECT_EQ(ran, (std::vector<uint32_t>{5, 19})) << "seat 1's card 0, slot 3's card 4";
    // The last flight's sound request names its seat in the seat view, slot 2
    // in the close view.
    EXPECT_EQ(u32(kRequests + 4), close ? 2u : 3u);
  }
}

TEST_F(TableDriverTest, CloseViewRevealMarksSlotTwoDone) {
  put_u32(kSeats + 8, 1);
  put_u32(player(1) + 164, 1);
  put_u32(player(1) + 136, handle(4, 0));
  frame();
  EXPECT_EQ(u8(kView + 372), 1u);
  EXPECT_EQ(u8(kView + 116), 0u);
}

class TableDriverDrawTest : public TableDriverTest {
 protected:
  void SetUp() override {
    TableDriverTest::SetUp();
    put_u32(kModelSet, 1);
    for (uint32_t row = 0; row < 4; ++row)
      for (uint32_t col = 0; col < 14; ++col)
        put_u32(kModelTable + 224 + 56 * row + 4 * col, 1000 * row + col);
    put_f32(0x823E9434, 0.125f);  // the image's zero stand-in
    put_f32(0x82063DE0, 1.0f);
  }
  void toss(uint32_t cards) {
    put_u32(kView + 3696, cards);
    for (uint32_t i = 0; i < cards; ++i) {
      put_f32(kView + 2736 + 48 * i, 10.0f + i);
      put_f32(kView + 2736 + 48 * i + 4, 20.0f + i);
      put_f32(kView + 2736 + 48 * i + 8, 30.0f + i);
    }
  }
  uint32_t model(uint32_t item) const { return u32(kList + 80 * item + 64); }
  float row3(uint32_t item, uint32_t lane) const { return f32(kList + 80 * item + 48 + 4 * lane); }
};

TEST_F(TableDriverDrawTest, TwentyTossedCardsFillRowTwoThenRowThree) {
  toss(20);
  put_f32(0x82289340, 1.5f);
  put_f32(0x82289344, 50.0f);
  put_f32(0x82289348, -3.0f);
  put_f32(0x821CE114, 2.5f);
  frame();
  ASSERT_EQ(u32(kListCount), 30u);
  for (uint32_t i = 0; i < 20; ++i) {
    EXPECT_EQ(model(i), i < 13 ? 2000 + i : 3000 + (i - 13)) << i;
    EXPECT_EQ(row3(i, 0), 10.0f + i);
    EXPECT_EQ(row3(i, 1), 20.0f + i);
    EXPECT_EQ(row3(i, 2), 30.0f + i);
    EXPECT_EQ(row3(i, 3), 1.0f);
  }
  for (uint32_t i = 0; i < 10; ++i) {
    const uint32_t item = 20 + i;
    EXPECT_EQ(model(item), 1 + i) << "row 0, column " << i + 1;
    EXPECT_EQ(row3(item, 0), 1.5f);
    EXPECT_EQ(row3(item, 1), 50.0f - 2.5f * static_cast<float>(i));
    EXPECT_EQ(row3(item, 2), -3.0f);
    EXPECT_EQ(f32(kList + 80 * item + 68), 0.125f);
    EXPECT_EQ(f32(kList + 80 * item + 72), 1.0f);
  }
}

TEST_F(TableDriverDrawTest, AFullListDropsTheItemsAfterTheCards) {
  put_u32(kListCount, 250);
  toss(6);
  frame();
  EXPECT_EQ(u32(kListCount), 256u);
  EXPECT_EQ(model(255), 2005u) << "the sixth card is the last item";

  // A pile count past its twenty cards draws the twenty.
  put_u32(kListCount, 0);
  toss(20);
  put_u32(kView + 3696, 21);
  frame();
  EXPECT_EQ(u32(kListCount), 30u);
}

TEST_F(TableDriverTest, FrameCounterStopsAtTen) {
  put_u32(kView + 4, 8);
  frame();
  EXPECT_EQ(u32(kView + 4), 8u) << "not enabled";
  put_u8(kView + 8, 1);
  frame();
  frame();
  frame();
  EXPECT_EQ(u32(kView + 4), 10u);
}

class TableDriverSoundTest : public TableDriverTest {
 protected:
  static constexpr uint32_t kBlocks = 0x50700000;
  SoundProbe sound{ctx, base};
};

TEST_F(TableDriverSoundTest, RequestsPlayOnceAndAreCleared) {
  // Slot k plays event 0x40 + k with the parameter block of its entry.
  std::vector<uint32_t> events;
  for (uint32_t k = 0; k < 14; ++k) {
    events.push_back(0x40 + k);
    put_u32(0x82289804 + 4 * k, 0x40 + k);
  }
  sound.ready(events);
  for (uint32_t e = 0; e < 8; ++e) {
    put_u32(0x82D66498 + 4 * e, kBlocks + 0x40 * e);
    put_u32(kBlocks + 0x40 * e, 0x700 + e);
  }
  const int32_t counts[4] = {1, 3, 0, -2};
  for (uint32_t k = 0; k < 4; ++k) {
    put_u32(kRequests + 8 * k, static_cast<uint32_t>(counts[k]));
    put_u32(kRequests + 8 * k + 4, 5);
  }
  frame();
  const std::vector<uint32_t> voices = sound.voice_addresses();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(u32(voices[0] + 112), 0x705u) << "one request: its own entry";
  EXPECT_EQ(u32(voices[1] + 112), 0x701u) << "three requests: entry 1";
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(u32(kRequests + 8 * k), 0u) << k;
    EXPECT_EQ(u32(kRequests + 8 * k + 4), 5u) << k;
  }
}

TEST_F(TableDriverTest, StillRunningUntilTheDoneByteOfItsKind) {
  // Table slot 3, card 4 of a kind-1 handle; the done byte of each record.
  struct Case {
    uint32_t kind, done;
  };
  const Case cases[] = {
      {1, 15524 + 180 + 48}, {2, 3716 + 528}, {3, 6196 + 1248}, {4, 116 + 384}, {5, 7860 + 468},
      {6, 4420 + 1248},      {7, 628 + 1584}, {8, 628 + 1584},  {9, 6084},      {10, 88},
  };
  auto running = [&](uint32_t h) {
    ctx.r3 = kView;
    ctx.r4 = h;
    sub_824621F8(ctx, base);
    return guest::r32(ctx.r3);
  };
  for (const Case& c : cases) {
    const uint32_t h = handle(c.kind, 3, 4);
    EXPECT_EQ(running(h), 1u) << c.kind;
    put_u8(kView + c.done, 1);
    EXPECT_EQ(running(h), 0u) << c.kind;
    put_u8(kView + c.done, 0);
  }
  EXPECT_EQ(running(0), 1u);
  EXPECT_EQ(running(handle(0, 3, 7)), 1u);
  EXPECT_EQ(running(0x2BFFFFFF), 1u) << "kind 10";
  EXPECT_EQ(running(0x2C000000), 0u);
  EXPECT_EQ(running(0xFFFFFFFF), 0u);
  EXPECT_EQ(running(handle(1, 0, 5)), 0u) << "no sixth card";
}

}  // namespace
}  // namespace velra::test
