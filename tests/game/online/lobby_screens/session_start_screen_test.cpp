// The session start screen: its step driver, the waiting step, the confirm
// test and the pad-slot preparation.
#include "core/game_flow/game_flow.h"
#include "online/session/net_records.h"
#include "online_screen_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;
using Request = std::pair<uint32_t, uint32_t>;  // kind and target of a screen request

constexpr uint32_t kScreen = 0x83E62000;
constexpr uint32_t kStep = 0x82A795B0;
constexpr uint32_t kHostTest = 0x82522070;
constexpr uint32_t kLinkValid = 0x834317F8;  // set by the link check

class SessionStartScreenTest : public OnlineScreenFixture {
 protected:
  void SetUp() override {
    OnlineScreenFixture::SetUp();
    make_object(kScreen);
    put_u32(kScreen + 156, kStep);
    fake(kStep, [this](PPCContext& c, uint8_t*) { steps.push_back(guest::r32(c.r3)); });
    root().phase = 1;  // a session state the screens do not react to
  }
  // The request filed with the screen manager (kind, target), then none.
  std::pair<uint32_t, uint32_t> take_request() {
    auto& m = on::screen_stack(base);
    const std::pair<uint32_t, uint32_t> r{m.pending_kind, m.pending_next};
    m.pending_kind = 0;
    m.pending_next = 0;
    return r;
  }
  void stages(uint32_t stage, uint32_t announced) {
    put_u32(on::kSessionBlock + on::kSessionStage, stage);
    put_u32(on::kSessionBlock + on::kSessionAnnouncedStage, announced);
  }
  void wait_step() { run(sub_82562F78, kScreen); }
  std::vector<uint32_t> steps;
};

TEST_F(SessionStartScreenTest, StepRunsOnlyWithoutPendingTransitionOrInvitation) {
  struct Case {
    uint32_t kind;
    uint64_t invite;
    bool runs;
  };
  const Case cases[] = {{0, 0, true}, {1, 0, false}, {2, 0, false}, {0, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    steps.clear();
    clear_calls();
    slot_calls.clear();
    on::screen_stack(base).pending_kind = c.kind;
    put_u64(kRoot + 7320, c.invite);
    run(sub_82562C10, kScreen);
    EXPECT_FALSE(calls_of(on::kSlotTakesPart).empty()) << "the shared step's input dispatch";
    EXPECT_EQ(steps, c.runs ? std::vector<uint32_t>{kScreen} : std::vector<uint32_t>{});
  }
}

TEST_F(SessionStartScreenTest, ClientFollowsStages1And5) {
  answer(kHostTest, 0);
  stages(1, 1);
  put_u32(kScreen + 36, 0);
  wait_step();
  EXPECT_EQ(take_request().first, on::kBackTransition);
  EXPECT_EQ(u32(kScreen + 36), 0x82E2923Cu);
  EXPECT_EQ(u32(kLinkValid), 0u) << "no link check";

  clear_calls();
  stages(5, 5);
  wait_step();
  EXPECT_EQ(take_request(), (Request{on::kForwardTransition, 0x82E29378u}));
  EXPECT_EQ(u32(kLinkValid), 0u) << "no link check";

  // A stage behind the announced one is brought up first and read again.
  clear_calls();
  stages(3, 5);
  wait_step();
  EXPECT_EQ(u32(on::kSessionBlock + on::kSessionStage), 5u);
  EXPECT_EQ(take_request(), (Request{on::kForwardTransition, 0x82E29378u}));
}

TEST_F(SessionStartScreenTest, HostIgnoresTheStageAndWaitsForTheMembers) {
  // The local player stands first in the member list: the host test answers 1.
  constexpr uint32_t kProvider = 0x82419000;  // a routine slot the fake takes over
  constexpr uint64_t kLocal = 0x0009000000A1B2C3ull;
  constexpr uint64_t kRemote = 0x0009000000D4E5F6ull;
  constexpr uint32_t kProbe = 0x83E63000;
  put_u32(on::kLocalIdProvider, kProvider);
  fake(kProvider,
       std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t*) { c.r3 = kLocal; }));
  root().user.player_id = kLocal;
  auto& members = on::session_record(base).members.list;
  members.count = 2;
  members.entries[0].id = kLocal;
  members.entries[1].id = kRemote;
  // The remote member's peer has no probe result yet: its link is not up.
  auto& table = on::peer_table(base);
  table.count = 1;
  table.peers[0].id = kRemote;
  stages(1, 5);
  wait_step();
  EXPECT_EQ(take_request().first, 0u) << "no request";
  EXPECT_EQ(u32(kScreen + 156), kStep) << "waits again next frame";
  EXPECT_EQ(u32(on::kSessionBlock + on::kSessionStage), 1u);

  // Its probe has answered: the members are ready.
  put_u32(kProbe, 1);
  put_u8(kProbe + 8, 1);
  table.peers[0].handle = kProbe;
  put_u8(game::flow::kMenuResult.address, 2);
  wait_step();
  EXPECT_EQ(u8(game::flow::kMenuResult.address), 0);
  EXPECT_EQ(game::task(base, 2).entry.get(), 0x825A2560u);
  EXPECT_EQ(u32(kScreen + 156), 0x82562C78u);
}

TEST_F(SessionStartScreenTest, ClientInAnotherStageWaitsLikeTheHost) {
  for (uint64_t host_answer : {uint64_t{0}, uint64_t{guest::sign_extend(-1)}}) {
    clear_calls();
    answer(kHostTest, host_answer);
    stages(3, 3);
    put_u32(kScreen + 156, kStep);
    wait_step();
    EXPECT_EQ(take_request().first, 0u) << "no request";
    EXPECT_EQ(u32(kScreen + 156), 0x82562C78u);
  }
}

TEST_F(SessionStartScreenTest, ConfirmNeedsTheModeByteAndEventState3OrNoInputLock) {
  struct Case {
    uint8_t mode;
    uint8_t event_state;
    int32_t lock;
    uint32_t yes;
  };
  const Case cases[] = {
      {1, 3, 5, 1}, {2, 0, 0, 1}, {1, 2, 5, 0}, {1, 2, -1, 0}, {0, 3, 0, 0},
  };
  for (const Case& c : cases) {
    put_u8(game::flow::kMenuResult.address, c.mode);
    put_u8(game::flow::kFollowUp.address, c.event_state);
    object(kScreen).input_lock = c.lock;
    EXPECT_EQ(run(sub_82563050, kScreen), c.yes) << &c - cases;
  }
}

TEST_F(SessionStartScreenTest, PadSlotPreparationGivesSlot0TheEventsPad) {
  namespace flow = game::flow;
  struct Case {
    uint8_t pad;
    uint32_t active, record, input;
  };
  const Case cases[] = {
      {2, 1, 2, 2},
      {6, 1, 6, 255},  // pads 4 to 8 are no slot's assigned pad
      {8, 1, 8, 255},
      {9, 0, 255, 255},  // nothing after the reset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.pad});
    put_u8(flow::kFollowUp.address, 3);
    put_u8(0x834BCFDF, c.pad);
    put_u8(0x834BCFDC, 7);  // not the pad index
    run(sub_825630A0);
    EXPECT_EQ(u8(flow::kFollowUp.address), 0);
    EXPECT_EQ(u32(flow::kSlotActive), c.active);
    EXPECT_EQ(u32(flow::kSlotRecord), c.record);
    EXPECT_EQ(u32(flow::kSlotInput), c.input);
    for (uint32_t r = 0; r < 9; ++r)
      EXPECT_EQ(u32(flow::kRecordSlot + 4 * r), r == c.pad ? 0u : 255u) << r;
    for (uint32_t i = 0; i < 4; ++i)
      EXPECT_EQ(u32(flow::kInputSlot + 4 * i), i == c.pad ? 0u : 255u) << i;
  }
}

}  // namespace
}  // namespace velra::test
