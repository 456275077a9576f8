// The match camera of camera mode 32: its call depth within one update (only
// the first call ends a shot), the shot start from an empty or a filled
// request queue, and the follow facing turned a quarter turn from the
// player's.
#include <vector>

#include "scene/scene_timeline/match_camera.h"
#include "slot_camera_test.h"

namespace velra::test {
namespace {

namespace mc = velra::game::scene_timeline::match_camera;

constexpr uint32_t kScene = 0x82E2DB50, kSceneTable = 0x83E41000;
constexpr uint32_t kGroundQuery = kCodeBase + 0x1F80, kSurfaceQuery = kCodeBase + 0x1F90;
constexpr uint32_t kEntries = 0x83E50000, kCommands = 0x83E51000;
constexpr uint32_t kRandom = 0x83C10DC8;
constexpr uint32_t kStampWord = 0x833B8DE4, kViewMode = 0x833B4C68;
constexpr uint32_t kCharacters = 0x833B8520;
// Offsets from kPlayer of two running counters. Tests compare the difference over a run, not the
// absolute value.
constexpr uint32_t kRandomDraws = 0x2D40C, kOffsetDraws = 0x2D414;
constexpr int32_t kShotCount = 4;
constexpr uint32_t kEntryCount = 24;
constexpr float kGround = 0.25f;

// The output step of the 32-bit Mersenne Twister with the top bit dropped, so a draw lies in 0 to
// 0x7FFFFFFF.
uint32_t tempered(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y & 0x7FFFFFFFu;
}

// The state word that the generator's tempering turns into y.
uint32_t untempered(uint32_t y) {
  // The shifts by 18 and by 15 under this mask undo themselves when applied once more, since a
  // second pass moves no bit back into the masked range.
  y ^= y >> 18;
  y ^= (y << 15) & 0xEFC60000u;
  uint32_t t = y;
  // Each round makes seven more low bits right, starting from seven: 14, 21, 28, then all 32.
  for (int i = 0; i < 4; ++i) t = y ^ ((t << 7) & 0x9D2C5680u);
  y = t;
  // The top 11 bits are right already; this pass makes it 22 and the return line completes the
  // word.
  t = y ^ (y >> 11);
  return y ^ (t >> 11);
}

// Runs the match camera on slot 0 in two ways: run() makes the full call with its restarts and
// shot end, while run_step() runs a single step on slot fields that the test has put there.
// reset() restores the shared data, so a case must make its own changes after it.
class MatchCameraTest : public SlotCameraTest {
 protected:
  void SetUp() override {
    SlotCameraTest::SetUp();
    // The scene object's first word points to a function table, and the two queries are reached
    // through its entries at 44 and 56.
    put_u32(kScene, kSceneTable);
    put_u32(kSceneTable + 44, kGroundQuery);
    put_u32(kSceneTable + 56, kSurfaceQuery);
    fake(kGroundQuery, [this](PPCContext& c, uint8_t*) { ++queries, c.f1 = kGround; });
    fake(kSurfaceQuery, [this](PPCContext& c, uint8_t*) { ++queries, c.r3 = 3; });
    reset();
  }

  // The slot and the data the shot start reads, before every case.
  void reset() {
    put_f32(0x823EB8BC, 1000.0f);  // nothing is near the sight point
    put_f32(0x834262A0, 1.0f);     // speed factor
    put_f64(0x823EB870, 1.0);
    put_f64(0x823EC688, 1.0);
    put_f32(0x823EB9AC, 1.0f / 65536.0f);
    put_f32(0x823EB94C, 65536.0f);
    put_u8(kViewMode, 1);
    put_u32(0x82D908AC, 0xFF000000u);  // empty motion list
    put_u32(kPlayer + 12, 0);
    put_u32(kPlayer + 36, 0);
    for (uint32_t set = 0; set < 5; ++set) {
      // All five sets share one entry table and differ at most in their count, so the shot number
      // alone decides which entry is read.
      put_u32(mc::kShotSets + 8 * set, kEntries);
      put_u32(mc::kShotSets + 8 * set + 4, kShotCount);
    }
    for (uint32_t k = 0; k < kEntryCount; ++k) {
      put_u32(kEntries + 16 * k, kCommands);
      put_u32(kEntries + 16 * k + 4, kCommands);
      put_u32(kEntries + 16 * k + 8, 0);
      put_f32(kEntries + 16 * k + 12, 0.5f);
    }
    // The first halfword in big-endian order is the command, and 0xFFFF there means none.
    put_u32(kCommands, 0xFFFF0000u);  // no command the tracks play
    put_u32(slot(0) + mc::kRequestedSet, 0);
    for (uint32_t i = 0; i < 8; ++i) put_u32(kRandom + 4 * i, 0x1234567u * (i + 3));
    // The read pointer goes back to the first word, so draw n of the next run uses word n.
    // draw_value() depends on this.
    put_u32(kRandom + 2496, kRandom);
    put_u32(kRandom + 2500, 600);
    // Clears the whole slot, so the fields below, and those a test sets, must be written
    // afterwards.
    for (uint32_t i = 0; i < timeline::kSlotSize; i += 4) put_u32(slot(0) + i, 0);
    put_u32(slot(0) + mc::kMode, 32);
    put_u32(slot(0) + mc::kRestart, 1);
    // The queue's last index is a signed byte: 0xFF is -1, an empty queue, and 0 means one
    // request.
    put_u8(slot(0) + mc::kQueueLast, 0xFF);
    put_u32(kStampWord, 77);
    // Every player gets a different position, (2, -1) to (5, -4) in x and z, so following the
    // wrong one shows.
    for (uint32_t p = 0; p < 4; ++p) {
      put_f32(kCharacters + 152 * p + 0x0C, 2.0f + p);
      put_f32(kCharacters + 152 * p + 0x14, -1.0f - p);
      put_u32(kCharacters + 152 * p + 0x18, 0x100);
    }
  }

  int queries = 0;

  // Every draw of the next run gives r.
  void draws_give(uint32_t r) {
    // r must be below 0x80000000, because tempered() drops the top bit and could never give it
    // back.
    for (uint32_t i = 0; i < 8; ++i) put_u32(kRandom + 4 * i, untempered(r));
  }

  void run() {
    ctx.r3 = slot(0);
    const uint64_t sp = ctx.r1;
    sub_82424820(ctx, base);
    EXPECT_EQ(ctx.r1, sp);
  }
  uint32_t draws(uint32_t counter) const { return u32(kPlayer + counter); }
  uint32_t word(uint32_t offset) const { return u32(slot(0) + offset); }
  // Valid for n below 8, the words reset() fills, and only as long as the generator state is the
  // one reset() left.
  uint32_t draw_value(uint32_t n) const { return tempered(u32(kRandom + 4 * n)); }
  // A request takes eight bytes: side at 3, player at 4 and a signed shot number at 6, so -3 is
  // stored as 0xFFFD.
  void put_request(uint32_t i, uint8_t side, uint8_t player, int16_t shot) {
    const uint32_t at = slot(0) + mc::kQueue + 8 * i;
    put_bytes(at, {0, 0, 0, side, player, 0});
    put_u16(at + 6, static_cast<uint16_t>(shot));
  }
  // Runs one step of the camera on slot 0 in a frame of the call's size.
  template <typename Step>
  void run_step(Step step, float reach = 0.0f) {
    guest::Frame frame(ctx, base, mc::kFrameSize);
    mc::MatchStep s;
    s.slot = slot(0);
    s.sp = frame.sp();
    s.reach = reach;
    step(ctx, base, s);
  }
  void place_joints(float x, float y, float z) {
    for (uint32_t p = 0; p < 4; ++p)
      for (uint32_t j = 0; j < 15; ++j) put_vec(0x833B5340 + 2048 * p + 64 * j, x, y, z);
  }

  // The whole 56-byte record is returned so that a write to any part of it can be noticed.
  std::vector<uint8_t> step_end() const { return bytes(slot(0) + mc::kStepEnd, 56); }
};

TEST_F(MatchCameraTest, OnlyTheFirstCallOfAnUpdateEndsTheShot) {
  // The shot's command list plays nothing and no time is left, so every call
  // finds the shot over.
  run();
  EXPECT_EQ(u8(slot(0) + mc::kDepth), 0);
  EXPECT_EQ(word(mc::kUpdateCount), 1u);
  EXPECT_EQ(word(mc::kStepEndFlag), 1u);
  EXPECT_EQ(word(mc::kStepEndMode), 32u);
  EXPECT_EQ(word(mc::kStepEnd + 4), 1u);
  EXPECT_EQ(u8(slot(0) + mc::kEnded), 1);

  struct Case {
    const char* what;
    uint32_t stamp;
    uint8_t depth;
    uint32_t updates;
    bool writes;
  } cases[] = {
      {"second call of the same update: depth 1", 77, 1, 1, false},
      {"third call of the same update: depth 2", 77, 2, 1, false},
      {"a new update: depth 0 again", 78, 0, 2, true},
  };
  // There is no reset between the cases: each continues from the state of the run before it, so
  // their order matters. Depth goes 0, 1, 2 while the stamp stays 77, and falls back to 0 when it
  // becomes 78.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fill pattern is needed because a second shot end could write the same values as the first
    // and pass unnoticed.
    guest::fill_guest(base, slot(0) + mc::kStepEnd, 0xAA, 56);
    const std::vector<uint8_t> filled = step_end();
    put_u32(kStampWord, c.stamp);
    run();
    EXPECT_EQ(u8(slot(0) + mc::kDepth), c.depth);
    EXPECT_EQ(word(mc::kUpdateCount), c.updates);
    EXPECT_EQ(step_end() != filled, c.writes);
    if (c.writes) {
      EXPECT_EQ(word(mc::kStepEndFlag), 1u);
    }
  }
}

TEST_F(MatchCameraTest, ACrowdedViewRestartsTwiceInOneUpdate) {
  // Sight checks on and every joint nearer than the unit: each call restarts
  // while its depth is below 2.
  put_u8(kViewMode, 0);
  put_f32(0x823EB8BC, 0.5f);
  const uint32_t random_before = draws(kRandomDraws), offset_before = draws(kOffsetDraws);
  run();
  EXPECT_EQ(u8(slot(0) + mc::kDepth), 2);  // calls at depths 0, 1 and 2
  EXPECT_EQ(word(mc::kUpdateCount), 1u);
  // One start per depth. With an empty queue each start makes three random draws and one offset
  // draw, hence 9 and 3 below.
  EXPECT_EQ(word(mc::kShotStarts), 3u);
  EXPECT_EQ(draws(kRandomDraws) - random_before, 9u);  // side, player, shot each
  EXPECT_EQ(draws(kOffsetDraws) - offset_before, 3u);
  EXPECT_EQ(word(mc::kStepEndFlag), 1u);
  EXPECT_EQ(u8(slot(0) + mc::kEnded), 1);
}

TEST_F(MatchCameraTest, ShotStartFromTheQueueOrDrawn) {
  // The wanted values of the empty queue are computed here from the state SetUp() left. They hold
  // inside the loop because reset() writes the same generator words again. A queued request still
  // costs one draw. Its shot number is brought into the count of 4: 6 becomes 2 and -3 becomes 1.
  struct Case {
    const char* what;
    int8_t last;
    uint8_t side, player;
    int16_t shot;
    uint32_t random_draws;
    uint8_t want_side;
    uint32_t want_player;
    int32_t want_shot;
  } cases[] = {
      {"empty queue: side and player drawn", -1, 0, 0, 0, 3, uint8_t(draw_value(0) & 1),
       draw_value(1) & 3, int32_t(draw_value(2) % kShotCount)},
      {"one request", 0, 1, 2, 6, 1, 1, 2, 6 % kShotCount},
      {"player above 3 and a negative shot", 0, 0, 7, -3, 1, 0, 3, kShotCount - 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    put_u8(slot(0) + mc::kQueueLast, static_cast<uint8_t>(c.last));
    put_request(0, c.side, c.player, c.shot);
    // Lies past the last index, so it must not be taken as a request, but its odd values make the
    // shift of the queue visible.
    put_request(1, 9, 9, 99);
    const std::vector<uint8_t> queue = bytes(slot(0) + mc::kQueue, 128);
    const uint32_t random_before = draws(kRandomDraws), offset_before = draws(kOffsetDraws);
    run();
    EXPECT_EQ(draws(kRandomDraws) - random_before, c.random_draws);
    EXPECT_EQ(draws(kOffsetDraws) - offset_before, 1u);
    EXPECT_EQ(u8(slot(0) + mc::kSide), c.want_side);
    EXPECT_EQ(word(mc::kFollowedPlayer), c.want_player);
    EXPECT_EQ(static_cast<int32_t>(word(mc::kShotNumber)), c.want_shot);
    EXPECT_EQ(static_cast<int8_t>(u8(slot(0) + mc::kQueueLast)), -1);
    const std::vector<uint8_t> after = bytes(slot(0) + mc::kQueue, 128);
    if (c.last < 0) {
      EXPECT_EQ(after, queue);
    } else {
      // The queue has 16 entries of 8 bytes. Taking the first moves the other 15 down one place,
      // and the last place keeps its old bytes.
      EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + 120),
                std::vector<uint8_t>(queue.begin() + 8, queue.end()));
      EXPECT_EQ(std::vector<uint8_t>(after.begin() + 120, after.end()),
                std::vector<uint8_t>(queue.begin() + 120, queue.end()));
    }
  }
}

TEST_F(MatchCameraTest, ShotSetAndNumberFromTheDraws) {
  // The count decides the range of the shot. A fixed set with fewer than 8 shots uses draw %
  // count, while one with 10 uses 7 + draw % (10 - 7). Automatic sets use count - 14 as divisor:
  // 17 gives 7 + 10 % 3 = 8. With count 14 that divisor is 0, the quotient is taken as 0, and the
  // whole draw remains: 7 + 5 = 12. A random set needs a fourth draw, whose lowest bit picks set 0
  // or 1.
  struct Case {
    const char* what;
    int32_t requested;
    uint8_t view_mode;
    uint32_t draw;
    uint32_t set;  // 0..4 for the sets -2..2
    int32_t count;
    int32_t want_set, want_shot;
    uint32_t random_draws;
    bool trap;
  } cases[] = {
      {"count 0 traps: quotient 0", 0, 0, 5, 2, 0, 0, 5, 3, true},
      {"fixed set, count below 8", 1, 0, 10, 3, 4, 1, 10 % 4, 3, false},
      {"fixed set, count 10: 7 plus modulo 3", 2, 0, 10, 4, 10, 2, 7 + 10 % 3, 3, false},
      {"automatic set -2, count 17: 7 plus modulo 3", -5, 0, 10, 0, 17, -5, 7 + 10 % 3, 3, false},
      {"automatic set -1 in view mode", -1, 1, 11, 1, 16, -1, 7 + 11 % 2, 3, false},
      {"random set: even draw gives set 0", 3, 0, 10, 2, 4, 0, 10 % 4, 4, false},
      {"random set: odd draw gives set 1", 7, 0, 11, 3, 4, 1, 11 % 4, 4, false},
      {"automatic count 14 traps: 7 plus the draw", -2, 0, 5, 0, 14, -2, 12, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    // The other sets get a count that leads elsewhere: a fixed set read by mistake would turn draw
    // 10 into 7 + 10 % 92 = 17 instead of the wanted shot.
    for (uint32_t set = 0; set < 5; ++set) put_u32(mc::kShotSets + 8 * set + 4, 99);
    put_u32(mc::kShotSets + 8 * c.set + 4, static_cast<uint32_t>(c.count));
    put_u32(slot(0) + mc::kRequestedSet, static_cast<uint32_t>(c.requested));
    put_u8(kViewMode, c.view_mode);
    // Players far from the sight point (between the eye and them): no restart.
    for (uint32_t p = 0; p < 4; ++p)
      for (uint32_t j = 0; j < 15; ++j)
        put_vec(0x833B5340 + 2048 * p + 64 * j, 100.0f, 0.0f, 100.0f);
    put_u32(kEntries + 16 * static_cast<uint32_t>(c.want_shot) + 8, 0);
    // Marks the wanted entry with 0.75 where the others have 0.5, which proves that the shot data
    // come from that entry and not just that the number is right.
    put_f32(kEntries + 16 * static_cast<uint32_t>(c.want_shot) + 12, 0.75f);
    // Must follow reset(), which rewrites the generator words.
    draws_give(c.draw);
    const uint32_t before = draws(kRandomDraws);
    run();
    EXPECT_EQ(draws(kRandomDraws) - before, c.random_draws);
    EXPECT_EQ(static_cast<int32_t>(word(mc::kSetInForce)), c.want_set);
    EXPECT_EQ(static_cast<int32_t>(word(mc::kShotNumber)), c.want_shot);
    EXPECT_EQ(f32(slot(0) + mc::kSightFraction), 0.75f);
    EXPECT_EQ(word(mc::kEyeTrackCommands), kCommands);
    // The divide trap is logged (once for its place).
    if (c.trap) {
      EXPECT_TRUE(logged("cpu", "tw/td trap hit (type 6)"));
    }
    put_f32(kEntries + 16 * static_cast<uint32_t>(c.want_shot) + 12, 0.5f);
  }
}

TEST_F(MatchCameraTest, FollowFacingTurnsAQuarterFromThePlayer) {
  // Players 0 and 2 gain 0x4000 and the sum keeps all 32 bits: 0x7FFFF000 becomes 0x80003000. For
  // players 1 and 3 the wanted word is the facing plus 0xC000, so 0xFFFFF000 wraps to 0xB000.
  // Subtracting 0x4000 instead would leave the high half set, as in 0xFFFFC100.
  struct Case {
    uint8_t player;
    uint32_t facing, want;
  } cases[] = {
      {0, 0x100, 0x4100}, {1, 0x100, 0xC100},       {2, 0x100, 0x4100},
      {3, 0x100, 0xC100}, {1, 0xFFFFF000u, 0xB000}, {0, 0x7FFFF000u, 0x80003000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "player " << int{c.player} << " facing " << c.facing);
    reset();
    // One queued request fixes the followed player, which would otherwise be drawn.
    put_u8(slot(0) + mc::kQueueLast, 0);
    put_request(0, 0, c.player, 0);
    put_u32(kCharacters + 152 * c.player + 0x18, c.facing);
    run();
    EXPECT_EQ(word(mc::kFollowFacing), c.want);
    EXPECT_EQ(f32(slot(0) + mc::kFollowPosition), 2.0f + c.player);
    // The height comes from the ground query, not from the character record.
    EXPECT_EQ(f32(slot(0) + mc::kFollowPosition + 4), kGround);
    EXPECT_EQ(f32(slot(0) + mc::kFollowPosition + 8), -1.0f - c.player);
    // The frame's translation row stands at the player on the ground.
    EXPECT_EQ(f32(slot(0) + mc::kFollowFrame + 48), 2.0f + c.player);
    EXPECT_EQ(f32(slot(0) + mc::kFollowFrame + 52), kGround);
    EXPECT_EQ(f32(slot(0) + mc::kFollowFrame + 60), 1.0f);
  }
}

TEST_F(MatchCameraTest, SideGoalsFromThePlayerNearestTheBall) {
  constexpr float kFirst = -0.75f, kSecond = 0.75f, kNudge = 0.25f;
  // The nearest player's index gives both goals: its pair, 0 and 1 or 2 and 3, picks the pair
  // goal, and odd or even picks the team goal. Player 2 therefore gives 0.75 and -0.75. In the tie
  // both players are 5 away from the ball; player 3 would give a pair goal of 0.75. In the serving
  // cases the detail byte decides instead, though player 2 is still nearest.
  struct Case {
    const char* what;
    float joint_x[4];  // joint 0 of each player, on the x axis
    float ball_x;
    uint8_t phase, detail;
    float goal;
    float want_pair, want_team;
  } cases[] = {
      {"nearest player 2", {0, 10, 20, 30}, 19.0f, 0, 0, 0.0f, kSecond, kFirst},
      {"nearest player 1", {0, 10, 20, 30}, 11.0f, 0, 0, 0.0f, kFirst, kSecond},
      {"players 1 and 3 tie: the lower index",
       {0, 10, 40, 20},
       15.0f,
       0,
       0,
       0.25f,
       kFirst,
       kSecond},
      {"goal at the limit: no choice", {0, 10, 20, 30}, 19.0f, 0, 0, kSecond, kSecond, 0.0f},
      {"serving pair, detail 2: nudged down", {0, 10, 20, 30}, 19.0f, 3, 2, 0.0f, -kNudge, kFirst},
      {"serving pair, detail 1: nudged up", {0, 10, 20, 30}, 19.0f, 3, 1, 0.0f, kNudge, kSecond},
  };
  put_f32(0x82200800, kSecond);
  put_f32(0x823EC694, kFirst);
  put_f32(0x821CE4BC, kNudge);
  put_f32(0x821E286C, 0.5f);
  put_f32(0x823EC690, -0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    for (uint32_t i = 0; i < 4; ++i) put_vec(0x833B5340 + 2048 * i, c.joint_x[i], 0.0f, 0.0f);
    put_f32(0x8394E878, c.ball_x);
    put_u32(kPlayer + 0x3DC, 0);
    put_u8(0x8394E878 + 0x1CD4, c.phase);
    put_u8(0x8394E878 + 0x1CD5, c.detail);
    put_u8(0x834A393E, 0);
    put_u32(slot(0) + mc::kSetInForce, static_cast<uint32_t>(-2));
    // Word 3 turns the smoothing off, so the position history needs no data here.
    put_u32(slot(0) + mc::kSmoothingWord, 3);
    put_f32(slot(0) + mc::kPairGoal, c.goal);
    // Running this step alone keeps the later steps from changing the goals before they are
    // checked.
    run_step(mc::frame_players);
    EXPECT_EQ(f32(slot(0) + mc::kPairGoal), c.want_pair);
    EXPECT_EQ(f32(slot(0) + mc::kTeamGoal), c.want_team);
    EXPECT_EQ(u8(slot(0) + mc::kFrameRebuilt), 0);
  }
}

TEST_F(MatchCameraTest, FramingFromThePlayersSmoothedHistory) {
  // Every player's joint 0 moved 0.5 along x per frame up to x = 10 at the
  // newest entry, with the ring position 5 so that the window wraps; joint 1
  // stands at x = 3.
  constexpr uint32_t kRing = 5;
  // Speed divides the window's bounds: 6 to 18 frames back at speed 1, 3 to 9 at speed 2, and 600
  // to 1800 at 0.01, far past the 192 entries kept. The plain mean over 6 to 18 would be 10 - 0.5
  // * 12 = 4, so a result of 10 needs the motion since then added.
  struct Case {
    const char* what;
    int32_t set;
    uint32_t smoothing_word;
    float speed;
    float want_x;
  } cases[] = {
      {"window 6..18: carried to the newest position", 0, 0, 1.0f, 10.0f},
      {"speed 2: window 3..9", 1, 0, 2.0f, 10.0f},
      {"window beyond the history: zero", -1, 0, 0.01f, 0.0f},
      {"set 2: raw joint 1", 2, 0, 1.0f, 3.0f},
      {"smoothing off", 0, 3, 1.0f, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    put_u32(kPlayer + timeline::kHistoryIndex, kRing);
    for (uint32_t p = 0; p < 4; ++p) {
      put_vec(0x833B5380 + 2048 * p, 3.0f, 0.0f, 0.0f);
      for (uint32_t k = 0; k < 192; ++k) {
        // k counts frames back from the newest entry. With the ring at 5, k = 5 is entry 0 and k =
        // 6 wraps to entry 191; adding 192 first keeps the unsigned difference from going below
        // zero.
        const uint32_t m = (kRing + 192 - k) % 192;
        put_vec(timeline::history_entry(kPlayer, p, 0, m), 10.0f - 0.5f * k, 0.0f, 0.0f);
      }
    }
    // Replaces the speed factor of 1 that reset() has just written.
    put_f32(0x834262A0, c.speed);
    put_u32(slot(0) + mc::kSetInForce, static_cast<uint32_t>(c.set));
    put_u32(slot(0) + mc::kSmoothingWord, c.smoothing_word);
    put_f32(slot(0) + mc::kPairGoal, 1.0f);  // no side choice
    run_step(mc::frame_players);
    EXPECT_EQ(f32(slot(0) + mc::kFramingX), c.want_x);
    EXPECT_EQ(f32(slot(0) + mc::kFramingZ), 0.0f);
  }
}

TEST_F(MatchCameraTest, TargetAtThePairsHeightAndClearOfTheGround) {
  constexpr double kLowStep = 0.0625;
  constexpr float kWideView = 1.5f, kNarrowView = 0.5f, kMiddleView = 1.0f;
  put_f64(0x823EB800, kLowStep);
  put_f32(0x821CE10C, 1.0e9f);  // no lift at any reach
  put_f32(0x823EBE54, kWideView);
  put_f32(0x823EC684, kNarrowView);
  put_f32(0x823EC680, kMiddleView);
  // Bounds that no height meets switch a view class off: 1e9 for an above bound, 0 for a below
  // bound. The middle class needs both of its bounds met. For a pair below the ground the target
  // is 0.25 + 0.0625 = 0.3125, which already clears 0.015625 but is raised to 0.75 by a clearance
  // of 0.5.
  struct Case {
    const char* what;
    float low_y, high_y;  // joint 2 of players 0 and 2
    float wide_above, narrow_below, middle_above, middle_below;
    float clearance;
    float want_target_y, want_view;
  } cases[] = {
      {"pair above the ground: their mean height", 1.0f, 3.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.5f, 2.0f,
       kWideView},
      {"pair below the ground: the low step above it", -1.0f, -1.0f, 1e9f, 1e9f, 0.0f, 0.0f,
       0.015625f, static_cast<float>(kLowStep + kGround), kNarrowView},
      {"pair below the ground: raised to the clearance", -1.0f, -1.0f, 1e9f, 1e9f, 0.0f, 0.0f, 0.5f,
       kGround + 0.5f, kNarrowView},
      {"middle class", 1.0f, 3.0f, 1e9f, 0.0f, 0.0f, 1e9f, 0.5f, 2.0f, kMiddleView},
      {"no class: the wanted view stays", 1.0f, 3.0f, 1e9f, 0.0f, 0.0f, 0.0f, 0.5f, 2.0f, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    put_f32(0x833B53C0 + 4, c.low_y);
    // The pair consists of players 0 and 2 here, since the cleared slot has side 0.
    put_f32(0x833B53C0 + 2048 * 2 + 4, c.high_y);
    put_f32(0x8228BBA8, c.clearance);
    put_f32(0x822895F4, c.wide_above);
    put_f32(0x821CB16C, c.narrow_below);
    put_f32(0x821CE5A0, c.middle_above);
    put_f32(0x821CE108, c.middle_below);
    put_f32(slot(0) + mc::kFramingX, 1.0f);
    put_f32(slot(0) + mc::kFramingZ, 2.0f);
    // The eye starts at height 0, below the ground at 0.25, so that the clearance has to lift it.
    put_vec(slot(0) + mc::kEye, 0.0f, 0.0f, 5.0f);
    put_f32(slot(0) + mc::kSightFraction, 0.5f);
    put_f32(slot(0) + mc::kWantedView, 0.25f);
    put_u32(slot(0) + mc::kOrbitDirection, 1);
    put_u32(slot(0) + mc::kEyeTrackCommands, kCommands);
    put_u32(slot(0) + mc::kRollCommands, kCommands);
    run_step(mc::place_view);
    EXPECT_EQ(f32(slot(0) + mc::kTarget), 1.0f);
    EXPECT_EQ(f32(slot(0) + mc::kTarget + 8), 2.0f);
    EXPECT_EQ(f32(slot(0) + mc::kTarget + 4), c.want_target_y);
    EXPECT_EQ(f32(slot(0) + mc::kEye + 4), kGround + c.clearance);  // raised
    EXPECT_EQ(f32(slot(0) + mc::kWantedView), c.want_view);
  }
}

TEST_F(MatchCameraTest, FieldOfViewMovesOutsideItsDeadZone) {
  constexpr double kDeadZone = 0.0625;
  put_f64(0x823EB800, kDeadZone);
  // Both limits are far larger than any step in the cases, so neither cuts a result.
  put_f32(0x823EB8DC, 10.0f);   // cap of a widening step
  put_f32(0x823EBE7C, -10.0f);  // floor of a narrowing step
  put_f32(0x82E71D60, 3.0f);    // field of view of a crowded view
  put_f32(0x821CE354, 2.0f);    // fast rate
  // The step is divided by the rate: k belongs to the normal rate 4 and kf to the fast rate 2.
  const float k = 1.0f / 4.0f, kf = 1.0f / 2.0f;
  // A step is the difference less the dead zone, divided by the rate. Going from 1 to 2 adds (1 -
  // 0.0625) / 4 = 0.234375, and narrowing subtracts as much. A difference of 0.05 lies inside the
  // dead zone. A crowded view replaces the wanted value by 3, so the step is 1.9375 / 2. The
  // nested casts round to single precision after each operation, as the exact comparison requires.
  struct Case {
    const char* what;
    float rate, wanted, current;
    bool crowded;
    float want_wanted, want_current;
  } cases[] = {
      {"equal: no step", 4.0f, 1.0f, 1.0f, false, 1.0f, 1.0f},
      {"inside the dead zone", 4.0f, 1.05f, 1.0f, false, 1.05f, 1.0f},
      {"wider", 4.0f, 2.0f, 1.0f, false, 2.0f,
       static_cast<float>(static_cast<float>(static_cast<float>(1.0f - kDeadZone) * k) + 1.0)},
      {"narrower", 4.0f, 1.0f, 2.0f, false, 1.0f,
       static_cast<float>(static_cast<float>(static_cast<float>(kDeadZone - 1.0f) * k) + 2.0)},
      {"rate at rest: no step", 0.0f, 2.0f, 1.0f, false, 2.0f, 1.0f},
      {"crowded: wider wanted, fast rate", 4.0f, 2.0f, 1.0f, true, 3.0f,
       static_cast<float>(static_cast<float>(static_cast<float>(2.0f - kDeadZone) * kf) + 1.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    place_joints(100.0f, 0.0f, 100.0f);
    // A bound of 1e9 makes even joints at (100, 0, 100) count as crowding the view, while 0 lets
    // none count.
    put_f32(0x821CE610, c.crowded ? 1.0e9f : 0.0f);
    put_f32(0x821CE4C8, c.rate);
    put_f32(slot(0) + mc::kWantedView, c.wanted);
    put_f32(slot(0) + mc::kFieldOfView, c.current);
    run_step(mc::check_sight);
    EXPECT_EQ(f32(slot(0) + mc::kWantedView), c.want_wanted);
    EXPECT_EQ(f32(slot(0) + mc::kFieldOfView), c.want_current);
  }
}

TEST_F(MatchCameraTest, ShotEndsOnTheTrackOrARequest) {
  // A shot ends when its track has neither a command nor time left, or when an end is requested. A
  // history refill ends it too, except on a restart update. Crowding is not enough by itself: it
  // needs the ended flag of an earlier shot.
  struct Case {
    const char* what;
    uint16_t command;
    float time_left;
    uint8_t end_request, ended, busy;
    uint32_t restart;
    float nearest_start;
    bool ends;
  } cases[] = {
      {"no command and no time left", 0xFFFF, 0.0f, 0, 0, 0, 0, 1000.0f, true},
      {"a command to play", 3, 0.0f, 0, 0, 0, 0, 1000.0f, false},
      {"time left", 0xFFFF, 1.0f, 0, 0, 0, 0, 1000.0f, false},
      {"end request", 3, 1.0f, 1, 0, 0, 0, 1000.0f, true},
      {"history refill of player 0", 3, 1.0f, 0, 0, 1, 0, 1000.0f, true},
      {"history refill on a restart update", 3, 1.0f, 0, 0, 1, 1, 1000.0f, false},
      {"crowded after an ended shot", 3, 1.0f, 0, 1, 0, 0, 0.5f, true},
      {"crowded alone", 3, 1.0f, 0, 0, 0, 0, 0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    place_joints(100.0f, 0.0f, 100.0f);
    // The search for the nearest joint starts from this value, so 0.5 makes the view crowded
    // although all joints are far away.
    put_f32(0x823EB8BC, c.nearest_start);
    // Written after reset(), which puts the no-command mark here.
    put_u16(kCommands, c.command);
    put_f32(slot(0) + mc::kEyeTrackTime, c.time_left);
    put_u32(slot(0) + mc::kEyeTrackCommands, kCommands);
    put_u8(slot(0) + mc::kEndRequest, c.end_request);
    put_u8(slot(0) + mc::kEnded, c.ended);
    put_u8(0x833B852B, c.busy);
    put_u32(slot(0) + mc::kRestart, c.restart);
    run_step(mc::check_sight);
    EXPECT_EQ(word(mc::kStepEndFlag), c.ends ? 1u : 0u);
    EXPECT_EQ(word(mc::kStepEndMode), c.ends ? 32u : 0u);
    if (c.ends) {
      EXPECT_EQ(u8(slot(0) + mc::kEnded), 1);
      // The request is used up by the ending, so it can't end the next shot as well.
      EXPECT_EQ(u8(slot(0) + mc::kEndRequest), 0);
      EXPECT_EQ(f32(slot(0) + mc::kShotValue), 1.0f);
    }
  }
  // reset() doesn't touch this byte, so the test clears it itself.
  put_u8(0x833B852B, 0);
}

}  // namespace
}  // namespace velra::test
