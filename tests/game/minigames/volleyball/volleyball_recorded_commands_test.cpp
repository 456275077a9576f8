// The recorded command player: waits, script commands, placing, facing,
// walking to a spot, queueing, the end word and the opcodes it does not know.
#include <bit>
#include <cstring>
#include <vector>

#include "pad_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kList = 0x40004000;
constexpr uint32_t kSpots = 0x82B1A438;
constexpr uint32_t kSceneTable = 0x82C70000;
constexpr uint32_t kGroundHeight = 0x82410100;  // a code address for the scene's height method
constexpr uint32_t kClearance = 0x82064494;
constexpr uint32_t kP = 2;

// The fixture drives one player's queue. A test lays out commands in guest memory, calls play()
// once per run, and reads progress from the queue record and from at().
class VolleyballRecordedCommandsTest : public PadFixture {
 protected:
  void SetUp() override {
    PadFixture::SetUp();
    // The queue starts on the first list entry. A last command of -1 marks nothing as in progress,
    // so the first wait, script or walk is treated as new.
    q().next = kList;
    q().last = 0xFFFFFFFFu;
  }
  VolleyReplayQueue& q() { return guest::at<VolleyReplayQueue>(base, kReplayQueues + 24 * kP); }
  // Entries are 8 bytes, the opcode word and then its operand word. No end word is added, so a
  // test that runs past its entries must supply one itself.
  void commands(std::vector<std::pair<uint32_t, uint32_t>> list) {
    for (size_t i = 0; i < list.size(); ++i) {
      put_u32(kList + 8 * i, list[i].first);
      put_u32(kList + 8 * i + 4, list[i].second);
    }
  }
  void play() { run(sub_8267FA40, kP); }
  uint32_t at() { return (q().next.get() - kList) / 8; }  // index of the next command
  // A spot record is 16 bytes: x, a height value, z and a facing word.
  void spot(uint32_t k, float x, float value, float z, uint32_t facing) {
    put_f32(kSpots + 16 * k, x);
    put_f32(kSpots + 16 * k + 4, value);
    put_f32(kSpots + 16 * k + 8, z);
    put_u32(kSpots + 16 * k + 12, facing);
  }
};

TEST_F(VolleyballRecordedCommandsTest, WaitCountsDownItsOperandsLow16Bits) {
  // 0x10003 keeps its low half, 3. The first run loads it without counting, and the next three
  // give 2, 1 and then the advance, so a wait of 3 occupies four runs.
  commands({{0, 0x10003}, {0, 2}});
  play();
  EXPECT_EQ(q().last.get(), 0u);
  EXPECT_EQ(q().stop.get(), 1);
  EXPECT_EQ(q().wait.get(), 3);
  for (int16_t left : {2, 1}) {
    play();
    EXPECT_EQ(q().wait.get(), left);
    EXPECT_EQ(at(), 0u);
    EXPECT_EQ(q().stop.get(), 1);
  }
  // The run that ends the wait moves the pointer but does not start the following command; that
  // takes another run.
  play();
  EXPECT_EQ(at(), 1u);
  EXPECT_EQ(q().last.get(), 0xFFFFFFFFu);
  EXPECT_EQ(q().stop.get(), 0);
  // The second wait starts because the first left the last command at -1.
  play();
  EXPECT_EQ(q().wait.get(), 2);
  EXPECT_EQ(q().stop.get(), 1);
  EXPECT_EQ(at(), 1u);
}

TEST_F(VolleyballRecordedCommandsTest, WaitOfZeroOrANegativeCountStopsTheListForGood) {
  for (uint32_t operand : {0u, 0xFFFFu}) {
    commands({{0, operand}});
    q().next = kList;
    // A last command other than 0 makes each list's wait load its operand afresh instead of
    // continuing the previous one.
    q().last = 5;
    for (int i = 0; i < 4; ++i) play();
    EXPECT_EQ(at(), 0u) << operand;
    EXPECT_EQ(q().stop.get(), 1) << operand;
    // The count is still the operand after four runs, -1 for 0xFFFF, so a count that is not
    // positive is not decremented.
    EXPECT_EQ(q().wait.get(), static_cast<int16_t>(operand)) << operand;
  }
}

TEST_F(VolleyballRecordedCommandsTest, ScriptCommandWaitsUntilThePlayerIsFree) {
  commands({{1, 5}, {1, 6}});
  CharacterState& cs = character(base, kP);
  play();  // already free: the script starts, the command waits a run
  EXPECT_EQ(script_of(kP), script(5));
  EXPECT_EQ(q().operand.get(), 5u);
  EXPECT_EQ(q().stop.get(), 1);
  EXPECT_EQ(at(), 0u);
  // A nonzero action state keeps the command pending; the pointer moves in the first run that
  // finds it 0.
  cs.action_state = 3;
  play();
  EXPECT_EQ(at(), 0u);
  cs.action_state = 0;
  play();
  EXPECT_EQ(at(), 1u);
  EXPECT_EQ(q().last.get(), 0xFFFFFFFFu);
  EXPECT_EQ(q().stop.get(), 0);
  EXPECT_EQ(script_of(kP), script(5));
  play();  // the second script command starts anew
  EXPECT_EQ(script_of(kP), script(6));
  EXPECT_EQ(q().operand.get(), 6u);
}

TEST_F(VolleyballRecordedCommandsTest, PlaceOnASpotWithTheGroundHeight) {
  put_u32(kSceneObject, kSceneTable);
  // The height routine's address is read from byte 44 of the scene object's table.
  put_u32(kSceneTable + 44, kGroundHeight);
  put_f32(kClearance, 0.125f);
  struct Query {
    uint32_t r3, r6;
    double f1, f2, f3;
  };
  std::vector<Query> queries;
  fake(kGroundHeight, [&](PPCContext& c, uint8_t*) {
    queries.push_back({guest::r32(c.r3), guest::r32(c.r6), c.f1, c.f2, c.f3});
    c.f1 = 0.75;
  });
  // The spot's own height, 9.0, differs from the 0.75 the fake returns, so the check on y shows
  // which of the two is used.
  spot(3, 1.5f, 9.0f, -2.5f, 0xC000);
  commands({{2, 3}});
  q().stop = 1;
  // A leftover value in r6 shows that the command itself passes 0 there.
  ctx.r6 = 77;
  play();
  const CharacterState& cs = character(base, kP);
  EXPECT_EQ(cs.position.x.get(), 1.5f);
  EXPECT_EQ(cs.position.y.get(), 0.75f);
  EXPECT_EQ(cs.position.z.get(), -2.5f);
  EXPECT_EQ(cs.facing.get(), 0xC000u);
  EXPECT_EQ(cs.placed, 1);
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].r3, kSceneObject);
  EXPECT_EQ(queries[0].r6, 0u);
  EXPECT_EQ(queries[0].f1, 1.5);
  EXPECT_EQ(queries[0].f2, -2.5);
  EXPECT_EQ(queries[0].f3, 0.125);
  EXPECT_EQ(q().last.get(), 2u);
  EXPECT_EQ(at(), 1u);
  EXPECT_EQ(q().stop.get(), 1);  // left as it was
}

TEST_F(VolleyballRecordedCommandsTest, ImmediateCommandsAndTheEndWord) {
  // The facing takes its operand whole, 0x12345, while the queued action takes the low 16 bits, so
  // 0x1F123 becomes 0xF123. Each run consumes one of these commands.
  commands({{3, 0x12345}, {5, 99}, {6, 0x1F123}, {kRecordedListEnd, 0}});
  q().stop = 0;
  play();
  EXPECT_EQ(character(base, kP).facing.get(), 0x12345u);
  EXPECT_EQ(q().last.get(), 3u);
  play();
  EXPECT_EQ(q().last.get(), 5u);
  play();
  EXPECT_EQ(character(base, kP).queued.get(), 0xF123);
  EXPECT_EQ(q().last.get(), 6u);
  EXPECT_EQ(at(), 3u);
  q().current = 4;
  play();
  play();
  EXPECT_EQ(at(), 3u);  // the end word keeps the pointer
  EXPECT_EQ(q().current.get(), -1);
  EXPECT_EQ(q().last.get(), 0xFFFFu);
  EXPECT_EQ(q().stop.get(), 0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(VolleyballRecordedCommandsTest, UnknownOpcodesChangeNothing) {
  // The low halves of 0x10000 and 0x8000FFFF are 0 and 0xFFFF, so matching on 16 bits would
  // confuse the first with a wait. 0xFFFFFFFF equals the idle last command and must not pass for
  // one in progress.
  for (uint32_t op : {7u, 0xFFFEu, 0x10000u, 0x8000FFFFu, 0xFFFFFFFFu}) {
    commands({{op, 1}});
    const std::vector<uint8_t> queue_before = bytes(kReplayQueues + 24 * kP, 24);
    const std::vector<uint8_t> player_before = bytes(character_address(kP), 152);
    play();
    EXPECT_EQ(bytes(kReplayQueues + 24 * kP, 24), queue_before) << std::hex << op;
    EXPECT_EQ(bytes(character_address(kP), 152), player_before) << std::hex << op;
    EXPECT_EQ(script_of(kP), 0u);
    EXPECT_TRUE(calls.empty());
  }
}

TEST_F(VolleyballRecordedCommandsTest, WalkStepsTowardTheSpotUntilItStandsOnIt) {
  // A step is the movement of the frame: it becomes the player's movement
  // vector and starts the movement script 3.
  auto& move = guest::at<VolleyMoveTarget>(base, kMoveTargets + 72 * kP).move;
  auto& plan = guest::at<VolleyMovePlan>(base, kMovePlans + 80 * kP);
  // Set beforehand so that the walk's clearing of it shows.
  plan.walking = 1;
  // From the origin the ground offset is (3, 4), length 5, which gives the direction (0.6, 0,
  // 0.8). The height 0.5 is copied to the target but stays out of the direction.
  spot(1, 3.0f, 0.5f, 4.0f, 0);
  commands({{4, 1}, {5, 0}});
  CharacterState& cs = character(base, kP);
  cs.position.x = 0.0f;
  cs.position.z = 0.0f;
  play();
  EXPECT_EQ(q().last.get(), 4u);
  EXPECT_EQ(plan.walking.get(), 0u);
  EXPECT_EQ(plan.walk_target.x.get(), 3.0f);
  EXPECT_EQ(plan.walk_target.y.get(), 0.5f);
  EXPECT_EQ(plan.walk_target.z.get(), 4.0f);
  EXPECT_FLOAT_EQ(plan.direction.x.get(), 0.6f);
  EXPECT_EQ(plan.direction.y.get(), 0.0f);
  EXPECT_FLOAT_EQ(plan.direction.z.get(), 0.8f);
  EXPECT_FLOAT_EQ(move.x.get(), 0.6f);
  EXPECT_EQ(move.y.get(), 0.0f);
  EXPECT_FLOAT_EQ(move.z.get(), 0.8f);
  EXPECT_EQ(script_of(kP), script(3));
  EXPECT_EQ(q().stop.get(), 1);
  EXPECT_EQ(at(), 0u);

  // On the spot: no step; the command ends and the player goes back to script 1.
  move = {7.0f, 7.0f, 7.0f};
  cs.position.x = 3.0f;
  cs.position.z = 4.0f;
  play();
  EXPECT_EQ(move.x.get(), 7.0f);
  EXPECT_EQ(move.z.get(), 7.0f);
  EXPECT_EQ(at(), 1u);
  EXPECT_EQ(q().stop.get(), 0);
  EXPECT_EQ(script_of(kP), script(1));
}

TEST_F(VolleyballRecordedCommandsTest, WalkArrivalSumsTheSquaresWithOneRounding) {
  // With Z = 1: dx² rounded plus dz² gives exactly 1 only when the second
  // product is added without rounding it first.
  put_f32(kNeutralFloat, 1.0f);
  const float dx = std::bit_cast<float>(0x3DFF9C12u), dz = std::bit_cast<float>(0x3F7DFF8Fu);
  // If the separately rounded sum were also 1, the test could not tell the two ways of adding
  // apart.
  ASSERT_NE(dx * dx + dz * dz, 1.0f);
  // The spot's coordinates serve directly as the offsets, which relies on the player standing at x
  // = 0 and z = 0.
  spot(0, dx, 0.0f, dz, 0);
  commands({{4, 0}});
  play();
  // Arrival is checked in the run that starts the walk, so a player already there finishes at
  // once.
  EXPECT_EQ(at(), 1u);
  EXPECT_EQ(script_of(kP), script(1));
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace velra::test
