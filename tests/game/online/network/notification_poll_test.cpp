// The notification poll: one notification a frame, the connection scan that
// chooses the online user, sign-in changes, accepted invitations, and the
// notifications that only start or mark something.
#include "online_user_fixture.h"
#include "platform/notify/notify.h"

namespace velra::test {
namespace {

using game::online::kNoUser;
using platform::notify::Post;

constexpr uint32_t kConnection = 0x02000001, kEstablished = 0x001510F0;
constexpr uint32_t kTrackers = game::online::kAchievementTrackers;

class NotificationPollTest : public OnlineUserFixture {
 protected:
  void SetUp() override {
    OnlineUserFixture::SetUp();
    ctx.r3 = 0x2F;
    sub_82782848(ctx, base);
    root().listener = guest::r32(ctx.r3);
    // Trackers already enumerated, so that the scan leaves them alone.
    for (uint32_t u = 0; u < 4; ++u) put_u32(kTrackers + 120 * u + 32, 4);
  }
  void poll() {
    ctx.r3 = kRoot + 4;
    sub_82525C78(ctx, base);
  }
};

TEST_F(NotificationPollTest, ConnectionChoosesTheOnlyUserOnlineAndNobodyAmongSeveral) {
  struct Case {
    uint32_t states[4];
    uint32_t chosen, flag;
  };
  const Case cases[] = {
      {{1, 2, 0, 1}, 1, 0},       {{2, 0, 2, 0}, kNoUser, 0},
      {{2, 2, 2, 0}, kNoUser, 0},                              // three: still nobody
      {{2, 2, 2, 2}, kNoUser, 0}, {{1, 1, 0, 0}, kNoUser, 1},  // nobody online: the flag waits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    sign_ins(c.states[0], c.states[1], c.states[2], c.states[3]);
    player().user_index = kNoUser;
    root().connected = 0;
    Post(kConnection, kEstablished);
    poll();
    EXPECT_EQ(player().user_index, c.chosen);
    EXPECT_EQ(root().connected, c.flag);
  }
}

TEST_F(NotificationPollTest, PendingConnectionEventIsScannedAfterTheNextNotification) {
  sign_ins(1, 0, 0, 0);
  Post(kConnection, kEstablished);
  poll();
  ASSERT_EQ(root().connected, 1u);
  sign_ins(1, 0, 0, 2);
  Post(0x02000007, 0);  // any notification finishes the event
  poll();
  EXPECT_EQ(player().user_index, 3u);
  EXPECT_EQ(root().connected, 0u);
  EXPECT_EQ(root().content, 1u);
}

TEST_F(NotificationPollTest, LostConnectionSignsOutWithPhaseTwo) {
  sign_ins(2, 0, 0, 0);
  ASSERT_EQ(sign_in(0), 1u);
  root().pending_phase = 11;
  Post(kConnection, 0x00151001);
  poll();
  EXPECT_EQ(player().user_index, kNoUser);
  EXPECT_EQ(root().phase, 2u);
  EXPECT_EQ(root().pending_phase, 0u);
}

TEST_F(NotificationPollTest, OneNotificationAFrameAndNothingWithoutAListener) {
  Post(0x00000009, 5);
  Post(0x02000007, 0);
  poll();
  EXPECT_EQ(u32(game::online::kSystemUiFlag), 5u);
  EXPECT_EQ(root().content, 0u);
  poll();
  EXPECT_EQ(root().content, 1u);
  Post(0x00000009, 0);
  const uint32_t listener = root().listener;
  root().listener = game::online::kNoHandle;
  poll();
  EXPECT_EQ(u32(game::online::kSystemUiFlag), 5u);
  EXPECT_EQ(platform::notify::Pending(listener), 1u);
}

TEST_F(NotificationPollTest, SignInChangeStopsAndRestartsTrackersAndSignsTheGoneUserOut) {
  sign_ins(2, 2, 0, 0);
  ASSERT_EQ(sign_in(1), 1u);
  clear_calls();
  // User 1 dropped to the console only; user 2 signed out while its tracker wrote.
  sign_ins(2, 1, 0, 0);
  put_u32(kTrackers + 240 + 32, 3);
  put_u32(kTrackers + 240 + 4, 997);
  put_u32(kTrackers + 240 + 112, 1);
  put_u32(kTrackers + 240 + 116, 9);
  put_u32(kTrackers + 360 + 32, 0);  // user 3: signed out, never enumerated
  for (uint32_t user = 0; user < 4; ++user) {
    put_u32(game::online::kProfileSettingsReads + 96 * user + 36, 5);
  }
  Post(0x0000000A, 0x3);
  poll();
  EXPECT_EQ(u32(kTrackers + 240 + 32), 0u);
  EXPECT_NE(u32(kTrackers + 240 + 4), 997u) << "the write was cancelled";
  EXPECT_EQ(u32(kTrackers + 240 + 112), 0u);
  EXPECT_EQ(u32(kTrackers + 240 + 116), 0u);
  EXPECT_NE(u32(kTrackers + 360 + 32), 0u) << "a tracker in state 0 is restarted";
  // The online user lost its online sign-in; nobody replaces it in the same
  // change, since there was an online user when it came.
  EXPECT_EQ(player().user_index, kNoUser);
  // Users 0 and 1 read again from a reset record (the offline console
  // refuses the read); the records of the signed-out users 2 and 3 are reset.
  for (uint32_t user = 0; user < 4; ++user) {
    EXPECT_EQ(u32(game::online::kProfileSettingsReads + 96 * user + 36), 0xFFFFFFFFu) << user;
  }
  // The next change names user 0, signed in online: it becomes the online user.
  Post(0x0000000A, 0x1);
  poll();
  EXPECT_EQ(player().user_index, 0u);
}

// The console refuses to give the accepted invitation: the invitation kept
// from before is neither dropped nor acted on, and the session is not left.
// Without an online user, the accepting user is tried as one first.
TEST_F(NotificationPollTest, RefusedInvitationFetchKeepsTheInvitationAndTheSession) {
  sign_ins(0, 2, 0, 0);
  root().invite.inviter[0] = 0xAB;
  root().invite.title = 0x51E20914;
  put_u32(game::online::kPeerCount, 3);
  Post(0x02000002, 1);
  poll();
  EXPECT_EQ(player().user_index, 1u);
  EXPECT_EQ(root().invite.inviter[0], 0xAB);
  EXPECT_EQ(root().invite.title, 0x51E20914u);
  sub_8252C2A0(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(u32(game::online::kPeerCount), 3u);
}

TEST_F(NotificationPollTest, FriendsNotificationsStartNoSecondEnumeration) {
  root().friends.state = 2;
  root().friends.completion.status = 997;
  Post(0x04000002, 0);
  poll();
  EXPECT_EQ(root().friends.state, 2u);
  EXPECT_EQ(root().friends.completion.status, 997u);
  // A finished list is asked for again (and refused by the console).
  root().friends.state = 3;
  Post(0x04000003, 0);
  poll();
  EXPECT_EQ(root().friends.state, 5u);
}

}  // namespace
}  // namespace velra::test
