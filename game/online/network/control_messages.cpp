// Control messages (type 8, 30 bytes: subtype +21, value A +22, value B +26)
// between the machines of a session: stage announcements, orders and their
// acknowledgements, play data, peer data and settings queries, and the
// membership subtypes that go on to the host's handler. One table routes
// every subtype to its handler; subtypes without a row are ignored. No
// control message is ever answered with an error, and a reply whose send
// fails is not repeated.
#include "online/network/network_root.h"
#include "online/network/session_block.h"
#include "online/session/net_message.h"
#include "online/session/net_records.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint32_t kPlayDataLow = 0x8342D6C0;      // four bytes by player slot (subtype 9)
constexpr uint32_t kPlayDataHigh = 0x8342D6C4;     // four bytes by player slot (subtype 9)
constexpr uint32_t kPlayMinimumByte = 0x8342D6C8;  // four bytes by player slot (subtype 13)
constexpr uint32_t kPlayMinimum = 0x8342D6CC;      // u16 running minimum (subtype 13)
constexpr uint32_t kPlaySlots = 4;
constexpr uint32_t kMemberOneWord = 0x8342D1FC;  // subtype 12 from member 1
constexpr uint32_t kIdList = 0x83C11F50;         // four {u64 id, u32 value, u32 tick}
constexpr uint32_t kIdListCount = 0x83C11F90;
constexpr uint32_t kIdListEntries = 4;
constexpr uint32_t kLastStage = 8;
constexpr uint32_t kArbitrationRegistered = 12;  // matchmaking state
constexpr uint8_t kPeerDataType = 13;
constexpr uint32_t kPeerDataSize = kHeaderSize + sizeof(NetPeer::data);  // 115
constexpr uint8_t kUnset = 0xFF;

// A received control message and its sender's socket address record.
struct Control {
  uint32_t message;
  uint32_t from;
  uint64_t sender;
  uint8_t subtype;
  uint32_t a, b;
};

enum class Direction : uint8_t { kAny, kHostToMember, kMemberToHost, kMemberToOthers };

using ControlHandler = void (*)(PPCContext& ctx, uint8_t* base, const Control& c);

struct ControlRow {
  uint8_t subtype;
  Direction direction;
  ControlHandler handler;
};

int32_t host_role(PPCContext& ctx, uint8_t* base) {
  sub_82522070(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

// Member 0's id, or peer 0's with an empty member list (0 with neither).
uint64_t host_id(uint8_t* base) {
  if (session_member_count(base) != 0) return session_record(base).members.list.entries[0].id;
  const auto& table = peer_table(base);
  return table.count != 0 ? uint64_t{table.peers[0].id} : 0;
}

bool sender_is_member(uint8_t* base, uint64_t sender) {
  const auto& list = session_record(base).members.list;
  for (uint32_t i = 0; i < session_member_count(base); ++i)
    if (list.entries[i].id == sender) return true;
  return false;
}

void message_block(PPCContext& ctx, uint8_t* base, const Control& c) {
  ctx.r3 = kInputSyncBlock;
  ctx.r4 = c.message;
  ctx.r5 = c.from;
  sub_8251E188(ctx, base);
}

void stage_announce(PPCContext&, uint8_t* base, const Control& c) {
  const uint64_t host = host_id(base);
  if (host != 0 && c.sender == host) session_record(base).announced_event = c.a;
}

void stage_query(PPCContext& ctx, uint8_t* base, const Control& c) {
  const uint64_t local = local_player_id(ctx, base);
  if (local == 0 || host_id(base) != local) return;
  reply_control(ctx, base, c.from, kControlStageAnnounce, session_record(base).applied_event, 0);
}

// Stage order: a listed member without a leave pending records the host's
// stage and, when it is in that stage itself and no host migration runs,
// acknowledges with the order's token; the last stage of a ranked session
// waits for the arbitration registration.
void stage_order(PPCContext& ctx, uint8_t* base, const Control& c) {
  const uint64_t member0 = session_member_count(base) != 0
                               ? uint64_t{session_record(base).members.list.entries[0].id}
                               : 0;
  if (member0 == local_player_id(ctx, base)) return;
  if (c.sender != member0) return;
  const uint64_t local = local_player_id(ctx, base);
  ctx.r3 = kMemberListBlock;
  ctx.r4 = local;
  sub_8251F1B8(ctx, base);
  if (guest::r32(ctx.r3) == 0) return;
  auto& rec = session_record(base);
  if (rec.pending_request == 2) return;
  rec.announced_event = c.a;
  if (rec.applied_event != c.a) return;
  const NetworkRoot& root = network_root(base);
  if (root.matchmaker.migration_state != 0) return;
  if (c.a == kLastStage && root.matchmaker.slots.game_type == 0 &&
      root.matchmaker.state != kArbitrationRegistered)
    return;
  // The host matches the token in B; A carries it as well.
  reply_control(ctx, base, c.from, kControlStageAck, c.b, c.b);
}

// Stage acknowledgement on member 0: the sender is done with the current
// stage when B is the stage order's token (the answer to a repeated order)
// or the code of the stage itself (what a member sends when it applies the
// stage, before any repeat).
void stage_ack(PPCContext& ctx, uint8_t* base, const Control& c) {
  if (session_member_count(base) == 0 ||
      session_record(base).members.list.entries[0].id != local_player_id(ctx, base))
    return;
  const uint32_t record = session_record(base).tracker;
  if (record == 0) return;
  auto& tracker = guest::at<SessionEventTracker>(base, record);
  uint32_t code = 0;
  const bool applied = tracked_event_code(base, tracker, code) && c.b == code;
  if (tracker.stamp != c.b && !applied) return;
  const uint32_t asked = tracker.others < kMaxTracked ? uint32_t{tracker.others} : kMaxTracked;
  for (uint32_t k = 0; k < asked; ++k) {
    if (tracker.ids[k] == c.sender) {
      tracker.last_send[k] = 0;
      return;
    }
  }
}

void peer_table_applied(PPCContext& ctx, uint8_t* base, const Control& c) {
  if (network_root(base).matchmaker.created == 0) return;
  if (c.a != peer_table(base).revision) return;
  if (const uint32_t peer = find_peer(ctx, base, c.sender))
    guest::at<NetPeer>(base, peer).acked_revision = c.a;
}

void play_data(PPCContext& ctx, uint8_t* base, const Control& c) {
  ctx.r3 = c.message;
  sub_825230F0(ctx, base);
}

void play_minimum(PPCContext& ctx, uint8_t* base, const Control& c) {
  ctx.r3 = c.message;
  sub_825231B8(ctx, base);
}

void member_one_word(PPCContext& ctx, uint8_t* base, const Control& c) {
  if (host_role(ctx, base) == 0) return;
  if (session_member_count(base) < 2) return;
  if (session_record(base).members.list.entries[1].id != c.sender) return;
  guest::store_u32(base, kMemberOneWord, c.a);
}

void peer_data_request(PPCContext& ctx, uint8_t* base, const Control& c) {
  const uint32_t own = find_peer(ctx, base, local_player_id(ctx, base));
  if (own == 0) return;
  guest::Frame frame(ctx, base, 0x50 + 0x80);
  const uint32_t message = frame.local(0x50);
  build_header(ctx, base, message, kPeerDataType, kPeerDataSize, 0, 0);
  guest::copy_guest(base, message + kHeaderSize, own + offsetof(NetPeer, data),
                    sizeof(NetPeer::data));
  ctx.r3 = network_root_address(base);
  ctx.r4 = message;
  ctx.r5 = c.from;
  sub_82525BC8(ctx, base);
}

void settings_byte_query(PPCContext& ctx, uint8_t* base, const Control& c) {
  const auto& rec = session_record(base);
  const uint8_t value = rec.tail[kSettingsAnswerByte];
  if (c.b != rec.settings_revision || value == kUnset) return;
  reply_control(ctx, base, c.from, kControlSettingsByteAnswer, value, rec.settings_revision);
}

void membership(PPCContext& ctx, uint8_t* base, const Control& c) {
  ctx.r3 = kSessionRecord;
  ctx.r4 = c.message;
  ctx.r5 = c.from;
  sub_82520228(ctx, base);
}

void session_info_ack(PPCContext& ctx, uint8_t* base, const Control& c) {
  ctx.r3 = kPeerTable;
  ctx.r4 = c.message;
  sub_8251C138(ctx, base);
}

void list_update(PPCContext& ctx, uint8_t* base, const Control& c) {
  const uint32_t count = guest::load_u32(base, kIdListCount);
  const uint32_t n = count < kIdListEntries ? count : kIdListEntries;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t entry = kIdList + 16 * i;
    if (guest::load_u64(base, entry) != c.sender) continue;
    guest::store_u32(base, entry + 8, c.a);
    guest::store_u32(base, entry + 12, tick_ms(ctx, base));
    return;
  }
}

constexpr ControlRow kControlRows[] = {
    {kControlMessageBlock, Direction::kAny, message_block},
    {kControlStageAnnounce, Direction::kHostToMember, stage_announce},
    {kControlStageQuery, Direction::kMemberToHost, stage_query},
    {kControlStageOrder, Direction::kHostToMember, stage_order},
    {kControlStageAck, Direction::kMemberToHost, stage_ack},
    {kControlPeerTableApplied, Direction::kMemberToHost, peer_table_applied},
    {kControlPlayData, Direction::kMemberToOthers, play_data},
    {kControlMemberOneWord, Direction::kMemberToOthers, member_one_word},
    {kControlPlayMinimum, Direction::kMemberToOthers, play_minimum},
    {kControlPeerDataRequest, Direction::kAny, peer_data_request},
    {kControlSettingsByteQuery, Direction::kAny, settings_byte_query},
    {kControlSettingsByteAnswer, Direction::kAny, membership},
    {kControlListAck, Direction::kMemberToHost, membership},
    {kControlJoin, Direction::kMemberToHost, membership},
    {kControlLeave, Direction::kMemberToHost, membership},
    {kControlSettingsAck, Direction::kMemberToHost, membership},
    {kControlSessionInfoAck, Direction::kMemberToHost, session_info_ack},
    {kControlChangeRequest, Direction::kMemberToHost, membership},
    {kControlReady, Direction::kMemberToHost, membership},
    {kControlListUpdate, Direction::kAny, list_update},
};

// The play-data receivers act only on a machine that merely mirrors the game
// (not a listed participant), for a sender that is a member, and for a player
// slot inside the four-entry arrays.
bool play_slot(PPCContext& ctx, uint8_t* base, uint32_t message, uint32_t& slot, uint32_t& a) {
  if (host_role(ctx, base) != -1) return false;
  const auto& m = guest::at<NetAcknowledgement>(base, message);
  if (!sender_is_member(base, m.header.sender)) return false;
  slot = guest::load_u32(base, message + 26);
  a = m.reference;
  return slot < kPlaySlots;
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Control message dispatch: r3 = a received 30-byte type-8 message, r4 = its
// sender's socket address record. The subtype's row handles it.
PPC_FUNC_IMPL(__imp__sub_82522470) {
  const uint32_t message = guest::r32(ctx.r3);
  const auto& m = guest::at<NetAcknowledgement>(base, message);
  const Control c{message, guest::r32(ctx.r4), m.header.sender,
                  m.code,  m.reference,        guest::load_u32(base, message + 26)};
  for (const ControlRow& row : kControlRows) {
    if (row.subtype != c.subtype) continue;
    row.handler(ctx, base, c);
    return;
  }
}

// Play data (subtype 9): r3 = the message. Player slot B takes the low byte
// of A in the first array and its second byte in the second.
PPC_FUNC_IMPL(__imp__sub_825230F0) {
  uint32_t slot = 0, a = 0;
  if (!play_slot(ctx, base, guest::r32(ctx.r3), slot, a)) return;
  guest::store_u8(base, kPlayDataLow + slot, static_cast<uint8_t>(a));
  guest::store_u8(base, kPlayDataHigh + slot, static_cast<uint8_t>(a >> 8));
}

// Play minimum (subtype 13): r3 = the message. Player slot B takes the low
// byte of A; bits 8 to 23 of A lower the running minimum when smaller.
PPC_FUNC_IMPL(__imp__sub_825231B8) {
  uint32_t slot = 0, a = 0;
  if (!play_slot(ctx, base, guest::r32(ctx.r3), slot, a)) return;
  guest::store_u8(base, kPlayMinimumByte + slot, static_cast<uint8_t>(a));
  const uint16_t m = static_cast<uint16_t>(a >> 8);
  if (m < guest::load_u16(base, kPlayMinimum)) guest::store_u16(base, kPlayMinimum, m);
}
