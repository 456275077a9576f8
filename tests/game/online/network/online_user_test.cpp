// The online user: signing a user in (and the refusals), signing out after a
// lost connection or not, the privilege table and the screens' choice.
#include <vector>

#include "online/network/online_user.h"
#include "online_user_fixture.h"

namespace velra::test {
namespace {

using game::online::kNoUser;

class OnlineUserTest : public OnlineUserFixture {};

TEST_F(OnlineUserTest, SignInRefusesOtherRequestedUserAndASecondOnlineUser) {
  struct Case {
    uint32_t requested, online, user;
  };
  sign_ins(2, 2, 2, 2);  // every user would have an id
  // Each case breaks one condition only. User indexes run from 0 to 3, and kNoUser as the
  // requested user leaves the choice open.
  const Case cases[] = {
      {kNoUser, kNoUser, 4},  // no such user
      {2, kNoUser, 1},        // the screens asked for user 2
      {kNoUser, 3, 1},        // user 3 is online already
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    clear_calls();
    player().requested_user = c.requested;
    player().user_index = c.online;
    // An arbitrary phase that a refused sign-in must leave as it is.
    root().phase = 9;
    EXPECT_EQ(sign_in(c.user), 0u);
    EXPECT_EQ(player().user_index, c.online);
    EXPECT_EQ(root().phase, 9u);
    EXPECT_EQ(player().player_id, 0u) << "no id asked for";
  }
}

TEST_F(OnlineUserTest, SignInFillsTheRecordStartsTheServicesAndLeavesTheFailedPhase) {
  sign_ins(1, 1, 0, 0);
  // Phase 15 with a failure reason is the failed state; a successful sign-in moves it to 6 and
  // clears the reason.
  root().phase = 15;
  root().matchmaker.failure_reason = 3;
  player().requested_user = 1;
  // 4 is the value a sign-out leaves in this word, so the test begins as if an earlier user had
  // gone.
  put_u32(game::online::kLobbyFileDownload, 4);
  put_u32(game::online::kLobbyFileDownload + 4, 1);
  // The start of the statistics block writes 0xFFFFFFFF here, so a 0 beforehand makes the restart
  // visible.
  put_u32(game::online::kOnlineStatsBlock + 8, 0);
  EXPECT_EQ(sign_in(1), 1u);
  EXPECT_EQ(player().user_index, 1u);
  EXPECT_EQ(player().player_id, kOnlineId + 1);
  EXPECT_EQ(guest::read_wstring(base, kPlayer + 68, 16), u"Player");
  EXPECT_EQ(root().phase, 6u);
  EXPECT_EQ(root().matchmaker.failure_reason, 0u);
  // The friends list was asked for at once; the refused enumerator leaves it failed.
  EXPECT_EQ(root().friends.state, 5u);
  EXPECT_EQ(u32(game::online::kOnlineStatsBlock + 8), 0xFFFFFFFFu) << "statistics restarted";
  EXPECT_EQ(u32(game::online::kLobbyFileDownload), 0u) << "the lobby download starts over";
  EXPECT_EQ(u32(game::online::kLobbyFileDownload + 4), 0u);
}

TEST_F(OnlineUserTest, SignInWithoutAPlayerIdAnswersZero) {
  sign_ins(0, 0, 0, 0);  // nobody signed in: the console gives no id
  EXPECT_EQ(sign_in(0), 0u);
  // The index is set only once an id was obtained, so a failed sign-in leaves nobody online.
  EXPECT_EQ(player().user_index, kNoUser);
}

// Globals, because address_query is a plain function with no object to keep its count in. Each
// case has to reset them.
uint32_t g_address_asks = 0;
uint32_t g_address_after = 0;  // asks answered 0 before the address comes; 0: never
void address_query(PPCContext& c, uint8_t*) {
  ++g_address_asks;
  // The ask is counted before the comparison: with 3, asks 1 to 3 answer 0 and the fourth answers
  // 1.
  c.r3 = g_address_after != 0 && g_address_asks > g_address_after ? 1 : 0;
}

TEST_F(OnlineUserTest, TitleAddressWaitEndsWithTheAddressOrGivesUpRatherThanHang) {
  // The wait returns the number of asks it made. When the address never comes it stops after 1000.
  for (auto [after, asks] : {std::pair{3u, 4u}, std::pair{0u, 1000u}}) {
    g_address_asks = 0;
    g_address_after = after;
    EXPECT_EQ(game::online::wait_for_title_address(ctx, base, kPlayer + 8, address_query), asks);
    EXPECT_EQ(g_address_asks, asks);
  }
}

TEST_F(OnlineUserTest, SignOutAfterLostConnectionOrNot) {
  struct Case {
    uint32_t lost, phase, pending;
  };
  // A lost connection leads to phase 2 and drops the pending phase; an ordinary sign-out leads to
  // phase 0 and keeps the 7.
  const Case cases[] = {{1, 2, 0}, {0, 0, 7}};
  sign_ins(1, 0, 1, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lost);
    // Works in the second round too only because the first sign-out left nobody online. The fields
    // below are set after it, since signing in itself changes phase 15 and the failure reason.
    ASSERT_EQ(sign_in(2), 1u);
    root().phase = 15;
    root().matchmaker.failure_reason = 4;
    root().pending_phase = 7;
    root().friends.state = 3;
    root().friends.count = 12;
    put_u32(game::online::kOnlineStatsBlock, 3);
    put_u32(game::online::kLobbyFileDownload + 4, 1);
    put_u32(game::online::kPeerCount, 3);
    ctx.r3 = kPlayer;
    ctx.r4 = c.lost;
    sub_82526510(ctx, base);
    EXPECT_EQ(root().phase, c.phase);
    EXPECT_EQ(root().pending_phase, c.pending);
    EXPECT_EQ(root().matchmaker.failure_reason, 0u);
    EXPECT_EQ(player().user_index, kNoUser);
    EXPECT_EQ(player().player_id, 0u);
    EXPECT_EQ(root().friends.state, 0u);
    EXPECT_EQ(root().friends.count, 0u);
    EXPECT_EQ(root().friends.buffer, 0u);
    EXPECT_EQ(u32(game::online::kOnlineStatsBlock), 10u);
    EXPECT_EQ(u32(game::online::kLobbyFileDownload), 4u);
    EXPECT_EQ(u32(game::online::kLobbyFileDownload + 4), 0u);
    EXPECT_EQ(u32(game::online::kPeerCount), 0u) << "the session was left";
  }
}

TEST_F(OnlineUserTest, SignOutWithoutAnOnlineUserChangesNothing) {
  root().phase = 9;
  put_u32(game::online::kOnlineStatsBlock, 3);
  ctx.r3 = kPlayer;
  // The lost-connection flag is set because that path would change both the phase and the pending
  // phase. The expected 39 is the "no pending phase" value from SetUp.
  ctx.r4 = 1;
  sub_82526510(ctx, base);
  EXPECT_EQ(root().phase, 9u);
  EXPECT_EQ(root().pending_phase, 39u);
  EXPECT_EQ(u32(game::online::kOnlineStatsBlock), 3u);
  EXPECT_TRUE(calls.empty());
}

TEST_F(OnlineUserTest, PrivilegeTableLooksUpByIdAndRefreshesOnlyWithAUser) {
  // 252 stands at indexes 2 and 8, so the lookup has to settle on one of them.
  const uint32_t ids[10] = {10, 20, 252, 30, 254, 40, 251, 50, 252, 60};
  for (uint32_t i = 0; i < 10; ++i) put_u32(game::online::kPrivilegeIds + 4 * i, ids[i]);
  // SetUp initialised the record before these ids were in place, so it is initialised again to
  // take them in.
  ctx.r3 = kPlayer;
  sub_825262A0(ctx, base);
  auto lookup = [&](uint32_t id) {
    ctx.r3 = kPlayer;
    ctx.r4 = id;
    sub_825266E8(ctx, base);
    return guest::r32(ctx.r3);
  };
  // Entries are 12 bytes from +100 of the record: index 2 is at +124 and index 9 at +208.
  EXPECT_EQ(lookup(252), kPlayer + 100 + 12 * 2) << "the first entry of a doubled id";
  EXPECT_EQ(lookup(60), kPlayer + 100 + 12 * 9);
  EXPECT_EQ(lookup(253), 0u);
  // Id 0 is no lookup but the request to refresh the whole table, and it answers 0 either way.
  EXPECT_EQ(lookup(0), 0u);
  auto mark = [&] {
    for (uint32_t i = 0; i < 10; ++i) {
      // 7 is neither result a check can leave, so an entry still holding it was not touched.
      player().privileges[i].granted = 7;
      player().privileges[i].succeeded = 7;
    }
  };
  mark();
  sign_ins(2, 0, 0, 0);
  EXPECT_EQ(lookup(0), 0u);
  EXPECT_EQ(player().privileges[4].succeeded, 7u) << "no online user, no check";
  // With one: ten checks for its index. Only user 3 is signed in, so a check
  // for another index fails; the console grants none.
  sign_ins(0, 0, 0, 2);
  ASSERT_EQ(sign_in(3), 1u);
  // Marked after the sign-in, so that whatever changes from here on comes from lookup(0).
  mark();
  EXPECT_EQ(lookup(0), 0u);
  for (uint32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(player().privileges[i].succeeded, 1u) << i;
    EXPECT_EQ(player().privileges[i].granted, 0u) << i;
  }
}

TEST_F(OnlineUserTest, ScreensChooseSignsTheOldUserOutFirst) {
  // Users 0 and 1 are signed in online (2), user 2 only locally (1). The sign-in routine itself
  // accepts a local user, as the sign-out test shows; this choice does not.
  sign_ins(2, 2, 1, 0);
  ctx.r3 = 0;
  sub_8252BD38(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(player().requested_user, 0u);
  // Choosing it again keeps it (the session is not left).
  put_u32(game::online::kPeerCount, 3);
  ctx.r3 = 0;
  sub_8252BD38(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(u32(game::online::kPeerCount), 3u);
  // User 2 is not signed in online: the old user is gone and nobody replaces it.
  ctx.r3 = 2;
  sub_8252BD38(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(player().user_index, kNoUser);
  EXPECT_EQ(player().requested_user, kNoUser);
  // The failed choice cleared the requested user as well; had it stayed at another user, this
  // sign-in would be refused.
  ctx.r3 = 1;
  sub_8252BD38(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(player().requested_user, 1u);
}

TEST_F(OnlineUserTest, AccessorsGiveIdAndIndexWithIndexesPastThreeAsNone) {
  // Nobody is online here, yet the stored id is given, in all its 64 bits.
  player().player_id = 0x0009123456789ABCull;
  sub_8252BE38(ctx, base);
  EXPECT_EQ(ctx.r3, 0x0009123456789ABCull);
  // 3 is the last valid index; 4 and 7 lie on and beyond the limit and both give 254.
  for (auto [stored, given] : {std::pair{7u, 254u}, std::pair{3u, 3u}, std::pair{4u, 254u}}) {
    player().user_index = stored;
    sub_8252BE48(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), given) << stored;
  }
}

}  // namespace
}  // namespace velra::test
