// The pushing contest's moves: starting one, the attack window, the random
// member of a group, the cancel test, the chaining and the closing pose.
#include <gtest/gtest.h>

#include "minigames/pushing_contests/push_contest_fixture.h"

namespace velra::test {
namespace {

// Calls the move routines one at a time: start, attack window, group member, cancel test, chaining
// and closing pose. The helpers load the guest registers, and results are read from r3 or from the
// player, character and request bytes that the routines share. Starting a move records its id and
// group, which later group choices leave out, and sets the state that the cancel test and attack
// window depend on. SetUp therefore clears the remembered moves, and tests seed nonzero values
// where a routine must clear something.
constexpr uint32_t kRequests = 0x8342CA10;
constexpr uint8_t kSlot = 5;  // contestant 1's motion slot

class PushContestMovesTest : public PushContestFixture {
 protected:
  void SetUp() override {
    PushContestFixture::SetUp();
    put_u8(character(1) + 3, kSlot);
    clear_groups();
    for (uint32_t i = 0; i < 2; ++i) {
      set_pword(i, 20, pc::kNoMove);
      set_pword(i, 24, pc::kNoMove);
    }
  }
  // A nonzero decided marks a move the contestant chose; 0 marks one chained from the move before.
  void start(int32_t m, uint32_t decided, uint32_t i = 1) {
    ctx.r3 = kR;
    ctx.r4 = i;
    ctx.r5 = static_cast<uint32_t>(m);
    ctx.r6 = decided;
    sub_8269DAD0(ctx, base);
  }
  // The result is a move id, or the group's own id when the exclusions leave no member. The
  // default excluded value removes nobody.
  int32_t member(int32_t group, int32_t excluded = pc::kNoMove, uint32_t i = 1) {
    ctx.r3 = kR;
    ctx.r4 = i;
    ctx.r5 = static_cast<uint32_t>(group);
    ctx.r6 = static_cast<uint32_t>(excluded);
    sub_8269DE38(ctx, base);
    return static_cast<int32_t>(ctx.r3);
  }
  uint32_t may_start(uint32_t kind, uint32_t i = 1) {
    ctx.r3 = kR;
    ctx.r4 = i;
    ctx.r5 = kind;
    sub_8269E078(ctx, base);
    return guest::r32(ctx.r3);
  }
  void chain(uint32_t i = 1) {
    ctx.r3 = kR;
    ctx.r4 = i;
    sub_8269E878(ctx, base);
  }
  uint16_t motion(uint32_t i = 1) const { return u16(character(i) + 52); }
  uint8_t busy(uint32_t i = 1) const { return u8(character(i) + 56); }
};

TEST_F(PushContestMovesTest, StartWritesTheMotionRequestAndTheMode) {
  // The motion field of a character is 16 bits wide, so 0x10123 is stored as 0x0123.
  put_move(40, {.motion = 0x10123, .state = 2, .group = 30, .request = 7});
  put_u8(character(1) + 60, 1);
  // 0xEE differs from both the request value and 0, so any write to the byte shows.
  put_u8(kRequests + kSlot, 0xEE);
  set_pword(1, 40, 1);
  start(40, 1);
  EXPECT_EQ(pword(1, 0), 40);
  EXPECT_EQ(pword(1, 4), 2);
  EXPECT_EQ(pword(1, 8), 1);
  EXPECT_EQ(pword(1, 40), 0);
  EXPECT_EQ(pword(1, 20), 40);
  EXPECT_EQ(pword(1, 24), 30);
  EXPECT_EQ(motion(), 0x0123);
  EXPECT_EQ(busy(), 1);
  EXPECT_EQ(u8(character(1) + 60), 0);
  EXPECT_EQ(f32(character(1) + 44), 1.0f);
  EXPECT_EQ(f32(character(1) + 48), 1.0f);
  EXPECT_EQ(u8(kRequests + kSlot), 7);
  // Contestant 0's slot 0 byte is not the one written.
  EXPECT_EQ(u8(kRequests), 0);
}

// The request byte is sent when the motion changes, or when a decision restarts the same motion
// from a state other than 0, and then only if it is positive; otherwise 0 is written. The mode
// depends on the new state: in states 1 to 3 it is 1 for a decided move and 3 for a chained one,
// and in the other states tested it is 0.
TEST_F(PushContestMovesTest, RequestByteAndModeByHowTheMoveStarts) {
  struct Case {
    const char* name;
    uint16_t playing;
    int32_t old_state, request, new_state;
    uint32_t decided;
    uint8_t sent;
    int32_t mode;
  };
  const Case cases[] = {
      {"same motion, chained", 300, 2, 9, 1, 0, 0, 3},
      {"same motion, decided while idle", 300, 0, 9, 3, 1, 0, 1},
      {"same motion, decided while busy", 300, 4, 9, 2, 1, 9, 1},
      {"new motion, chained", 301, 0, 9, 2, 0, 9, 3},
      {"new motion, no request", 301, 4, 0, 4, 1, 0, 0},
      {"new motion, negative request", 301, 4, -2, 5, 1, 0, 0},
      {"state 0 keeps no mode", 301, 4, 9, 0, 1, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_move(12, {.motion = 300, .state = c.new_state, .request = c.request});
    put_u16(character(1) + 52, c.playing);
    set_pword(1, 4, c.old_state);
    put_u8(kRequests + kSlot, 0xEE);
    start(12, c.decided);
    EXPECT_EQ(u8(kRequests + kSlot), c.sent);
    EXPECT_EQ(pword(1, 8), c.mode);
  }
  // A move of no group leaves the remembered move alone.
  EXPECT_EQ(pword(1, 20), pc::kNoMove);
}

TEST_F(PushContestMovesTest, AttackWindowStoresReachAndModeInAttackingStates) {
  // States 0 and 4 lie just outside the attacking range 1 to 3. They still store the reach and the
  // vector, but keep the mode at 1.
  for (int32_t state : {0, 1, 3, 4}) {
    SCOPED_TRACE(state);
    set_pword(1, 4, state);
    set_pword(1, 8, 1);
    set_pword(1, 40, 0);
    ctx.r3 = kR;
    ctx.r4 = 1;
    ctx.f1 = 2.5;
    guest::v128 v{};
    guest::v128_set_element(v, 0, 1.0f);
    guest::v128_set_element(v, 1, 2.0f);
    guest::v128_set_element(v, 2, 3.0f);
    guest::v128_set_element(v, 3, 4.0f);
    ctx.v[1] = v;
    sub_8269DA70(ctx, base);
    EXPECT_EQ(pword(1, 40), 1);
    EXPECT_EQ(f32(player(1) + 48), 2.5f);
    EXPECT_EQ(f32(player(1) + 64), 1.0f);
    EXPECT_EQ(f32(player(1) + 76), 4.0f);
    EXPECT_EQ(pword(1, 8), state >= 1 && state <= 3 ? 2 : 1);
  }
  EXPECT_EQ(pword(0, 40), 0);
}

TEST_F(PushContestMovesTest, GroupMemberLeavesOutTheLastMovesOfBothContestants) {
  for (int32_t k : {31, 35, 60}) put_move(k, {.group = 30});
  set_draws({});
  // Own last move of the group excluded: one candidate left, no draw.
  set_pword(1, 20, 31);
  set_pword(1, 24, 30);
  // Contestant 0's last move counts too: of 31, 35 and 60, only 35 is left.
  set_pword(0, 20, 60);
  set_pword(0, 24, 30);
  EXPECT_EQ(member(30), 35);
  EXPECT_EQ(draws_made(), 0u);
  // The excluded id removes the last one: the group's own id.
  EXPECT_EQ(member(30, 35), 30);
  // A last move remembered for another group excludes nothing here.
  set_pword(0, 24, 31);
  // With 31 and 35 still excluded, 60 becomes the single candidate again and is returned without a
  // draw.
  EXPECT_EQ(member(30, 35), 60);
}

TEST_F(PushContestMovesTest, OnlyMemberThatIsTheOwnLastMoveGivesTheGroupId) {
  put_move(44, {.group = 41});
  set_draws({});
  set_pword(1, 20, 44);
  set_pword(1, 24, 41);
  EXPECT_EQ(member(41), 41);
  EXPECT_EQ(draws_made(), 0u);
  // The same id remembered under another group is no last move of this one.
  set_pword(1, 24, 40);
  EXPECT_EQ(member(41), 44);
}

TEST_F(PushContestMovesTest, DrawPicksAmongTheFirstTenMembersInIdOrder) {
  // Twelve members: 50 to 61. The list holds the first ten, 50 to 59.
  for (int32_t k = 50; k < 62; ++k) put_move(k, {.group = 2});
  // A draw is an index into the list: 9 of 10 gives 59 and 0 gives 50, so 60 and 61 can never be
  // picked here.
  set_draws({draw_of(9, 10), draw_of(0, 10)});
  EXPECT_EQ(member(2), 59);
  EXPECT_EQ(member(2), 50);
  // Three members: the draw is over three.
  clear_groups();
  for (int32_t k : {3, 7, 11}) put_move(k, {.group = 2});
  set_draws({draw_of(2, 3)});
  EXPECT_EQ(member(2), 11);
}

// State 0 may always start, and state 5 may start any kind but 5. Otherwise the cancel frame must
// be positive, the elapsed frames must have reached it and the busy byte must be 0. The sign needs
// its own check, since 10000 elapsed frames are also past -1.
TEST_F(PushContestMovesTest, MayStart) {
  struct Case {
    const char* name;
    int32_t state;
    uint32_t kind;
    uint8_t busy;
    int32_t cancel, elapsed;
    uint32_t may;
  };
  const Case cases[] = {
      {"idle", 0, 5, 1, 0, 0, 1},
      {"side step, other kind", 5, 4, 1, 0, 0, 1},
      {"side step, kind 5 before the cancel frame", 5, 5, 0, 12, 11, 0},
      {"side step, kind 5 at the cancel frame", 5, 5, 0, 12, 12, 1},
      {"attacking at the cancel frame", 2, 5, 0, 12, 12, 1},
      {"attacking past it but busy", 2, 5, 1, 12, 40, 0},
      {"cancel frame 0 never cuts", 2, 5, 0, 0, 10000, 0},
      {"negative cancel frame never cuts", 3, 5, 0, -1, 10000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_move(17, {.state = c.state, .cancel_frame = c.cancel});
    set_pword(1, 0, 17);
    set_pword(1, 4, c.state);
    put_u8(character(1) + 56, c.busy);
    set_elapsed(1, c.elapsed);
    EXPECT_EQ(may_start(c.kind), c.may);
  }
}

TEST_F(PushContestMovesTest, ChainingWaitsForTheMotionUpdateAndTheEnd) {
  put_move(20, {.motion = 100, .state = 1, .follow_on = 70});
  put_move(70, {.motion = 170, .state = 2, .request = 4});
  set_pword(1, 0, 20);
  set_pword(1, 176, 1);
  // This is the motion length that the elapsed count is compared with: 29 waits and 30 chains.
  put_u16(pc::kMotionClock + 288 + 32, 30);
  struct Step {
    uint8_t busy;
    int32_t elapsed;
    int32_t move;
  };
  // The busy step comes first with 45 frames, well past the end, to show that the busy byte alone
  // holds the chain back.
  for (const Step& s : {Step{1, 45, 20}, Step{0, 29, 20}, Step{0, 30, 70}}) {
    SCOPED_TRACE(s.elapsed);
    put_u8(character(1) + 56, s.busy);
    set_elapsed(1, s.elapsed);
    chain();
    EXPECT_EQ(pword(1, 0), s.move);
  }
  EXPECT_EQ(motion(), 170);
  // The follow-on has state 2 and was not decided, so its mode is 3.
  EXPECT_EQ(pword(1, 8), 3);
  EXPECT_EQ(pword(1, 176), 0);
  EXPECT_EQ(u8(kRequests + kSlot), 4);
}

TEST_F(PushContestMovesTest, ChainingToAGroupStartsARandomMember) {
  put_move(20, {.follow_on = 30});
  for (int32_t k : {33, 34}) put_move(k, {.motion = uint32_t(500 + k), .group = 30});
  set_pword(1, 0, 20);
  // Index 1 of the members 33 and 34 gives 34, whose motion is 500 + 34 = 534.
  set_draws({draw_of(1, 2)});
  chain();
  EXPECT_EQ(pword(1, 0), 34);
  EXPECT_EQ(motion(), 534);
  EXPECT_EQ(pword(1, 20), 34);
  EXPECT_EQ(pword(1, 24), 30);
}

TEST_F(PushContestMovesTest, ClosingPoseDrawsOneOfTheGirlsMotions) {
  constexpr uint8_t kCode = 0x21;
  put_u8(character(1) + 1, kCode);
  // The character's code byte indexes this table to find the girl, and the draw then picks among
  // her four motions; index 3 is the last, 208.
  put_u8(0x82BE4B58 + kCode, 3);  // girl 3: 1215, 1219, 1218, 208
  put_u16(character(1) + 52, 77);
  put_u8(kRequests + kSlot, 6);
  set_pword(1, 4, 2);
  set_pword(1, 8, 2);
  set_pword(1, 40, 1);
  set_draws({draw_of(3, 4)});
  ctx.r3 = kR;
  ctx.r4 = 1;
  sub_8269DC08(ctx, base);
  EXPECT_EQ(motion(), 208);
  EXPECT_EQ(pword(1, 0), 86);
  EXPECT_EQ(pword(1, 4), 0);
  EXPECT_EQ(pword(1, 8), 0);
  EXPECT_EQ(pword(1, 40), 0);
  EXPECT_EQ(busy(), 1);
  EXPECT_EQ(u8(character(1) + 11), 1);
  EXPECT_EQ(u8(kRequests + kSlot), 0);
  EXPECT_EQ(f32(character(1) + 44), 1.0f);

  // No girl: the pose move is set, the motion stays.
  put_u8(0x82BE4B58 + kCode, 9);
  put_u16(character(1) + 52, 77);
  // A draw is supplied but must stay unused, because index 9 has no motion list to pick from.
  set_draws({draw_of(0, 4)});
  sub_8269DC08(ctx, base);
  EXPECT_EQ(motion(), 77);
  EXPECT_EQ(draws_made(), 0u);
}

}  // namespace
}  // namespace velra::test
