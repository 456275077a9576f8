// Whose ball it is, the reaction in the band around the net, and the busy
// and run-out tests, with ids past the action table read as no action.
#include <cstdint>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"
#include "net_crossing_state.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kNetCrossing = 0x82685990;
constexpr uint32_t kNetBandLow = 0x8228B9B0;
constexpr uint32_t kBusyTime = 0x823EB920;

// The net band is −1.5 to 1.5 (HI is the unit float); team 0 holds z <= 0.
class BallOwnershipTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    velra::game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      if (address == kNetCrossing) c.r3 = crossing;
    });
    put_f32(kNetBandLow, -1.5f);
    put_f32(kUnitFloat, 1.5f);
    put_f32(kBusyTime, 10.0f);
  }
  void TearDown() override {
    velra::game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  VolleyTeamRecord& team(uint32_t t) {
    return guest::at<VolleyTeamRecord>(base, kTeamRecords + 16 * t);
  }
  // Player p in action class 4 (state 4 with its play flag) or not.
  void class_four(uint32_t p, bool on) {
    character(base, p).action_state = on ? 4 : 0;
    guest::at<VolleyPlayerRecord>(base, kPlayerRecords + 92 * p).may_play = 1;
  }
  VolleyActionTable& entry(uint32_t id) {
    return guest::at<VolleyActionTable>(base, kActionTable + 32 * id);
  }
  uint32_t run(void (*routine)(PPCContext&, uint8_t*), uint32_t p) {
    ctx.r3 = p;
    routine(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The net crossing test's answer, given both ways.
  void answer_net_crossing(uint32_t crosses) {
    crossing = crosses;
    place_net_crossing(base, crosses != 0);
  }
  uint32_t crossing = 0;
};

TEST_F(BallOwnershipTest, TheBallIsThePlayersToPlay) {
  struct Case {
    uint32_t p;
    float ball_z;
    uint8_t crossing_class;
    uint32_t net;  // the crossing test's answer
    uint8_t touches, ball_side, k, contact_state;
    uint32_t answer;
  };
  const Case cases[] = {
      // On p's side the crossing class gives f: 0 for classes 0, 2, 4.
      {0, -1.0f, 0, 1, 0, 0, 1, 0, 1},
      {0, -1.0f, 2, 1, 0, 0, 1, 0, 1},
      {0, -1.0f, 4, 1, 0, 0, 1, 0, 1},
      {0, -1.0f, 3, 0, 0, 0, 1, 0, 0},
      {0, -1.0f, 0, 1, 2, 0, 1, 0, 1},
      {0, -1.0f, 0, 1, 3, 0, 1, 0, 0},  // three touches
      // The team's own contact: unless its player is in state 1.
      {0, -1.0f, 3, 0, 0, 0, 2, 0, 1},
      {0, -1.0f, 3, 0, 0, 0, 2, 1, 0},
      // Across the net the crossing test gives f.
      {0, 1.0f, 0, 0, 0, 0, 1, 0, 1},
      {0, 1.0f, 0, 1, 0, 0, 1, 0, 0},
      // The ball side byte on the other team: only for the partner's contact
      // with f set.
      {0, 1.0f, 0, 1, 0, 1, 2, 0, 1},
      {0, 1.0f, 0, 0, 0, 1, 2, 0, 0},
      {0, 1.0f, 0, 1, 0, 1, 1, 0, 0},
      {1, 1.0f, 3, 0, 0, 1, 0, 0, 0},  // team 1 holds z > 0
      {1, 1.0f, 0, 0, 0, 1, 0, 0, 1},
      {1, 1.0f, 1, 0, 0, 0, 3, 0, 1},
  };
  for (const Case& c : cases) {
    VolleyBallState& b = ball(base);
    b.pos.z = c.ball_z;
    b.crossing_class = c.crossing_class;
    b.contact_player = c.k;
    b.contact_state = c.contact_state;
    team(c.p & 1).touches = c.touches;
    kBallSide(base) = c.ball_side;
    answer_net_crossing(c.net);
    EXPECT_EQ(run(sub_8267B410, c.p), c.answer)
        << c.p << " " << c.ball_z << " " << int(c.crossing_class) << " " << int(c.k);
  }
}

TEST_F(BallOwnershipTest, ThePlayerInTheNetBandReacts) {
  struct Case {
    uint32_t p;
    uint8_t contact_state;
    float z, ball_z, target_z;
    uint8_t ball_side;
    bool first_busy, second_busy;  // the opponents (NOT p) AND 1, and that + 2
    uint32_t answer;
  };
  const Case cases[] = {
      {0, 0, -1.0f, 1.0f, 0.0f, 0, false, false, 1},  // the ball went over
      {0, 1, -1.0f, 1.0f, 0.0f, 0, false, false, 0},  // contact player in state 1
      {0, 0, -1.5f, 1.0f, 0.0f, 0, false, false, 1},  // exactly LO
      {0, 0, 1.5f, 1.0f, 0.0f, 0, false, false, 1},   // exactly HI
      {0, 0, -1.6f, 1.0f, 0.0f, 0, false, false, 0},
      {0, 0, 1.6f, 1.0f, 0.0f, 0, false, false, 0},
      {0, 0, -1.0f, -1.0f, -1.0f, 0, true, true, 0},  // the flight ends here
      {0, 0, -1.0f, 1.0f, 2.0f, 1, false, false, 0},
      {0, 0, -1.0f, 1.0f, 2.0f, 1, true, false, 1},
      {0, 0, -1.0f, 1.0f, 2.0f, 1, false, true, 1},
      {1, 0, 1.0f, 1.0f, -2.0f, 0, false, true, 1},  // team 1: opponents 0, 2
      {1, 0, 1.0f, -1.0f, 2.0f, 1, false, false, 1},
  };
  for (const Case& c : cases) {
    const uint32_t o = ~c.p & 1;
    VolleyBallState& b = ball(base);
    b.contact_state = c.contact_state;
    b.pos.z = c.ball_z;
    b.target.z = c.target_z;
    character(base, c.p).position.z = c.z;
    kBallSide(base) = c.ball_side;
    class_four(o, c.first_busy);
    class_four(o + 2, c.second_busy);
    EXPECT_EQ(run(sub_8267AF70, c.p), c.answer) << c.p << " " << c.z << " " << c.ball_z;
  }
}

TEST_F(BallOwnershipTest, BusyAndRunOutActions) {
  // Actions followed by others: 838 → 817, 460 → 837, 461 → 838, 462 → 0xFFFF.
  entry(838).next = 817;
  entry(460).next = 837;
  entry(461).next = 838;
  entry(462).next = 0xFFFF;
  entry(417).next = 0xFFFF;
  // What an unchecked lookup of id 0xFFFF would find past the table.
  put_u16(kActionTable + 32u * 0xFFFF + 6, 817);
  struct Case {
    uint16_t action;
    uint32_t busy, run_out;
  };
  const Case cases[] = {
      {418, 1, 0}, {459, 1, 0}, {417, 0, 0}, {817, 1, 1}, {837, 1, 1},
      {838, 1, 1}, {460, 1, 1}, {461, 0, 0}, {462, 0, 0}, {0xFFFF, 0, 0},
  };
  for (const Case& c : cases) {
    character(base, 2).action = c.action;
    character(base, 2).action_state = 0;  // no time left
    EXPECT_EQ(run(sub_8267B638, 2), c.busy) << c.action;
    EXPECT_EQ(run(sub_8267B6D0, 0x102), c.run_out) << c.action;  // low 8 bits: player 2
  }
}

TEST_F(BallOwnershipTest, ALongChainLeftIsBusy) {
  // Action 500 lasts 12 frames; the unit float 1.5 comes off the played
  // time, so 12 − (played − 1.5) frames are left, against B = 10.
  guest::at<VolleyActionTiming>(base, kActionTiming + 24 * 500).contact_frames = 12;
  entry(500).next = 0xFFFF;
  CharacterState& s = character(base, 1);
  s.action = 500;
  s.action_state = 1;
  struct Case {
    float played;
    uint32_t busy;
  };
  const Case cases[] = {{2.5f, 1}, {1.0f, 1}, {3.5f, 0}, {4.0f, 0}};  // left 11, 12.5, 10, 9.5
  for (const Case& c : cases) {
    s.played = c.played;
    EXPECT_EQ(run(sub_8267B638, 1), c.busy) << c.played;
  }
}

}  // namespace
}  // namespace velra::test
