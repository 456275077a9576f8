// Delivery of PES payloads: every complete packet the demultiplexer finds
// goes whole into the buffer bound to its stream id, or by its stream type
// into the video, audio or private-data channel of the decoder instance,
// after the sub-stream selection; its presentation time is queued with the
// data. A payload that does not fit now is not split over steps: the answer
// is 0 and the same packet is offered again on a later step.
#include <utility>

#include "sound/movie_player/program_stream_demux.h"
#include "sound/streaming/buffer_objects.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using velra::game::streaming::DataBufferInterface;
using D = ProgramStreamDemux;
using I = DemuxInstance;

constexpr uint32_t kTaken = 1;

// The five arguments every type handler and the channel writer take.
void set_packet_args(PPCContext& ctx, uint32_t instance, uint32_t second, uint32_t data,
                     uint32_t length, int64_t time) {
  ctx.r3 = instance;
  ctx.r4 = second;
  ctx.r5 = data;
  ctx.r6 = length;
  ctx.r7 = static_cast<uint64_t>(time);
}

uint32_t channel_write(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t word,
                       uint32_t data, uint32_t length, int64_t time) {
  set_packet_args(ctx, instance, channel_index(base, instance, word), data, length, time);
  sub_829CB678(ctx, base);
  return r32(ctx.r3);
}

// The payload begins a sequence header or a group of pictures.
bool starts_decodable(const uint8_t* base, uint32_t data, uint32_t length) {
  if (static_cast<int32_t>(length) < 4) return false;
  const uint32_t code = guest::load_u32(base, data);
  return code == 0x000001B3 || code == 0x000001B8;
}

// The requested sub-stream takes over at this packet: with option 55 when s
// lies below the last one seen, else when s is the first one seen again.
bool switch_due(const uint8_t* base, uint32_t instance, int32_t s, uint32_t last, uint32_t first) {
  const uint32_t demux = demux_of(base, instance);
  return instance_option(base, instance, 55) != 0 ? s < load_s32(base, demux + last)
                                                  : s == load_s32(base, demux + first);
}

void lower(uint8_t* base, uint32_t address, int64_t time) {
  if (time < load_s64(base, address)) guest::store_u64(base, address, static_cast<uint64_t>(time));
}

uint32_t buffer_size_of_kind(PPCContext& ctx, uint8_t* base, uint32_t buffer, uint32_t kind) {
  ctx.r3 = buffer;
  ctx.r4 = kind;
  guest::call_table_slot(ctx, base, guest::load_u32(base, buffer),
                         DataBufferInterface::kSizeOfKind / 4);
  return r32(ctx.r3);
}

uint32_t buffer_write(PPCContext& ctx, uint8_t* base, uint32_t buffer, uint32_t data,
                      uint32_t length) {
  ctx.r3 = buffer;
  ctx.r4 = data;
  ctx.r5 = length;
  sub_829CB5F0(ctx, base);
  return r32(ctx.r3);
}

}  // namespace

// Packet dispatch of the instance r3 for the payload at r4 (r5 bytes
// readable): the bytes taken into the word r6, the answer (0 = not yet,
// 1 = taken) into r7. An empty packet is taken at once; one that has not
// fully arrived waits. r3 = 0 or an error code.
PPC_FUNC_IMPL(__imp__sub_829CC928) {
  const uint32_t instance = r32(ctx.r3), payload = r32(ctx.r4);
  const auto available = static_cast<int32_t>(r32(ctx.r5));
  const uint32_t taken = r32(ctx.r6), answer_word = r32(ctx.r7);
  const uint32_t demux = demux_of(base, instance);
  guest::store_u32(base, taken, 0);
  guest::store_u32(base, answer_word, 0);
  guest::Frame frame(ctx, base, 144);
  const uint32_t info = frame.local(80);
  guest::fill_guest(base, info, 0, PesInfo::kSize);
  uint32_t result = 0;
  ctx.r3 = guest::load_u32(base, demux + D::kParser);
  ctx.r4 = info;
  sub_829DB140(ctx, base);
  if (r32(ctx.r3) != 0) result = demux_error(ctx, base, instance, kErrPesInfo);

  const int32_t e = load_s32(base, info + PesInfo::kPayloadLength);
  if (e < 0) {
    ctx.r3 = demux_error(ctx, base, instance, kErrBrokenPacket);
    return;
  }
  if (e == 0) {
    guest::store_u32(base, answer_word, kTaken);
    ctx.r3 = 0;
    return;
  }
  if (available < e) {
    ctx.r3 = instance;
    ctx.r4 = 0;
    sub_829CB920(ctx, base);
    ctx.r3 = 0;
    return;
  }
  const uint32_t id = guest::load_u32(base, info + PesInfo::kStreamId);
  const uint32_t bound =
      id >= kFirstStreamId && id <= kLastStreamId
          ? guest::load_u32(base, demux + D::kStreamTable + 4 * (id - kFirstStreamId))
          : 0;
  uint32_t answer = kTaken;
  if (bound != 0) {
    ctx.r3 = bound;
    ctx.r4 = guest::load_u32(base, demux + D::kNotify);
    ctx.r5 = guest::load_u32(base, demux + D::kNotifyUser);
    ctx.r6 = id;
    ctx.r7 = payload;
    ctx.r8 = static_cast<uint32_t>(e);
    sub_829CC510(ctx, base);
    answer = r32(ctx.r3);
  } else {
    // A stream type past the handler table, or one without a handler, is
    // taken and dropped.
    const uint32_t type = guest::load_u32(base, info + PesInfo::kStreamType);
    const uint32_t handler =
        type < kStreamTypeCount ? guest::load_u32(base, kStreamTypeHandlers + 4 * type) : 0;
    if (handler != 0) {
      set_packet_args(ctx, instance, guest::load_u32(base, info + PesInfo::kSubStream), payload,
                      static_cast<uint32_t>(e), load_s64(base, info + PesInfo::kTime));
      guest::call_indirect(ctx, base, handler);
      answer = r32(ctx.r3);
    }
  }
  guest::store_u32(base, answer_word, answer);
  if (answer == kTaken) guest::store_u32(base, taken, static_cast<uint32_t>(e));
  ctx.r3 = answer <= kTaken ? result : answer;
}

// Video type handler (instance r3, sub-stream r4, payload r5, r6 bytes, time
// r7): dropped while video is off (option 5); the first sub-stream seen and
// the initial choice are kept; a requested sub-stream (option 29) takes over
// only at a packet that begins a sequence header or a group of pictures.
// Packets of the chosen sub-stream go to the video channel. r3 = 0, 1 or an
// error code.
PPC_FUNC_IMPL(__imp__sub_829CC568) {
  const uint32_t instance = r32(ctx.r3);
  const auto s = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t data = r32(ctx.r5), length = r32(ctx.r6);
  const auto time = static_cast<int64_t>(ctx.r7);
  const uint32_t demux = demux_of(base, instance);
  if (instance_option(base, instance, 5) == 0) {
    ctx.r3 = kTaken;
    return;
  }
  if (load_s32(base, demux + D::kVideoSelected) == -1) {
    ctx.r3 = instance;
    ctx.r4 = static_cast<uint32_t>(s);
    sub_829CC080(ctx, base);
    guest::store_u32(base, demux + D::kVideoSelected, r32(ctx.r3));
  }
  if (load_s32(base, demux + D::kFirstVideo) == -1) {
    guest::store_u32(base, demux + D::kFirstVideo, static_cast<uint32_t>(s));
  }
  const int32_t requested = instance_option(base, instance, 29);
  if (requested != -1 && switch_due(base, instance, s, D::kLastVideo, D::kFirstVideo) &&
      load_s32(base, demux + D::kVideoSelected) != requested &&
      starts_decodable(base, data, length)) {
    guest::store_u32(base, demux + D::kVideoSelected, static_cast<uint32_t>(requested));
  }
  guest::store_u32(base, demux + D::kLastVideo, static_cast<uint32_t>(s));
  ctx.r3 = s == load_s32(base, demux + D::kVideoSelected)
               ? channel_write(ctx, base, instance, I::kVideoChannel, data, length, time)
               : kTaken;
}

// Audio type handler (instance r3, sub-stream r4, payload r5, r6 bytes, time
// r7): dropped while audio is off (option 6); a requested sub-stream (option
// 30) takes over at the first packet that meets the switch rule. Packets of
// the chosen sub-stream lower the smallest audio times and go to the audio
// channel. r3 = 0, 1 or an error code.
PPC_FUNC_IMPL(__imp__sub_829CBF68) {
  const uint32_t instance = r32(ctx.r3);
  const auto s = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t data = r32(ctx.r5), length = r32(ctx.r6);
  const auto time = static_cast<int64_t>(ctx.r7);
  const uint32_t demux = demux_of(base, instance);
  if (instance_option(base, instance, 6) == 0) {
    ctx.r3 = kTaken;
    return;
  }
  for (const uint32_t word : {D::kAudioSelected, D::kFirstAudio}) {
    if (load_s32(base, demux + word) == -1) {
      guest::store_u32(base, demux + word, static_cast<uint32_t>(s));
    }
  }
  const int32_t requested = instance_option(base, instance, 30);
  if (requested != -1 && switch_due(base, instance, s, D::kLastAudio, D::kFirstAudio)) {
    guest::store_u32(base, demux + D::kAudioSelected, static_cast<uint32_t>(requested));
  }
  guest::store_u32(base, demux + D::kLastAudio, static_cast<uint32_t>(s));
  if (s != load_s32(base, demux + D::kAudioSelected)) {
    ctx.r3 = kTaken;
    return;
  }
  if (time >= 0) {
    lower(base, demux + D::kAudioTime, time);
    lower(base, demux + D::kAudioTimeB, time);
  }
  ctx.r3 = channel_write(ctx, base, instance, I::kAudioChannel, data, length, time);
}

// Private-data type handler (instance r3, sub-stream r4, payload r5, r6
// bytes): a payload that carries the private header goes, without its first
// 18 bytes, to the private sink as sub-stream 0 when the header says so;
// any other payload goes to the sink as it is. r3 = 0, 1 or an error code.
PPC_FUNC_IMPL(__imp__sub_829CCA78) {
  const uint32_t instance = r32(ctx.r3), s = r32(ctx.r4), data = r32(ctx.r5);
  const uint32_t length = r32(ctx.r6);
  guest::Frame frame(ctx, base, 112);
  const uint32_t value = frame.local(80);
  guest::store_u32(base, value, 0);
  ctx.r3 = instance;
  ctx.r4 = s;
  ctx.r5 = data;
  ctx.r6 = length;
  ctx.r7 = value;
  sub_829D3F88(ctx, base);
  ctx.r4 = s;
  ctx.r5 = data;
  ctx.r6 = length;
  if (r32(ctx.r3) != 0) {
    // The sink never sees a negative length from a payload shorter than the
    // private header.
    constexpr uint32_t kHeader = 18;
    if (guest::load_u32(base, value) != 0 && static_cast<int32_t>(length) >= int32_t{kHeader}) {
      ctx.r3 = instance;
      ctx.r4 = 0;
      ctx.r5 = data + kHeader;
      ctx.r6 = length - kHeader;
      sub_829CC6B8(ctx, base);
    }
    ctx.r3 = kTaken;
    return;
  }
  ctx.r3 = instance;
  sub_829CC6B8(ctx, base);
}

// Channel writer of the instance r3: the payload r5 of r6 bytes with the time
// r7 into channel r4, whole or not at all. A video payload with a time
// queues {time, address, length} in the channel's time list first; an audio
// payload asks the audio time hook, which may refuse it (-1). r3 = 0 = no
// room yet, 1 = written, else the channel's error.
PPC_FUNC_IMPL(__imp__sub_829CB678) {
  const uint32_t instance = r32(ctx.r3), c = r32(ctx.r4), data = r32(ctx.r5);
  const uint32_t length = r32(ctx.r6);
  const auto time = static_cast<int64_t>(ctx.r7);
  // The free-region query writes a seven-word record.
  guest::Frame frame(ctx, base, 176);
  const uint32_t regions = frame.local(80), record = frame.local(112), out = frame.local(128);
  guest::fill_guest(base, regions, 0, 28);
  ctx.r3 = instance;
  ctx.r4 = c;
  ctx.r5 = regions;
  sub_829D2F38(ctx, base);
  if (r32(ctx.r3) != 0) return;
  const uint32_t first = guest::load_u32(base, regions);
  const int64_t first_length = load_s32(base, regions + 4);
  const uint32_t second = guest::load_u32(base, regions + 8);
  const int64_t second_length = load_s32(base, regions + 12);
  if (int64_t{static_cast<int32_t>(length)} > first_length + second_length ||
      static_cast<int32_t>(length) < 0) {
    ctx.r3 = 0;
    return;
  }
  if (c == 1 && time >= 0) {
    ctx.r3 = instance;
    ctx.r4 = 1;
    sub_829D41E0(ctx, base);
    if (r32(ctx.r3) != 0) {
      ctx.r3 = 0;
      return;
    }
    guest::store_u64(base, record, static_cast<uint64_t>(time));
    guest::store_u32(base, record + 8, first);
    guest::store_u32(base, record + 12, length);
    ctx.r3 = instance;
    ctx.r4 = 1;
    ctx.r5 = record;
    ctx.r6 = out;
    sub_829D4278(ctx, base);
    if (r32(ctx.r3) != 0) return;
  }
  if (c == 2) {
    if (const uint32_t hook = guest::load_u32(base, kAudioTimeHook)) {
      guest::store_u64(base, record, static_cast<uint64_t>(time));
      guest::store_u32(base, record + 8, length);
      ctx.r3 = guest::load_u32(base, instance + I::kAudioHookArg);
      ctx.r4 = record;
      guest::call_indirect(ctx, base, hook);
      if (r32(ctx.r3) == 0xFFFFFFFFu) {
        ctx.r3 = 0;
        return;
      }
    }
  }
  if (int64_t{length} > first_length) {
    const auto head = static_cast<uint32_t>(first_length);
    guest::copy_guest(base, first, data, head);
    guest::copy_guest(base, second, data + head, length - head);
  } else {
    guest::copy_guest(base, first, data, length);
  }
  ctx.r3 = instance;
  ctx.r4 = c;
  ctx.r5 = length;
  sub_829D3248(ctx, base);
  if (r32(ctx.r3) == 0) ctx.r3 = 1;
}

// Writes up to r5 bytes from r4 into one free region of the buffer object r3
// and commits them; r3 = the bytes written.
PPC_FUNC_IMPL(__imp__sub_829CB5F0) {
  const uint32_t buffer = r32(ctx.r3), data = r32(ctx.r4), length = r32(ctx.r5);
  guest::Frame frame(ctx, base, 112);
  const uint32_t region = frame.local(80);
  guest::store_u32(base, region, 0);
  guest::store_u32(base, region + 4, 0);
  const uint32_t table = guest::load_u32(base, buffer);
  ctx.r3 = buffer;
  ctx.r4 = velra::game::streaming::kFreeSpace;
  ctx.r5 = length;
  ctx.r6 = region;
  guest::call_table_slot(ctx, base, table, DataBufferInterface::kAcquire / 4);
  // A region larger than asked for is filled only with the bytes there are.
  int32_t got = load_s32(base, region + 4);
  if (got < 0) got = 0;
  if (static_cast<uint32_t>(got) > length) got = static_cast<int32_t>(length);
  guest::copy_guest(base, guest::load_u32(base, region), data, static_cast<uint32_t>(got));
  ctx.r3 = buffer;
  ctx.r4 = velra::game::streaming::kData;
  ctx.r5 = region;
  guest::call_table_slot(ctx, base, table, DataBufferInterface::kCommit / 4);
  ctx.r3 = static_cast<uint32_t>(got);
}

// All-or-nothing write of r5 bytes from r4 into the buffer object r3: when
// its free space holds them all, one window is filled and, when it took some
// bytes but not all (the buffer wraps), a second window takes the rest; a
// second window that still takes too few counts one short write in
// 0x83DEF0A0. r3 = 1 once the first window took any bytes, else 0 (nothing
// written).
PPC_FUNC_IMPL(__imp__sub_829CC0F0) {
  const uint32_t buffer = r32(ctx.r3), data = r32(ctx.r4);
  const auto length = static_cast<int32_t>(r32(ctx.r5));
  const auto free_bytes = static_cast<int32_t>(
      buffer_size_of_kind(ctx, base, buffer, velra::game::streaming::kFreeSpace));
  if (free_bytes < length) {
    ctx.r3 = 0;
    return;
  }
  const auto first = static_cast<int32_t>(buffer_write(ctx, base, buffer, data, length));
  if (first == 0) {
    ctx.r3 = 0;
    return;
  }
  if (first < length) {
    const auto rest = static_cast<uint32_t>(length - first);
    if (buffer_write(ctx, base, buffer, data + static_cast<uint32_t>(first), rest) < rest) {
      guest::store_u32(base, kUnfitBytes, guest::load_u32(base, kUnfitBytes) + 1);
    }
  }
  ctx.r3 = 1;
}

// Write of the payload r7 (r8 bytes) of the bound stream id r6 into the
// buffer object r3; once it is written the function r4 is called with the
// user word r5 and the id. r3 = 1 when written, 0 when it did not fit.
PPC_FUNC_IMPL(__imp__sub_829CC510) {
  const uint32_t buffer = r32(ctx.r3), function = r32(ctx.r4), user = r32(ctx.r5);
  const uint32_t id = r32(ctx.r6);
  ctx.r3 = buffer;
  ctx.r4 = ctx.r7;
  ctx.r5 = ctx.r8;
  sub_829CC0F0(ctx, base);
  const uint32_t answer = r32(ctx.r3);
  if (answer == 1 && function != 0) {
    ctx.r3 = user;
    ctx.r4 = id;
    guest::call_indirect(ctx, base, function);
  }
  ctx.r3 = answer;
}

// Third-stream output of the instance r3: the payload r5 (r6 bytes) of the
// descriptor index r4 goes whole into the writer of the port 2 slot's output
// descriptor r4, {+0 writer, +4 callback 1, +8 callback 2, +12 user word of
// callback 2}; once written, callback 1 is called with (instance, index) and
// then callback 2 with (user word, index), each when it is set. r3 = the
// write's answer; 1 when port 2 has no slot or the descriptor no writer.
PPC_FUNC_IMPL(__imp__sub_829CC6B8) {
  const uint32_t instance = r32(ctx.r3), s = r32(ctx.r4), data = r32(ctx.r5);
  const uint32_t length = r32(ctx.r6);
  const uint32_t c = channel_index(base, instance, I::kPrivateChannel);
  ctx.r3 = kTaken;
  if (c == kNoChannel) return;
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t record = frame.local(0x50);
  ctx.r3 = instance;
  ctx.r4 = c;
  ctx.r5 = s;
  ctx.r6 = record;
  sub_829D24D0(ctx, base);
  const uint32_t buffer = guest::load_u32(base, record);
  if (buffer == 0) {
    ctx.r3 = kTaken;
    return;
  }
  ctx.r3 = buffer;
  ctx.r4 = data;
  ctx.r5 = length;
  sub_829CC0F0(ctx, base);
  const uint32_t answer = r32(ctx.r3);
  if (answer == 1) {
    const uint32_t first = guest::load_u32(base, record + 4);
    const uint32_t second = guest::load_u32(base, record + 8);
    const uint32_t user = guest::load_u32(base, record + 12);
    for (const auto& [function, word] : {std::pair{first, instance}, std::pair{second, user}}) {
      if (function == 0) continue;
      ctx.r3 = word;
      ctx.r4 = s;
      guest::call_indirect(ctx, base, function);
    }
  }
  ctx.r3 = answer;
}

// Video stream mode of the instance r3 for the sub-stream r4 of its first
// video packet, by player option 59: with 2, r3 = 2 when the system headers
// seen allow more than one video stream (largest video_bound above 1); in
// every other case r3 = r4.
PPC_FUNC_IMPL(__imp__sub_829CC080) {
  const uint32_t instance = r32(ctx.r3), v = r32(ctx.r4);
  if (instance_option(base, instance, 59) == 2) {
    guest::Frame frame(ctx, base, 96);
    const uint32_t audio = frame.local(80), video = frame.local(84);
    ctx.r3 = instance;
    ctx.r4 = audio;
    ctx.r5 = video;
    sub_829CBBE8(ctx, base);
    if (load_s32(base, video) > 1) {
      ctx.r3 = 2;
      return;
    }
  }
  ctx.r3 = v;
}
