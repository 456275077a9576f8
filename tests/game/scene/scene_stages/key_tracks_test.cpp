// Key track stepping: the plain step, loops while loops remain, the wrap at
// the end of the table and the delayed restart with its pending parameters.
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kTrack = 0x83E10000;
constexpr uint32_t kTable = 0x83E11000;
constexpr uint32_t kRowSize = 24;  // two entries per row
// The fixture stores this at guest address 0x823E9434, and the wrap case expects it back as the
// fraction. No case starts with 0.125, so it can't be mistaken for a fraction that was cleared or
// carried over.
constexpr float kRest = 0.125f;

class KeyTrackStepTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, kRest);
    // The cases put 8 on the track, so finding 10 there after a wrap or restart shows that the
    // count was reloaded from the table.
    put_u32(kTable, 10);  // the table's key count
  }
  // Rows count from 0 behind an 8-byte header, while the track's index counts from 1. A track at
  // index 3 therefore points at row(2), 8 + 48 bytes into the table.
  static uint32_t row(uint32_t k) { return kTable + 8 + kRowSize * k; }
};

TEST_F(KeyTrackStepTest, StepsLoopsWrapsAndRestarts) {
  struct Case {
    const char* name;
    float step;
    int32_t index;
    float fraction;
    int32_t count;
    int32_t loop_start, loop_end, loops;
    uint32_t countdown, restart_base, restart_offset;
    // expected
    int32_t index2;
    float fraction2;
    uint32_t row2;  // row number the pointer ends on
    int32_t count2, loops2;
    uint32_t countdown2;
    bool pending_applied;
  };
  // Index 5 plus 1 reaches loop end 6, so the track lands on 2 and one of its two loops is spent.
  // With countdown 1 the restart sets 3 + 2 = 5 and the same call steps on to 6, keeping fraction
  // 0.5. A step of 2.5 takes index 2 to 4.5, yet the row pointer moves only from row 1 to row 2.
  const Case cases[] = {
      {"plain step", 1.0f, 3, 0.25f, 8, 0, 0, 0, 0, 0, 0, 4, 0.25f, 3, 8, 0, 0, false},
      {"loop end goes to loop start", 1.0f, 5, 0, 8, 2, 6, 2, 0, 0, 0, 2, 0, 1, 8, 1, 0, false},
      {"no loops left runs past the end", 1.0f, 5, 0, 8, 2, 6, 0, 0, 0, 0, 6, 0, 5, 8, 0, 0, false},
      {"past the loop end does not loop", 1.0f, 6, 0.5f, 8, 2, 6, 2, 0, 0, 0, 7, 0.5f, 6, 8, 2, 0,
       false},
      {"wrap at the end", 1.0f, 8, 0, 8, 0, 0, 0, 0, 0, 0, 1, kRest, 0, 10, 0, 0, true},
      {"restart then step", 1.0f, 2, 0.5f, 8, 0, 0, 0, 1, 3, 2, 6, 0.5f, 5, 10, 0, 0, true},
      {"countdown running", 1.0f, 2, 0, 8, 0, 0, 0, 3, 3, 2, 3, 0, 2, 8, 0, 2, false},
      {"a long step moves one row", 2.5f, 2, 0, 8, 0, 0, 0, 0, 0, 0, 4, 0.5f, 2, 8, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    guest::fill_guest(base, kTrack, 0, 160);
    put_f32(0x82063DE0, c.step);
    put_u32(kTrack + 0, kTable);
    put_u32(kTrack + 4, row(static_cast<uint32_t>(c.index - 1)));
    put_u32(kTrack + 8, 1);
    put_u32(kTrack + 12, static_cast<uint32_t>(c.index));
    put_u32(kTrack + 16, static_cast<uint32_t>(c.count));
    put_f32(kTrack + 20, c.fraction);
    put_u32(kTrack + 104, static_cast<uint32_t>(c.loop_start));
    put_u32(kTrack + 108, static_cast<uint32_t>(c.loop_end));
    put_u32(kTrack + 112, static_cast<uint32_t>(c.loops));
    // The 77 and the values 0x100 to 0x103 make a copy of the four pending words onto +104 to +116
    // visible.
    put_u32(kTrack + 116, 77);
    for (uint32_t w = 0; w < 4; ++w) put_u32(kTrack + 120 + 4 * w, 0x100 + w);
    put_u32(kTrack + 136, c.restart_base);
    put_u32(kTrack + 140, c.countdown);
    put_u32(kTrack + 144, c.restart_offset);
    ctx.r3 = kTrack;
    sub_825C0658(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(u32(kTrack + 12)), c.index2);
    EXPECT_EQ(f32(kTrack + 20), c.fraction2);
    EXPECT_EQ(u32(kTrack + 4), row(c.row2));
    EXPECT_EQ(static_cast<int32_t>(u32(kTrack + 16)), c.count2);
    EXPECT_EQ(u32(kTrack + 140), c.countdown2);
    // The copy also overwrites the loop count at +112 with 0x102, so loops2 is compared only when
    // nothing was copied.
    if (c.pending_applied) {
      for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(u32(kTrack + 104 + 4 * w), 0x100 + w) << w;
      EXPECT_EQ(u32(kTrack + 132), 0xFFFFFFFFu);
    } else {
      EXPECT_EQ(static_cast<int32_t>(u32(kTrack + 112)), c.loops2);
      EXPECT_EQ(u32(kTrack + 116), 77u);
      EXPECT_EQ(u32(kTrack + 132), 0x103u);
    }
  }
}

TEST_F(KeyTrackStepTest, ALoopRepeatsUntilItsCountIsSpent) {
  // Keys 1 to 5 with a loop 2..4 taken twice: 1 2 3 4 2 3 4 2 3 4 5 ... 8 1.
  put_f32(0x82063DE0, 1.0f);
  guest::fill_guest(base, kTrack, 0, 160);
  put_u32(kTrack + 0, kTable);
  put_u32(kTrack + 4, row(0));
  put_u32(kTrack + 8, 1);
  put_u32(kTrack + 12, 1);
  put_u32(kTrack + 16, 8);
  put_u32(kTrack + 104, 2);
  put_u32(kTrack + 108, 4);
  put_u32(kTrack + 112, 2);
  // While loops remain, arriving at key 4 already reads as 2 after the same step. Key 4 itself
  // shows up only once both loops are spent, on the seventh step.
  const int32_t keys[] = {2, 3, 2, 3, 2, 3, 4, 5, 6, 7, 8, 1, 2};
  for (const int32_t key : keys) {
    ctx.r3 = kTrack;
    sub_825C0658(ctx, base);
    ASSERT_EQ(static_cast<int32_t>(u32(kTrack + 12)), key);
    ASSERT_EQ(u32(kTrack + 4), row(static_cast<uint32_t>(key - 1))) << key;
  }
}

}  // namespace
}  // namespace velra::test
