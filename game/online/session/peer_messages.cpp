// Host helpers of the peer-table senders: the host test, the acknowledgement
// builder and the sends to the other machines of the table.
#include "peer_messages.h"

#include <algorithm>

#include "net_message.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {

uint32_t net_state_record(uint8_t* base) { return guest::load_u32(base, kNetStatePointer); }

bool local_heads_table(PPCContext& ctx, uint8_t* base, uint32_t table) {
  const auto& t = guest::at<NetPeerTable>(base, table);
  // A count of 0 answers false before record 0 is looked at, so an id left over in an unused
  // record cannot make this machine the host.
  if (t.count == 0) return false;
  return t.peers[0].id == local_player_id(ctx, base);
}

void build_acknowledgement(PPCContext& ctx, uint8_t* base, uint32_t message, uint8_t code,
                           uint32_t reference) {
  build_header(ctx, base, message, kMsgAcknowledgement, kAckSize, 0, 0);
  auto& ack = guest::at<NetAcknowledgement>(base, message);
  ack.code = code;
  ack.reference = reference;
}

void send_acknowledgement(PPCContext& ctx, uint8_t* base, uint8_t code, uint32_t reference,
                          uint32_t address_word, bool stamped) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t ack = frame.local(0x50);
  build_acknowledgement(ctx, base, ack, code, reference);
  // The argument registers are loaded only after the build, which works through the same ctx.
  ctx.r3 = ack;
  ctx.r4 = address_word;
  ctx.r5 = kPort;
  if (stamped)
    sub_8251A258(ctx, base);
  else
    sub_8252B980(ctx, base);
}

bool peer_message_fits(uint8_t* base, uint32_t message, uint32_t size, uint8_t type,
                       uint32_t count_at, uint32_t fixed, uint32_t& n) {
  const auto& header = guest::at<NetMessageHeader>(base, message);
  // The count is stored before the checks, so n is set even when the result is false; callers may
  // use it only after true.
  n = guest::load_u8(base, message + count_at);
  // A peer list (fixed part 26) with a count byte of 2 must be exactly 26 + 62 * 2 = 150 bytes
  // long.
  return size == message_total(header) && size == fixed + kPeerEntrySize * n && header.type == type;
}

void send_to_list(PPCContext& ctx, uint8_t* base, uint32_t message,
                  const std::vector<uint32_t>& addresses, const std::vector<uint32_t>& results) {
  if (addresses.empty()) return;
  const uint32_t n = static_cast<uint32_t>(addresses.size());
  // Each machine takes two words, address and result, from 0x60 on, and the size is rounded up to
  // 16: for n = 3 the arrays end at 120 and the frame has 144 bytes.
  guest::Frame frame(ctx, base, (0x70 + 8 * n + 15) & ~15u);
  const uint32_t address_array = frame.local(0x60);
  const uint32_t result_array = address_array + 4 * n;
  for (uint32_t i = 0; i < n; ++i) {
    // The stored value is the guest address of a machine's address word, not the IPv4 address
    // itself.
    guest::store_u32(base, address_array + 4 * i, addresses[i]);
    if (!results.empty()) guest::store_u32(base, result_array + 4 * i, results[i]);
  }
  ctx.r3 = message;
  ctx.r4 = n;
  ctx.r5 = address_array;
  ctx.r6 = results.empty() ? 0 : result_array;
  ctx.r7 = kPort;
  sub_8252B9E0(ctx, base);
}

void send_to_others(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t message,
                    uint64_t leave_out, bool with_results) {
  std::vector<uint32_t> addresses;
  std::vector<uint32_t> results;
  {
    // The block ends this frame before send_to_list opens its own, so the collected words are
    // copied to host vectors first.
    guest::Frame frame(ctx, base, 0x80);
    const uint32_t address_array = frame.local(0x50);
    // The address array has 16 bytes, room for four words; a fifth would run into the results.
    const uint32_t result_array = frame.local(0x60);
    ctx.r3 = table;
    ctx.r4 = address_array;
    ctx.r5 = with_results ? result_array : 0;
    ctx.r6 = leave_out;
    sub_8251B418(ctx, base);
    // The table holds four records, so at most four others are listed.
    const uint32_t n = std::min<uint32_t>(guest::r32(ctx.r3), kMaxPeers);
    for (uint32_t i = 0; i < n; ++i) {
      addresses.push_back(guest::load_u32(base, address_array + 4 * i));
      if (with_results) results.push_back(guest::load_u32(base, result_array + 4 * i));
    }
  }
  send_to_list(ctx, base, message, addresses, results);
}

}  // namespace velra::game::online
