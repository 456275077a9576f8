// The two shared parts of the SessionBlock, the member list (+1354, type-16
// message) and the session settings (+1300, type-17 message), and their
// versions: the host changes a part, raises its version and repeats it to
// every peer through the part's reliable broadcast (+32 for the list, +648
// for the settings) until each peer acknowledges that version. Receivers
// adopt a version that is not older than theirs; a machine that is not the
// host answers an older one with its own part.
#include "online/network/network_root.h"
#include "online/network/session_block.h"
#include "online/session/net_message.h"
#include "online/session/net_records.h"
#include "online/session/session_room.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint32_t kSettingsBlock = kSessionRecord + offsetof(SessionRecord, settings_revision);
constexpr uint32_t kSettingsSlot = kSessionRecord + offsetof(SessionRecord, settings_slot);
constexpr uint32_t kMemberSlot = kSessionRecord + offsetof(SessionRecord, member_slot);
constexpr uint32_t kMessageBuffer = 0x60;  // room for a 94-byte message in a frame

void build_settings_message(PPCContext& ctx, uint8_t* base, uint32_t message) {
  ctx.r3 = message;
  ctx.r4 = kSettingsBlock;
  sub_8251AB50(ctx, base);
}

void start_settings_broadcast(PPCContext& ctx, uint8_t* base, uint32_t message) {
  store_in_slot(ctx, base, kSettingsSlot, message, session_record(base).settings_revision);
}

void start_list_broadcast(PPCContext& ctx, uint8_t* base, uint32_t message) {
  store_in_slot(ctx, base, kMemberSlot, message, session_record(base).members.list.revision);
}

bool strict_host(PPCContext& ctx, uint8_t* base) {
  sub_825222C0(ctx, base);
  return guest::r32(ctx.r3) == 1;
}

int32_t host_role(PPCContext& ctx, uint8_t* base) {
  sub_82522070(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

}  // namespace

uint32_t session_member_count(uint8_t* base) {
  const uint32_t count = session_record(base).members.list.count;
  return count < kMaxMembers ? count : kMaxMembers;
}

uint32_t host_address_word(PPCContext& ctx, uint8_t* base, bool empty_asks_peer0) {
  uint64_t id = 0;
  if (session_member_count(base) != 0) {
    id = session_record(base).members.list.entries[0].id;
  } else if (empty_asks_peer0) {
    const auto& table = peer_table(base);
    if (table.count == 0) return 0;
    id = table.peers[0].id;
  }
  return peer_address_word(ctx, base, id);
}

void send_to_word(PPCContext& ctx, uint8_t* base, uint32_t message, uint32_t address_word) {
  if (address_word == 0) return;
  ctx.r3 = message;
  ctx.r4 = address_word;
  ctx.r5 = kPort;
  sub_8252B980(ctx, base);
}

void send_control(PPCContext& ctx, uint8_t* base, uint32_t address_word, uint8_t subtype,
                  uint32_t a, uint32_t b) {
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t message = frame.local(0x50);
  build_code_message(ctx, base, message, subtype, a, b, 0);
  send_to_word(ctx, base, message, address_word);
}

void reply_control(PPCContext& ctx, uint8_t* base, uint32_t socket_address, uint8_t subtype,
                   uint32_t a, uint32_t b) {
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t message = frame.local(0x50);
  build_code_message(ctx, base, message, subtype, a, b, 0);
  ctx.r3 = network_root_address(base);
  ctx.r4 = message;
  ctx.r5 = socket_address;
  sub_82525BC8(ctx, base);
}

void republish_session(PPCContext& ctx, uint8_t* base) {
  if (network_root(base).matchmaker.created == 0) return;
  sub_8252C2C0(ctx, base);
  sub_82522FF8(ctx, base);
}

}  // namespace velra::game::online

using namespace velra::game::online;

// The host changed the member list: its version grows by one and the list
// message starts on the +32 broadcast with it.
PPC_FUNC_IMPL(__imp__sub_82520F78) {
  auto& list = session_record(base).members.list;
  list.revision = list.revision + 1;
  guest::Frame frame(ctx, base, 0x50 + kMessageBuffer);
  const uint32_t message = frame.local(0x50);
  build_member_list_message(ctx, base, message);
  start_list_broadcast(ctx, base, message);
}

// New session settings: r3 = the SessionBlock, r4 = the 38-byte session
// description. It replaces the block's description, the settings version
// grows by one and the settings start on the +648 broadcast; a created
// platform session then publishes presence and the listing again. On a
// machine that is not the strict host the broadcast sends nothing.
PPC_FUNC_IMPL(__imp__sub_82520828) {
  const uint32_t description = guest::r32(ctx.r4);
  guest::copy_guest(base, kSessionRecord + offsetof(SessionRecord, settings1304), description,
                    kSessionDescriptionSize);
  auto& rec = session_record(base);
  rec.settings_revision = rec.settings_revision + 1;
  {
    guest::Frame frame(ctx, base, 0x50 + kMessageBuffer);
    const uint32_t message = frame.local(0x50);
    build_settings_message(ctx, base, message);
    start_settings_broadcast(ctx, base, message);
  }
  republish_session(ctx, base);
}

// Both shared parts start on their broadcasts again with the versions they
// have (a machine that just became host takes over the repetition).
PPC_FUNC_IMPL(__imp__sub_82520A68) {
  guest::Frame frame(ctx, base, 0x50 + 2 * kMessageBuffer);
  const uint32_t list_message = frame.local(0x50);
  const uint32_t settings_message = frame.local(0x50 + kMessageBuffer);
  build_member_list_message(ctx, base, list_message);
  build_settings_message(ctx, base, settings_message);
  start_list_broadcast(ctx, base, list_message);
  start_settings_broadcast(ctx, base, settings_message);
}

// New round: the settings version and the round counter (+1342, wrapping)
// step on, every member's readiness flag is cleared, and both parts
// go out: through the broadcasts on the member-list host, otherwise once to
// every peer, with the local list then offered to the host (request kind 3).
PPC_FUNC_IMPL(__imp__sub_82520D88) {
  auto& rec = session_record(base);
  rec.settings_revision = rec.settings_revision + 1;
  rec.settings1342 = static_cast<uint8_t>(rec.settings1342 + 1);
  for (uint32_t i = 0; i < session_member_count(base); ++i) {
    auto& e = rec.members.list.entries[i];
    e.flags = static_cast<uint16_t>(e.flags & ~kMemberUnconfirmed);
  }
  guest::Frame frame(ctx, base, 0x50 + 2 * kMessageBuffer);
  const uint32_t settings_message = frame.local(0x50);
  const uint32_t list_message = frame.local(0x50 + kMessageBuffer);
  build_settings_message(ctx, base, settings_message);
  build_member_list_message(ctx, base, list_message);
  sub_825221C8(ctx, base);
  if (guest::r32(ctx.r3) == 1) {
    start_settings_broadcast(ctx, base, settings_message);
    start_list_broadcast(ctx, base, list_message);
    return;
  }
  send_to_other_peers(ctx, base, list_message);
  send_to_other_peers(ctx, base, settings_message);
  set_pending_request(ctx, base, 3);
}

// Settings receiver: r3 = the SessionBlock (not read), r4 = a 75-byte type-17
// message. An older version makes a machine that is not the host send its
// own settings to member 0's peer (the host drops it); a same or newer one is
// adopted, then relayed on the broadcast by the strict host or acknowledged
// to the host (subtype 26 with the version) by everyone else.
PPC_FUNC_IMPL(__imp__sub_825208C0) {
  const uint32_t message = guest::r32(ctx.r4);
  auto& rec = session_record(base);
  const uint32_t version = guest::load_u32(base, message + kHeaderSize);
  guest::Frame frame(ctx, base, 0x50 + kMessageBuffer);
  const uint32_t reply = frame.local(0x50);
  if (version < rec.settings_revision) {
    if (host_role(ctx, base) == 1) return;
    build_settings_message(ctx, base, reply);
    send_to_word(ctx, base, reply, host_address_word(ctx, base, false));
    return;
  }
  guest::copy_guest(base, kSettingsBlock, message + kHeaderSize, kSettingsBlockSize);
  if (strict_host(ctx, base)) {
    build_settings_message(ctx, base, reply);
    start_settings_broadcast(ctx, base, reply);
  } else {
    send_control(ctx, base, host_address_word(ctx, base), kControlSettingsAck,
                 rec.settings_revision, 0);
  }
  republish_session(ctx, base);
}
