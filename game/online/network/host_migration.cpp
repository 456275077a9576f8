// Host migration in the Matchmaker. On the machine that becomes the new host
// a fresh platform session is created as host in the second handle; once the
// other players have moved over (or 10 seconds have passed) it becomes the
// current session. Every other machine, told by the new host's announcement,
// creates a client session object for the new session in the second handle,
// makes it current once it exists, re-adds the peers and tells the new host
// that it has arrived (type 21). The progress lives in the HostMigration
// record at Matchmaker +6880, advanced once a frame by the migration step.
#include <algorithm>

#include "online/network/session_moves.h"
#include "online/session/net_message.h"
#include "ppc/guest.h"
#include "velra_pch.h"

using namespace velra::game::online;
using namespace velra::game::online::session_moves;

namespace {

constexpr uint32_t kRecordOffset = offsetof(Matchmaker, migration);
constexpr uint32_t kGiveUpFrames = 60;  // frames in state 7 before the Matchmaker gives up
constexpr uint32_t kGaveUpPhase = 9;
constexpr uint32_t kSettingsSize = 38;
constexpr uint32_t kRejoinSize = 21;
constexpr uint16_t kPrivateSlotBit = 0x4000;

// Announcement (type 20) fields read by a moving machine.
constexpr uint32_t kAnnouncedStamp = 3;
constexpr uint32_t kAnnouncedSession = 29;
constexpr uint32_t kAnnouncedKey = 37;

uint32_t peer_count(uint8_t* base) { return std::min<uint32_t>(peer_table(base).count, kMaxPeers); }

uint32_t record_of(uint32_t mm) { return mm + kRecordOffset; }

// Adds every peer of the table, in table order, to the platform session
// with its own private-slot bit.
void add_peers(PPCContext& ctx, uint8_t* base) {
  for (uint32_t i = 0; i < peer_count(base); ++i) {
    const NetPeer& peer = peer_table(base).peers[i];
    ctx.r3 = peer.id;
    ctx.r4 = (peer.flags & kPrivateSlotBit) != 0 ? 1 : 0;
    sub_8252BB78(ctx, base);
  }
}

// Zeroes the silence, send-result and unreachable words of every peer.
void clear_peer_counters(uint8_t* base) {
  for (uint32_t i = 0; i < peer_count(base); ++i) {
    NetPeer& peer = peer_table(base).peers[i];
    peer.silence = 0;
    peer.send_result = 0;
    peer.unreachable = 0;
  }
}

void reset_record(PPCContext& ctx, uint8_t* base, uint32_t mm) {
  ctx.r3 = record_of(mm);
  sub_825257D8(ctx, base);
}

void make_second_current(uint8_t* base, uint32_t mm) {
  Matchmaker& m = matchmaker(base, mm);
  m.session = m.second_session;
  m.second_session = kNoHandle;
}

}  // namespace

namespace velra::game::online::session_moves {

void change_state(PPCContext& ctx, uint8_t* base, uint32_t mm, uint32_t code) {
  ctx.r3 = mm;
  ctx.r4 = code + 1;
  ctx.r5 = code;
  sub_82527470(ctx, base);
}

void cancel_and_clear(PPCContext& ctx, uint8_t* base, uint32_t mm) {
  ctx.r3 = mm;
  sub_82527B80(ctx, base);
}

uint64_t network_local_id(PPCContext& ctx, uint8_t* base) {
  const uint32_t provider = guest::load_u32(base, kNetworkLocalIdProvider);
  if (provider == 0) return 0;
  guest::call_indirect(ctx, base, provider);
  return ctx.r3;
}

void set_migration_state(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t state) {
  auto& migration = guest::at<HostMigration>(base, record);
  if (migration.state == state) return;
  if (state == kMigrationNone) migration.failed_frames = 0;
  if (state == kMigrationHostReady) {
    ctx.r3 = record;
    sub_82527080(ctx, base);
  }
  guest::at<HostMigration>(base, record).state = state;
}

void delete_session(PPCContext& ctx, uint8_t* base, uint32_t mm, uint32_t handle_word) {
  ctx.r3 = mm;
  ctx.r4 = handle_word;
  sub_825288E8(ctx, base);
}

}  // namespace velra::game::online::session_moves

// Set migration state: r3 = the HostMigration record, r4 = the new state.
PPC_FUNC_IMPL(__imp__sub_825282F0) {
  set_migration_state(ctx, base, guest::r32(ctx.r3), guest::r32(ctx.r4));
}

// Become the new host: r3 = the Matchmaker. Leaves the old session and
// creates a new one as host from the current slots and the session layer's
// description, in the second handle (state 5). r3 = 0, 997, 170 while a
// migration is under way, or the error (state 7).
PPC_FUNC_IMPL(__imp__sub_82528A60) {
  const uint32_t mm = guest::r32(ctx.r3);
  const uint32_t record = record_of(mm);
  if (matchmaker(base, mm).migration_state != kMigrationNone) {
    ctx.r3 = kBusy;
    return;
  }
  matchmaker(base, mm).migration_state = kMigrationBecomingHost;

  ctx.r3 = network_root(base).user.player_id;
  sub_8252BC18(ctx, base);
  uint32_t result = guest::r32(ctx.r3);
  if (result == kOk) {
    guest::Frame frame(ctx, base, 0xA0);
    const uint32_t settings = frame.local(0x50);
    const uint32_t description = frame.local(0x78);
    guest::copy_guest(base, description, kSessionDescription, kDescriptionSize);
    const uint32_t slots = mm + offsetof(Matchmaker, slots);
    ctx.r3 = settings;
    ctx.r4 = guest::load_u64(base, slots);
    ctx.r5 = guest::load_u64(base, slots + 8);
    ctx.r6 = guest::load_u64(base, slots + 16);
    ctx.r7 = description;
    sub_825256E8(ctx, base);
    ctx.r3 = mm;
    ctx.r4 = settings;
    sub_82528428(ctx, base);
    result = guest::r32(ctx.r3);
    if (result == kOk) {
      // A host create that finished at once has run the local join, whose
      // code 1 may have made the host ready already: that stays.
      const uint32_t state = matchmaker(base, mm).migration_state;
      if (peer_count(base) >= 2) {
        if (state != kMigrationHostReady)
          set_migration_state(ctx, base, record, kMigrationBecomingHost);
      } else {
        set_migration_state(ctx, base, record, kMigrationHostReady);
      }
      ctx.r3 = kOk;
      return;
    }
  }
  set_migration_state(ctx, base, record,
                      result == kPending ? kMigrationBecomingHost : kMigrationHostFailed);
  ctx.r3 = result;
}

// Migration step: r3 = the HostMigration record. A ready new host finishes
// once nobody is awaited any more (or 10 s have passed, or it is alone); a
// failed one gives up after 60 frames: phase 9, pending phase 6, the
// Matchmaker cleared.
PPC_FUNC_IMPL(__imp__sub_82528358) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t mm = record - kRecordOffset;
  auto& migration = guest::at<HostMigration>(base, record);
  if (migration.state == kMigrationHostReady) {
    bool finish = peer_count(base) < 2;
    if (!finish) {
      ctx.r3 = record;
      sub_825271C8(ctx, base);
      finish = guest::r32(ctx.r3) != 0;
    }
    if (finish) {
      ctx.r3 = mm;
      sub_82528B88(ctx, base);
    }
    return;
  }
  if (migration.state != kMigrationHostFailed) return;
  migration.failed_frames = migration.failed_frames + 1;
  if (migration.failed_frames < kGiveUpFrames) {
    ctx.r3 = mm;
    sub_82528A60(ctx, base);
    return;
  }
  set_online_phase(base, kGaveUpPhase);
  network_root(base).pending_phase = kPhaseOnlineUser;
  cancel_and_clear(ctx, base, mm);
}

// Finish as the new host: r3 = the Matchmaker. Only once the session was
// created and the host is ready: the old session goes, the new one becomes
// current, every peer is added to it and the session layer is told.
PPC_FUNC_IMPL(__imp__sub_82528B88) {
  const uint32_t mm = guest::r32(ctx.r3);
  if (matchmaker(base, mm).created == 0 ||
      matchmaker(base, mm).migration_state != kMigrationHostReady)
    return;
  delete_session(ctx, base, mm, mm + offsetof(Matchmaker, session));
  make_second_current(base, mm);
  reset_record(ctx, base, mm);
  add_peers(ctx, base);
  sub_82522CE8(ctx, base);
  sub_82522FF8(ctx, base);
  ctx.r3 = mm;
  sub_8252A950(ctx, base);
  clear_peer_counters(base);
}

// Move to a new host: r3 = the Matchmaker, r4 = the new host's IPv4 address,
// r5 = its announcement (type 20). Creates a client session object for the
// announced session in the second handle (migration state 9); r3 = the
// create's result, or the address conversion's error (state 11, code 132).
PPC_FUNC_IMPL(__imp__sub_82528C90) {
  const uint32_t mm = guest::r32(ctx.r3);
  const uint32_t ip = guest::r32(ctx.r4);
  const uint32_t announcement = guest::r32(ctx.r5);
  const uint32_t record = record_of(mm);

  guest::Frame frame(ctx, base, 0xE0);
  const uint32_t info = frame.local(0x50);
  const uint32_t description = frame.local(0x90);
  ctx.r3 = ip;
  ctx.r4 = info + 8;
  ctx.r5 = 0;
  sub_82980820(ctx, base);
  const uint32_t converted = guest::r32(ctx.r3);
  if (converted != kOk) {
    set_migration_state(ctx, base, record, kMigrationMoveFailed);
    change_state(ctx, base, mm, kCodeJoinFailed);
    ctx.r3 = converted;
    return;
  }
  set_migration_state(ctx, base, record, kMigrationMoving);
  guest::copy_guest(base, info, announcement + kAnnouncedSession, 8);
  guest::copy_guest(base, info + 8 + kAddressSize, announcement + kAnnouncedKey, 16);
  guest::at<HostMigration>(base, record).announcement_stamp =
      guest::load_u64(base, announcement + kAnnouncedStamp);
  guest::copy_guest(base, description, kSessionDescription, kDescriptionSize);

  uint32_t private_slot = 0;
  const uint32_t own = find_peer(ctx, base, network_local_id(ctx, base));
  if (own != 0 && (guest::at<NetPeer>(base, own).flags & kPrivateSlotBit) != 0) private_slot = 1;

  ctx.r3 = mm;
  ctx.r4 = info;
  ctx.r5 = mm + offsetof(Matchmaker, slots);
  ctx.r6 = description;
  ctx.r7 = private_slot;
  sub_82528D98(ctx, base);
}

// Completion of the move: r3 = the Matchmaker, r4 = the client create's
// result. Makes the new session current, re-adds the peers and sends the new
// host the rejoin notice (type 21); r3 = 0 or the error. A new host address
// that cannot be converted deletes the new session and clears the
// Matchmaker.
PPC_FUNC_IMPL(__imp__sub_825292C8) {
  const uint32_t mm = guest::r32(ctx.r3);
  const uint32_t result = guest::r32(ctx.r4);
  if (result != kOk) {
    change_state(ctx, base, mm, kCodeJoinFailed);
    ctx.r3 = result;
    return;
  }
  ctx.r3 = mm;
  ctx.r4 = mm + offsetof(Matchmaker, session_info) + 8;
  ctx.r5 = mm + offsetof(Matchmaker, host_ip);
  sub_8252A650(ctx, base);
  const uint32_t converted = guest::r32(ctx.r3);
  if (converted != kOk) {
    delete_session(ctx, base, mm, mm + offsetof(Matchmaker, second_session));
    cancel_and_clear(ctx, base, mm);
    ctx.r3 = converted;
    return;
  }
  ctx.r3 = mm + offsetof(Matchmaker, link);
  ctx.r4 = 2;
  ctx.r5 = mm + offsetof(Matchmaker, session_info);
  sub_82526EA8(ctx, base);
  delete_session(ctx, base, mm, mm + offsetof(Matchmaker, session));
  sub_82522CE8(ctx, base);
  make_second_current(base, mm);
  reset_record(ctx, base, mm);
  add_peers(ctx, base);

  guest::Frame frame(ctx, base, 0x70);
  const uint32_t notice = frame.local(0x50);
  ctx.r3 = notice;
  ctx.r4 = kMsgAdvertisementAnswer;
  ctx.r5 = kRejoinSize;
  ctx.r6 = 0;
  ctx.r7 = 0;
  sub_82519A98(ctx, base);
  ctx.r3 = notice;
  ctx.r4 = mm + offsetof(Matchmaker, host_ip);
  ctx.r5 = kPort;
  sub_8251A258(ctx, base);

  change_state(ctx, base, mm, kCodeInSession);
  clear_peer_counters(base);
  ctx.r3 = kOk;
}
