// The lobby screen's entry and leave.
#include <optional>

#include "core/game_flow/game_flow.h"
#include "online/session/net_records.h"
#include "online_screen_fixture.h"
#include "platform/xam/user_contexts.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kLobby = 0x83E62000;
constexpr uint32_t kChildA = 0x83E62200;
constexpr uint32_t kChildB = 0x83E62400;
constexpr uint32_t kChildren = 0x83E62600;
// The two routines need separate addresses, because a fake is registered by the address that the
// code under test calls.
constexpr uint32_t kStop = 0x82A795A0;  // stop routine of the test's event
constexpr uint32_t kIdRoutine = 0x82A795A4;
constexpr uint64_t kLocalId = 0x0A0B0C0D01020304ull;
constexpr uint32_t kMemberCount = on::kSessionBlock + 1358;
// The ids follow the 4-byte count directly. Each takes a 12-byte step although the id itself fills
// only 8 bytes.
constexpr uint32_t kMemberIds = on::kSessionBlock + 1362;

// The fixture sets up a screen with two children, a current event whose stop routine is counted,
// and a signed-in user whose id matches the one the provider returns. A test can then enter the
// lobby without further preparation.
class LobbyScreenTest : public OnlineScreenFixture {
 protected:
  void SetUp() override {
    OnlineScreenFixture::SetUp();
    // User contexts are kept outside the fixture, so they are cleared before and after each test;
    // otherwise a presence value could carry over into the next one.
    platform::xam::ClearUserContexts();
    make_object(kLobby);
    make_object(kChildA, kLobby);
    make_object(kChildB, kLobby);
    put_u32(kChildren, kChildA);
    put_u32(kChildren + 4, kChildB);
    object(kLobby).children = kChildren;
    object(kLobby).child_count = 2;
    put_u32(game::flow::kCurrentEvent.address, 3);
    // Event entries are 16 bytes with the stop routine at offset 8, so event 3 has its routine at
    // 16 * 3 + 8 = 56.
    put_u32(game::flow::kEventTable + 16 * 3 + 8, kStop);
    fake(kStop, Answer([this](PPCContext&, uint8_t*) { ++stops; }));
    put_u32(on::kLocalIdProvider, kIdRoutine);
    fake(kIdRoutine, Answer([](PPCContext& c, uint8_t*) { c.r3 = kLocalId; }));
    root().user.player_id = kLocalId;
    root().user.user_index = 1;
  }
  void TearDown() override {
    platform::xam::ClearUserContexts();
    OnlineScreenFixture::TearDown();
  }
  void enter() { run(sub_82561390, kLobby); }
  int stops = 0;
};

TEST_F(LobbyScreenTest, EnterTearsDownTheSceneAndPutsTheSessionIntoStage1) {
  // Character states are 152 bytes apart. The four bytes at offset 10 start non-zero so that a
  // skipped character would show.
  for (uint32_t k = 0; k < 4; ++k) put_u8(game::flow::kCharacterStates + 152 * k + 10, 9);
  put_u8(on::kSecondaryRunning, 1);
  put_u8(0x833B8514, 1);
  // The stage and its announced copy both start at 4, and both must reach 1: the test would catch
  // an entry that changed one and left the other behind.
  put_u32(on::kSessionBlock + on::kSessionStage, 4);
  put_u32(on::kSessionBlock + on::kSessionAnnouncedStage, 4);
  put_u8(kLobby + 156, 7);
  object(kLobby).input_lock = 5;
  put_u32(0x83C29A58 + 108, 5);  // the lobby scene's local slot word
  enter();
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(u8(game::flow::kCharacterStates + 152 * k + 10), 0);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(u8(on::kSecondaryRunning), 0);
  EXPECT_EQ(u8(0x833B8514), 0);
  EXPECT_EQ(u32(on::kSessionBlock + on::kSessionStage), 1u);
  EXPECT_EQ(u32(on::kSessionBlock + on::kSessionAnnouncedStage), 1u);
  EXPECT_EQ(u8(kLobby + 156), 0);
  EXPECT_EQ(object(kLobby).input_lock.get(), -1);
  EXPECT_EQ(u32(0x83C29A58 + 108), 0xFFFFFFFFu) << "the lobby reset ran";
  EXPECT_EQ(game::task(base, 10).entry.get(), 0x824180E8u);
}

TEST_F(LobbyScreenTest, PresenceFollowsTheGameTypeAndNeedsAUser) {
  struct Case {
    uint32_t user;
    uint32_t game_type;
    std::optional<uint32_t> value;
  };
  // Game type 0 sets context value 6 and type 1 sets 3. User index 4 sets nothing, but this does
  // not stop the rest of the entry.
  const Case cases[] = {{1, 0, 6}, {2, 1, 3}, {4, 0, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    // Without this clear, the last row could find a value that an earlier row had stored.
    platform::xam::ClearUserContexts();
    root().user.user_index = c.user;
    root().matchmaker.slots.game_type = c.game_type;
    enter();
    EXPECT_EQ(platform::xam::UserContext(c.user, 0x8001), c.value);
    EXPECT_EQ(u32(on::kSessionBlock + on::kSessionStage), 1u) << "the rest runs unchanged";
  }
}

TEST_F(LobbyScreenTest, MemberFlagTellsWhetherTheLocalIdIsListed) {
  struct Case {
    uint64_t local;
    std::vector<uint64_t> members;
    uint8_t listed;
  };
  // The last row lists the id 0 and also has 0 as the local id, yet the flag stays 0: an empty id
  // never counts as a member, even when it compares equal.
  const Case cases[] = {
      {kLocalId, {kLocalId + 1, kLocalId}, 1},
      {kLocalId, {kLocalId + 1}, 0},
      {0, {0, kLocalId}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    root().user.player_id = c.local;
    for (uint32_t i = 0; i < c.members.size(); ++i) put_u64(kMemberIds + 12 * i, c.members[i]);
    // The count bounds the search. The second row fills just one slot, and the slot after it is
    // not rewritten by this round, so ids beyond the count must not matter.
    put_u32(kMemberCount, static_cast<uint32_t>(c.members.size()));
    // The 0xEE shows that the flag is written in both directions, including the 0 for "not
    // listed".
    put_u8(kLobby + 157, 0xEE);
    enter();
    EXPECT_EQ(u8(kLobby + 157), c.listed);
  }
}

TEST_F(LobbyScreenTest, EnterResetsChildrenAndGivesTheFocusAgain) {
  object(kChildA).focused = 1;
  object(kChildB).focused = 1;
  // Both children carry the focused mark, but only the one named here is the screen's focus. The
  // call through slot 9 therefore goes to child B alone, and slot 8 gives the focus back to it.
  object(kLobby).focus = kChildB;
  object(kLobby).list_a.count = 1;
  object(kLobby).list_b.count = 2;
  enter();
  EXPECT_EQ(object(kChildA).focused, 0);
  EXPECT_EQ(object(kChildB).focused, 0);
  ASSERT_EQ(calls_of(9).size(), 1u);
  EXPECT_EQ(calls_of(9)[0].object, kChildB);
  ASSERT_EQ(calls_of(8).size(), 1u);
  EXPECT_EQ(calls_of(8)[0].object, kChildB);
  EXPECT_EQ(object(kLobby).focus.get(), kChildB);
  // Slot 11 is called once with argument 1 during the entry, and both lists are empty afterwards.
  ASSERT_EQ(calls_of(11).size(), 1u);
  EXPECT_EQ(calls_of(11)[0].r4, 1u);
  EXPECT_EQ(object(kLobby).list_a.count.get(), 0u);
  EXPECT_EQ(object(kLobby).list_b.count.get(), 0u);

  // Without a focused child the screen itself takes the focus.
  slot_calls.clear();
  object(kLobby).focus = 0;
  enter();
  EXPECT_TRUE(calls_of(9).empty());
  ASSERT_EQ(calls_of(8).size(), 1u);
  EXPECT_EQ(calls_of(8)[0].object, kLobby);
  EXPECT_EQ(object(kLobby).focus.get(), kLobby);
}

TEST_F(LobbyScreenTest, EventIdPastTheTableCallsNoStopRoutine) {
  put_u32(game::flow::kCurrentEvent.address, 8);
  // The place where entry 8 would lie holds a valid routine. A count of zero stops therefore
  // proves a check of the event id, not of an empty pointer.
  put_u32(game::flow::kEventTable + 16 * 8 + 8, kStop);
  enter();
  EXPECT_EQ(stops, 0);
  EXPECT_EQ(u32(on::kSessionBlock + on::kSessionStage), 1u);
}

TEST_F(LobbyScreenTest, LeaveAsksTheLobbySceneToEnd) {
  // Leaving only sets a request word in the scene. The input lock becomes 8 here, whereas entering
  // sets it to -1.
  run(sub_82561D68, kLobby);
  EXPECT_EQ(u32(on::kLobbyScene + 0x74), 1u);
  EXPECT_EQ(object(kLobby).input_lock.get(), 8);
}

}  // namespace
}  // namespace velra::test
