// The reaction set-up and the players of the post-point reaction and of the
// set-end reaction.
#include "player_routines_fixture.h"

namespace velra::test {
namespace {

// Checks the set-up that records the reacting player and draws the set-end actor, and the two
// per-player routines that then play them. The shared ReactionRecord links the three: the set-up
// fills it, phase 7 acts for the player in set_end_actor, and both phases report an ended motion
// in reaction_done. Phase 6 starts a reaction once, guarded by the player's byte in
// kReactionFlags, and after that only advances it, so a test has to clear that byte before it can
// expect another start.
constexpr uint32_t kReactionMotions = 0x82AC4C2C, kSetEndMotions = 0x82AC436C;
constexpr uint32_t kClearedBytes = 0x83952A78;
constexpr uint32_t kSideByte = 0x8349E1F7;

class ReactionPlayersTest : public PlayerRoutinesTest {
 protected:
  void SetUp() override {
    PlayerRoutinesTest::SetUp();
    put_f32(0x823EBA74, -3.0f);  // phase 6 bounds
    put_f32(0x821CE5A0, 2.0f);
    put_f32(0x823EC290, -4.0f);  // phase 7 bounds
    put_f32(0x823EC28C, 5.0f);
    // All four play girl 1, so one set of columns and one motion per table serve every player.
    for (uint32_t i = 0; i < kPlayerCount; ++i) set_girl(i, 1);
    // The second id is ten times the entry, so an expected 720 names entry 72 and with it column
    // 5.
    for (const uint16_t id : {40, 41, 50, 51, 60, 61, 70, 71, 72, 80, 81})
      put_second_id(id, id * 10);
    put_column(1, 2, {40, 41});
    put_column(1, 3, {50, 51});
    put_column(1, 4, {60, 61});
    put_column(1, 5, {70, 71, 72});
    put_column(1, 6, {80, 81});
    // Both tables hold one halfword per girl, so +2 is girl 1's motion.
    put_u16(kReactionMotions + 2, 0x120);
    put_u16(kSetEndMotions + 2, 0x130);
    for (const uint16_t m : {0x120, 0x130}) motion_entry(m).ball_action = 255;
  }
  ReactionRecord& record() { return guest::at<ReactionRecord>(base, kReactionRecord); }
  void phase6(uint32_t i) {
    ctx.r3 = i;
    sub_82691FE0(ctx, base);
  }
  void phase7(uint32_t i) {
    ctx.r3 = i;
    sub_82691CC0(ctx, base);
  }
};

TEST_F(ReactionPlayersTest, SetUpDrawsTheActorMarksTheReacterAndClearsMovement) {
  kReactingPlayer(base) = 1;
  put_bytes(kReactionRecord, std::vector<uint8_t>(16, 0x55).data(), 16);
  put_bytes(kMoveTargets, std::vector<uint8_t>(288, 0xCD).data(), 288);
  put_bytes(kPathRecords, std::vector<uint8_t>(48, 0xAB).data(), 48);
  put_bytes(kJumpFlights, std::vector<uint8_t>(96, 0xAB).data(), 96);
  put_u8(kMoveTargets + 288, 0xEE);
  // One record beyond the four is marked as well, to catch a loop that runs too far.
  for (uint32_t i = 0; i <= kPlayerCount; ++i) character(base, i).reaction_actor = 7;
  // 31 modulo 4 picks player 3, who differs from the reacting player 1, so the two cannot be
  // confused in the record.
  draws({4 * 7 + 3});
  sub_82691F38(ctx, base);
  EXPECT_EQ(record().set_end_actor.get(), 3u);
  EXPECT_EQ(record().reacting.get(), 1u);
  EXPECT_EQ(record().reaction_done.get(), 0u);
  EXPECT_EQ(record().set_end_ran.get(), 0u);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    EXPECT_EQ(character(base, i).reaction_actor, i == 1 ? 1 : 0) << i;
  }
  EXPECT_EQ(character(base, kPlayerCount).reaction_actor, 7);  // past the four: untouched
  EXPECT_EQ(bytes(kMoveTargets, 288), std::vector<uint8_t>(288, 0));
  EXPECT_EQ(u8(kMoveTargets + 288), 0xEE);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    // Path: byte +0 and words +4, +8; flight: bytes +0, +1 and word +4.
    std::vector<uint8_t> path(12, 0);
    path[1] = path[2] = path[3] = 0xAB;
    EXPECT_EQ(bytes(kPathRecords + 12 * i, 12), path) << i;
    std::vector<uint8_t> flight(24, 0xAB);
    flight[0] = flight[1] = flight[4] = flight[5] = flight[6] = flight[7] = 0;
    EXPECT_EQ(bytes(kJumpFlights + 24 * i, 24), flight) << i;
  }
}

TEST_F(ReactionPlayersTest, ReactionKindChoosesTheMotionAndTheListColumn) {
  struct Case {
    uint8_t kind;
    uint16_t motion, second;
    std::vector<uint8_t> marks;  // +74, +75 then +82, +83
  };
  // Draw 1 takes the second entry of a two-entry column: kind 1 reads column 3, kind 2 column 4
  // and the others column 2. Kinds 0 and 4 have no reaction motion, so action stays kNoAction, yet
  // they still take an entry.
  const Case cases[] = {
      {1, 0x120, 510, {0, 0, 0, 1}},     {2, 0x120, 610, {0, 0, 0, 1}},
      {3, 0x130, 410, {0, 0, 0, 0}},     {0, kNoAction, 410, {0, 0, 0, 0}},
      {4, kNoAction, 410, {0, 0, 0, 0}},
  };
  kReactingPlayer(base) = 2;
  for (const Case& c : cases) {
    kReactionKind(base) = c.kind;
    // Without this the later cases would count as already started and take no motion.
    put_u8(kReactionFlags + 2, 0);
    put_bytes(pick(2) + 74, std::vector<uint8_t>(14, 0).data(), 14);
    CharacterState& cs = character(base, 2);
    cs.action = kNoAction;
    cs.action_48 = 9.0f;
    cs.motion_live = 0;
    cs.placed = 0;
    draws({1});
    phase6(2);
    EXPECT_EQ(cs.action.get(), c.motion) << int{c.kind};
    EXPECT_EQ(cs.action_52.get(), c.second) << int{c.kind};
    EXPECT_EQ(cs.action_48.get(), kStandard) << int{c.kind};
    EXPECT_EQ(cs.motion_live, 1) << int{c.kind};
    EXPECT_EQ(cs.placed, 1) << int{c.kind};
    const std::vector<uint8_t> marks = {u8(pick(2) + 74), u8(pick(2) + 75), u8(pick(2) + 82),
                                        u8(pick(2) + 83)};
    EXPECT_EQ(marks, c.marks) << int{c.kind};
    EXPECT_EQ(u8(kReactionFlags + 2), 1) << int{c.kind};
  }
}

TEST_F(ReactionPlayersTest, TheReactionStartsOnceAndReportsItsEnd) {
  kReactingPlayer(base) = 2;
  kReactionKind(base) = 1;
  // Two draws are queued but only one may be taken, so a second start would show in the count.
  draws({0, 0});
  phase6(0);  // not the reacting player: only her flag
  EXPECT_EQ(u8(kReactionFlags), 1);
  EXPECT_EQ(character(base, 0).action.get(), kNoAction);
  phase6(2);
  EXPECT_EQ(draws_taken(), 1u);
  CharacterState& cs = character(base, 2);
  // A marker that a restart would overwrite; the second call may only add kStep to played.
  cs.action_52 = 0x77;
  cs.played = 1.0f;
  phase6(2);
  EXPECT_EQ(cs.action_52.get(), 0x77);
  EXPECT_EQ(cs.played.get(), 1.0f + kStep);
  EXPECT_EQ(draws_taken(), 1u);
  EXPECT_EQ(record().reaction_done.get(), 0u);
  character(base, 0).wait_done = 1;
  phase6(0);
  EXPECT_EQ(record().reaction_done.get(), 0u);
  cs.wait_done = 1;
  phase6(2);
  EXPECT_EQ(record().reaction_done.get(), 1u);
}

// Phase 6 keeps the reacting player 3 or 2 away from the net (at K0) and
// phase 7 the actor 4 or 5; z at the net counts as the plus side.
TEST_F(ReactionPlayersTest, TheReacterStandsOffTheNetFacingIt) {
  struct Case {
    float z, phase6_z, phase7_z;
    uint32_t facing;
  };
  // The bound moves a player only outward: -1 becomes -3 in phase 6 and -4 in phase 7, while -7 is
  // already far enough and stays. 0xFFFFC000 is -0x4000 as a signed word.
  const Case cases[] = {
      {-1.0f, -3.0f, -4.0f, 0xFFFFC000}, {-7.0f, -7.0f, -7.0f, 0xFFFFC000},
      {kRest, 2.0f, 5.0f, 0x4000},       {1.0f, 2.0f, 5.0f, 0x4000},
      {9.0f, 9.0f, 9.0f, 0x4000},
  };
  kReactingPlayer(base) = 1;
  // Phase 7 starts the actor only in step 2. Player 1 is both reacter and actor here, so each case
  // can run the two phases on the same character.
  kResultReactionStep(base) = 2;
  record().set_end_actor = 1;
  for (const Case& c : cases) {
    CharacterState& cs = character(base, 1);
    put_u8(kReactionFlags + 1, 0);
    cs.position.z = c.z;
    cs.facing = 0x1234;
    draws({0});
    phase6(1);
    EXPECT_EQ(cs.position.z.get(), c.phase6_z) << c.z;
    EXPECT_EQ(cs.facing.get(), c.facing) << c.z;
    cs.position.z = c.z;
    cs.facing = 0x1234;
    draws({0});
    phase7(1);
    EXPECT_EQ(cs.position.z.get(), c.phase7_z) << c.z;
    EXPECT_EQ(cs.facing.get(), c.facing) << c.z;
  }
}

// A reaction column without entries would divide by zero in the pick: the
// reaction motion plays alone and the player still turns to the net.
TEST_F(ReactionPlayersTest, AnEmptyReactionListTakesNoEntry) {
  put_column(1, 3, {});
  // With no list entry to replace it, the reaction motion's own id, 0x66, must reach action_52.
  motion_entry(0x120).motion = 0x66;
  kReactingPlayer(base) = 0;
  kReactionKind(base) = 1;
  character(base, 0).position.z = -1.0f;
  draws({1});
  phase6(0);
  const CharacterState& cs = character(base, 0);
  EXPECT_EQ(cs.action.get(), 0x120);
  EXPECT_EQ(cs.action_52.get(), 0x66);
  // The queued draw stays unused: the empty column is noticed before the pick.
  EXPECT_EQ(draws_taken(), 0u);
  EXPECT_EQ(cs.position.z.get(), -3.0f);
  EXPECT_EQ(u8(pick(0) + 82), 0);

  // The set-end actor with an empty column keeps her motion fields as well.
  put_column(1, 5, {});
  kResultReactionStep(base) = 2;
  record().set_end_actor = 1;
  put_u8(kSideByte, 1);
  CharacterState& actor = character(base, 1);
  actor.action_52 = 0x44;
  phase7(1);
  EXPECT_EQ(actor.action_52.get(), 0x44);
  EXPECT_EQ(actor.reaction_actor, 1);
  EXPECT_EQ(draws_taken(), 0u);
}

TEST_F(ReactionPlayersTest, SetEndActorTakesAWinOrLossEntryWhileTheStepIsTwo) {
  struct Case {
    uint8_t side, step;
    uint16_t second;  // 0: nothing taken
  };
  // Draw 5 picks by remainder: with side 1 the three entries of column 5 give index 2, entry 72,
  // and with side 0 the two of column 6 give index 1, entry 81. Steps 1 and 3 must take nothing.
  const Case cases[] = {{1, 2, 720}, {0, 2, 810}, {1, 1, 0}, {1, 3, 0}};
  record().set_end_actor = 1;
  for (const Case& c : cases) {
    put_u8(kSideByte, c.side);
    kResultReactionStep(base) = c.step;
    // reaction_done starts set and set_end_ran clear, the reverse of what a start leaves, so steps
    // 1 and 3 can show that both are left alone.
    record().reaction_done = 1;
    record().set_end_ran = 0;
    put_bytes(kClearedBytes, {4, 4});
    for (uint32_t i = 0; i < 2; ++i) {
      CharacterState& cs = character(base, i);
      cs.action_52 = 0;
      cs.reaction_actor = 1;
      cs.motion_live = 0;
      cs.played = 2.0f;
      put_u8(pick(i) + game::volleyball::kPickFlag, 0);
    }
    draws({5});
    phase7(0);
    phase7(1);
    const bool runs = c.step == 2;
    const CharacterState& actor = character(base, 1);
    const CharacterState& other = character(base, 0);
    EXPECT_EQ(actor.action_52.get(), c.second) << int{c.side} << int{c.step};
    EXPECT_EQ(actor.motion_live, runs ? 1 : 0);
    EXPECT_EQ(actor.reaction_actor, 1);
    EXPECT_EQ(other.reaction_actor, runs ? 0 : 1);
    EXPECT_EQ(other.action_52.get(), 0);
    EXPECT_EQ(u8(pick(0) + game::volleyball::kPickFlag), runs ? 1 : 0);
    EXPECT_EQ(record().set_end_ran.get(), runs ? 1u : 0u);
    EXPECT_EQ(record().reaction_done.get(), runs ? 0u : 1u);
    EXPECT_EQ(bytes(kClearedBytes, 2), (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(actor.played.get(), 2.0f + kStep);
    EXPECT_EQ(draws_taken(), runs ? 1u : 0u);
  }
  // The actor's ended motion reports the reaction done.
  kResultReactionStep(base) = 1;
  record().reaction_done = 0;
  // As in phase 6, the wrong player's ended motion comes first and must change nothing.
  character(base, 0).wait_done = 1;
  phase7(0);
  EXPECT_EQ(record().reaction_done.get(), 0u);
  character(base, 1).wait_done = 1;
  phase7(1);
  EXPECT_EQ(record().reaction_done.get(), 1u);
}

}  // namespace
}  // namespace velra::test
