// The chat log of the session (0x83C11FC8): a ring of 32 line entries that
// keeps at most 31 lines between the oldest marker (exclusive) and the newest
// entry (inclusive). Every line received or sent is added; it shows for 120
// chat steps, and a newer line of the same sender hides the older one. The
// chat step sends the entered text once the network layer's check of it has
// finished. The ring's pointers are trusted only when they name an entry of
// the ring; every walk stops after one turn.
#include "online/session/net_message.h"
#include "online/session/session_room.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint32_t kShownSteps = 120;
constexpr uint32_t kLineTextUnits = 64;
constexpr uint32_t kNameBytes = 16;
constexpr uint32_t kChatHeader = 25;  // header, text size, tag
// A receiver takes datagrams of up to 543 bytes: the longest text it accepts.
constexpr uint32_t kMaxDatagram = 543;
constexpr uint32_t kMaxSentUnits = (kMaxDatagram - kChatHeader) / 2 - 1;
constexpr uint32_t kReplacementText = 0x823BD2A0;  // sent when the entered text is refused

constexpr uint32_t kCheckAccepted = 0;
constexpr uint32_t kCheckEnded = 1;
constexpr uint32_t kCheckFailed = 0x80004005;

constexpr uint32_t kNoEntry = kChatLines;

uint32_t line_address(uint32_t i) { return kChatBuffer + i * uint32_t{sizeof(ChatLine)}; }

// The ring index of an entry pointer, kNoEntry when it names no entry.
uint32_t index_of(uint32_t pointer) {
  if (pointer < kChatBuffer) return kNoEntry;
  const uint32_t offset = pointer - kChatBuffer;
  if (offset % sizeof(ChatLine) != 0 || offset / sizeof(ChatLine) >= kChatLines) return kNoEntry;
  return offset / uint32_t{sizeof(ChatLine)};
}

uint32_t before(uint32_t i) { return (i + kChatLines - 1) % kChatLines; }

// Units of a zero-terminated text up to `limit`.
uint32_t text_units(uint8_t* base, uint32_t text, uint32_t limit) {
  uint32_t n = 0;
  while (n < limit && guest::load_u16(base, text + 2 * n) != 0) ++n;
  return n;
}

// Builds the chat message of `text` (cut to what a receiver takes) and sends
// it to the chat receivers (`to_receivers`) or to every other peer, then adds
// it to the log under the local name.
void send_text(PPCContext& ctx, uint8_t* base, uint32_t text, bool to_receivers) {
  guest::Frame frame(ctx, base, 0x2A0);
  const uint32_t message = frame.local(0x50);
  const uint32_t words = frame.local(0x280);  // up to four address words
  const uint32_t units = text_units(base, text, kMaxSentUnits);
  const uint32_t size = 2 * (units + 1);
  build_header(ctx, base, message, kMsgChatText, kChatHeader + size, static_cast<uint16_t>(size),
               0);
  guest::store_u16(base, message + 21, static_cast<uint16_t>(size));
  guest::store_u16(base, message + 23, chat_log(base).tag);
  guest::copy_guest(base, message + kChatHeader, text, 2 * units);
  if (to_receivers) {
    ctx.r3 = kPeerTable;
    ctx.r4 = words;
    sub_8251B4C8(ctx, base);
    const uint32_t n = guest::r32(ctx.r3);
    if (n != 0) send_to_list(ctx, base, message, n < kMaxPeers ? n : kMaxPeers, words);
  } else {
    send_to_other_peers(ctx, base, message);
  }
  const uint32_t state = net_state(base);
  ctx.r3 = kChatBuffer;
  ctx.r4 = message;
  ctx.r5 = state == 0 ? 0 : state + kNetLocalName;
  sub_8251E318(ctx, base);
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Chat log reset: every line cleared, all three pointers at the first entry,
// no send request, tag 0, no new lines. The text check and the entered text
// stay.
PPC_FUNC_IMPL(__imp__sub_8251E490) {
  guest::fill_guest(base, kChatBuffer, 0, kChatLines * sizeof(ChatLine));
  auto& log = chat_log(base);
  log.newest = kChatBuffer;
  log.oldest_marker = kChatBuffer;
  log.previous = kChatBuffer;
  log.send_request = 0;
  log.tag = 0;
  log.added = 0;
}

// Adds the chat line of the type-15 message r4 under the narrow name at r5 (0:
// no name): the sender's older shown line is hidden, the line takes the entry
// after the newest, and the oldest line is pushed out when the ring is full.
// The text is cut at 64 characters and at the end of the message.
PPC_FUNC_IMPL(__imp__sub_8251E318) {
  const uint32_t message = guest::r32(ctx.r4);
  const uint32_t name = guest::r32(ctx.r5);
  auto& log = chat_log(base);
  if (log.newest == 0) return;
  const uint32_t newest = index_of(log.newest);
  uint32_t marker = index_of(log.oldest_marker);
  if (newest == kNoEntry || marker == kNoEntry) return;
  const uint64_t sender = guest::at<NetMessageHeader>(base, message).sender;
  for (uint32_t i = newest, steps = 0; i != marker && steps < kChatLines; i = before(i), ++steps) {
    auto& line = log.lines[i];
    if (line.sender == sender && line.shown != 0) {
      line.shown = 0;
      break;
    }
  }
  const uint32_t added = (newest + 1) % kChatLines;
  auto& line = log.lines[added];
  line.sender = sender;
  line.shown = kShownSteps;
  line.tag = guest::load_u16(base, message + 23);
  for (auto& c : line.name) c = 0;
  if (name != 0) {
    for (uint32_t i = 0; i < kNameBytes; ++i) {
      const char c = static_cast<char>(guest::load_u8(base, name + i));
      if (c == 0) break;
      line.name[i] = c;
    }
  }
  const uint32_t carried = guest::load_u16(base, message + 21) / 2;
  const uint32_t limit = carried < kLineTextUnits ? carried : kLineTextUnits;
  const uint32_t units = text_units(base, message + 25, limit);
  for (uint32_t i = 0; i < units; ++i) line.text[i] = guest::load_u16(base, message + 25 + 2 * i);
  if (units < kLineTextUnits) line.text[units] = 0;
  if (added == marker) marker = (marker + 1) % kChatLines;
  log.oldest_marker = line_address(marker);
  log.newest = line_address(added);
}

// Chat step: sends the entered text once its check has finished (the fixed
// replacement text when the check refused it), ages the shown lines by one
// step and counts the lines added since the previous step.
PPC_FUNC_IMPL(__imp__sub_8251E4E8) {
  auto& log = chat_log(base);
  if (log.send_request != 0) {
    ctx.r3 = log.text_check.get();
    sub_8252B238(ctx, base);
    const uint32_t state = guest::r32(ctx.r3);
    if (state == kCheckAccepted) {
      log.send_request = 0;
      send_text(ctx, base, kChatEnteredText, true);
    } else if (state == kCheckEnded || state == kCheckFailed) {
      log.send_request = 0;
      send_text(ctx, base, kReplacementText, false);
    }
  }
  const uint32_t newest = index_of(log.newest);
  const uint32_t marker = index_of(log.oldest_marker);
  const uint32_t previous = index_of(log.previous);
  uint32_t added = 0;
  if (newest != kNoEntry) {
    for (uint32_t i = newest, steps = 0; i != marker && steps < kChatLines;
         i = before(i), ++steps) {
      auto& line = log.lines[i];
      if (line.shown != 0) line.shown = line.shown - 1;
    }
    for (uint32_t i = newest; i != previous && added < kChatLines; i = before(i)) ++added;
  }
  log.added = added;
  log.previous = log.newest.get();
}
