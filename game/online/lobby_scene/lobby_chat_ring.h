// The session's chat log ring as the lobby reads it: 32 slots of 160 bytes
// from 0x83C11FC8, the newest slot's address, the slot before the oldest
// message and the number of messages the latest receive step added. The
// session layer fills it; the lobby only reads it.
#pragma once

#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::online {

constexpr uint32_t kChatRing = 0x83C11FC8;
constexpr uint32_t kChatRingSlots = 32;
constexpr uint32_t kChatSlotBytes = 160;
constexpr uint32_t kChatRingBytes = kChatRingSlots * kChatSlotBytes;
constexpr uint32_t kChatRingHead = 5120;      // word: the newest slot
constexpr uint32_t kChatRingTail = 5124;      // word: the slot before the oldest
constexpr uint32_t kChatRingReceived = 5132;  // word: messages of the latest receive step

// A slot: the sender id, the fresh word, the style word, the text and the
// sender's name.
constexpr uint32_t kChatSlotSender = 0;  // u64
constexpr uint32_t kChatSlotFresh = 8;   // non-zero while the message is fresh
constexpr uint32_t kChatSlotStyle = 12;  // u16: bits 0-3 shape, 4-7 mode
constexpr uint32_t kChatSlotText = 14;   // UTF-16, 64 units, 0 only by convention
constexpr uint32_t kChatTextUnits = 64;
constexpr uint32_t kChatSlotName = 142;  // 16 bytes, 0 only when shorter
constexpr uint32_t kChatNameBytes = 16;

// The slot `back` steps before `slot`, wrapping within the ring.
inline uint32_t chat_ring_step_back(uint32_t slot, uint32_t back) {
  const uint32_t k = (slot - kChatRing) / kChatSlotBytes % kChatRingSlots;
  return kChatRing +
         kChatSlotBytes * ((k + kChatRingSlots - back % kChatRingSlots) % kChatRingSlots);
}

// Message i, 0 the newest.
inline uint32_t chat_ring_message(const uint8_t* base, uint32_t i) {
  return chat_ring_step_back(guest::load_u32(base, kChatRing + kChatRingHead), i);
}

}  // namespace velra::game::online
