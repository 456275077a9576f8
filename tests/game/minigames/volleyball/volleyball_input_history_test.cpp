// The players' input histories: the reset, the per-frame recording from the
// pad record, the held and press lookups, the walk, the buffered press and
// the court-relative direction codes.
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kPadSlotIndex = 0x83426248;
constexpr uint32_t kCastRecordBase = 0x834A3508;
constexpr uint32_t kDirectionTable = 0x82B1A3A4;

class VolleyballInputHistoryTest : public GameTest {
 protected:
  VolleyPlayerSlots& slots(uint32_t p) {
    return guest::at<VolleyPlayerSlots>(base, kPlayerSlots + 200 * p);
  }
  // Binds player p to pad record `record`.
  uint32_t bind(uint32_t p, uint32_t record) {
    put_u32(kPadSlotActive + 4 * p, 1);
    put_u32(kPadSlotIndex + 4 * p, record);
    return kCastRecordBase + 44 * record;
  }
  void record(uint32_t cast, uint32_t p, uint32_t held, uint32_t second, uint32_t pressed) {
    put_u32(cast, held);
    put_u32(cast + 4, second);
    put_u32(cast + 8, pressed);
    ctx.r3 = p;
    sub_82681138(ctx, base);
  }
  uint32_t held(uint32_t p, uint32_t n) {
    ctx.r3 = p;
    ctx.r4 = n;
    sub_82681538(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t pressed(uint32_t p, uint32_t n) {
    ctx.r3 = p;
    ctx.r4 = n;
    sub_826815A0(ctx, base);
    return guest::r32(ctx.r3);
  }
  void reset() { sub_8267FD90(ctx, base); }
  void entry(uint32_t p, uint32_t i, uint32_t duration, uint32_t held_code, uint32_t press) {
    auto& e = slots(p).entries[i];
    e.duration = duration;
    e.held = held_code;
    e.press = press;
  }
};

TEST_F(VolleyballInputHistoryTest, ResetGivesZeroForEveryLookupAndClearsPendingActions) {
  for (uint32_t a = kPlayerSlots; a < kPlayerSlots + 800; a += 4) put_u32(a, 0x5A5A0007);
  for (uint32_t a = kPendingActions; a < kPendingActions + 96; a += 4) put_u32(a, 0x77);
  reset();
  for (uint32_t p = 0; p < kPlayerCount; ++p) {
    for (uint32_t n : {0u, 1u, 15u, 16u, 500u, 998u}) {
      EXPECT_EQ(held(p, n), 0u) << p << " " << n;
      EXPECT_EQ(pressed(p, n), 0u) << p << " " << n;
    }
    EXPECT_EQ(slots(p).newest.get(), 0u);
    EXPECT_EQ(slots(p).entries[15].duration.get(), 999u);
    EXPECT_EQ(slots(p).latest_held.get(), 0x5A5A0007u);  // not part of the reset
    const auto& pending = guest::at<VolleyPendingAction>(base, kPendingActions + 24 * p);
    EXPECT_EQ(pending.kind.get(), -1);
    for (uint32_t off = 4; off < 24; off += 4) EXPECT_EQ(u32(kPendingActions + 24 * p + off), 0u);
  }
}

TEST_F(VolleyballInputHistoryTest, RecordsHeldChangesWithTheirPresses) {
  reset();
  const uint32_t cast = bind(1, 3);
  record(cast, 1, 0x10, 0x10, 0x10);  // button: entry 1 {1, 0x200, 0x200}
  record(cast, 1, 0x10, 0x10, 0x20);  // a press alone is not recorded
  record(cast, 1, 0x11, 0x00, 0x00);  // direction 1 differs from word +4: pressed too
  record(cast, 1, 0x11, 0x00, 0x00);
  record(cast, 1, 0x11, 0x00, 0x00);
  record(cast, 1, 0x04, 0x04, 0x00);  // same direction as word +4: no direction press
  EXPECT_EQ(slots(1).newest.get(), 3u);
  EXPECT_EQ(slots(1).latest_held.get(), 4u);
  EXPECT_EQ(slots(1).entries[2].duration.get(), 3u);
  EXPECT_EQ(slots(1).entries[4].duration.get(), 999u);  // end mark after the newest
  struct Case {
    uint32_t n, held, press;
  };
  const std::vector<Case> cases = {{0, 4, 0},     {1, 0x201, 0}, {2, 0x201, 0},
                                   {3, 0x201, 1}, {4, 0x200, 0}, {5, 0x200, 0x200},
                                   {6, 0, 0},     {998, 0, 0},   {0xFFFF, 4, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(held(1, c.n), c.held) << c.n;
    EXPECT_EQ(pressed(1, c.n), c.press) << c.n;
  }
  // Player 0 has no pad slot: nothing is recorded for it.
  record(kCastRecordBase, 0, 0x10, 0, 0x10);
  EXPECT_EQ(slots(0).newest.get(), 0u);
  EXPECT_EQ(held(0, 0), 0u);
}

TEST_F(VolleyballInputHistoryTest, HeldStateSaturatesAt999) {
  reset();
  const uint32_t cast = bind(2, 0);
  for (int f = 0; f < 1001; ++f) record(cast, 2, 0x20, 0x20, 0);
  EXPECT_EQ(slots(2).entries[1].duration.get(), 999u);
  EXPECT_EQ(held(2, 998), 0x800u);
  EXPECT_EQ(held(2, 999), 0u);  // past the saturated entry: the reset's entry
}

TEST_F(VolleyballInputHistoryTest, InputCodeOfPadWords) {
  struct Case {
    uint32_t word, code;
  };
  const std::vector<Case> cases = {
      {0x1, 1},        {0x3, 1},         {0x2, 2},        {0xC, 4},       {0x8, 8},
      {0x20001, 2},    {0x80004, 8},     {0x50000, 5},    {0x300000, 16}, {0x200000, 32},
      {0xC00000, 64},  {0x800000, 128},  {0x10, 0x200},   {0x20, 0x800},  {0x30, 0xA00},
      {0xFF000340, 0}, {0xA0000A, 0xAA}, {0x6A0005, 0x6A}};
  for (const Case& c : cases) {
    ctx.r3 = c.word;
    sub_82681260(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.code) << std::hex << c.word;
  }
}

TEST_F(VolleyballInputHistoryTest, WalkLeavesTheOffsetInsideTheEntry) {
  constexpr uint32_t kCount = 0x83F00000;
  slots(0).newest = 2;
  entry(0, 2, 3, 0, 0);
  entry(0, 1, 2, 0, 0);
  entry(0, 0, 999, 0, 0);
  struct Case {
    uint16_t n, index, offset;
  };
  for (const Case& c :
       std::vector<Case>{{0, 2, 0}, {2, 2, 2}, {4, 1, 1}, {5, 0, 0}, {0xFFFF, 2, 0xFFFF}}) {
    put_u16(kCount, c.n);
    put_u16(kCount + 2, 0xBEEF);
    ctx.r3 = kPlayerSlots;
    ctx.r4 = kCount;
    sub_826814C8(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.index) << c.n;
    EXPECT_EQ(u16(kCount), c.offset) << c.n;
    EXPECT_EQ(u16(kCount + 2), 0xBEEF);
  }
  // A ring never reset (all durations 0) ends the walk instead of going round.
  EXPECT_EQ(held(3, 0), 0u);
  EXPECT_EQ(pressed(3, 5), 0u);
}

TEST_F(VolleyballInputHistoryTest, BufferedPressWithinTheWindowBeforeTheLatestTwoFrames) {
  for (uint32_t p = 0; p < kPlayerCount; ++p) {
    slots(p).newest = 5;
    entry(p, 5, 2, 0, 0x200);  // the latest two frames: never reported
    entry(p, 4, 1, 0, 0x1);    // first frame 2 frames ago, no button
    entry(p, 3, 1, 0, 0xA01);  // first frame 3 frames ago
    entry(p, 2, 3, 0, 0x100);
    entry(p, 1, 999, 0, 0);
  }
  auto& clock = guest::at<VolleyStateClock>(base, kStateClock);
  struct Case {
    uint32_t p;
    uint8_t state;
    uint32_t state_frames;
    uint8_t copy, side;
    uint32_t side_frames, expected;
  };
  const std::vector<Case> cases = {
      {0, 1, 10, 0, 0, 0, 0xA00},  // acting: window 6
      {0, 1, 3, 0, 0, 0, 0xA00},  {0, 1, 2, 0, 0, 0, 0},
      {2, 1, 1, 0, 0, 0, 0},      {1, 0, 0, 0, 1, 50, 0xA00},  // ball came over: window 3
      {3, 0, 0, 0, 1, 2, 0},      {1, 0, 0, 1, 1, 50, 0},      // no side change
      {0, 0, 0, 0, 1, 50, 0},  // the ball is on the other team's side
      {2, 0, 0, 1, 0, 50, 0xA00},
  };
  for (const Case& c : cases) {
    clock.players[c.p].state = c.state;
    clock.players[c.p].state_frames = c.state_frames;
    clock.side = c.copy;
    clock.side_frames = c.side_frames;
    kBallSide(base) = c.side;
    ctx.r3 = 0x100 + c.p;  // only the low byte is the player
    sub_82681368(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.expected) << c.p << " " << int(c.state) << " " << c.side_frames;
  }
}

TEST_F(VolleyballInputHistoryTest, CourtRelativeDirections) {
  // Word k of the table has low byte 1 << k over upper bytes that must not show.
  for (uint32_t k = 0; k < 7; ++k) put_u32(kDirectionTable + 4 * k, 0x5A5A5A00 | (1u << k));
  struct Case {
    uint32_t p, angle, selector, code, expected;
  };
  const std::vector<Case> cases = {{0, 0, 0, 1, 4},            // quadrant 2
                                   {0, 0, 1, 1, 1},            // quadrant 0
                                   {1, 0x8000, 0, 4, 2},       // team 1 turned a half: quadrant 0
                                   {2, 0, 1, 0xF, 3},          // first of each pair wins
                                   {0, 0, 1, 0xA, 12},         // words 2 and 3
                                   {0, 0, 1, 0x3F0, 0},        // no direction bits
                                   {0, 0x5FFF, 1, 8, 16},      // quadrant 1
                                   {0, 0x6000, 1, 8, 32},      // quadrant 2
                                   {0, 0x100, 0x100, 2, 16},   // selector is a byte: 0
                                   {0, 0xFFFFE000, 1, 4, 2},   // negative angle wraps to quadrant 0
                                   {3, 0x8000, 1, 5, 4 | 8}};  // team 1, quadrant 2
  for (const Case& c : cases) {
    put_u32(kTeamRecords + 16 * (c.p & 1) + 12, c.angle);
    put_u32(kTeamRecords + 16 * ((c.p & 1) ^ 1) + 12, 0x4000);  // the other team's angle
    ctx.r3 = c.p;
    ctx.r4 = c.selector;
    ctx.r5 = c.code;
    sub_82680AB8(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.expected) << c.p << " " << std::hex << c.angle << " " << c.code;
  }
}

}  // namespace
}  // namespace velra::test
