// The online user: which of the console's users plays online, signing that
// user in (which starts the per-user online services) and out again, the
// privilege table and the accessors the screens use. Main guest thread only.
#include "guest.h"
#include "online/network/online_user.h"

#include "online/network/network_root.h"
#include "velra_pch.h"

namespace velra::game::online {

uint32_t wait_for_title_address(PPCContext& ctx, uint8_t* base, uint32_t buffer,
                                AddressQuery query) {
  uint32_t tries = 0;
  while (tries < kAddressTries) {
    ++tries;
    ctx.r3 = buffer;
    query(ctx, base);
    if (guest::r32(ctx.r3) != 0) break;
  }
  return tries;
}

}  // namespace velra::game::online

namespace {

using guest::r32;
using namespace velra::game::online;

constexpr uint32_t kSignedInOnline = 2;
constexpr uint32_t kPhaseConnectionLost = 2;

// OnlineStatsBlock and LobbyFileDownload words that the sign-out stops.
constexpr uint32_t kStatsRequestWord = kOnlineStatsBlock + 64;
constexpr uint32_t kStatsTransferWord = kOnlineStatsBlock + 68;
constexpr uint32_t kStatsStopped = 10;
constexpr uint32_t kDownloadReceived = kLobbyFileDownload + 4;
constexpr uint32_t kDownloadTransferWord = kLobbyFileDownload + 8;
constexpr uint32_t kDownloadStopped = 4;

uint32_t local_player_address(uint8_t* base) {
  return network_root_address(base) + offsetof(NetworkRoot, user);
}
uint32_t friends_address(uint8_t* base) {
  return network_root_address(base) + offsetof(NetworkRoot, friends);
}

void free_block(PPCContext& ctx, uint8_t* base, uint32_t block) {
  ctx.r3 = block;
  sub_829EE200(ctx, base);
}

// Destroys the StorageTransfer held in `word` and stores 0.
void destroy_transfer(PPCContext& ctx, uint8_t* base, uint32_t word) {
  const uint32_t transfer = guest::load_u32(base, word);
  if (transfer == 0) return;
  ctx.r3 = transfer;
  ctx.r4 = 1;
  sub_82523798(ctx, base);
  guest::store_u32(base, word, 0);
}

}  // namespace

// Makes user r4 the online user of LocalPlayerRecord r3; r3 = 1 when it
// became the online user, else 0 (user 4 or more, another user requested,
// somebody already online, no player id or name from the platform). On
// success the voice engine, the local talker, the statistics block, the lobby
// download, the privilege checks and the friends list start, and the online
// phase becomes 6.
PPC_FUNC_IMPL(__imp__sub_82526328) {
  const uint32_t address = r32(ctx.r3), user = r32(ctx.r4);
  auto& record = guest::at<LocalPlayerRecord>(base, address);
  ctx.r3 = 0;
  if (user >= 4) return;
  if (record.requested_user < 4 && record.requested_user != user) return;
  if (record.user_index < 4) return;
  ctx.r3 = user;
  ctx.r4 = address;  // the player id at +0
  sub_82781EC8(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = user;
  ctx.r4 = address + offsetof(LocalPlayerRecord, name);
  ctx.r5 = 16;
  sub_82781BF8(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = 0;  // the default code page
  ctx.r4 = 0;
  ctx.r5 = address + offsetof(LocalPlayerRecord, name);
  ctx.r6 = 0xFFFFFFFFFFFFFFFFull;
  ctx.r7 = address + offsetof(LocalPlayerRecord, wide_name);
  ctx.r8 = 16;
  sub_82782090(ctx, base);
  record.user_index = user;
  wait_for_title_address(ctx, base, address + offsetof(LocalPlayerRecord, address), sub_829808D0);
  ctx.r3 = kVoiceChat;
  sub_8252FE00(ctx, base);
  ctx.r3 = kVoiceChat + 8;
  ctx.r4 = user;
  sub_8252F0B8(ctx, base);
  sub_825242C8(ctx, base);
  ctx.r3 = kLobbyFileDownload;
  sub_82525090(ctx, base);
  ctx.r3 = address;
  ctx.r4 = 0;
  sub_825266E8(ctx, base);
  auto& friends = network_root(base).friends;
  friends.succeeded = 0;
  friends.state = 1;
  friends.count = 0;
  ctx.r3 = friends_address(base);
  sub_8252B4D0(ctx, base);
  set_online_phase(base, kPhaseOnlineUser);
  ctx.r3 = 1;
}

// Signs the online user of LocalPlayerRecord r3 out; r4 non-zero when the
// online connection was lost. Stops the statistics block, the lobby download
// and the voice chat, leaves the online session, sets the online phase (2 with
// pending phase 0 after a lost connection, else 0), clears the record and
// turns the friends list off. Without an online user nothing changes.
PPC_FUNC_IMPL(__imp__sub_82526510) {
  const uint32_t address = r32(ctx.r3), lost = r32(ctx.r4);
  if (guest::at<LocalPlayerRecord>(base, address).user_index >= 4) return;
  if (const uint32_t request = guest::load_u32(base, kStatsRequestWord)) {
    ctx.r3 = request;
    sub_82523820(ctx, base);
    free_block(ctx, base, request);
    guest::store_u32(base, kStatsRequestWord, 0);
  }
  destroy_transfer(ctx, base, kStatsTransferWord);
  guest::store_u32(base, kOnlineStatsBlock, kStatsStopped);
  destroy_transfer(ctx, base, kDownloadTransferWord);
  guest::store_u32(base, kDownloadReceived, 0);
  guest::store_u32(base, kLobbyFileDownload, kDownloadStopped);
  ctx.r3 = kVoiceChat;
  sub_8252FCC0(ctx, base);
  ctx.r3 = network_root_address(base) + offsetof(NetworkRoot, matchmaker);
  sub_8252A7E8(ctx, base);
  if (lost != 0) {
    network_root(base).pending_phase = 0;
    set_online_phase(base, kPhaseConnectionLost);
  } else {
    set_online_phase(base, kPhaseNoUser);
  }
  ctx.r3 = address;
  sub_825262A0(ctx, base);
  const uint32_t list = friends_address(base);
  auto& friends = guest::at<FriendsList>(base, list);
  if (friends.state == 2) {
    ctx.r3 = list + offsetof(FriendsList, completion);
    sub_82782820(ctx, base);
    ctx.r3 = list;
    sub_82413500(ctx, base);
  }
  friends.state = 0;
  friends.count = 0;
  if (const uint32_t buffer = friends.buffer) {
    free_block(ctx, base, buffer);
    friends.buffer = 0;
  }
}

// Privilege table of LocalPlayerRecord r3. r4 = 0: refreshes the ten checks
// for the online user (nothing without one) and answers 0. Another r4: the
// address of the first entry with that id, or 0.
PPC_FUNC_IMPL(__imp__sub_825266E8) {
  const uint32_t address = r32(ctx.r3), id = r32(ctx.r4);
  auto& record = guest::at<LocalPlayerRecord>(base, address);
  if (id != 0) {
    ctx.r3 = 0;
    for (uint32_t i = 0; i < 10; ++i) {
      if (record.privileges[i].id == id) {
        ctx.r3 = address + offsetof(LocalPlayerRecord, privileges) + 12 * i;
        return;
      }
    }
    return;
  }
  if (record.user_index < 4) {
    for (uint32_t i = 0; i < 10; ++i) {
      const uint32_t entry = address + offsetof(LocalPlayerRecord, privileges) + 12 * i;
      ctx.r3 = record.user_index < 4 ? record.user_index.get() : kNoUser;
      ctx.r4 = record.privileges[i].id;
      ctx.r5 = entry + offsetof(PrivilegeEntry, granted);
      sub_82781C08(ctx, base);
      record.privileges[i].succeeded = r32(ctx.r3) == 0 ? 1 : 0;
    }
  }
  ctx.r3 = 0;
}

// Makes user r3 the online user for the screens: signs another online user
// out first, then signs r3 in when the platform reports it signed in online,
// and remembers it as the requested user. r3 = 1 on success, else 0.
PPC_FUNC_IMPL(__imp__sub_8252BD38) {
  const uint32_t user = r32(ctx.r3);
  const uint32_t address = local_player_address(base);
  auto& record = guest::at<LocalPlayerRecord>(base, address);
  if (user >= 4) {
    ctx.r3 = 0;
    return;
  }
  if (record.user_index != user) {
    record.requested_user = kNoUser;
    ctx.r3 = address;
    ctx.r4 = 0;
    sub_82526510(ctx, base);
    ctx.r3 = user;
    sub_82781C00(ctx, base);
    if (r32(ctx.r3) != kSignedInOnline) {
      ctx.r3 = 0;
      return;
    }
    ctx.r3 = address;
    ctx.r4 = user;
    sub_82526328(ctx, base);
    if (r32(ctx.r3) == 0) return;
  }
  if (record.user_index < 4) record.requested_user = record.user_index.get();
  ctx.r3 = 1;
}

// The online user's 64-bit player id (0 without one).
PPC_FUNC_IMPL(__imp__sub_8252BE38) { ctx.r3 = network_root(base).user.player_id; }

// The online user's index when it is below 4, else 254.
PPC_FUNC_IMPL(__imp__sub_8252BE48) { ctx.r3 = platform_user(base); }
