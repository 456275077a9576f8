// Incoming voice: the voice messages of the other players go to the engine
// for playback; what the engine does not take at once waits in a ring of four
// packets, which is offered again before newer voice, every frame and at
// shutdown. A full ring drops its oldest packet.
#include "online/network/voice_chat.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::online;

VoiceQueue& queue_at(uint8_t* base, uint32_t queue) { return guest::at<VoiceQueue>(base, queue); }

uint32_t queue_count(uint8_t* base, uint32_t queue) {
  const uint32_t count = queue_at(base, queue).count;
  return count < kVoiceQueueSlots ? count : kVoiceQueueSlots;
}

// The slot of packet i (0 = the oldest).
uint32_t packet_slot(uint8_t* base, uint32_t queue, uint32_t i) {
  const uint32_t slot = (queue_at(base, queue).oldest + i) % kVoiceQueueSlots;
  return queue + static_cast<uint32_t>(sizeof(VoicePacket)) * slot;
}

void pop_oldest(uint8_t* base, uint32_t queue) {
  auto& q = queue_at(base, queue);
  q.count = queue_count(base, queue) - 1;
  q.oldest = (q.oldest + 1) % kVoiceQueueSlots;
}

// Offers `size` bytes of the player's voice to the engine: the engine's
// result, with the bytes it consumed in the count word.
uint32_t submit(PPCContext& ctx, uint8_t* base, uint32_t engine, uint64_t id, uint32_t data,
                uint32_t count_word, uint32_t size) {
  guest::store_u32(base, count_word, size);
  ctx.r4 = id;
  ctx.r5 = data;
  ctx.r6 = count_word;
  return call_engine(ctx, base, engine, kEngineSubmit);
}

}  // namespace

// Submit the queue r3: the oldest packet first, each to the engine unless its
// talker is muted or no longer valid (then it is dropped); a packet of a
// player without a talker is still offered. A packet the engine takes in
// part keeps its rest and stays the oldest; an engine error drops it.
PPC_FUNC_IMPL(__imp__sub_8252F2C0) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t queue = guest::r32(ctx.r3);
  const uint32_t count_word = frame.local(0x50);
  while (queue_count(base, queue) != 0) {
    const uint32_t slot = packet_slot(base, queue, 0);
    auto& packet = guest::at<VoicePacket>(base, slot);
    const uint64_t id = packet.sender;
    if (const uint32_t talker = find_remote_talker(base, kRemoteTalkers, id)) {
      if (!talker_valid(ctx, base, talker) || guest::at<RemoteTalker>(base, talker).muted != 0) {
        pop_oldest(base, queue);
        continue;
      }
    }
    const uint32_t engine = voice_engine(base);
    const uint32_t held = packet.bytes.size();
    if (engine == 0 || submit(ctx, base, engine, id, slot, count_word, held) != 0) {
      pop_oldest(base, queue);
      continue;
    }
    const uint32_t consumed = guest::load_u32(base, count_word);
    if (consumed < held) {
      if (consumed != 0) guest::copy_guest(base, slot, slot + consumed, held - consumed);
      packet.bytes.count = held - consumed;
      return;
    }
    pop_oldest(base, queue);
  }
}

// Append a copy of the packet r4 at the end of the queue r3; a queue of four
// packets takes nothing.
PPC_FUNC_IMPL(__imp__sub_825304B8) {
  const uint32_t queue = guest::r32(ctx.r3);
  const uint32_t source = guest::r32(ctx.r4);
  const uint32_t count = queue_count(base, queue);
  if (count >= kVoiceQueueSlots) return;
  const uint32_t slot = packet_slot(base, queue, count);
  const auto& from = guest::at<VoicePacket>(base, source);
  const uint32_t size = from.bytes.size();
  guest::copy_guest(base, slot, source, size);
  auto& to = guest::at<VoicePacket>(base, slot);
  to.bytes.count = size;
  to.sender = from.sender;
  queue_at(base, queue).count = count + 1;
}

// Take incoming voice: r3 = the queue, r4 = sender id, r5 = bytes, r6 = their
// number. Older queued voice is offered first; with nothing queued the bytes
// go to the engine directly and only what it leaves is queued. r3 =
// 0x80070057 for a zero id, address or number, 0x80004003 without an engine
// for a direct offer, a negative engine result, 0x80004005 when the oldest
// packet made room, else 0 or the engine's result.
PPC_FUNC_IMPL(__imp__sub_8252F450) {
  guest::Frame frame(ctx, base, 0xE0);
  const uint32_t queue = guest::r32(ctx.r3);
  const uint64_t id = ctx.r4;
  uint32_t data = guest::r32(ctx.r5);
  uint32_t size = guest::r32(ctx.r6);
  if (id == 0 || data == 0 || size == 0) {
    ctx.r3 = kResultBadArgument;
    return;
  }
  ctx.r3 = queue;
  sub_8252F2C0(ctx, base);
  uint32_t result = 0;
  if (queue_count(base, queue) == 0) {
    const uint32_t engine = voice_engine(base);
    if (engine == 0) {
      ctx.r3 = kResultNoObject;
      return;
    }
    const uint32_t count_word = frame.local(0x50);
    result = submit(ctx, base, engine, id, data, count_word, size);
    const uint32_t consumed = guest::load_u32(base, count_word);
    if (static_cast<int32_t>(result) < 0 || consumed >= size) {
      ctx.r3 = result;
      return;
    }
    data += consumed;
    size -= consumed;
  }
  if (queue_count(base, queue) >= kVoiceQueueSlots) {
    pop_oldest(base, queue);
    result = kResultFail;
  }
  const uint32_t packet = frame.local(0x60);
  auto& chunk = guest::at<VoicePacket>(base, packet);
  chunk.bytes.count = 0;
  if (size <= kVoiceBytes) {
    guest::copy_guest(base, packet, data, size);
    chunk.bytes.count = size;
  }
  chunk.sender = id;
  ctx.r3 = queue;
  ctx.r4 = packet;
  sub_825304B8(ctx, base);
  ctx.r3 = result;
}

// Receive of a voice message: r3 = sender id, r4 = the voice bytes, r5 their
// number. Dropped (r3 = 0) while no local talker may talk, or when the
// sender's talker is muted or not valid; refused with 0x80004005 for a
// sender without a talker; else the result of taking the voice.
PPC_FUNC_IMPL(__imp__sub_82530270) {
  guest::Frame frame(ctx, base, 0x60);
  const uint64_t id = ctx.r3;
  const uint32_t data = guest::r32(ctx.r4);
  const uint32_t size = guest::r32(ctx.r5);
  ctx.r3 = kLocalTalkers;
  sub_8252F218(ctx, base);
  if (guest::r32(ctx.r3) != 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t talker = find_remote_talker(base, kRemoteTalkers, id);
  if (talker == 0) {
    ctx.r3 = kResultFail;
    return;
  }
  if (!talker_valid(ctx, base, talker) || guest::at<RemoteTalker>(base, talker).muted != 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = kVoiceQueue;
  ctx.r4 = id;
  ctx.r5 = data;
  ctx.r6 = size;
  sub_8252F450(ctx, base);
}
