// The volley phase machine over a phase table of the test's own, and the
// match frame step around it: mirror words, view mode and the online abort.
#include <cmath>
#include <limits>
#include <vector>

#include "online/network/session_roles.h"
#include "match_flow_fixture.h"
#include "sound/archive_movie_client/screen_transitions.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;
using Trace = std::vector<std::string>;

constexpr uint32_t kBallFrameFlag = 0x83950564;
// Bit 0 is the session-lost bit: 0xFFFFFFFE, with the other 31 bits set, must not abort the match.
constexpr uint32_t kNetworkFlags = 0x8342D690;
constexpr uint32_t kFrameworkMark = 0x83984918;  // set to 1 by the framework's replay reset

// Drives sub_82687C20 alone. The fixture's table supplies the phase routines, so marks() gives
// their exact order, and an action runs inside its routine, which lets a test change the request
// in the middle of a switch.
class MatchPhaseMachineTest : public MatchFlowTest {
 protected:
  void run() { sub_82687C20(ctx, base); }
};

TEST_F(MatchPhaseMachineTest, PerFrameAskingForItsOwnPhaseSwitchesNothing) {
  set_phases(2, 2);
  // F2 writes the value the request already holds. Only a request that differs from the current
  // phase switches, so the second run is again F2 alone, without L2 or E2.
  requests("F2", 2);
  kAfterFrames(base) = 40;
  kMatchModeFlag(base) = 1;
  for (uint32_t i = 0; i < kPlayerCount; ++i) character(base, i).placed = 1;
  put_u8(kBallFrameFlag, 1);
  run();
  run();
  EXPECT_EQ(marks(), (Trace{"F2", "F2"}));
  EXPECT_EQ(kMatchModeFlag(base), 0);
  EXPECT_EQ(kAfterFrames(base).get(), 42u);
  EXPECT_EQ(kMatchPhase(base), 2);
  for (uint32_t i = 0; i < kPlayerCount; ++i) EXPECT_EQ(character(base, i).placed, 0) << i;
  EXPECT_EQ(u8(kBallFrameFlag), 0);
}

// Each case: the routine that writes `requested_phase` during the switch
// from 2 to 3, the phase it asks for, the trace and the phase that is current.
struct SwitchCase {
  const char* writer;
  int32_t asked;
  Trace trace;
  int32_t current;
};

// The request is read again after the leave and after the enter routine. With L2 asking for 6,
// phase 3 is never entered; with E3 asking for 5, F5 runs although E5 did not.
TEST_F(MatchPhaseMachineTest, SwitchRunsLeaveEnterAndPerFrameInOneFrame) {
  const SwitchCase cases[] = {
      {"", 0, {"L2", "E3", "F3"}, 3},
      // An enter routine's request becomes current without its own enter.
      {"E3", 5, {"L2", "E3", "F5"}, 5},
      // A leave routine's request changes which enter runs.
      {"L2", 6, {"L2", "E6", "F6"}, 6},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.writer);
    clear_trace();
    actions.clear();
    if (*c.writer != 0) requests(c.writer, c.asked);
    set_phases(2, 3);
    // The old count of 77 is dropped: the switch restarts it at 0 and the same frame then adds 1.
    kAfterFrames(base) = 77;
    run();
    EXPECT_EQ(marks(), c.trace);
    EXPECT_EQ(kCurrentPhase(base).get(), c.current);
    EXPECT_EQ(kRequestedPhase(base).get(), c.current);
    EXPECT_EQ(kMatchPhase(base), c.current);
    EXPECT_EQ(kMatchModeFlag(base), 1);
    EXPECT_EQ(kAfterFrames(base).get(), 1u);
    run();
    EXPECT_EQ(kMatchModeFlag(base), 0) << "the flag marks the switching frame only";
    EXPECT_EQ(marks().back(), fmt::format("F{}", c.current));
    // Exactly one more mark: a phase reached through a late request does not get its missed enter
    // on the next frame.
    EXPECT_EQ(marks().size(), c.trace.size() + 1);
  }
}

TEST_F(MatchPhaseMachineTest, PauseStopsTheFrameCountButNotThePerFrameRoutine) {
  put_u8(0x833B74B1, 1);
  set_phases(4, 4);
  kAfterFrames(base) = 9;
  run();
  EXPECT_EQ(marks(), (Trace{"F4"}));
  EXPECT_EQ(kAfterFrames(base).get(), 9u);
  // A switch while paused still restarts the count from 0.
  kRequestedPhase(base) = 1;
  // The switch to phase 1 drops the 9 and the pause adds nothing, which leaves 0 instead of the 1
  // of an unpaused switch.
  run();
  EXPECT_EQ(kAfterFrames(base).get(), 0u);
  put_u8(0x833B74B1, 2);  // only 1 pauses
  run();
  EXPECT_EQ(kAfterFrames(base).get(), 1u);
}

// The online abort: the session-lost bit in online play, outside phases 0 and 7.
TEST_F(MatchPhaseMachineTest, LostSessionRequestsTheResultPhaseOutsidePhasesZeroAndSeven) {
  struct Case {
    uint32_t online, flags;
    int32_t phase;
    bool aborts;
  };
  // Modes 1 and 7 both count as online. The last four cases each miss one condition: phase 0,
  // phase 7, bit 0 clear, offline.
  const Case cases[] = {
      {1, 1, 3, true},  {7, 0xFFFFFFFF, 1, true},  {1, 1, 0, false},
      {1, 1, 7, false}, {1, 0xFFFFFFFE, 3, false}, {0, 1, 3, false},
  };
  // The first participating slot is slot 2.
  fake(kRoleProvider, role_provider);
  put_session_role(base, 1);  // a place in the session list
  for (uint32_t s = 0; s < 4; ++s) put_u32(0x83426228 + 4 * s, s == 2 ? 0 : 255);
  namespace tr = game::screen_transitions;
  // Each effect gets its own length, for example 121 frames for effect 3, so the countdown below
  // must belong to the effect stored in `next`, whichever one was chosen.
  for (uint32_t e = 0; e < tr::kEffects; ++e) put_u32(tr::kDurationTable + 4 * e, 100 + 7 * e);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.online << " " << c.flags << " " << c.phase);
    put_u32(0x83985094, c.online);
    put_u32(kNetworkFlags, c.flags);
    // 9 and 5 are markers: an abort replaces them with 2, the participating slot, and with 0.
    put_u8(0x8349E1F7, 9);
    put_u32(tr::kSpriteFrame, 5);
    tr::transition(base).countdown = 0;
    set_phases(c.phase, c.phase);
    run();
    if (!c.aborts) {
      EXPECT_EQ(kRequestedPhase(base).get(), c.phase);
      EXPECT_EQ(u8(0x8349E1F7), 9);
      EXPECT_EQ(tr::transition(base).countdown.get(), 0);
      continue;
    }
    EXPECT_EQ(kRequestedPhase(base).get(), 7);
    EXPECT_EQ(kCurrentPhase(base).get(), c.phase) << "the switch waits for the next frame";
    EXPECT_EQ(u8(0x8349E1F7), 2);
    EXPECT_EQ(u32(tr::kSpriteFrame), 0u);
    const auto& t = tr::transition(base);
    const int32_t frames = 100 + 7 * t.next.get();
    EXPECT_EQ(t.countdown.get(), frames);
    EXPECT_EQ(t.total.get(), frames);
    clear_trace();
    put_u32(kNetworkFlags, 0);
    run();
    EXPECT_EQ(marks(), (Trace{fmt::format("L{}", c.phase), "E7", "F7"}));
  }
}

// Drives the step around the phase machine. It writes the scaled camera x, y and z to the mirror
// words, then, outside view mode, runs the phases, the distance step and the frame counter.
class MatchFrameStepTest : public MatchFlowTest {
 protected:
  static constexpr uint32_t kCamera = 0x839BC2B0;
  static constexpr uint32_t kScale = 0x823EB94C;
  static constexpr uint32_t kMirrors[3] = {0x833B87A0, 0x833B4E0C, 0x833B8DE0};
  void run() { sub_82687B38(ctx, base); }
  void put_camera(float x, float y, float z) {
    put_f32(kCamera, x);
    put_f32(kCamera + 4, y);
    put_f32(kCamera + 8, z);
  }
};

TEST_F(MatchFrameStepTest, MirrorWordsTruncateAndSaturateTheScaledCameraVector) {
  struct Case {
    float v;
    uint32_t word;
  };
  // Scale 2.5: 2.9 * 2.5 = 7.25 truncates to 7, -2.9 * 2.5 to -7.
  const Case cases[] = {
      {2.9f, 7u},
      {-2.9f, static_cast<uint32_t>(-7)},
      {std::numeric_limits<float>::quiet_NaN(), 0x80000000u},
      {1e9f, 0x7FFFFFFFu},
      {-1e9f, 0x80000000u},
  };
  put_f32(kScale, 2.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    // One value in all three components holds every mirror to the same conversion. 1e9 * 2.5 is
    // above 2147483647 and stops at 0x7FFFFFFF; NaN gives the same word as the negative limit.
    put_camera(c.v, c.v, c.v);
    run();
    for (const uint32_t w : kMirrors) EXPECT_EQ(u32(w), c.word);
  }
}

TEST_F(MatchFrameStepTest, OfflineTheTeamsCopyTheHeightMirror) {
  put_f32(kScale, 1.0f);
  // Three different components show which one the teams copy: 11 is y, the height.
  put_camera(3.0f, 11.0f, 5.0f);
  run();
  EXPECT_EQ(u32(0x83952908), 11u);
  EXPECT_EQ(u32(0x83952918), 11u);
  put_u32(0x83985094, 1);
  put_camera(3.0f, 12.0f, 5.0f);
  run();
  EXPECT_EQ(u32(0x833B4E0C), 12u);
  EXPECT_EQ(u32(0x83952908), 11u) << "online the team words keep their value";
  EXPECT_EQ(u32(0x83952918), 11u);
}

TEST_F(MatchFrameStepTest, ViewModeSkipsThePhasesAndTheCounterButNotMirrorsOrFramework) {
  put_f32(kScale, 1.0f);
  set_phases(3, 3);
  kMatchFrameCounter(base) = 20;
  kRallyFrames(base) = 7;  // the distance step counts a rally frame in phase 3
  run();
  EXPECT_EQ(marks(), (Trace{"F3"}));
  EXPECT_EQ(kRallyFrames(base).get(), 8u);
  EXPECT_EQ(kMatchFrameCounter(base).get(), 21u);
  EXPECT_EQ(u32(kFrameworkMark), 1u);

  clear_trace();
  // The mark is still 1 from the first run, so it is cleared to prove that the framework step runs
  // again in view mode.
  put_u32(kFrameworkMark, 0);
  put_u8(0x833B4C68, 1);
  // This request stays pending: no L3 or E5 is marked and the current phase remains 3.
  kRequestedPhase(base) = 5;
  put_camera(4.0f, 0.0f, 0.0f);
  kRallyFrames(base) = 7;
  run();
  EXPECT_EQ(marks(), Trace{});
  EXPECT_EQ(kRallyFrames(base).get(), 7u) << "no distance step in view mode";
  EXPECT_EQ(kCurrentPhase(base).get(), 3);
  EXPECT_EQ(kMatchFrameCounter(base).get(), 21u);
  EXPECT_EQ(u32(0x833B87A0), 4u);
  EXPECT_EQ(u32(kFrameworkMark), 1u) << "the framework step ran";
}

}  // namespace
}  // namespace velra::test
