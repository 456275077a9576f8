// Outgoing voice: once a frame the local talkers' captured voice is read from
// the engine into the 100-byte outgoing buffer, which leaves as one voice
// message (type 7) to every playing remote talker's machine when it is full
// or when its oldest bytes are 100 ms old.
#include "online/network/voice_chat.h"
#include "online/session/net_message.h"
#include "online/session/net_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::online;

constexpr uint32_t kVoiceHeader = 21;
constexpr uint32_t kVoicePort = 1000;
// Reads of one talker in one frame: the engine hands out what it captured in
// 100-byte chunks, a few per frame; an engine that keeps answering (with no
// bytes, say) cannot hold the frame.
constexpr uint32_t kMaxReadsPerFrame = 64;

VoiceBytes& outgoing(uint8_t* base, uint32_t buffer) { return guest::at<VoiceBytes>(base, buffer); }

void send_outgoing(PPCContext& ctx, uint8_t* base, uint32_t buffer) {
  ctx.r3 = buffer;
  sub_8252E9A8(ctx, base);
}

// Appends `size` bytes at `source` to the end of the outgoing buffer.
void append_outgoing(PPCContext& ctx, uint8_t* base, uint32_t buffer, uint32_t source,
                     uint32_t size) {
  ctx.r3 = buffer;
  ctx.r4 = buffer + outgoing(base, buffer).size();
  ctx.r5 = source;
  ctx.r6 = source + size;
  sub_825305A0(ctx, base);
}

// Reads the talker's captured voice until the engine has none left, moving
// it into the outgoing buffer and sending every buffer that fills.
void read_captured(PPCContext& ctx, uint8_t* base, uint32_t talker, uint32_t read_buffer,
                   uint32_t count_word) {
  for (uint32_t reads = 0; reads < kMaxReadsPerFrame; ++reads) {
    if (!talker_valid(ctx, base, talker)) return;
    guest::store_u32(base, count_word, kVoiceBytes);
    ctx.r3 = kVoiceChat;
    ctx.r4 = guest::at<LocalTalker>(base, talker).user_index;
    ctx.r5 = read_buffer;
    ctx.r6 = count_word;
    sub_82530178(ctx, base);
    if (guest::r32(ctx.r3) != 0) return;
    uint32_t remaining = guest::load_u32(base, count_word);
    if (remaining > kVoiceBytes) remaining = kVoiceBytes;
    if (remaining == 0) continue;
    const bool was_empty = outgoing(base, kOutgoingVoice).count == 0;
    uint32_t from = read_buffer;
    while (remaining != 0) {
      const uint32_t held = outgoing(base, kOutgoingVoice).count;
      const uint32_t free = held < kVoiceBytes ? kVoiceBytes - held : 0;
      const uint32_t take = remaining < free ? remaining : free;
      append_outgoing(ctx, base, kOutgoingVoice, from, take);
      from += take;
      remaining -= take;
      if (take < free) {
        if (was_empty) voice_chat(base).outgoing.tick = tick_ms(ctx, base);
        break;
      }
      send_outgoing(ctx, base, kOutgoingVoice);
    }
  }
}

}  // namespace

// Read captured voice: r3 = record, r4 = user, r5 = buffer, r6 = address of
// the byte count (in: capacity, out: bytes written). r3 = 0x80004003 without
// an engine, 0x80070057 for a user of 4 or more, 0x8000000A when the engine
// holds nothing for the user, else the engine's read.
PPC_FUNC_IMPL(__imp__sub_82530178) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t engine = guest::load_u32(base, guest::r32(ctx.r3));
  const uint32_t user = guest::r32(ctx.r4);
  const uint32_t buffer = guest::r32(ctx.r5);
  const uint32_t count_word = guest::r32(ctx.r6);
  if (engine == 0) {
    ctx.r3 = kResultNoObject;
    return;
  }
  if (user >= 4) {
    ctx.r3 = kResultBadArgument;
    return;
  }
  if ((call_engine(ctx, base, engine, kEngineDataReady) & (1u << user)) == 0) {
    ctx.r3 = kResultNoData;
    return;
  }
  ctx.r4 = user;
  ctx.r5 = buffer;
  ctx.r6 = count_word;
  ctx.r7 = 0;
  call_engine(ctx, base, engine, kEngineRead);
}

// Capture loop over the local talker storage r3: each talker gets its voice
// permission and talking counter updated and its captured voice read; a
// buffer whose oldest bytes are 100 ms old leaves afterwards.
PPC_FUNC_IMPL(__imp__sub_8252EF20) {
  guest::Frame frame(ctx, base, 0xE0);
  const uint32_t storage = guest::r32(ctx.r3);
  const uint32_t read_buffer = frame.local(0x50);
  const uint32_t count_word = frame.local(0x50 + kVoiceBytes);
  const uint32_t count = local_talker_count(base, storage);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t talker = talker_slot(storage, i);
    ctx.r3 = talker;
    sub_8252EB38(ctx, base);
    ctx.r3 = talker;
    sub_8252E948(ctx, base);
    read_captured(ctx, base, talker, read_buffer, count_word);
  }
  if (tick_ms(ctx, base) - voice_chat(base).outgoing.tick >= kSendAfterMs)
    send_outgoing(ctx, base, kOutgoingVoice);
}

// Send of the outgoing buffer r3: while a local talker may talk, its bytes go
// as one voice message to the machine of every valid remote talker playing
// them that still has a peer record; the buffer is emptied in any case.
PPC_FUNC_IMPL(__imp__sub_8252E9A8) {
  guest::Frame frame(ctx, base, 0x110);
  const uint32_t buffer = guest::r32(ctx.r3);
  const uint32_t held = outgoing(base, buffer).count;
  if (held == 0) return;
  ctx.r3 = kLocalTalkers;
  sub_8252F218(ctx, base);
  if (guest::r32(ctx.r3) == 0) {
    const uint32_t size = held < kVoiceBytes ? held : kVoiceBytes;
    const uint32_t message = frame.local(0x50);
    const uint32_t recipients = frame.local(0x50 + 124);
    ctx.r3 = message;
    ctx.r4 = kMsgData;
    ctx.r5 = size + kVoiceHeader;
    ctx.r6 = size;
    ctx.r7 = 0;
    sub_82519A98(ctx, base);
    guest::copy_guest(base, message + kVoiceHeader, buffer, size);
    uint32_t listed = 0;
    const uint32_t remotes = remote_talker_count(base, kRemoteTalkers);
    for (uint32_t r = 0; r < remotes; ++r) {
      const uint32_t talker = talker_slot(kRemoteTalkers, r);
      if (!talker_valid(ctx, base, talker) || guest::at<RemoteTalker>(base, talker).muted != 0)
        continue;
      const uint32_t peer = find_peer(ctx, base, guest::at<RemoteTalker>(base, talker).player_id);
      if (peer == 0) continue;
      guest::store_u32(base, recipients + 4 * listed, peer + offsetof(NetPeer, address));
      ++listed;
    }
    if (listed != 0) {
      ctx.r3 = message;
      ctx.r4 = listed;
      ctx.r5 = recipients;
      ctx.r6 = 0;
      ctx.r7 = kVoicePort;
      sub_8252B9E0(ctx, base);
    }
  }
  ctx.r3 = buffer;
  ctx.r4 = buffer;
  ctx.r5 = buffer + outgoing(base, buffer).size();
  sub_82530340(ctx, base);
}

// Insert into the outgoing bytes r3 at the position r4 the bytes from r5 to
// r6: nothing happens for a position outside the valid bytes, an empty source
// or more than 100 bytes in all; later bytes move up to make room.
PPC_FUNC_IMPL(__imp__sub_825305A0) {
  const uint32_t array = guest::r32(ctx.r3);
  const uint32_t at = guest::r32(ctx.r4);
  const uint32_t first = guest::r32(ctx.r5);
  const uint32_t end = guest::r32(ctx.r6);
  auto& bytes = outgoing(base, array);
  const uint32_t held = bytes.size();
  const uint32_t size = end > first ? end - first : 0;
  if (at < array || at > array + held || size == 0 || uint64_t{held} + size > kVoiceBytes) return;
  const uint32_t tail = array + held - at;
  if (tail != 0) guest::copy_guest(base, at + size, at, tail);
  guest::copy_guest(base, at, first, size);
  bytes.count = held + size;
}

// Erase from the outgoing bytes r3 the range r4 to r5: nothing happens unless
// it lies inside the valid bytes; the later bytes move down.
PPC_FUNC_IMPL(__imp__sub_82530340) {
  const uint32_t array = guest::r32(ctx.r3);
  const uint32_t first = guest::r32(ctx.r4);
  const uint32_t last = guest::r32(ctx.r5);
  if (first < array || last < first) return;
  outgoing(base, array).erase(first - array, last - array);
}
