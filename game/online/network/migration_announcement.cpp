// The new host's announcement of its session to the players it waits for
// (type 20): the wait begins with a stamp and the list of the other players,
// the announcement goes to them and, until all have answered or 10 seconds
// have passed, again to those still missing at most once a second.
#include <algorithm>

#include "online/network/session_moves.h"
#include "online/session/net_message.h"
#include "ppc/guest.h"
#include "velra_pch.h"

using namespace velra::game::online;
using namespace velra::game::online::session_moves;

namespace {

constexpr uint32_t kWaitLimitMs = 10000;
constexpr uint32_t kReminderMs = 1000;

// The announcement: header, nonce, session id, key, then the peer list
// (u8 count, u32 generation, 62 bytes per peer).
constexpr uint32_t kNonce = 21;
constexpr uint32_t kSession = 29;
constexpr uint32_t kKey = 37;
constexpr uint32_t kPeerList = 53;
constexpr uint32_t kFixedSize = 58;
constexpr uint32_t kLargestAnnouncement = kFixedSize + kPeerEntrySize * kMaxPeers;  // 306

// The addresses of up to three peers' IPv4 words, count at +12.
using AddressList = FixedArray<guest::be<uint32_t>, 3>;
static_assert(sizeof(AddressList) == 16);

uint32_t matchmaker_of(uint32_t record) { return record - offsetof(Matchmaker, migration); }

void announce(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t list) {
  ctx.r3 = record;
  ctx.r4 = list;
  sub_82526FB0(ctx, base);
}

}  // namespace

// Begin waiting: r3 = the HostMigration record. Stamps the record, lists the
// other players of the peer table (at most three) as awaited and announces
// the new session to them.
PPC_FUNC_IMPL(__imp__sub_82527080) {
  const uint32_t record = guest::r32(ctx.r3);
  auto& migration = guest::at<HostMigration>(base, record);
  migration.awaited.clear();
  const uint64_t now = system_time(ctx, base);
  const uint32_t tick = tick_ms(ctx, base);
  migration.ready_time = now;
  migration.ready_tick = tick;

  guest::Frame frame(ctx, base, 0x70);
  const uint32_t list_address = frame.local(0x50);
  auto& list = guest::at<AddressList>(base, list_address);
  list.count = 0;
  const uint64_t local = network_local_id(ctx, base);
  for (uint32_t i = 0; i < std::min<uint32_t>(peer_table(base).count, kMaxPeers); ++i) {
    const NetPeer& peer = peer_table(base).peers[i];
    if (peer.id == local) continue;
    guest::at<HostMigration>(base, record).awaited.append(peer.id);
    list.append(kPeerTable + i * static_cast<uint32_t>(sizeof(NetPeer)) +
                offsetof(NetPeer, address));
  }
  if (list.size() != 0) announce(ctx, base, record, list_address);
}

// Wait test: r3 = the HostMigration record or 0. r3 = 1 once the wait is
// over (nobody awaited, or 10,000 ms since it began; the stamp is cleared),
// else 0 after reminding the awaited players still in the peer table when
// 1,000 ms have passed since the last announcement.
PPC_FUNC_IMPL(__imp__sub_825271C8) {
  const uint32_t record = guest::r32(ctx.r3);
  if (record == 0) {
    ctx.r3 = 1;
    return;
  }
  auto& migration = guest::at<HostMigration>(base, record);
  if (migration.awaited.size() == 0) {
    migration.ready_time = 0;
    ctx.r3 = 1;
    return;
  }
  const uint32_t now = tick_ms(ctx, base);
  if (now - migration.ready_tick >= kWaitLimitMs) {
    guest::at<HostMigration>(base, record).ready_time = 0;
    ctx.r3 = 1;
    return;
  }
  if (now - guest::at<HostMigration>(base, record).reminder_tick >= kReminderMs) {
    guest::Frame frame(ctx, base, 0x70);
    const uint32_t list_address = frame.local(0x50);
    guest::at<AddressList>(base, list_address).count = 0;
    const uint32_t awaited = guest::at<HostMigration>(base, record).awaited.size();
    for (uint32_t i = 0; i < awaited; ++i) {
      const uint32_t peer = find_peer(ctx, base, guest::at<HostMigration>(base, record).awaited[i]);
      if (peer == 0) continue;
      guest::at<AddressList>(base, list_address).append(peer + offsetof(NetPeer, address));
    }
    if (guest::at<AddressList>(base, list_address).size() != 0)
      announce(ctx, base, record, list_address);
  }
  ctx.r3 = 0;
}

// Announce: r3 = the HostMigration record, r4 = the address list. Builds the
// announcement of the Matchmaker's new session (58 + 62 bytes per peer, at
// most four peers whatever the count word says) and sends it to the listed
// addresses; the reminder tick is the send's.
PPC_FUNC_IMPL(__imp__sub_82526FB0) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t list_address = guest::r32(ctx.r4);
  const uint32_t mm = matchmaker_of(record);
  const uint32_t peers = std::min<uint32_t>(peer_table(base).count, kMaxPeers);

  guest::Frame frame(ctx, base, 0x50 + kLargestAnnouncement + 14);
  const uint32_t message = frame.local(0x50);
  ctx.r3 = message;
  ctx.r4 = kMsgAdvertisement;
  ctx.r5 = kFixedSize + kPeerEntrySize * peers;
  ctx.r6 = 0;
  ctx.r7 = guest::at<HostMigration>(base, record).ready_time;
  sub_82519A98(ctx, base);
  guest::store_u64(base, message + kNonce, matchmaker(base, mm).nonce);
  guest::copy_guest(base, message + kSession, mm + offsetof(Matchmaker, session_info), 8);
  guest::copy_guest(base, message + kKey, mm + offsetof(Matchmaker, session_info) + 44, 16);
  ctx.r3 = message + kPeerList;
  sub_8251A5E0(ctx, base);

  const auto& list = guest::at<AddressList>(base, list_address);
  ctx.r3 = message;
  ctx.r4 = list.size();
  ctx.r5 = list_address;
  ctx.r6 = 0;
  ctx.r7 = kPort;
  sub_8252B9E0(ctx, base);
  guest::at<HostMigration>(base, record).reminder_tick = tick_ms(ctx, base);
}
