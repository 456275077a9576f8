// Reliable slots of the session room: member 0 keeps the last member list and
// the last settings message, each with its sequence number, and repeats it to
// every peer at most every 200 ms until that peer acknowledges the number.
// The network layer's session step runs the resend step of both slots.
#include "online/session/net_message.h"
#include "online/session/repeat_until_ack.h"
#include "online/session/session_room.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr RepeatRule kSlotRule{200, 0};
constexpr uint16_t kFamilyIPv4 = 2;

// The acknowledged number of a peer that has acknowledged nothing yet: any
// number but the slot's own. 0 as a rule; a slot whose number is 0 (the
// revisions right after a reset) takes all ones, so that its message still
// goes out to every peer instead of counting as acknowledged at once.
uint32_t not_acknowledged(uint32_t sequence) { return sequence == 0 ? 0xFFFFFFFFu : 0; }

// Sends the stored message to the peer whose address word is `address` at once.
void send_stored(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t address) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t to = frame.local(0x50);  // socket address: family, port, IPv4 word
  guest::fill_guest(base, to, 0, 16);
  guest::store_u16(base, to, kFamilyIPv4);
  guest::store_u16(base, to + 2, kPort);
  guest::store_u32(base, to + 4, address);
  ctx.r3 = net_state(base);
  ctx.r4 = slot + offsetof(ReliableSlot, message);
  ctx.r5 = to;
  sub_82525BC8(ctx, base);
}

uint32_t resend_step(PPCContext& ctx, uint8_t* base, uint32_t slot_address) {
  auto& slot = guest::at<ReliableSlot>(base, slot_address);
  slot.pending = 0;
  if (!session_host(ctx, base) || guest::load_u32(base, slot_address + 72) == 0) return 0;
  const uint32_t now = tick_ms(ctx, base);
  const uint64_t local = local_player_id(ctx, base);
  auto& table = peer_table(base);
  const uint32_t peers = table.count < kMaxPeers ? uint32_t{table.count} : kMaxPeers;
  for (uint32_t i = 0; i < peers; ++i) {
    const uint64_t id = i < table.count ? uint64_t{table.peers[i].id} : 0;
    if (id == local) continue;
    ReliableSlotEntry* entry = nullptr;
    for (auto& e : slot.entries)
      if (e.id == id) {
        entry = &e;
        break;
      }
    if (entry == nullptr) {
      for (auto& e : slot.entries)
        if (e.id == 0) {
          entry = &e;
          break;
        }
      if (entry == nullptr) continue;  // served again after the next store
      entry->id = id;
      entry->acked = not_acknowledged(slot.sequence);
      entry->last_send = 0;
    }
    switch (repeat_turn(kSlotRule, entry->acked == slot.sequence, now, entry->last_send)) {
      case RepeatAction::kDone: break;
      case RepeatAction::kWait:
      case RepeatAction::kGiveUp: slot.pending = 1; break;
      case RepeatAction::kSend: {
        const uint32_t peer = find_peer(ctx, base, id);
        const uint32_t address = peer == 0 ? 0 : guest::at<NetPeer>(base, peer).address.get();
        if (address != 0) send_stored(ctx, base, slot_address, address);
        entry->last_send = now;
        slot.pending = 1;
        break;
      }
    }
  }
  return slot.pending;
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Store and send: r3 = slot, r4 = a built message, r5 = its sequence number.
// The slot is cleared, takes the ids of the peers in use (none of them has
// acknowledged the number yet, 0 included), keeps the whole datagram and
// runs one resend step. A message larger than the slot's 544
// bytes is not kept (the slot then sends nothing).
PPC_FUNC_IMPL(__imp__sub_8251E988) {
  const uint32_t slot_address = guest::r32(ctx.r3);
  const uint32_t message = guest::r32(ctx.r4);
  const uint32_t sequence = guest::r32(ctx.r5);
  guest::fill_guest(base, slot_address, 0, sizeof(ReliableSlot));
  auto& slot = guest::at<ReliableSlot>(base, slot_address);
  const auto& table = peer_table(base);
  for (uint32_t i = 0; i < table.count && i < kMaxPeers; ++i)
    slot.entries[i].id = table.peers[i].id;
  for (auto& e : slot.entries) e.acked = not_acknowledged(sequence);
  slot.pending = 1;
  const uint32_t size = message_total(guest::at<NetMessageHeader>(base, message));
  if (size <= kSlotMessageSize)
    guest::copy_guest(base, slot_address + offsetof(ReliableSlot, message), message, size);
  slot.sequence = sequence;
  resend_step(ctx, base, slot_address);
}

// Resend step of slot r3, on the session host only: every peer that has not
// acknowledged the slot's sequence number gets the message again once more
// than 200 ms have passed since its last send. r3 = 1 while a peer is pending.
PPC_FUNC_IMPL(__imp__sub_8251E758) { ctx.r3 = resend_step(ctx, base, guest::r32(ctx.r3)); }

// Acknowledgement: r3 = slot, r4 = a received type-8 message whose +22 word is
// the sequence number its sender has now. Session host only; an unknown
// sender changes nothing.
PPC_FUNC_IMPL(__imp__sub_8251E908) {
  const uint32_t slot_address = guest::r32(ctx.r3);
  const uint32_t message = guest::r32(ctx.r4);
  if (!session_host(ctx, base)) return;
  const auto& ack = guest::at<NetAcknowledgement>(base, message);
  const uint64_t sender = ack.header.sender;
  if (sender == 0) return;
  for (auto& e : guest::at<ReliableSlot>(base, slot_address).entries) {
    if (e.id == sender) {
      e.acked = ack.reference.get();
      return;
    }
  }
}
