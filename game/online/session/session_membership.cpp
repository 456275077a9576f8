// Session membership: member 0 (the session host) owns the member list of the
// room; the other machines ask it to add or remove their player, and every
// machine adopts the newest list it receives (type 16), acknowledges it and
// resolves its own pending request. The room reset clears the per-member and
// start state when a match ends or a member leaves.
#include "online/session/net_message.h"
#include "online/session/session_room.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {

namespace {

constexpr uint8_t kCodeListAcknowledged = 23;
constexpr uint8_t kCodeJoinAsked = 24;
constexpr uint8_t kCodeLeaveAsked = 25;

constexpr uint32_t kRequestNone = 0;
constexpr uint32_t kRequestJoin = 1;
constexpr uint32_t kRequestLeave = 2;
constexpr uint32_t kRequestSentOnce = 3;
constexpr uint32_t kRequestOther = 4;

constexpr uint32_t kCodeMessageTotal = 30;

// Sends a request of `code` to member 0 (nothing leaves without its peer).
void ask_member0(PPCContext& ctx, uint8_t* base, uint8_t code) {
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t message = frame.local(0x50);
  build_code_message(ctx, base, message, code, 0, 0, 0);
  if (const uint32_t to = member0_address_word(ctx, base)) send_to(ctx, base, message, to);
}

// The member list goes out: through the slot at +32 while `reliable`, else
// once to every other peer with the pending request 3.
void publish_list(PPCContext& ctx, uint8_t* base, bool reliable) {
  guest::Frame frame(ctx, base, 0xC0);
  const uint32_t message = frame.local(0x50);
  build_member_list_message(ctx, base, message);
  if (reliable) {
    store_in_slot(ctx, base, kSessionRecord + offsetof(SessionRecord, member_slot), message,
                  session_record(base).members.list.revision);
  } else {
    send_to_other_peers(ctx, base, message);
    set_pending_request(ctx, base, kRequestSentOnce);
  }
}

// The fixed player ids of the mode word (a list ending at the first 0).
bool fixed_player(uint8_t* base, uint64_t id) {
  for (uint32_t i = 0; i < kMaxMembers; ++i) {
    const uint64_t fixed = guest::load_u64(base, kFixedPlayerIds + 8 * i);
    if (fixed == 0) return false;
    if (fixed == id) return true;
  }
  return false;
}

// No peer record, silent for more than 600 frames or unreachable more than
// three times.
bool sender_gone(PPCContext& ctx, uint8_t* base, uint64_t id) {
  const uint32_t peer = find_peer(ctx, base, id);
  if (peer == 0) return true;
  const auto& p = guest::at<NetPeer>(base, peer);
  return p.silence > 600 || p.unreachable > 3;
}

// A local machine that left the room: the room is reset and session event 1
// counts as announced and applied.
void left_room(PPCContext& ctx, uint8_t* base) {
  room_reset(ctx, base);
  auto& rec = session_record(base);
  rec.applied_event = 1;
  rec.announced_event = 1;
}

void resolve_pending_request(PPCContext& ctx, uint8_t* base) {
  auto& rec = session_record(base);
  const bool listed = locally_listed(ctx, base);
  switch (rec.pending_request) {
    case kRequestJoin:
      if (listed || rec.members.start_word != 0) rec.pending_request = kRequestNone;
      break;
    case kRequestLeave:
      if (!listed) {
        rec.pending_request = kRequestNone;
        left_room(ctx, base);
      }
      break;
    case kRequestSentOnce:
      rec.pending_request = kRequestNone;
      if (!listed) left_room(ctx, base);
      break;
    case kRequestOther: {
      const uint64_t local = local_player_id(ctx, base);
      const uint32_t i = list_find(base, kMemberListBlock, local);
      const bool flagged = listed && (rec.members.list.entries[i].flags & kMemberFlag14) != 0;
      if (!flagged) rec.pending_request = kRequestNone;
      break;
    }
    default: break;
  }
}

}  // namespace

void build_code_message(PPCContext& ctx, uint8_t* base, uint32_t message, uint8_t code,
                        uint32_t reference, uint32_t word26, uint64_t stamp) {
  build_header(ctx, base, message, kMsgAcknowledgement, kCodeMessageTotal, 0, stamp);
  auto& ack = guest::at<NetAcknowledgement>(base, message);
  ack.code = code;
  ack.reference = reference;
  guest::store_u32(base, message + 26, word26);
}

void send_to(PPCContext& ctx, uint8_t* base, uint32_t message, uint32_t address_word) {
  ctx.r3 = message;
  ctx.r4 = address_word;
  ctx.r5 = kPort;
  sub_8251A258(ctx, base);
}

void send_to_list(PPCContext& ctx, uint8_t* base, uint32_t message, uint32_t count,
                  uint32_t address_words) {
  ctx.r3 = message;
  ctx.r4 = count;
  ctx.r5 = address_words;
  ctx.r6 = 0;
  ctx.r7 = kPort;
  sub_8252B9E0(ctx, base);
}

void build_member_list_message(PPCContext& ctx, uint8_t* base, uint32_t message) {
  ctx.r3 = message;
  ctx.r4 = kMemberListBlock;
  sub_8251AAF8(ctx, base);
}

void send_to_other_peers(PPCContext& ctx, uint8_t* base, uint32_t message) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t words = frame.local(0x50);  // up to four address words
  ctx.r3 = kPeerTable;
  ctx.r4 = words;
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_8251B418(ctx, base);
  const uint32_t n = guest::r32(ctx.r3);
  send_to_list(ctx, base, message, n < kMaxPeers ? n : kMaxPeers, words);
}

void store_in_slot(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t message,
                   uint32_t sequence) {
  ctx.r3 = slot;
  ctx.r4 = message;
  ctx.r5 = sequence;
  sub_8251E988(ctx, base);
}

void publish_settings(PPCContext& ctx, uint8_t* base) {
  auto& rec = session_record(base);
  rec.settings_revision = rec.settings_revision + 1;
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t message = frame.local(0x50);
  ctx.r3 = message;
  ctx.r4 = kSessionRecord + offsetof(SessionRecord, settings_revision);
  sub_8251AB50(ctx, base);
  store_in_slot(ctx, base, kSessionRecord + offsetof(SessionRecord, settings_slot), message,
                rec.settings_revision);
}

void set_pending_request(PPCContext& ctx, uint8_t* base, uint32_t request) {
  const uint32_t now = tick_ms(ctx, base);
  auto& rec = session_record(base);
  rec.pending_request = request;
  rec.request_tick = now;
}

void room_reset(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kSessionRecord;
  sub_8251F340(ctx, base);
}

}  // namespace velra::game::online

using namespace velra::game::online;

// Add the player r4 to the room. A member asks member 0 (join request); member
// 0 appends the id while fewer than four are listed and sends the list, also
// when nothing changed. Nothing while the start word is set.
PPC_FUNC_IMPL(__imp__sub_8251F510) {
  const uint64_t id = ctx.r4;
  auto& rec = session_record(base);
  if (rec.members.start_word != 0) return;
  if (!session_host(ctx, base)) {
    ask_member0(ctx, base, kCodeJoinAsked);
    set_pending_request(ctx, base, kRequestJoin);
    return;
  }
  if (list_contains(base, kMemberListBlock, id)) return;
  if ((guest::load_u32(base, kModeWord) & 1) != 0 && fixed_player(base, id)) return;
  auto& list = rec.members.list;
  const uint32_t count = list_count(base, kMemberListBlock);
  if (count < kMaxMembers) {
    auto& e = list.entries[count];
    e.id = id;
    e.byte_a = 0xFF;
    e.byte_b = 0xFF;
    e.flags = 0;
    list.count = count + 1;
    list.revision = list.revision + 1;
  }
  publish_list(ctx, base, first_in_player_list(ctx, base));
}

// Remove the player r4 from the room: member 0 removes it and sends the list
// (through the slot while it is still the host, else once to every peer); a
// member asks member 0 to (leave request). Removing the local player clears
// +1284 in every case.
PPC_FUNC_IMPL(__imp__sub_8251F808) {
  const uint64_t id = ctx.r4;
  if (list_contains(base, kMemberListBlock, id)) {
    if (session_host(ctx, base)) {
      ctx.r3 = kMemberListBlock;
      ctx.r4 = id;
      sub_8251EFB0(ctx, base);
      publish_list(ctx, base, session_host(ctx, base));
    } else {
      ask_member0(ctx, base, kCodeLeaveAsked);
      set_pending_request(ctx, base, kRequestLeave);
    }
  }
  if (id == local_player_id(ctx, base)) session_record(base).word1284 = 0;
}

// A member list arrived: r4 = the type-16 message (94 bytes), r5 = its source
// socket address. A list from a silent or unreachable sender that lists
// itself is ignored; an older list is answered with the local one (unless the
// local player is first in the player list); any other list is adopted:
// re-sent through the slot by a host that stays host, taken over by a machine
// that just became host, acknowledged by the others. Then the local pending
// request is resolved.
PPC_FUNC_IMPL(__imp__sub_8251FEA8) {
  const uint32_t message = guest::r32(ctx.r4);
  const uint32_t source = guest::r32(ctx.r5);
  const uint32_t block = message + kHeaderSize;
  const uint64_t sender = guest::at<NetMessageHeader>(base, message).sender;
  if (sender_gone(ctx, base, sender) && list_contains(base, block, sender)) return;
  auto& rec = session_record(base);
  const uint32_t revision = guest::load_u32(base, block);
  if (revision < rec.members.list.revision) {
    if (first_in_player_list(ctx, base)) return;
    guest::Frame frame(ctx, base, 0xC0);
    const uint32_t reply = frame.local(0x50);
    build_member_list_message(ctx, base, reply);
    if (const uint32_t to = member0_address_word(ctx, base)) send_to(ctx, base, reply, to);
    return;
  }
  const bool was_host = session_host(ctx, base);
  guest::copy_guest(base, kMemberListBlock, block, sizeof(MemberListBlock));
  const bool is_host = session_host(ctx, base);
  if (was_host && is_host) {
    publish_list(ctx, base, true);
  } else if (is_host) {
    ctx.r3 = kSessionRecord;
    sub_82520A68(ctx, base);
  } else {
    guest::Frame frame(ctx, base, 0x90);
    const uint32_t ack = frame.local(0x50);
    build_code_message(ctx, base, ack, kCodeListAcknowledged, rec.members.list.revision, 0, 0);
    send_to(ctx, base, ack, source + 4);
  }
  resolve_pending_request(ctx, base);
}

// Room reset. On the host, or where every member listed before the local
// player is gone: the settings flag bit 7 and bytes +1342..+1344 are cleared
// and the settings go out with a new revision; every member's bytes A and B
// become 0xFF, flag bits 12 and 13 and the start words are cleared and the
// member list is published. On every machine the head of the record and +1296
// are cleared, the tail bytes set to 0xFF and a pending extra request of the
// session object is withdrawn (the second request starts when none is left).
PPC_FUNC_IMPL(__imp__sub_8251F340) {
  auto& rec = session_record(base);
  bool owner = session_host(ctx, base);
  if (!owner) {
    ctx.r3 = kSessionRecord;
    sub_82521008(ctx, base);
    owner = guest::r32(ctx.r3) != 0;
  }
  if (owner) {
    rec.settings_flags = static_cast<uint8_t>(rec.settings_flags & 0x7F);
    if (net_word(base, kNetHostWord) != 0 && locally_listed(ctx, base)) sub_8252C2C0(ctx, base);
    rec.settings1342 = 0;
    rec.settings1343 = 0;
    rec.settings1344 = 0;
    publish_settings(ctx, base);
    const uint32_t count = list_count(base, kMemberListBlock);
    for (uint32_t i = 0; i < count; ++i) {
      auto& e = rec.members.list.entries[i];
      e.byte_a = 0xFF;
      e.byte_b = 0xFF;
      e.flags = static_cast<uint16_t>(e.flags & ~kMemberFlag12);
    }
    sub_825211C8(ctx, base);
    rec.members.start_word = 0;
    rec.members.second_start_word = 0;
    ctx.r3 = kSessionRecord;
    sub_82520F78(ctx, base);
  }
  rec.word1296 = 0;
  for (auto& b : rec.head) b = 0;
  for (auto& b : rec.tail) b = 0xFF;
  const uint32_t requests = net_word(base, kNetRequestWord);
  if (requests != 0) {
    set_net_word(base, kNetRequestWord, requests & ~1u);
    if ((requests & ~1u) == 0) {
      ctx.r3 = net_state(base) + kNetSessionObject;
      sub_8252A358(ctx, base);
    }
  }
}
