// The system notification poll of the network update: one notification a
// frame from the listener, and the reactions to sign-ins, the online
// connection, accepted invitations, the system interface, profile settings,
// presence and friends. Main guest thread only.
#include <cstring>

#include "guest.h"
#include "online/network/achievement_tracker.h"
#include "online/network/network_root.h"
#include "platform/notify/notify.h"
#include "velra_pch.h"

namespace {

using guest::r32;
using namespace velra::game::online;

// Each call takes one notification id and its parameter out of the listener, and react() sends the
// pair to the handler for that id. The handlers call guest routines by loading the argument
// registers in ctx and reading the result back from r3, so the registers are loaded afresh before
// each call. What has to outlast a frame lives in guest memory, in the NetworkRoot and the
// per-user achievement trackers. The root's connected flag links frames: a connection event sets
// it, and connection_scan() clears it once it meets a user signed in online.
constexpr uint32_t kSignedOut = 0;
constexpr uint32_t kSignedInOnline = 2;
constexpr uint32_t kPhaseConnectionLost = 2;
constexpr uint32_t kConnectionEstablished = 0x001510F0;
constexpr uint32_t kTitleId = 0x51E20914;
// Has to differ from kNoUser, or a third online user would be taken for the first, and must be at
// least 4 to fail the scan's final range test.
constexpr uint32_t kSeveralCandidates = 255;

constexpr uint32_t kSystemUi = 0x00000009;
constexpr uint32_t kSignInChanged = 0x0000000A;
constexpr uint32_t kProfileChanged = 0x0000000E;
constexpr uint32_t kConnectionChanged = 0x02000001;
constexpr uint32_t kInviteAccepted = 0x02000002;
constexpr uint32_t kContentChanged = 0x02000007;
constexpr uint32_t kPresenceChanged = 0x0200000A;
constexpr uint32_t kFriendPresence = 0x04000001;
constexpr uint32_t kFriendRemoved = 0x04000003;

uint32_t root_address(uint8_t* base) { return network_root_address(base); }
uint32_t player_address(uint8_t* base) { return root_address(base) + offsetof(NetworkRoot, user); }

uint32_t sign_in_state(PPCContext& ctx, uint8_t* base, uint32_t user) {
  ctx.r3 = user;
  sub_82781C00(ctx, base);
  return r32(ctx.r3);
}

// Offers `user` to the player record as the online user; sign_in_changed() takes a nonzero result
// as the end of its search.
uint32_t try_online_user(PPCContext& ctx, uint8_t* base, uint32_t user) {
  ctx.r3 = player_address(base);
  ctx.r4 = user;
  sub_82526328(ctx, base);
  return r32(ctx.r3);
}

void restart_tracker(PPCContext& ctx, uint8_t* base, uint32_t user) {
  ctx.r3 = user;
  sub_8252C150(ctx, base);
}

// Every user signed in online gets its tracker restarted when it has none
// yet and clears the connection-established flag; exactly one such user
// becomes the online user. With two or more nobody is chosen.
void connection_scan(PPCContext& ctx, uint8_t* base) {
  uint32_t candidate = kNoUser;
  for (uint32_t user = 0; user < 4; ++user) {
    if (sign_in_state(ctx, base, user) != kSignedInOnline) continue;
    candidate = candidate == kNoUser ? user : kSeveralCandidates;
    if (guest::at<AchievementTracker>(base, tracker_address(user)).state == kTrackerFresh) {
      restart_tracker(ctx, base, user);
    }
    // Reached only for a user signed in online. With none, the flag stays set and the scan runs
    // again after the next notification taken.
    network_root(base).connected = 0;
  }
  // With users 0 and 2 online, candidate goes from kNoUser to 0 to 255, and the test fails.
  if (candidate < 4) try_online_user(ctx, base, candidate);
}

void start_profile_read(PPCContext& ctx, uint8_t* base, uint32_t user) {
  ctx.r3 = kProfileSettingsReads;
  ctx.r4 = user;
  sub_82525A00(ctx, base);
}

void sign_in_changed(PPCContext& ctx, uint8_t* base, uint32_t mask) {
  // Read once, before any guest call. A user dropped further down still counts as online here, so
  // this call looks for no replacement.
  const uint32_t online_user = network_root(base).user.user_index;
  for (uint32_t user = 0; user < 4; ++user) {
    const uint32_t address = tracker_address(user);
    auto& tracker = guest::at<AchievementTracker>(base, address);
    if (sign_in_state(ctx, base, user) == kSignedOut && tracker.state != kTrackerFresh) {
      // In these two states the completion block and then the tracker go to guest routines first,
      // while state still holds its old value; the reset follows.
      if (tracker.state == kTrackerEnumerating || tracker.state == kTrackerWriting) {
        ctx.r3 = address + offsetof(AchievementTracker, completion);
        sub_82782820(ctx, base);
        ctx.r3 = address;
        sub_82413500(ctx, base);
      }
      tracker.state = kTrackerFresh;
      tracker.enumerated = 0;
      tracker.count = 0;
    } else if (tracker.state == kTrackerFresh) {
      restart_tracker(ctx, base, user);
    }
  }
  // The online user no longer has an online sign-in. The routine gets 0 in r4 here, and 1 when the
  // connection event reports anything but established.
  if (online_user < 4 && sign_in_state(ctx, base, online_user) != kSignedInOnline) {
    ctx.r3 = player_address(base);
    ctx.r4 = 0;
    sub_82526510(ctx, base);
  }
  const NetworkRoot& root = network_root(base);
  if (root.phase != kPhaseConnectionLost && online_user >= 4 && root.user.requested_user >= 4) {
    for (uint32_t user = 0; user < 4; ++user) {
      // Bit n of the mask stands for user n: 0x5 tries user 0, then user 2, and stops at the first
      // one accepted.
      if ((mask >> user & 1) == 0) continue;
      if (sign_in_state(ctx, base, user) != kSignedInOnline) continue;
      if (try_online_user(ctx, base, user) != 0) break;
    }
  }
  // Runs for all four users whatever the mask says. A signed-in user's settings are read again; a
  // signed-out user's own record, found by its offset in the array, goes to the other routine.
  for (uint32_t user = 0; user < 4; ++user) {
    if (sign_in_state(ctx, base, user) != kSignedOut) {
      start_profile_read(ctx, base, user);
    } else {
      ctx.r3 = kProfileSettingsReads + kProfileSettingsReadSize * user;
      sub_8252E698(ctx, base);
    }
  }
}

void invitation_accepted(PPCContext& ctx, uint8_t* base, uint32_t user) {
  // Comes before the platform_user() comparison, so that the comparison sees any change this
  // attempt makes.
  if (network_root(base).user.user_index >= 4) try_online_user(ctx, base, user);
  if (user >= 4 || user != platform_user(base)) return;
  const uint32_t invite = root_address(base) + offsetof(NetworkRoot, invite);
  ctx.r3 = user;
  ctx.r4 = invite;
  sub_82980BC8(ctx, base);
  // A nonzero result ends the handling before the invite record is read.
  if (r32(ctx.r3) != 0) return;
  NetworkRoot& root = network_root(base);
  // An invitation to the session the matchmaker already holds, matched by title and the first 8
  // bytes of session_info, is wiped and goes no further.
  if (root.invite.title == kTitleId &&
      std::memcmp(root.invite.session_info, root.matchmaker.session_info, 8) == 0) {
    guest::fill_guest(base, invite, 0, sizeof(InviteInfo));
    return;
  }
  ctx.r3 = root_address(base) + offsetof(NetworkRoot, matchmaker);
  sub_8252A7E8(ctx, base);
}

void react(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t parameter) {
  switch (id) {
    case kSystemUi:
      guest::store_u32(base, kSystemUiFlag, parameter);
      if (parameter == 0) {
        ctx.r3 = player_address(base);
        ctx.r4 = 0;
        sub_825266E8(ctx, base);
      }
      break;
    case kSignInChanged: sign_in_changed(ctx, base, parameter); break;
    case kProfileChanged:
      for (uint32_t user = 0; user < 4; ++user) {
        if (parameter >> user & 1) start_profile_read(ctx, base, user);
      }
      break;
    case kConnectionChanged:
      if (parameter == kConnectionEstablished) {
        network_root(base).connected = 1;
        // With an online user present, the scan is left to the caller, which finds the flag set.
        // If this scan meets nobody online, the caller repeats it at once.
        if (network_root(base).user.user_index >= 4) connection_scan(ctx, base);
      } else {
        ctx.r3 = player_address(base);
        ctx.r4 = 1;
        sub_82526510(ctx, base);
      }
      break;
    case kInviteAccepted: invitation_accepted(ctx, base, parameter); break;
    case kContentChanged: network_root(base).content = 1; break;
    case kPresenceChanged:
      ctx.r3 = root_address(base) + offsetof(NetworkRoot, presence);
      sub_8252B5C0(ctx, base);
      break;
    default:
      // A range test, so 0x04000002 also refreshes the friends; other unlisted ids are ignored.
      if (id >= kFriendPresence && id <= kFriendRemoved) {
        ctx.r3 = root_address(base) + offsetof(NetworkRoot, friends);
        sub_8252B4D0(ctx, base);
      }
      break;
  }
}

}  // namespace

// Takes at most one notification from the listener whose handle is in the
// word at r3 (-1: none) and reacts to it; after each one taken, a pending
// connection-established event runs the connection scan.
PPC_FUNC_IMPL(__imp__sub_82525C78) {
  // r3 holds the address of the handle's word, not the handle itself.
  const uint32_t listener = guest::load_u32(base, r32(ctx.r3));
  if (listener == kNoHandle) return;
  uint32_t id = 0, parameter = 0;
  {
    // The two output words lie in this frame, which ends with the block, so they are copied to
    // locals before react() runs.
    guest::Frame frame(ctx, base, 112);
    const uint32_t id_word = frame.local(80), parameter_word = frame.local(84);
    ctx.r3 = listener;
    ctx.r4 = 0;
    // A zero filter accepts any notification id.
    ctx.r5 = id_word;
    ctx.r6 = parameter_word;
    XNotifyGetNext(ctx, base);
    // An empty queue also skips the scan below, so a connected flag still set waits for the next
    // notification.
    if (r32(ctx.r3) == 0) return;
    id = guest::load_u32(base, id_word);
    parameter = guest::load_u32(base, parameter_word);
  }
  react(ctx, base, id, parameter);
  if (network_root(base).connected != 0) connection_scan(ctx, base);
}
