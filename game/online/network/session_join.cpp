// Joining a found session: the client create publishes the matchmaking
// property and contexts the host publishes, creates a client session object
// from the found session's information and, once the platform has finished,
// converts the host's network address, brings the session's link up and sends
// the host a join request (type 0). The Matchmaker then waits in state 72 for
// the host's answer, which the session layer handles. During a move to a new
// host (migration state 9) the same create fills the second handle, leaves
// the online phase alone and completes through the move's own completion.
#include <algorithm>

#include "online/network/matchmaker.h"
#include "online/network/session_moves.h"
#include "online/session/net_message.h"
#include "ppc/guest.h"
#include "velra_pch.h"

using namespace velra::game::online;
using namespace velra::game::online::session_moves;
using velra::game::online::matchmaking::publish_match;

namespace {

constexpr uint32_t kSessionLayerRecord = 0x83C13C80;  // its revision is the matchmaking byte A
constexpr uint32_t kProtocolWord = 0x83C13CC8;        // its low byte is byte B
constexpr uint32_t kNetworkValueWord = 0x83C144F0;    // bits 4..9 of the member flags
constexpr uint32_t kClientFlags = 0x2E;               // game type 1
constexpr uint32_t kArbitratedClient = 0x3E;          // other game types: with arbitration
constexpr uint32_t kClientDone = 0x825292B8;
constexpr uint32_t kPrivateClientDone = 0x825292C0;
constexpr uint32_t kMoveDone = 0x825292C8;
constexpr uint32_t kInvitationWord = 7400;  // root word: an accepted invitation

// The join request (type 0, 43 bytes).
constexpr uint32_t kJoinSize = 43;
constexpr uint32_t kJoinByteA = 21;
constexpr uint32_t kJoinByteB = 22;
constexpr uint32_t kJoinName = 25;
constexpr uint32_t kJoinFlags = 41;
constexpr uint32_t kNameSize = 16;
constexpr uint32_t kMemberRecordSize = 62;
constexpr uint16_t kPrivateSlotBit = 0x4000;
constexpr uint16_t kInvitedPrivateBit = 0x8000;

// SessionDescription bytes read here.
constexpr uint32_t kDescriptionContext6 = 0;
constexpr uint32_t kDescriptionContext1 = 5;

uint32_t matchmaking_value(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kSessionLayerRecord;
  sub_82525028(ctx, base);
  const uint32_t revision = guest::r32(ctx.r3) & 0xFF;
  return revision << 24 | (guest::load_u32(base, kProtocolWord) & 0xFF) << 16;
}

uint32_t refuse(PPCContext& ctx, uint8_t* base, uint32_t mm, uint32_t result) {
  change_state(ctx, base, mm, kCodeJoinFailed);
  return result;
}

// Host address conversion (also the body of sub_8252A650).
uint32_t host_ip(PPCContext& ctx, uint8_t* base, uint32_t mm, uint32_t address, uint32_t out) {
  const uint32_t id = mm + offsetof(Matchmaker, session_info);
  if (guest::load_u64(base, id) == 0) return kGeneralFailure;
  ctx.r3 = address;
  ctx.r4 = id;
  ctx.r5 = out;
  sub_82980808(ctx, base);
  const auto result = static_cast<int32_t>(guest::r32(ctx.r3));
  if (result <= 0) return static_cast<uint32_t>(result);
  return 0x80070000u + (static_cast<uint32_t>(result) & 0xFFFF);
}

// The member flags of the join request.
uint16_t join_flags(PPCContext& ctx, uint8_t* base, uint32_t private_slot) {
  uint16_t flags = 0;
  if (private_slot != 0) flags |= kPrivateSlotBit;
  flags |= static_cast<uint16_t>((guest::load_u32(base, kNetworkValueWord) & 0x3F) << 4);
  sub_82410800(ctx, base);
  flags |= static_cast<uint16_t>(guest::r32(ctx.r3) & 0xF);
  if (private_slot != 0 && guest::load_u32(base, network_root_address(base) + kInvitationWord) != 0)
    flags |= kInvitedPrivateBit;
  return flags;
}

// Builds the join request in `message` and sends it to the host's IPv4
// address; the send's result.
uint32_t send_join_request(PPCContext& ctx, uint8_t* base, uint32_t mm, uint32_t message,
                           uint32_t member, uint32_t private_slot) {
  ctx.r3 = member;
  ctx.r4 = network_root_address(base) + offsetof(NetworkRoot, user);
  sub_82526680(ctx, base);

  ctx.r3 = message;
  ctx.r4 = kMsgJoinRequest;
  ctx.r5 = kJoinSize;
  ctx.r6 = 0;
  ctx.r7 = 0;
  sub_82519A98(ctx, base);
  const uint8_t byte_a = static_cast<uint8_t>(matchmaking_value(ctx, base) >> 24);
  guest::store_u8(base, message + kJoinByteA, byte_a);
  guest::store_u8(base, message + kJoinByteB, guest::load_u32(base, kProtocolWord) & 0xFF);
  // The name up to its terminator, kept terminated inside the 16 bytes.
  for (uint32_t i = 0; i + 1 < kNameSize; ++i) {
    const uint8_t c = guest::load_u8(base, member + i);
    if (c == 0) break;
    guest::store_u8(base, message + kJoinName + i, c);
  }
  guest::store_u16(base, message + kJoinFlags, join_flags(ctx, base, private_slot));

  ctx.r3 = message;
  ctx.r4 = mm + offsetof(Matchmaker, host_ip);
  ctx.r5 = kPort;
  sub_8251A258(ctx, base);
  return guest::r32(ctx.r3);
}

}  // namespace

// Client create: r3 = the Matchmaker, r4 = the found session's 60-byte
// information, r5 = its SessionSlots, r6 = its 38-byte description, r7 = the
// private-slot flag. r3 = 0, 997, 170 (busy), 1245 (no user) or the
// platform's error; a refusal is reported through code 132.
PPC_FUNC_IMPL(__imp__sub_82528D98) {
  const uint32_t mm = guest::r32(ctx.r3);
  const uint32_t info = guest::r32(ctx.r4);
  const uint32_t slots_address = guest::r32(ctx.r5);
  const uint32_t description = guest::r32(ctx.r6);
  const uint32_t private_slot = guest::r32(ctx.r7);
  const uint32_t user = network_root(base).user.user_index;
  if (user >= 4) {
    ctx.r3 = refuse(ctx, base, mm, kNoSignedInUser);
    return;
  }
  if (matchmaker(base, mm).completion_routine != 0) {
    ctx.r3 = refuse(ctx, base, mm, kBusy);
    return;
  }
  guest::copy_guest(base, mm + offsetof(Matchmaker, session_info), info, kSessionInfoSize);
  guest::copy_guest(base, mm + offsetof(Matchmaker, slots), slots_address, sizeof(SessionSlots));
  const SessionSlots& slots = matchmaker(base, mm).slots;
  const uint32_t game_type = slots.game_type;

  guest::Frame frame(ctx, base, 0x70);
  const uint32_t value = frame.local(0x50);
  publish_match(ctx, base, user, value, game_type,
                guest::load_u8(base, description + kDescriptionContext6),
                guest::load_u8(base, description + kDescriptionContext1),
                matchmaker(base, mm).slots.title_context);

  const bool moving = matchmaker(base, mm).migration_state == kMigrationMoving;
  const uint32_t block = mm + offsetof(Matchmaker, completion);
  guest::fill_guest(base, block, 0, sizeof(CompletionBlock));
  const SessionSlots& s = matchmaker(base, mm).slots;
  ctx.r3 = game_type == 1 ? kClientFlags : kArbitratedClient;
  ctx.r4 = user;
  ctx.r5 = uint32_t{s.open_public} + s.filled_public;
  ctx.r6 = uint32_t{s.open_private} + s.filled_private;
  ctx.r7 = mm + offsetof(Matchmaker, nonce);
  ctx.r8 = mm + offsetof(Matchmaker, session_info);
  ctx.r9 = block;
  ctx.r10 = mm + (moving ? offsetof(Matchmaker, second_session) : offsetof(Matchmaker, session));
  sub_829819E0(ctx, base);
  const uint32_t result = guest::r32(ctx.r3);
  change_state(ctx, base, mm, kCodeClientCreate);

  if (result == kOk) {
    ctx.r3 = mm;
    ctx.r4 = kOk;
    ctx.r5 = private_slot;
    if (moving)
      sub_825292C8(ctx, base);
    else
      sub_825290A0(ctx, base);
    return;
  }
  if (result == kPending) {
    matchmaker(base, mm).completion_routine =
        moving ? kMoveDone : (private_slot != 0 ? kPrivateClientDone : kClientDone);
    ctx.r3 = kPending;
    return;
  }
  ctx.r3 = refuse(ctx, base, mm, result);
}

// Completion of a client create without a private slot: r3 = the
// Matchmaker, r4 = the result.
PPC_FUNC_IMPL(__imp__sub_825292B8) {
  ctx.r5 = 0;
  sub_825290A0(ctx, base);
}

// Completion of a client create with a private slot.
PPC_FUNC_IMPL(__imp__sub_825292C0) {
  ctx.r5 = 1;
  sub_825290A0(ctx, base);
}

// Client-create completion: r3 = the Matchmaker, r4 = the result, r5 = the
// private-slot flag. Sends the host the join request and waits in state 72
// from the join tick on; r3 = 0 or the error. A host address that cannot be
// converted clears the Matchmaker; both it and a failed send report reason 1
// through code 135 (phase 15).
PPC_FUNC_IMPL(__imp__sub_825290A0) {
  const uint32_t mm = guest::r32(ctx.r3);
  const uint32_t result = guest::r32(ctx.r4);
  const uint32_t private_slot = guest::r32(ctx.r5);
  if (result != kOk) {
    ctx.r3 = refuse(ctx, base, mm, result);
    return;
  }
  change_state(ctx, base, mm, kCodeJoinSent);

  const uint32_t converted = host_ip(ctx, base, mm, mm + offsetof(Matchmaker, session_info) + 8,
                                     mm + offsetof(Matchmaker, host_ip));
  if (converted != kOk) {
    cancel_and_clear(ctx, base, mm);
    matchmaker(base, mm).failure_reason = kJoinFailed;
    change_state(ctx, base, mm, kCodeNoAnswer);
    ctx.r3 = converted;
    return;
  }
  ctx.r3 = mm + offsetof(Matchmaker, link);
  ctx.r4 = 2;
  ctx.r5 = mm + offsetof(Matchmaker, session_info);
  sub_82526EA8(ctx, base);

  guest::Frame frame(ctx, base, 0xD0);
  const uint32_t message = frame.local(0x50);
  const uint32_t member = frame.local(0x80);
  guest::fill_guest(base, member, 0, kMemberRecordSize);
  const uint32_t sent = send_join_request(ctx, base, mm, message, member, private_slot);
  if (sent != kOk) {
    matchmaker(base, mm).failure_reason = kJoinFailed;
    change_state(ctx, base, mm, kCodeNoAnswer);
    ctx.r3 = sent;
    return;
  }
  matchmaker(base, mm).join_stamp = guest::at<NetMessageHeader>(base, message).stamp;
  matchmaker(base, mm).join_tick = tick_ms(ctx, base);
  ctx.r3 = kOk;
}

// Host address: r3 = the Matchmaker, r4 = a 36-byte network address, r5 =
// the u32 output. r3 = 0, 0x80004005 without a session id (+8 all zero), the
// conversion's result when it is 0 or negative, else 0x80070000 | its low
// 16 bits.
PPC_FUNC_IMPL(__imp__sub_8252A650) {
  ctx.r3 = host_ip(ctx, base, guest::r32(ctx.r3), guest::r32(ctx.r4), guest::r32(ctx.r5));
}
