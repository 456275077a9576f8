// Action start, queued start, chaining and retiming of volleyball players'
// actions over small action-table and character-record fixtures.
#include <cstring>
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr float kZero = -0.25f;  // neutral value: not 0, so a missing write shows
constexpr float kUnit = 1.5f;

class VolleyballActionStartTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kNeutralFloat, kZero);
    put_f32(kUnitFloat, kUnit);
    ball(base).pending_code = 0xFF;
    ball(base).path_number = 0x1111;
  }
  VolleyActionTable& entry(uint16_t id) {
    return guest::at<VolleyActionTable>(base, kActionTable + 32u * id);
  }
  // An entry with every field distinct from its neighbours' values.
  void put_entry(uint16_t id, uint8_t state, uint16_t motion, uint32_t hand, uint16_t ball_action,
                 uint16_t word, uint16_t next = kNoAction) {
    VolleyActionTable& e = entry(id);
    e.action_class = state;
    e.motion = motion;
    e.next = next;
    e.hand_flag = static_cast<int32_t>(hand);
    e.ball_action = ball_action;
    e.ball_word = word;
  }
  // Fills a character record with 0xA5 and places a pose.
  CharacterState& posed(uint32_t p, float x, float y, float z, uint32_t facing) {
    CharacterState& cs = character(base, p);
    std::memset(&cs, 0xA5, sizeof cs);
    cs.position = VolleyVec3{x, y, z};
    cs.facing = facing;
    return cs;
  }
  void start(uint32_t record, uint64_t id, double rate) {
    ctx.r3 = record;
    ctx.r4 = id;
    ctx.f1 = rate;
    sub_8268DAE8(ctx, base);
  }
};

TEST_F(VolleyballActionStartTest, StartCopiesTheEntryAndSnapshotsThePose) {
  put_entry(0x123, 3, 0x0456, 0xFFFFFFFF, 255, 0x2222);
  CharacterState& cs = posed(1, 2.0f, 3.0f, 4.0f, 0x12345);
  cs.queued = 0x0777;
  start(character_address(1), 0xABCD0123, 0.625);

  EXPECT_EQ(cs.played.get(), kZero);
  EXPECT_EQ(cs.action.get(), 0x123);
  EXPECT_EQ(cs.wait_done, 0);
  EXPECT_EQ(cs.motion_started, 1);
  EXPECT_EQ(cs.action_state, 3);
  EXPECT_EQ(cs.action_44.get(), kUnit);
  EXPECT_EQ(cs.action_48.get(), 0.625f);
  EXPECT_EQ(cs.motion_live, 1);
  EXPECT_EQ(cs.leave_to, 0);
  EXPECT_EQ(cs.contact_made, 0);
  EXPECT_EQ(cs.motion_71, 0);
  EXPECT_EQ(cs.action_52.get(), 0x0456);
  EXPECT_EQ(cs.hand_side, 1);
  EXPECT_EQ(cs.start_position.x.get(), 2.0f);
  EXPECT_EQ(cs.start_position.y.get(), 3.0f);
  EXPECT_EQ(cs.start_position.z.get(), 4.0f);
  EXPECT_EQ(cs.start_facing.get(), 0x12345u);
  // Untouched: the queue, the stance byte between the written ones.
  EXPECT_EQ(cs.queued.get(), 0x0777);
  EXPECT_EQ(cs.stance, 0xA5);
  EXPECT_EQ(cs.approach_block, 0xA5);
  // Ball action 255: nothing goes to the ball.
  EXPECT_EQ(ball(base).pending_code, 0xFF);
  EXPECT_EQ(ball(base).path_number.get(), 0x1111);

  // Only exactly -1 selects hand side 1.
  entry(0x123).hand_flag = 0x7FFFFFFF;
  start(character_address(1), 0x123, 0.625);
  EXPECT_EQ(cs.hand_side, 0);
}

TEST_F(VolleyballActionStartTest, NoActionChangesNothing) {
  // 0xFFFF is no action; ids from 978 on lie past the table's 978 entries,
  // where words that look like an entry with a ball action are placed.
  for (const uint64_t id : {0x5FFFFull, 978ull, 0x103D2ull, 0xFFFEull}) {
    put_entry(static_cast<uint16_t>(id), 3, 9, 0xFFFFFFFF, 2, 0x2222);
    posed(2, 1.0f, 2.0f, 3.0f, 7);
    character(base, 2).wait_done = 1;
    std::vector<uint8_t> before(sizeof(CharacterState));
    std::memcpy(before.data(), &character(base, 2), before.size());
    start(character_address(2), id, 0.5);
    EXPECT_EQ(std::memcmp(before.data(), &character(base, 2), before.size()), 0) << id;
    EXPECT_EQ(ball(base).pending_code, 0xFF) << id;
    EXPECT_EQ(ball(base).path_number.get(), 0x1111) << id;
  }
  // The last entry, 977, starts as any other.
  put_entry(977, 3, 9, 0, 255, 0x2222);
  start(character_address(2), 977, 0.5);
  EXPECT_EQ(character(base, 2).action.get(), 977);
  EXPECT_EQ(character(base, 2).action_state, 3);
}

TEST_F(VolleyballActionStartTest, BallActionGoesToTheCommitAndTheWordIsAlwaysStored) {
  struct Case {
    uint32_t record;
    uint8_t pending;       // pending code before the start
    uint8_t want_pending;  // after
    uint8_t want_player;
  };
  const uint32_t outside = character_address(0) + 152 * 4;
  for (const Case& c :
       {Case{character_address(2), 0xFF, 7, 2}, Case{character_address(3), 0xFF, 7, 3},
        Case{outside, 0xFF, 0xFF, 0xEE},            // player 4: the commit refuses it
        Case{character_address(2), 5, 5, 0xEE}}) {  // an event is pending
    put_entry(40, 4, 1, 0, 0x0107, 0x3456);
    VolleyBallState& b = ball(base);
    b.pending_code = c.pending;
    b.pending_player = 0xEE;
    b.path_number = 0x1111;
    for (uint32_t p = 0; p < kPlayerCount; ++p) character(base, p).action = 0x300 + p;
    start(c.record, 40, 0.5);
    EXPECT_EQ(b.pending_code, c.want_pending) << std::hex << c.record;
    EXPECT_EQ(b.pending_player, c.want_player) << std::hex << c.record;
    EXPECT_EQ(b.path_number.get(), 0x3456) << std::hex << c.record;
    if (c.want_player < kPlayerCount) {
      // The commit sees the record as just started and the unit argument.
      EXPECT_EQ(b.pending_action.get(), 40);
      EXPECT_EQ(b.pending_state, 4);
      EXPECT_EQ(b.pending_argument.get(), kUnit);
    }
  }
}

TEST_F(VolleyballActionStartTest, SecondStartInAFrameWins) {
  put_entry(10, 1, 0x11, 0xFFFFFFFF, 255, 0);
  put_entry(20, 2, 0x22, 0, 255, 0);
  CharacterState& cs = posed(0, 1.0f, 0.0f, 1.0f, 0x100);
  start(character_address(0), 10, 0.5);
  cs.position.x = 6.0f;
  cs.facing = 0x200;
  cs.contact_made = 1;
  start(character_address(0), 20, 2.0);
  EXPECT_EQ(cs.action.get(), 20);
  EXPECT_EQ(cs.action_state, 2);
  EXPECT_EQ(cs.action_52.get(), 0x22);
  EXPECT_EQ(cs.hand_side, 0);
  EXPECT_EQ(cs.action_48.get(), 2.0f);
  EXPECT_EQ(cs.contact_made, 0);
  EXPECT_EQ(cs.start_position.x.get(), 6.0f);
  EXPECT_EQ(cs.start_facing.get(), 0x200u);
}

TEST_F(VolleyballActionStartTest, QueuedStartTakesTheRecordRateAndClearsTheQueue) {
  // A queued 0 is a real action for the queued start.
  put_entry(0, 5, 0x55, 0, 255, 0);
  CharacterState& cs = posed(3, 0, 0, 0, 0);
  cs.queued = 0;
  guest::at<VolleyPlayerRecord>(base, kPlayerRecords + 92 * 3).committed = 0.75f;
  guest::at<VolleyPlayerRecord>(base, kPlayerRecords + 92 * 2).committed = 9.0f;
  ctx.r3 = 3;
  sub_8268D9D8(ctx, base);
  EXPECT_EQ(cs.action.get(), 0);
  EXPECT_EQ(cs.action_state, 5);
  EXPECT_EQ(cs.action_48.get(), 0.75f);
  EXPECT_EQ(cs.queued.get(), kNoAction);
}

TEST_F(VolleyballActionStartTest, FollowOnOnlyWithoutAQueuedAction) {
  struct Case {
    uint16_t queued;
    bool chains;
  };
  for (const Case& c : {Case{kNoAction, true}, Case{0, true}, Case{5, false}}) {
    put_entry(30, 1, 0, 0, 255, 0, 31);
    put_entry(31, 2, 0x31, 0, 255, 0);
    CharacterState& cs = posed(1, 0, 0, 0, 0);
    cs.action = 30;
    cs.queued = c.queued;
    cs.action_48 = 4.0f;
    auto& record = guest::at<VolleyPlayerRecord>(base, kPlayerRecords + 92 * 1);
    record.aim_given = 1;
    ctx.r3 = 1;
    sub_8268DA38(ctx, base);
    EXPECT_EQ(cs.action.get(), c.chains ? 31 : 30) << c.queued;
    EXPECT_EQ(cs.action_48.get(), c.chains ? kUnit : 4.0f) << c.queued;
    EXPECT_EQ(cs.queued.get(), c.queued);
    if (c.chains) {
      EXPECT_EQ(cs.aim_point.x.get(), kZero);
      EXPECT_EQ(cs.aim_point.y.get(), kZero);
      EXPECT_EQ(cs.aim_point.z.get(), kZero);
      EXPECT_EQ(cs.aim, 0);
      EXPECT_EQ(cs.aim_frames.get(), 0);
      EXPECT_EQ(record.aim_given, 0);
    } else {
      EXPECT_EQ(cs.aim, 0xA5);
      EXPECT_EQ(record.aim_given, 1);
    }
  }
}

TEST_F(VolleyballActionStartTest, RetimeSpreadsTheFramesLeftToTheContact) {
  struct Case {
    double f1;
    uint16_t valid;
    float rate;
  };
  // Contact frame 20, 8 frames played: 12 frames left.
  for (const Case& c : {Case{4.0, 1, 3.0f},   // 12 / 4
                        Case{0.5, 1, 8.0f},   // f1 below the unit: 12 / 1.5
                        Case{4.0, 0, kUnit},  // invalid entry: the unit rate
                        Case{0.5, 0, kUnit}}) {
    CharacterState& cs = character(base, 2);
    cs.action = 77;
    cs.played = 8.0f;
    cs.action_48 = 99.0f;
    auto& timing = guest::at<VolleyActionTiming>(base, kActionTiming + 24u * 77);
    timing.contact_frames = 20;
    timing.contact_mark = c.valid;
    ctx.r3 = character_address(2);
    ctx.f1 = c.f1;
    sub_8268E590(ctx, base);
    EXPECT_EQ(cs.action_48.get(), c.rate) << c.f1 << " " << c.valid;
  }
}

}  // namespace
}  // namespace velra::test
