// The lobby's side of the session layer's notices and text messages: the
// notice step hands out the oldest queued notice and retires each 3 seconds
// after it was first shown; posting a text starts its check before the
// session layer sends it; counting tells how many texts the ring holds.
#include "guest.h"
#include "online/network/network_root.h"
#include "online/session/net_message.h"
#include "velra_pch.h"

using namespace velra::game::online;

namespace {

constexpr uint32_t kFreeNotices = 0x83C11F40;    // head of the free list
constexpr uint32_t kActiveNotices = 0x83C11F44;  // head of the queued notices
constexpr uint32_t kNoticeNext = 0;
constexpr uint32_t kNoticeText = 8;
constexpr uint32_t kNoticePlayer = 40;
constexpr uint32_t kNoticeShownAt = 48;
constexpr uint32_t kNoticeFirstShown = 52;
constexpr uint32_t kNoticeMs = 3000;
constexpr uint32_t kNoticeRecords = 7;

constexpr uint32_t kRingBytes = 5120;
constexpr uint32_t kRingEntry = 160;
constexpr uint32_t kRingEntries = kRingBytes / kRingEntry;
constexpr uint32_t kRingRead = 5124;
constexpr uint32_t kOutgoingUnits = 64;

}  // namespace

// The notice to show now (r3, 0 when none): the head of the queue, stamped
// when first handed out (+52 is 1 during that call only); after 3,000 ms it
// goes back to the free list and the next one is handed out at once.
PPC_FUNC_IMPL(__imp__sub_82523330) {
  const uint32_t now = tick_ms(ctx, base);
  // Every pass retires one of the seven records; one more pass shows the next.
  for (uint32_t pass = 0; pass <= kNoticeRecords; ++pass) {
    const uint32_t head = guest::load_u32(base, kActiveNotices);
    if (head == 0) break;
    if (guest::load_u32(base, head + kNoticeShownAt) == 0) {
      guest::store_u32(base, head + kNoticeShownAt, now);
      guest::store_u32(base, head + kNoticeFirstShown, 1);
      ctx.r3 = head;
      return;
    }
    guest::store_u32(base, head + kNoticeFirstShown, 0);
    if (now - guest::load_u32(base, head + kNoticeShownAt) <= kNoticeMs) {
      ctx.r3 = head;
      return;
    }
    guest::store_u32(base, kActiveNotices, guest::load_u32(base, head + kNoticeNext));
    guest::store_u32(base, head + kNoticeNext, 0);
    guest::store_u16(base, head + kNoticeText, 0);
    guest::store_u64(base, head + kNoticePlayer, 0);
    guest::store_u32(base, head + kNoticeShownAt, 0);
    guest::store_u32(base, head + kNoticeNext, guest::load_u32(base, kFreeNotices));
    guest::store_u32(base, kFreeNotices, head);
  }
  ctx.r3 = 0;
}

// r3 = a terminated UTF-16 text, r4 = its 16-bit tag: when the ring is set up
// and no outgoing text is pending, the text (at most 63 units and the
// terminator) becomes the pending outgoing text and its check starts; the
// session layer sends it once the check has finished. r3 = 1 always.
PPC_FUNC_IMPL(__imp__sub_82522D48) {
  const uint32_t text = guest::r32(ctx.r3);
  const uint16_t tag = static_cast<uint16_t>(ctx.r4);
  ChatLog& ring = chat_log(base);
  if (ring.newest != 0 && ring.send_request == 0) {
    ring.send_request = 1;
    ring.tag = tag;
    for (uint32_t i = 0; i < kOutgoingUnits; ++i) {
      const uint16_t unit = guest::load_u16(base, text + 2 * i);
      guest::store_u16(base, kChatEnteredText + 2 * i, unit);
      if (unit == 0) break;
    }
    guest::store_u16(base, kChatEnteredText + 2 * (kOutgoingUnits - 1), 0);
    ctx.r3 = ring.text_check;
    ctx.r4 = kChatEnteredText;
    sub_8252B198(ctx, base);
  }
  ctx.r3 = 1;
}

// r3 = the number of 160-byte entries between the read and the write
// position of the text ring (stepping back from the write position and
// wrapping at the ring's start); at most the ring's 32 entries.
PPC_FUNC_IMPL(__imp__sub_82522DC0) {
  const uint32_t write = chat_log(base).newest;
  const uint32_t read = guest::load_u32(base, kTextMessageRing + kRingRead);
  uint32_t count = 0;
  for (uint32_t at = write; at != read && count < kRingEntries; ++count) {
    at -= kRingEntry;
    if (at < kTextMessageRing) at += kRingBytes;
  }
  ctx.r3 = count;
}
