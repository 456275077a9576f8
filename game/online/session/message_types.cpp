// The message type table of the session protocol and the builders of the
// session record update (type 16) and the session information (type 17).
#include "message_types.h"

#include <array>
#include <cstddef>

#include "net_message.h"
#include "net_records.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint16_t kPeerEntry = kPeerEntrySize;
constexpr uint16_t kPadSample = 32;

// One row per type, in type order. Variable types give the size of their
// fixed part and the bytes of one unit: a welcome is 217 + 62 per peer, a
// chat text 25 + its text bytes (also counted as the extra length).
constexpr std::array<MessageType, kMsgTypeCount> kTypes = {{
    {kMsgJoinRequest, SizeRule::kFixed, 43, 0, 0, handle_join_request},
    {kMsgWelcome, SizeRule::kUnchecked, 217, kPeerEntry, 0, handle_welcome},
    {kMsgJoinRefusal, SizeRule::kFixed, 22, 0, 0, handle_join_refusal},
    {kMsgUnused3, SizeRule::kFixed, 22, 0, 0, nullptr},
    {kMsgRequest, SizeRule::kFixed, 25, 0, 0, handle_request},
    {kMsgKeepAlive, SizeRule::kFixed, 21, 0, 0, handle_keep_alive},
    {kMsgLeaveNotice, SizeRule::kFixed, 21, 0, 0, handle_leave_notice},
    {kMsgData, SizeRule::kExtraTail, 21, 1, 0, handle_data},
    {kMsgAcknowledgement, SizeRule::kFixed, 30, 0, 0, handle_acknowledgement},
    {kMsgSync, SizeRule::kHeaderSum, 25, kPadSample, 0, handle_sync},
    {kMsgPeerList, SizeRule::kUnchecked, 26, kPeerEntry, 0, handle_peer_list},
    {kMsgUnused11, SizeRule::kDropped, 0, 0, 0, nullptr},
    {kMsgRecordTransfer, SizeRule::kCountedTail, 31, 1, 29, handle_record_transfer},
    {kMsgPlayerData, SizeRule::kFixed, 115, 0, 0, handle_player_data},
    {kMsgPlayerState, SizeRule::kFixed, 51, 0, 0, handle_player_state},
    {kMsgChatText, SizeRule::kCountedTail, 25, 1, 21, handle_chat_text},
    {kMsgSessionRecordUpdate, SizeRule::kFixed, 94, 0, 0, handle_session_record_update},
    {kMsgSessionInformation, SizeRule::kFixed, 75, 0, 0, handle_session_information},
    {kMsgSharedData, SizeRule::kFixed, 149, 0, 0, handle_shared_data},
    {kMsgHostLeaving, SizeRule::kDropped, 21, 0, 0, nullptr},
    {kMsgAdvertisement, SizeRule::kUnchecked, 58, kPeerEntry, 0, handle_advertisement},
    {kMsgAdvertisementAnswer, SizeRule::kFixed, 21, 0, 0, handle_advertisement_answer},
}};

constexpr bool rows_in_type_order() {
  for (size_t i = 0; i < kTypes.size(); ++i)
    if (kTypes[i].type != i) return false;
  return true;
}
static_assert(rows_in_type_order());

constexpr uint32_t kSessionRecordPayload = 73;
constexpr uint32_t kSessionInformationPayload = 54;
static_assert(kTypes[kMsgSessionRecordUpdate].size == kHeaderSize + kSessionRecordPayload);
static_assert(kTypes[kMsgSessionInformation].size == kHeaderSize + kSessionInformationPayload);

// Builds a fixed-size message of `type` whose payload is `size` bytes copied
// from `payload` to +21.
void build_copied(PPCContext& ctx, uint8_t* base, uint8_t type, uint32_t message, uint32_t payload,
                  uint32_t size) {
  build_header(ctx, base, message, type, message_size(type), 0, 0);
  guest::copy_guest(base, message + kHeaderSize, payload, size);
}

}  // namespace

const MessageType& message_type(uint8_t type) { return kTypes[type]; }

uint32_t message_size(uint8_t type, uint32_t units) {
  const MessageType& row = kTypes[type];
  return row.size + row.unit * units;
}

bool size_accepted(const uint8_t* base, const MessageType& row, uint32_t message, uint32_t size) {
  if (row.rule == SizeRule::kDropped) return false;
  if (row.rule == SizeRule::kUnchecked) return true;
  const uint32_t length = guest::load_u16(base, message + offsetof(NetMessageHeader, length));
  const uint32_t extra = guest::load_u16(base, message + offsetof(NetMessageHeader, extra_length));
  if (size != 2 + length + extra) return false;
  switch (row.rule) {
    case SizeRule::kHeaderSum: return true;
    case SizeRule::kFixed: return size == row.size;
    case SizeRule::kExtraTail: return size == row.size + extra;
    case SizeRule::kCountedTail:
      return size == row.size + uint32_t{guest::load_u16(base, message + row.count_offset)};
    default: return false;
  }
}

}  // namespace velra::game::online

using namespace velra::game::online;

// Session record update (type 16): r3 = buffer, r4 = the 73 payload bytes.
PPC_FUNC_IMPL(__imp__sub_8251AAF8) {
  build_copied(ctx, base, kMsgSessionRecordUpdate, guest::r32(ctx.r3), guest::r32(ctx.r4),
               kSessionRecordPayload);
}

// Session information (type 17): r3 = buffer, r4 = the 54 payload bytes
// (the session record's version counter first).
PPC_FUNC_IMPL(__imp__sub_8251AB50) {
  build_copied(ctx, base, kMsgSessionInformation, guest::r32(ctx.r3), guest::r32(ctx.r4),
               kSessionInformationPayload);
}
