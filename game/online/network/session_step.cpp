// Membership requests and the per-frame session step. Only the host changes
// the member list: a member that wants to join, leave, have its list adopted
// or report its readiness keeps a pending request (SessionBlock +1264) and
// sends it to the host every 500 ms until a member list shows it fulfilled;
// the host applies requests as they arrive and repeats the changed list
// until it is acknowledged. A machine that turns out to be the host applies
// its own pending request directly.
#include "online/network/network_root.h"
#include "online/network/session_block.h"
#include "online/session/net_message.h"
#include "online/session/net_records.h"
#include "online/session/repeat_until_ack.h"
#include "online/session/session_room.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr RepeatRule kRequestRule{500, 0};  // a request goes again after more than 500 ms

enum : uint32_t {
  kRequestNone = 0,
  kRequestJoin = 1,
  kRequestLeave = 2,
  kRequestOfferList = 3,
  kRequestReady = 4,
};

constexpr uint32_t kActsAsHostFlag = 0x00000008;  // play flags: this machine acts as host
constexpr uint32_t kStageCallback = 0x821FC464;   // word: routine called on a stage test hit
constexpr uint32_t kSessionInfoSender = 0x83C11D10;
constexpr uint32_t kIdList = 0x83C11F50;
constexpr uint32_t kMemberSlot = kSessionRecord + offsetof(SessionRecord, member_slot);
constexpr uint32_t kSettingsSlot = kSessionRecord + offsetof(SessionRecord, settings_slot);

bool routine_says(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*),
                  int32_t value) {
  routine(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3)) == value;
}

bool host(PPCContext& ctx, uint8_t* base) { return routine_says(ctx, base, sub_82522070, 1); }
bool strict_host(PPCContext& ctx, uint8_t* base) {
  return routine_says(ctx, base, sub_825222C0, 1);
}
bool successor(PPCContext& ctx, uint8_t* base) { return routine_says(ctx, base, sub_82521008, 1); }

void publish_list(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kSessionRecord;
  sub_82520F78(ctx, base);
}

// The list message on the +32 broadcast with the list's current version.
void broadcast_list(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t message = frame.local(0x50);
  build_member_list_message(ctx, base, message);
  store_in_slot(ctx, base, kMemberSlot, message, session_record(base).members.list.revision);
}

void call_with_id(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*),
                  uint32_t r3, uint64_t id) {
  ctx.r3 = r3;
  ctx.r4 = id;
  routine(ctx, base);
}

void readiness(PPCContext& ctx, uint8_t* base, uint64_t sender) {
  call_with_id(ctx, base, sub_8251F228, kMemberListBlock, sender);
  publish_list(ctx, base);
}

void change_request(PPCContext& ctx, uint8_t* base, uint64_t sender) {
  auto& members = session_record(base).members;
  if (members.second_start_word != 0) return;  // one request until the round reset
  call_with_id(ctx, base, sub_8251FE50, kSessionRecord, sender);
  const uint32_t k = guest::r32(ctx.r3);
  if (k >= kMaxMembers) return;
  auto& e = members.list.entries[k];
  e.flags = static_cast<uint16_t>(e.flags | kMemberChangeRequested);
  members.second_start_word = k << 8;
  members.start_word = 1;
  publish_list(ctx, base);
}

// Sends the pending request to the host when it is due; the tick is stamped
// whether or not the host's peer was found.
void send_request(PPCContext& ctx, uint8_t* base, uint32_t now, uint32_t kind) {
  auto& rec = session_record(base);
  if (repeat_turn(kRequestRule, false, now, rec.request_tick) != RepeatAction::kSend) return;
  const uint32_t to = host_address_word(ctx, base);
  switch (kind) {
    case kRequestJoin: send_control(ctx, base, to, kControlJoin, 0, 0); break;
    case kRequestLeave: send_control(ctx, base, to, kControlLeave, 0, 0); break;
    case kRequestOfferList: {
      guest::Frame frame(ctx, base, 0xB0);
      const uint32_t message = frame.local(0x50);
      build_member_list_message(ctx, base, message);
      send_to_word(ctx, base, message, to);
      break;
    }
    case kRequestReady: send_control(ctx, base, to, kControlReady, 0, rec.settings_revision); break;
    default: break;
  }
  rec.request_tick = now;
}

// The pending request applied on the host itself.
void apply_request(PPCContext& ctx, uint8_t* base, uint32_t kind) {
  auto& rec = session_record(base);
  rec.pending_request = kRequestNone;
  switch (kind) {
    case kRequestJoin:
      call_with_id(ctx, base, sub_8251F510, kSessionRecord, local_player_id(ctx, base));
      break;
    case kRequestLeave:
      call_with_id(ctx, base, sub_8251F808, kSessionRecord, local_player_id(ctx, base));
      break;
    case kRequestOfferList: broadcast_list(ctx, base); break;
    case kRequestReady: {
      auto& e = rec.members.list.entries[0];
      e.flags = static_cast<uint16_t>(e.flags & ~kMemberUnconfirmed);
      publish_list(ctx, base);
      break;
    }
    default: break;
  }
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// The host's side of the membership subtypes: r3 = the SessionBlock, r4 = a
// control message, r5 = its sender's address (not read). The strict host
// records acknowledgements (23, 26), joins (24) and removes (25) the sender,
// records the first change request (29) until the round reset, and confirms
// readiness (30); a successor acting for a lost host handles 30 only.
PPC_FUNC_IMPL(__imp__sub_82520228) {
  const uint32_t message = guest::r32(ctx.r4);
  const auto& m = guest::at<NetAcknowledgement>(base, message);
  const uint8_t subtype = m.code;
  const uint64_t sender = m.header.sender;
  if (!strict_host(ctx, base)) {
    if (subtype == kControlReady && successor(ctx, base)) readiness(ctx, base, sender);
    return;
  }
  switch (subtype) {
    case kControlListAck:
    case kControlSettingsAck:
      ctx.r3 = subtype == kControlListAck ? kMemberSlot : kSettingsSlot;
      ctx.r4 = message;
      sub_8251E908(ctx, base);
      break;
    case kControlJoin: call_with_id(ctx, base, sub_8251F510, kSessionRecord, sender); break;
    case kControlLeave: call_with_id(ctx, base, sub_8251F808, kSessionRecord, sender); break;
    case kControlChangeRequest: change_request(ctx, base, sender); break;
    case kControlReady: readiness(ctx, base, sender); break;
    default: break;
  }
}

// Per-frame request step: r3 = the SessionBlock. Drops a change request left
// over on an emptied host, runs both broadcasts' resend steps, then applies
// the pending request (on the host) or sends it to the host when due.
PPC_FUNC_IMPL(__imp__sub_82520428) {
  auto& rec = session_record(base);
  if (host(ctx, base) && rec.members.start_word != 0 && rec.members.list.count == 0 &&
      rec.applied_event <= 1) {
    rec.members.start_word = 0;
    publish_list(ctx, base);
  }
  ctx.r3 = kMemberSlot;
  sub_8251E758(ctx, base);
  ctx.r3 = kSettingsSlot;
  sub_8251E758(ctx, base);
  const uint32_t now = tick_ms(ctx, base);
  const uint32_t kind = rec.pending_request;
  if (kind < kRequestJoin || kind > kRequestReady) return;
  if (host(ctx, base))
    apply_request(ctx, base, kind);
  else
    send_request(ctx, base, now, kind);
}

// Pruning: removes the lost members (one version step); when that leaves the
// local machine the host, the new list goes out on the broadcast. A lost host
// is removed like any member, so the first remaining member takes over.
PPC_FUNC_IMPL(__imp__sub_82521148) {
  ctx.r3 = kMemberListBlock;
  sub_8251F090(ctx, base);
  const bool removed = guest::r32(ctx.r3) != 0;
  if (host(ctx, base) && removed) broadcast_list(ctx, base);
}

// Per-frame session step, run by the matchmaking step: the acting host's
// peer upkeep, pruning by the successor and stage callback, then the peer
// table, session information, id list, heartbeats, requests, public data
// and text steps in this order.
PPC_FUNC_IMPL(__imp__sub_82521F98) {
  if ((guest::load_u32(base, kPlayFlags) & kActsAsHostFlag) != 0) {
    ctx.r3 = kPeerTable;
    sub_8251C640(ctx, base);
    if (successor(ctx, base)) sub_82521148(ctx, base);
    ctx.r3 = session_record(base).applied_event;
    sub_8251C818(ctx, base);
    if (guest::r32(ctx.r3) != 0) {
      if (const uint32_t target = guest::load_u32(base, kStageCallback))
        guest::call_indirect(ctx, base, target);
    }
  }
  ctx.r3 = kPeerTable;
  sub_8251B2A0(ctx, base);
  ctx.r3 = kSessionInfoSender;
  sub_825218E0(ctx, base);
  ctx.r3 = kIdList;
  sub_8251EB58(ctx, base);
  ctx.r3 = kPeerTable;
  sub_8251B868(ctx, base);
  ctx.r3 = kSessionRecord;
  sub_82520428(ctx, base);
  const uint32_t now = tick_ms(ctx, base);
  ctx.r3 = kPeerTable;
  ctx.r4 = now;
  sub_8251BDE8(ctx, base);
  ctx.r3 = kChatBuffer;
  sub_8251E4E8(ctx, base);
}
