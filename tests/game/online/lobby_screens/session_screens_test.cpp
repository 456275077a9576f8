// The lobby screen's frame step and the session screens between the lobby
// and a game: the stage table, the host's start, the waiting screens, the
// host's 60-second wait, the after-game step, and the online mode's set-up;
// every session wait ends when its session vanishes.
#include <functional>
#include <initializer_list>

#include "core/game_flow/game_flow.h"
#include "load_queue_world.h"
#include "online/session/net_records.h"
#include "online_screen_fixture.h"
#include "orun/kernel/tick_count.h"
#include "task_frames.h"
#include "ui/drawing_2d/resource_slots.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kScreen = 0x83E62000;
constexpr uint32_t kIdRoutine = 0x82A795A4;
constexpr uint64_t kLocal = 0x0009000000000011ull;
constexpr uint64_t kRemote = 0x00090000000000A1ull;
// The lobby hub is seen through its scene record: every call clears the
// published word +40 first; state 12 runs only the common tail and answers
// 0, state 11 answers 1 (the lobby left).
constexpr uint32_t kHubScene = 0x83C29A58;
constexpr uint32_t kHubRunning = 12, kHubLeft = 11;
constexpr uint32_t kNotCalled = 0x55;
constexpr uint32_t kWaiting = 0x82E294B0, kStage5 = 0x82E29378, kGameStart = 0x82E292DC;
constexpr uint32_t kLost = 0x82E29414, kLobby = 0x82E2923C;
constexpr uint32_t kStartRequest = 0x83C29A88;
constexpr uint32_t kTimerStart = 0x82E28718, kTimerLimit = 0x82E2871C, kTimerRunning = 0x82E28720;
constexpr uint32_t kLostCode = on::kSessionBlock + 1423;

class SessionScreensTest : public OnlineScreenFixture {
 protected:
  void SetUp() override {
    OnlineScreenFixture::SetUp();
    make_object(kScreen);
    put_u32(on::kLocalIdProvider, kIdRoutine);
    fake(kIdRoutine, Answer([](PPCContext& c, uint8_t*) { c.r3 = kLocal; }));
    root().user.player_id = kLocal;
    root().phase = 10;
    root().matchmaker.slots.game_type = 1;
    put_u32(kHubScene, kHubRunning);
  }
  void arm_hub() { put_u32(kHubScene + 40, kNotCalled); }
  bool hub_ran() const { return u32(kHubScene + 40) != kNotCalled; }
  void list(std::initializer_list<uint64_t> ids) {
    auto& members = on::session_record(base).members.list;
    members.count = static_cast<uint32_t>(ids.size());
    uint32_t i = 0;
    for (uint64_t id : ids) members.entries[i++].id = id;
  }
  void stages(uint32_t current, uint32_t requested) {
    on::session_record(base).applied_event = current;
    on::session_record(base).announced_event = requested;
  }
  uint32_t current_stage() { return on::session_record(base).applied_event; }
  uint32_t requested_stage() { return on::session_record(base).announced_event; }
  // The request the screens filed with the manager: an open of a screen, or
  // a go-back (only one can be pending).
  std::vector<uint64_t> opened() const {
    const auto& m = on::screen_stack(base);
    if (m.pending_kind != on::kForwardTransition) return {};
    return {m.pending_next.get()};
  }
  size_t backs() const {
    return on::screen_stack(base).pending_kind == on::kBackTransition ? 1 : 0;
  }
  // Forgets the calls seen and the request filed.
  void clear_calls() {
    OnlineScreenFixture::clear_calls();
    on::screen_stack(base).pending_kind = 0;
    on::screen_stack(base).pending_next = 0;
  }
};

TEST_F(SessionScreensTest, LobbyMemberFollowsTheStageTable) {
  list({kRemote, kLocal});
  put_u8(kScreen + 157, 1);  // listed already: no join message
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0, 0},        {1, 0}, {2, kWaiting},   {3, 0}, {4, kWaiting}, {5, kStage5},
      {6, kWaiting}, {7, 0}, {8, kGameStart}, {9, 0}, {12, 0},
  };
  for (const auto& [stage, target] : cases) {
    clear_calls();
    stages(stage, stage);
    arm_hub();
    run(sub_82561960, kScreen);
    EXPECT_EQ(opened(), target ? std::vector<uint64_t>{target} : std::vector<uint64_t>{}) << stage;
    EXPECT_TRUE(hub_ran());
  }
  // A stage behind the requested one is moved first and then followed.
  clear_calls();
  stages(3, 5);
  run(sub_82561960, kScreen);
  EXPECT_EQ(current_stage(), 5u);
  EXPECT_EQ(opened(), std::vector<uint64_t>{kStage5});
}

TEST_F(SessionScreensTest, LobbyHostStartWritesStage8ToBothStageWords) {
  list({kLocal, kRemote});
  put_u8(kScreen + 157, 1);
  // Without a start request the host stays, whatever the stage.
  stages(5, 5);
  run(sub_82561960, kScreen);
  EXPECT_TRUE(opened().empty());
  EXPECT_EQ(current_stage(), 5u);

  auto& session = on::session_record(base);
  session.settings_revision = 6;
  put_u32(kStartRequest, 1);
  stages(1, 1);
  run(sub_82561960, kScreen);
  EXPECT_EQ(current_stage(), 8u);
  EXPECT_EQ(requested_stage(), 8u);
  EXPECT_EQ(opened(), std::vector<uint64_t>{kGameStart});
  EXPECT_EQ(session.settings_flags & 0x80, 0x80);
  EXPECT_EQ(session.settings_revision.get(), 7u);
  EXPECT_NE(session.tracker.get(), 0u) << "the reply-wait record of the start";
}

TEST_F(SessionScreensTest, LobbyWhileARequestIsPendingOnlyRunsTheSceneUntilItIsDone) {
  list({kRemote, kLocal});
  stages(5, 5);
  on::screen_stack(base).pending_kind = 1;
  put_u32(kHubScene, kHubLeft);
  arm_hub();
  run(sub_82561960, kScreen);
  EXPECT_TRUE(hub_ran());
  arm_hub();
  run(sub_82561960, kScreen);
  EXPECT_FALSE(hub_ran()) << "not run again once done";
  EXPECT_EQ(u8(kScreen + 156), 1);
  EXPECT_EQ(u8(kScreen + 157), 0) << "the list is not read";
  EXPECT_EQ(on::screen_stack(base).pending_next.get(), 0u) << "the pending request stays alone";

  // The scene reports that the player left: back, and the scene is done.
  clear_calls();
  on::screen_stack(base).pending_kind = 0;
  put_u8(kScreen + 156, 0);
  run(sub_82561960, kScreen);
  EXPECT_EQ(backs(), 1u);
  EXPECT_EQ(u8(kScreen + 156), 1);
  EXPECT_TRUE(opened().empty());
}

TEST_F(SessionScreensTest, WaitingScreensHostMovesOnWithTwoPlayersElseBackToStage1) {
  struct Case {
    void (*step)(PPCContext&, uint8_t*);
    std::initializer_list<uint64_t> players;
    uint32_t stage;
  };
  const uint64_t r2 = kRemote + 1, r3 = kRemote + 2;
  const Case cases[] = {
      {sub_82561F68, {kLocal, kRemote}, 2},
      {sub_82561F68, {kLocal}, 1},
      {sub_825624A0, {kLocal, kRemote, r2, r3}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    clear_calls();
    list(c.players);
    on::session_record(base).members.list.entries[0].flags = 0;
    stages(4, 4);
    run(c.step, kScreen);
    EXPECT_EQ(current_stage(), c.stage);
    EXPECT_EQ(requested_stage(), c.stage);
    const bool on_ = c.stage == 2;
    EXPECT_EQ(opened(), on_ ? std::vector<uint64_t>{kWaiting} : std::vector<uint64_t>{});
    EXPECT_EQ(backs(), on_ ? 0u : 1u);
    EXPECT_EQ(on::session_record(base).members.list.entries[0].flags.get() & 0x20, on_ ? 0x20 : 0);
  }
  // A member no longer listed goes back at once; the stage stays.
  clear_calls();
  list({kRemote});
  stages(2, 2);
  run(sub_82561F68, kScreen);
  EXPECT_EQ(backs(), 1u);
  EXPECT_TRUE(opened().empty());
  EXPECT_EQ(current_stage(), 2u);
}

TEST_F(SessionScreensTest, ThirdWaitingScreenHostFinishesAfter60WholeSeconds) {
  run(sub_82561ED0, kScreen);
  EXPECT_EQ(u8(kTimerRunning), 1);
  EXPECT_EQ(u32(kTimerLimit), 60u);
  EXPECT_LT(orun::GetTickCountMs() - u32(kTimerStart), 1000u);

  list({kLocal, kRemote});
  struct Case {
    uint8_t running;
    uint32_t elapsed_ms;
    uint32_t pressed;  // new buttons of the online user's pad
    bool finishes;
  };
  const Case cases[] = {
      {1, 59500, 0, false},   // 59 whole seconds, though 59.5 would round to 60
      {1, 60050, 0, true},    //
      {0, 120000, 0, false},  // the timer does not run
      {0, 0, 0x10, true},     // the confirm button
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    clear_calls();
    stages(2, 2);
    object(kScreen).back = 0;
    put_u8(kTimerRunning, c.running);
    put_u32(kTimerStart, orun::GetTickCountMs() - c.elapsed_ms);
    put_u32(on::kPadStates + 8, c.pressed);
    run(sub_82562738, kScreen);
    EXPECT_EQ(current_stage(), c.finishes ? 1u : 2u);
    EXPECT_EQ(requested_stage(), c.finishes ? 1u : 2u);
    EXPECT_EQ(backs(), c.finishes ? 1u : 0u);
    EXPECT_EQ(object(kScreen).back.get(), c.finishes ? kLobby : 0u);
  }
}

TEST_F(SessionScreensTest, AfterGameWaitsEndWhenTheSessionVanishes) {
  put_u8(game::flow::kMenuResult.address, 2);
  put_u32(0x8342D690, 0x80000000u);       // wait for the session layer
  on::session_record(base).word1284 = 5;  // whose driver makes no progress
  struct Case {
    std::initializer_list<uint64_t> players;
    uint32_t stage;
    bool lost;  // else the online state falls to 2
    std::vector<uint64_t> opened;
  };
  const Case cases[] = {
      {{kLocal, kRemote}, 5, false, {}},      // the screen's driver takes it back
      {{kLocal, kRemote}, 5, true, {kLost}},  //
      {{kRemote}, 2, true, {kLost}},          // not listed: the wait at stage 2
      {{kRemote}, 6, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    clear_calls();
    list(c.players);
    stages(c.stage, c.stage);
    root().phase = 10;
    put_u32(kLostCode, 0);
    if (c.players.size() == 1) put_u32(0x8342D690, 0);  // straight to the stage loop
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, fn); },
        [&] {
          if (task.frames < 3) return;
          if (c.lost) {
            put_u32(kLostCode, 1);
          } else {
            root().phase = 2;
          }
        });
    run(sub_82562C78, kScreen);
    EXPECT_EQ(task.frames, 3);
    EXPECT_EQ(opened(), c.opened);
    EXPECT_EQ(backs(), 0u);
  }
}

TEST_F(SessionScreensTest, AfterGameSendsThePlayersOnByHostTestStageAndLoss) {
  struct Case {
    uint8_t result;
    std::initializer_list<uint64_t> players;  // the local player first: host
    uint32_t stage, hosted, lost;
    std::vector<uint64_t> opened;
    uint32_t back;  // the back link of a go-back, else 0
  };
  const Case cases[] = {
      {2, {kLocal, kRemote}, 5, 1, 0, {kStage5}, 0},
      {2, {kRemote, kLocal}, 5, 1, 1, {kLost}, 0},  // listed elsewhere, the session lost
      {2, {kLocal, kRemote}, 1, 0, 0, {kLost}, 0},  // no hosted session
      {2, {kRemote}, 1, 1, 0, {}, kLobby},          // not listed: by the stage
      {2, {kRemote}, 5, 1, 0, {kStage5}, 0},
      {2, {kRemote}, 5, 1, 1, {kLost}, 0},
      {2, {kRemote}, 3, 1, 0, {}, 0},
      {3, {kLocal, kRemote}, 5, 1, 0, {}, 0},  // no result to act on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    clear_calls();
    put_u8(game::flow::kMenuResult.address, c.result);
    list(c.players);
    stages(c.stage, c.stage);
    root().matchmaker.slots.game_type = c.hosted;
    put_u32(kLostCode, c.lost);
    object(kScreen).back = 0;
    run(sub_82562C78, kScreen);
    EXPECT_EQ(opened(), c.opened);
    EXPECT_EQ(backs(), c.back != 0 ? 1u : 0u);
    EXPECT_EQ(object(kScreen).back.get(), c.back);
  }
  // Result 1: back to the game flow.
  put_u8(game::flow::kMenuResult.address, 1);
  put_u8(0x833B8DE8, 1);
  put_u8(0x833B8514, 1);
  run(sub_82562C78, kScreen);
  EXPECT_EQ(game::flow::kOnlineResult(base).get(), 1u);
  EXPECT_EQ(u8(0x833B8DE8), 0);
  EXPECT_EQ(u8(0x833B8514), 0);
}

TEST_F(SessionScreensTest, GameStartEntryNeedsTwoPlayersAndHandsStage4ToTheGameFlow) {
  list({kLocal});
  stages(4, 4);
  run(sub_82562B18, kScreen);
  EXPECT_EQ(backs(), 1u);
  EXPECT_EQ(on::input_sync(base).member_count.get(), 0u) << "no player table";

  clear_calls();
  list({kLocal, kRemote});
  put_u8(on::kSessionBlock + 1304, 1);  // the session's game block names a game
  run(sub_82562B18, kScreen);
  EXPECT_EQ(backs(), 0u);
  EXPECT_EQ(u32(0x833B7454), 1u);
  EXPECT_EQ(on::input_sync(base).member_count.get(), 2u);
  EXPECT_EQ(game::flow::kOnlineResult(base).get(), 1u);
}

TEST_F(SessionScreensTest, LossCheckLeaveTestsAndTheStageFollower) {
  // The session-loss check opens the lost-session screen once.
  put_u32(kLostCode, 0x00010000);
  run(sub_82561E00, kScreen);
  on::screen_stack(base).current = kLost;
  run(sub_82561E00, kScreen);
  EXPECT_EQ(opened(), std::vector<uint64_t>{kLost});

  // May leave once the countdown ran out (only then is the session closed
  // asked) and, on the lobby screen, once its scene is done.
  object(kScreen).input_lock = 2;
  EXPECT_EQ(run(sub_82561E78, kScreen), 0u);
  EXPECT_EQ(run(sub_82561CB8, kScreen), 0u);
  object(kScreen).input_lock = 0;
  EXPECT_EQ(run(sub_82561E78, kScreen), 1u) << "no event outstanding: closed";
  EXPECT_EQ(run(sub_82561CB8, kScreen), 0u);
  put_u8(kScreen + 156, 1);
  EXPECT_EQ(run(sub_82561CB8, kScreen), 1u);

  // After a game the follower goes back to the lobby at stage 1, to the
  // lost-session screen at stage 5, and waits otherwise.
  const std::pair<uint32_t, uint32_t> cases[] = {{1, kLobby}, {5, kLost}, {2, 0}, {8, 0}};
  for (const auto& [stage, back] : cases) {
    clear_calls();
    object(kScreen).back = 0;
    stages(stage, stage);
    run(sub_82562F38, kScreen);
    EXPECT_EQ(backs(), back != 0 ? 1u : 0u) << stage;
    EXPECT_EQ(object(kScreen).back.get(), back) << stage;
  }
}

// ---- the online mode's set-up ----

constexpr uint32_t kCastByte = 0x833B851E;
constexpr uint32_t kEntryPad = 0x834BCFDC;
constexpr uint32_t kLobbyDataReady = 0x83DC8A78;
constexpr uint32_t kLoadedBufferWord = 0x833B8D64;
constexpr uint32_t kSoundBuffer = 0x40700000;

class OnlineModeSetupTest : public SessionScreensTest {
 protected:
  void SetUp() override {
    SessionScreensTest::SetUp();
    set_up_free_load_queue(base);
    game::drawing_2d::slot_info(base, 18).variant_count = 0;  // no 2D set to load
    put_u32(kLoadedBufferWord, kSoundBuffer);
    on::screen_stack(base).current = kScreen;
  }
};

TEST_F(OnlineModeSetupTest, FreshStartRequestsTheFirstScreenOfTheEnteringPad) {
  // Pad 1 is the online user already (signed in online); pad 5 is none.
  root().user.user_index = 1;
  const std::pair<uint32_t, uint32_t> cases[] = {{1, 0x82E287E4}, {5, 0x82E28744}};
  for (const auto& [pad, target] : cases) {
    clear_calls();
    put_u32(kEntryPad, pad);
    put_u16(0x834992B0, 0x7777);  // the lobby profile's current outfit word
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, fn); },
        [&] { complete_queued_loads(ctx, base, 0x100); });
    run(sub_82559C20);
    // The save's sound bank is loaded (one frame) unless it is there already.
    EXPECT_EQ(task.frames, pad == 1 ? 1 : 0);
    EXPECT_EQ(u16(0x834992B0), pad == 1 ? 20u : 0x7777u)
        << "the lobby profile on the first start only";
    const auto& manager = on::screen_stack(base);
    EXPECT_EQ(manager.current.get(), 0u);
    EXPECT_EQ(manager.pending_next.get(), target) << pad;
    EXPECT_EQ(manager.pending_kind.get(), 1u);
    EXPECT_EQ(manager.pad_index.get(), pad);
    on::screen_stack(base).current = kScreen;
  }
  EXPECT_EQ(u32(kLobbyDataReady), 1u);
  EXPECT_EQ(u32(0x8349E0F8), 0x834992B0u);
}

TEST_F(OnlineModeSetupTest, ReturnWithASessionStopsWaitingWhenTheSessionVanishes) {
  put_u8(kCastByte, 3);
  struct Case {
    std::initializer_list<uint64_t> players;
    bool lost;
    uint32_t stage;  // both stage words afterwards
    std::vector<uint64_t> opened;
    uint32_t back;  // back link of the current screen, 0 = no go-back
  };
  const Case cases[] = {
      // The host waits for the network session to close; signed out meanwhile:
      // back to the online menu.
      {{kLocal, kRemote}, false, 5, {}, 0x82E28884},
      // A member waits while the game's stage 4 lasts; the session is lost:
      // the lost-session screen.
      {{kRemote, kLocal}, true, 4, {kLost}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    clear_calls();
    list(c.players);
    stages(4, 4);
    root().phase = 10;
    put_u32(kLostCode, 0);
    object(kScreen).back = 0;
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, fn); },
        [&] {
          if (task.frames < 2) return;
          if (c.lost) {
            put_u32(kLostCode, 1);
          } else {
            root().phase = 2;
          }
        });
    run(sub_82559C20);
    EXPECT_EQ(task.frames, 2);
    EXPECT_EQ(current_stage(), c.stage);
    EXPECT_EQ(requested_stage(), c.stage);
    EXPECT_EQ(opened(), c.opened);
    EXPECT_EQ(backs(), c.back != 0 ? 1u : 0u);
    EXPECT_EQ(object(kScreen).back.get(), c.back);
  }
}

}  // namespace
}  // namespace velra::test
