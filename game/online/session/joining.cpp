// Joining a session: the host's answer to a join request (a refusal or a
// welcome with the peer list for the others), the welcome a joiner receives
// and applies to its peer table, and the host's handling of a leave notice.
#include <algorithm>

#include "net_message.h"
#include "net_records.h"
#include "peer_messages.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

// The protocol values a joiner must match: A from the network layer's
// version record, B the low byte of the word at 0x83C13CC8.
constexpr uint32_t kVersionRecord = 0x83C13C80;
constexpr uint32_t kProtocolWordB = 0x83C13CC8;

// Join request fields.
constexpr uint32_t kJoinProtocol = 21;  // u32: A << 24 | B << 16
constexpr uint32_t kJoinFlags = 41;     // u16
constexpr uint16_t kFlagNoMatchCheck = 0x8000;
constexpr uint16_t kFlagPrivateSlot = 0x4000;
constexpr uint32_t kRefusalSize = 22;

// Refusal reasons.
constexpr uint8_t kRefusedClosed = 2;
constexpr uint8_t kRefusedFull = 3;
constexpr uint8_t kRefusedProtocol = 4;

// Welcome fields.
constexpr uint32_t kWelcomeKey = 21;        // 8 bytes
constexpr uint32_t kWelcomeMatch = 29;      // u8
constexpr uint32_t kWelcomeInfo = 30;       // 38 bytes
constexpr uint32_t kWelcomeShared = 68;     // 144 bytes
constexpr uint32_t kWelcomeSummary = 212;   // u8 count, u32 revision, entries
constexpr uint32_t kWelcomeRevision = 213;  // u32
constexpr uint32_t kWelcomeEntries = 217;
constexpr uint32_t kSharedAreaSize = 144;
constexpr uint32_t kSummaryHead = 5;  // count byte and revision word

// Session object events posted on a welcome.
constexpr uint32_t kEventJoined = 1;
constexpr uint32_t kEventJoinedValue = 2;

enum class Slot { kNone, kPublic, kPrivate };

Slot choose_slot(uint8_t* base, uint32_t state, uint16_t flags) {
  const uint32_t match = guest::load_u32(base, state + net_state::kMatchValue) & 0xF;
  if ((flags & kFlagNoMatchCheck) == 0 && match != 0 && match != (flags & 0xFu)) return Slot::kNone;
  const auto private_free =
      static_cast<int32_t>(guest::load_u32(base, state + net_state::kPrivateFree));
  const auto public_free =
      static_cast<int32_t>(guest::load_u32(base, state + net_state::kPublicFree));
  if ((flags & kFlagPrivateSlot) != 0 && private_free > 0) return Slot::kPrivate;
  if (public_free > 0) return Slot::kPublic;
  return Slot::kNone;
}

uint32_t protocol_values(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kVersionRecord;
  sub_82525028(ctx, base);
  const uint32_t a = static_cast<uint32_t>(ctx.r3) & 0xFF;
  const uint32_t b = guest::load_u32(base, kProtocolWordB) & 0xFF;
  return a << 24 | b << 16;
}

void refuse(PPCContext& ctx, uint8_t* base, uint32_t address_word, uint8_t reason) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t message = frame.local(0x50);
  build_header(ctx, base, message, kMsgJoinRefusal, kRefusalSize, 0, 0);
  guest::store_u8(base, message + kHeaderSize, reason);
  ctx.r3 = message;
  ctx.r4 = address_word;
  ctx.r5 = kPort;
  sub_8252B980(ctx, base);
}

void admit(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t request, uint32_t address_word,
           Slot slot) {
  const uint64_t joiner = guest::at<NetMessageHeader>(base, request).sender;
  ctx.r3 = kPeerTable;
  ctx.r4 = request;
  ctx.r5 = guest::load_u32(base, address_word);
  ctx.r6 = slot == Slot::kPrivate ? 1 : 0;
  sub_8251AC20(ctx, base);
  ctx.r3 = state + net_state::kSessionObject;
  sub_8252A950(ctx, base);

  guest::Frame frame(ctx, base, 0x60 + 2 * 0x220);
  const uint32_t welcome = frame.local(0x50);
  const uint32_t list = welcome + 0x220;
  ctx.r3 = welcome;
  sub_8251A650(ctx, base);
  ctx.r3 = welcome;
  ctx.r4 = address_word;
  ctx.r5 = kPort;
  sub_8251A258(ctx, base);

  // The others get the welcome's peer summary as a peer list.
  const uint32_t n = std::min<uint32_t>(guest::load_u8(base, welcome + kWelcomeSummary), kMaxPeers);
  build_header(ctx, base, list, kMsgPeerList, peer_list_size(n), 0, 0);
  guest::copy_guest(base, list + kHeaderSize, welcome + kWelcomeSummary,
                    kSummaryHead + n * kPeerEntrySize);
  send_to_others(ctx, base, kPeerTable, list, joiner, false);
  peer_table(base).last_send = tick_ms(ctx, base);
  sub_82522FF8(ctx, base);
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Host: answers the join request r3 from the machine whose IPv4 address is
// the word at r4. A joiner gets a slot when its match value fits (or it asks
// for no check): a private one when it asks and one is free, else a public
// one. With a slot, an open session and equal protocol values it is added,
// welcomed and announced to the others in a peer list; otherwise it gets a
// refusal: 3 no slot, 2 session closed, 4 protocol values differ.
PPC_FUNC_IMPL(__imp__sub_8251A2D8) {
  const uint32_t request = guest::r32(ctx.r3);
  const uint32_t address_word = guest::r32(ctx.r4);
  const uint32_t state = net_state_record(base);
  if (guest::load_u32(base, state + net_state::kHostFlag) == 0) return;

  const Slot slot = choose_slot(base, state, guest::load_u16(base, request + kJoinFlags));
  if (slot == Slot::kNone) {
    refuse(ctx, base, address_word, kRefusedFull);
    return;
  }
  const bool open = guest::load_u32(base, state + net_state::kOpen) != 0 ||
                    guest::load_u32(base, kSessionOpenWord) == 1;
  const bool same_protocol =
      guest::load_u32(base, request + kJoinProtocol) == protocol_values(ctx, base);
  if (!open) {
    refuse(ctx, base, address_word, kRefusedClosed);
  } else if (!same_protocol) {
    refuse(ctx, base, address_word, kRefusedProtocol);
  } else {
    admit(ctx, base, state, request, address_word, slot);
  }
}

// Builds the welcome into r3: the session key, the match value, the session
// information, the shared area and the peer summary (217 + 62 per peer).
PPC_FUNC_IMPL(__imp__sub_8251A650) {
  const uint32_t message = guest::r32(ctx.r3);
  const uint32_t state = net_state_record(base);
  const uint32_t n = std::min<uint32_t>(peer_table(base).count, kMaxPeers);
  build_header(ctx, base, message, kMsgWelcome, welcome_size(n), 0, 0);
  guest::copy_guest(base, message + kWelcomeKey, state + net_state::kSessionObject, 8);
  guest::store_u8(base, message + kWelcomeMatch,
                  static_cast<uint8_t>(guest::load_u32(base, state + net_state::kMatchValue)));
  guest::copy_guest(base, message + kWelcomeInfo, kSessionInformation, kSessionInformationSize);
  guest::copy_guest(base, message + kWelcomeShared,
                    kPeerTable + offsetof(NetPeerTable, shared_area), kSharedAreaSize);
  ctx.r3 = message + kWelcomeSummary;
  sub_8251A5E0(ctx, base);
}

// A welcome r3 of r4 bytes received. While waiting for the host's answer it
// admits this machine: the session key and the peer table come from it. In
// the session it only acknowledges a revision it already has and otherwise
// applies the welcome again. A welcome that lists more peers than the table
// holds is dropped.
PPC_FUNC_IMPL(__imp__sub_8251A700) {
  const uint32_t message = guest::r32(ctx.r3);
  const uint32_t size = guest::r32(ctx.r4);
  uint32_t n = 0;
  if (!peer_message_fits(base, message, size, kMsgWelcome, kWelcomeSummary, welcome_size(0), n))
    return;
  if (n > kMaxPeers) return;

  const uint32_t state = net_state_record(base);
  const uint32_t state_word = guest::load_u32(base, state + net_state::kState);
  if (state_word == 10) {
    if (guest::load_u32(base, message + kWelcomeRevision) == peer_table(base).revision) {
      ctx.r3 = kPeerTable;
      sub_8251BFC0(ctx, base);
      return;
    }
  } else if (state_word != 14) {
    return;
  }

  guest::store_u32(base, state + net_state::kJoined, 1);
  guest::copy_guest(base, state + net_state::kSessionObject, message + kWelcomeKey, 8);
  ctx.r3 = state + net_state::kSessionObject;
  ctx.r4 = kEventJoinedValue;
  ctx.r5 = kEventJoined;
  sub_82527470(ctx, base);
  guest::fill_guest(base, state + net_state::kAdmission, 0, net_state::kAdmissionSize);
  if (guest::load_u32(base, state + net_state::kState) == 15)
    guest::store_u32(base, state + net_state::kRefusal, 0);
  guest::store_u32(base, state + net_state::kState, 10);
  ctx.r3 = kPeerTable;
  ctx.r4 = message;
  sub_8251B110(ctx, base);
  ctx.r3 = kSessionRecord;
  ctx.r4 = message + kWelcomeInfo;
  sub_82520828(ctx, base);
}

// Applies the welcome r4 to the peer table r3: its records, revision, match
// value and shared area replace this machine's; the notices stay off while
// the records are copied. Then it acknowledges, greets every other machine
// and starts the check that they all answer.
PPC_FUNC_IMPL(__imp__sub_8251B110) {
  const uint32_t table = guest::r32(ctx.r3);
  const uint32_t message = guest::r32(ctx.r4);
  auto& t = guest::at<NetPeerTable>(base, table);
  ctx.r3 = table;
  sub_8251C278(ctx, base);

  const uint32_t n = std::min<uint32_t>(guest::load_u8(base, message + kWelcomeSummary), kMaxPeers);
  const uint32_t state = net_state_record(base);
  const uint8_t match = guest::load_u8(base, message + kWelcomeMatch);
  if (match < 10) guest::store_u32(base, state + net_state::kMatchValue, match);
  guest::copy_guest(base, table + offsetof(NetPeerTable, shared_area), message + kWelcomeShared,
                    kSharedAreaSize);
  t.count = n;
  t.revision = guest::load_u32(base, message + kWelcomeRevision);
  for (uint32_t i = 0; i < n; ++i) {
    guest::copy_guest(base, peer_record(table, i), message + kWelcomeEntries + i * kPeerEntrySize,
                      kPeerEntrySize);
    ctx.r3 = peer_record(table, i);
    ctx.r4 = 0;
    sub_8252AE58(ctx, base);
  }

  ctx.r3 = table;
  sub_8251BFC0(ctx, base);
  ctx.r3 = state + net_state::kSessionObject;
  sub_8252A950(ctx, base);
  t.notices_enabled = 1;

  {
    guest::Frame frame(ctx, base, 0x80);
    const uint32_t hello = frame.local(0x50);
    build_acknowledgement(ctx, base, hello, kAckHello, 0);
    send_to_others(ctx, base, table, hello, 0, false);
  }
  ctx.r3 = table + offsetof(NetPeerTable, requests);
  sub_8251EA38(ctx, base);
}

// Host: the machine that sent the leave notice r3 is removed and the others
// get the new peer list.
PPC_FUNC_IMPL(__imp__sub_8251A510) {
  const uint32_t message = guest::r32(ctx.r3);
  if (!local_heads_table(ctx, base, kPeerTable)) return;
  ctx.r3 = kPeerTable;
  ctx.r4 = guest::at<NetMessageHeader>(base, message).sender;
  sub_8251AD28(ctx, base);
  ctx.r3 = net_state_record(base) + net_state::kSessionObject;
  sub_8252A950(ctx, base);
  guest::Frame frame(ctx, base, 0x60 + 0x120);
  const uint32_t list = frame.local(0x50);
  ctx.r3 = list;
  sub_8251A808(ctx, base);
  send_to_others(ctx, base, kPeerTable, list, 0, false);
  peer_table(base).last_send = tick_ms(ctx, base);
  sub_82522FF8(ctx, base);
}
