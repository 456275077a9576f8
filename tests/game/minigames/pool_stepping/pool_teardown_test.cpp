// Edges of the pool game: the payout screen with its three amounts, the
// teardown that acts only while the scene is set up, the camera resets that
// leave an inactive or out-of-range slot alone, and the side, placement and
// rival timing routines.
#include "pool_state_fixture.h"

namespace velra::test {
namespace {

namespace sf = state_field;
namespace sd = side_field;

constexpr uint32_t kPayoutRecord = 0x8341F988;
// The address is the test's own choice; the game code finds the array through the pointer that
// SetUp stores.
constexpr uint32_t kSlots = 0x40010000;  // the camera player's slot array
constexpr uint32_t kSlotSize = 4144;
// Four bytes per girl: the low and high bound of the interval, the speed, and a byte the interval
// test leaves 0.
constexpr uint32_t kTimings = 0x82AC0894;
// Character records are 152 bytes apart, so the rival, 304 bytes after the player, is character 2.
constexpr uint32_t kPlayer = 0x833B8520, kRival = 0x833B8650;

class PoolTeardownTest : public PoolStateFixture {
 protected:
  void SetUp() override {
    PoolStateFixture::SetUp();
    put_u32(0x839BC490, kSlots);
    // The side set-up is expected to copy this constant to offset 104 of the side record.
    put_f32(0x823E9434, 0.5f);
  }
  uint32_t slot(uint32_t i) const { return kSlots + kSlotSize * i; }
  // 77 is a value none of the resets write (they leave 0, 1, 10 or -1), so a word that still reads
  // 77 was not touched.
  void mark_slot(uint32_t i) {
    put_u32(slot(i) + 2928, 77);
    put_u32(slot(i) + 2932, 77);
    put_u32(slot(i) + 2884, 77);
    put_u32(slot(i) + 3600, 77);
    put_u32(slot(i) + 4132, 77);
  }
  // The result depends on the generator, so a test places the next draw before calling this.
  uint32_t interval() {
    ctx.r3 = kState;
    sub_826987A0(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(PoolTeardownTest, PayoutShowsThreeAmountsWithTheCarriedMoney) {
  set_word(sf::kMoneyCarried, 4321);
  // A count left from an earlier screen, so the 0 expected below shows that opening the screen
  // restarts it.
  set_word(sf::kPayoutFrames, 50);
  ctx.r3 = kState;
  ctx.r4 = 700;
  ctx.r5 = 0;
  ctx.r6 = 30;
  sub_82699980(ctx, base);
  EXPECT_EQ(u32(kPayoutRecord + 0), 2u);
  EXPECT_EQ(u32(kPayoutRecord + 4), 4321u);
  EXPECT_EQ(u32(kPayoutRecord + 12), 700u);
  // A zero amount keeps its place: the third one still lands at offset 20 and the word at offset
  // 36 is still 3.
  EXPECT_EQ(u32(kPayoutRecord + 16), 0u);
  EXPECT_EQ(u32(kPayoutRecord + 20), 30u);
  EXPECT_EQ(u32(kPayoutRecord + 36), 3u);
  EXPECT_EQ(u32(kPayoutRecord + 40), 0x82AC1D1Cu);
  EXPECT_EQ(word(sf::kPayoutOpen), 1);
  EXPECT_EQ(word(sf::kPayoutFrames), 0);
}

TEST_F(PoolTeardownTest, TeardownActsOnlyWhileTheSceneIsSetUp) {
  // Selects slot 2 as the current camera slot; the word at offset 3620 of that slot marks it
  // active.
  put_u32(0x839BC4B8, 2);
  put_u32(slot(2) + 3620, 1);
  mark_slot(2);
  for (uint32_t k = 0; k < 4; ++k) put_u8(kPlayer + 152 * k + 10, 1);
  put_u32(0x82E253F4, 5);
  put_u32(0x833BBB78 + 2264, 1);
  put_u8(0x833B74B3, 0);
  // The first call runs with the scene flag at 0 and must change nothing, so the same prepared
  // memory serves the second call without being set again.
  set_word(sf::kSceneActive, 0);
  ctx.r3 = kState;
  sub_82697668(ctx, base);
  EXPECT_EQ(u32(0x82E253F4), 5u);
  EXPECT_EQ(u32(slot(2) + 4132), 77u);
  EXPECT_EQ(u8(kPlayer + 10), 1);
  EXPECT_EQ(u32(0x833BBB78 + 2264), 1u);

  set_word(sf::kSceneActive, 1);
  ctx.r3 = kState;
  sub_82697668(ctx, base);
  EXPECT_EQ(u32(0x82E253F4), 0xFFFFFFFFu);
  EXPECT_EQ(u32(slot(2) + 4132), 0xFFFFFFFFu);
  // The teardown leaves 1 here, where the camera reset tested below leaves 10.
  EXPECT_EQ(u32(slot(2) + 2928), 1u);
  EXPECT_EQ(u32(slot(2) + 2932), 1u);
  EXPECT_EQ(u32(slot(2) + 2884), 0u);
  EXPECT_EQ(u32(slot(2) + 3600), 1u);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(u8(kPlayer + 152 * k + 10), 0) << k;
  EXPECT_EQ(u32(0x833BBB78 + 2264), 4u) << "the dialogue line is closed";
  EXPECT_EQ(u16(0x833BBB78 + 2278), 15u);
  EXPECT_EQ(u8(0x833B74B3), 1);
  EXPECT_EQ(word(sf::kSceneActive), 1) << "the stop routine clears it";
}

TEST_F(PoolTeardownTest, CameraResetsLeaveOtherSlotsAlone) {
  struct Case {
    uint32_t index, active, mode;
    bool reset;
  };
  // Each refused case changes one condition of the first: the active word, the index, or the mode.
  // Mode 9 is reset although 8 and 10 are not, so the two modes are excluded singly and not as a
  // range.
  for (const Case c : {Case{3, 1, 0, true}, Case{3, 0, 0, false}, Case{8, 1, 0, false},
                       Case{3, 1, 8, false}, Case{3, 1, 10, false}, Case{3, 1, 9, true}}) {
    SCOPED_TRACE(testing::Message() << c.index << " " << c.active << " " << c.mode);
    put_u32(0x839BC4B8, c.index);
    put_u32(slot(c.index) + 3620, c.active);
    put_u32(slot(c.index) + 3580, c.mode);
    // Index 3 returns in several cases, so the marks are written anew each time. Slot 8 is marked
    // too, which would reveal a write past the valid slots.
    mark_slot(c.index);
    sub_826994C8(ctx, base);
    EXPECT_EQ(u32(slot(c.index) + 2928), c.reset ? 10u : 77u);
    EXPECT_EQ(u32(slot(c.index) + 2932), c.reset ? 1u : 77u);
    EXPECT_EQ(u32(slot(c.index) + 2884), c.reset ? 0u : 77u);
  }
}

TEST_F(PoolTeardownTest, RivalIntervalFromThePerGirlTiming) {
  // The routine reaches the timing in steps: side record to character, the character's code byte
  // to the girl number, and that number to the four-byte entry.
  put_u32(side(true) + sd::kCharacter, kRival);
  put_u8(kRival + 1, 5);      // character code 5
  put_u8(0x82BE4B58 + 5, 2);  // is girl 2
  const uint32_t timing = kTimings + 4 * 2;
  struct Case {
    uint8_t lo, hi, speed;
    uint32_t draw;  // tempered word: r = draw x range / 2^32
    uint32_t frames;
  };
  // Frames are (lo + r) x 100 / speed, rounded down, with the speed held between 1 and 200. For
  // 30, 40 and speed 250, r is 5, so 35 x 100 / 200 = 17.5 gives 17. In the last case the large
  // draw would show up if the negative range were used.
  for (const Case c : {
           Case{30, 30, 50, 0x80000000u, 60},   // hi = lo: no random part
           Case{30, 40, 50, 0x80000000u, 70},   // r = 5
           Case{30, 40, 250, 0x80000000u, 17},  // speed above 200 counts as 200
           Case{30, 40, 0, 0x80000000u, 3500},  // speed 0 divides by 1
           Case{40, 30, 50, 0xF0000000u, 80},   // hi below lo: random part 0
       }) {
    SCOPED_TRACE(testing::Message() << int{c.lo} << " " << int{c.hi} << " " << int{c.speed});
    put_bytes(timing, {c.lo, c.hi, c.speed, 0});
    // The stored word is the one that tempering turns into c.draw. The pointer at 2496 makes it
    // the next word taken, and the count at 2500 says words remain, so the generator does not
    // refill its state and overwrite it.
    put_u32(kEngineRandom, untempered_word(c.draw));
    put_u32(kEngineRandom + 2496, kEngineRandom);
    put_u32(kEngineRandom + 2500, 100);
    EXPECT_EQ(interval(), c.frames);
  }
}

TEST_F(PoolTeardownTest, SidesAndCharactersStartReady) {
  put_u32(side(true) + 44, 9);
  put_u32(side(true) + sd::kCancelledFrames, 9);  // not among the cleared words
  put_u32(side(true) + 132, 7);                   // splash flag: kept
  ctx.r3 = side(true);
  ctx.r4 = 4;
  sub_826931C8(ctx, base);
  EXPECT_EQ(u32(side(true) + sd::kSlot), 4u);
  EXPECT_EQ(u32(side(true) + sd::kCharacter), kRival);
  EXPECT_EQ(u32(side(true) + sd::kPosition), 0u);
  EXPECT_EQ(u32(side(true) + sd::kCancelledFrames), 9u);
  EXPECT_EQ(u32(side(true) + 132), 7u);
  EXPECT_EQ(u16(side(true) + sd::kPendingCode), 0xFFFFu);
  EXPECT_EQ(u32(side(true) + 120), 0xFFFFFFFFu);
  EXPECT_EQ(f32(side(true) + 104), 0.5f);
  // The slot number alone picks the character: the same side record given slot 1 now points to the
  // player.
  ctx.r4 = 1;
  sub_826931C8(ctx, base);
  EXPECT_EQ(u32(side(true) + sd::kCharacter), kPlayer);

  // The rival never shares the player's ready motion.
  set_word(sf::kHeading, -300);
  put_f32(kState + sf::kStartB + 4, 6.0f);
  // With three motions, independent picks would differ two times in three, so all twelve seeds
  // would pass by chance in less than 1% of runs.
  for (uint32_t s = 1; s <= 12; ++s) {
    seed(s);
    // The player, character 0, is placed first so that his motion is already known when the rival,
    // character 2, gets hers.
    for (const uint32_t k : {0u, 2u}) {
      ctx.r3 = kState;
      ctx.r4 = k;
      sub_82697850(ctx, base);
    }
    const uint16_t player = u16(kPlayer + 52), rival = u16(kRival + 52);
    EXPECT_GE(player, 8725);
    EXPECT_LE(player, 8727);
    EXPECT_GE(rival, 8725);
    EXPECT_LE(rival, 8727);
    EXPECT_NE(player, rival) << s;
    // The choice is kept in the game state as well as in the character record, and both must
    // agree.
    EXPECT_EQ(u16(kState + sf::kReadyMotionPlayer), player);
    EXPECT_EQ(u16(kState + sf::kReadyMotionRival), rival);
  }
  // The second float of the rival's start point and the heading, sign included, end up in the
  // rival's record.
  EXPECT_EQ(f32(kRival + 16), 6.0f);
  EXPECT_EQ(u32(kRival + 24), static_cast<uint32_t>(-300));
  EXPECT_EQ(u8(kRival + 62), 7);
}

}  // namespace
}  // namespace velra::test
