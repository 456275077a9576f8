// The audio decoder node's data handlers, called by its feed with (player,
// data, length, consumed word): the normal handler copies the audio bytes
// into the sound stream's file reader; after a restart the compare handler
// skips the silent frames the stream was restarted on, the header search
// handler finds the first stream header (or the frame alignment) and the
// alignment handler drops or pads audio until it lines up with the first
// video picture. The audio is a sequence of 18-byte frames of 32 samples of
// one channel after a stream header that begins with the word 0x8000.
#include "sound/video_decoder/audio_node_calls.h"

namespace {

using namespace velra::game::video_decoder;
using guest::load_u32;
using guest::r32;
using guest::store_u32;
using velra::game::stream_layer::buffer_call;
using velra::game::streaming::DataBufferInterface;
using velra::game::streaming::kData;
using velra::game::streaming::kFreeSpace;
using W = AudioWorkRecord;

constexpr uint32_t kNormalHandler = 0x829CF518;
constexpr uint32_t kAlignmentHandler = 0x829D0250;
constexpr uint32_t kHeaderSearchHandler = 0x829D0468;

void install(uint8_t* base, uint32_t work, uint32_t handler) {
  store_u32(base, work + W::kDataHandler, handler);
}

// Adds count bytes to the player's 64-bit audio byte total.
void add_audio_bytes(uint8_t* base, uint32_t player, uint32_t count) {
  const uint32_t total = player + PlayerAudioFields::kAudioBytes;
  guest::store_u64(base, total, guest::load_u64(base, total) + count);
}

int32_t header_version(PPCContext& ctx, uint8_t* base, uint32_t player) {
  return call_s32(ctx, base, sub_829D3888, {player});
}

// 1 when a stream header begins at address with length bytes left.
bool header_at(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t length) {
  return call_s32(ctx, base, sub_829CF5A8, {address, length}) != 0;
}

// Ends a handler call: the consumed count into its word.
void consumed(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t count) {
  store_u32(base, out, count);
  ctx.r3 = 0;
}

}  // namespace

// Commits the first r5 bytes of the free-space region r4 of the file reader
// r3 as data and gives the rest of the region back as free space.
PPC_FUNC_IMPL(__imp__sub_829CF498) {
  const uint32_t reader = r32(ctx.r3);
  const uint32_t region = r32(ctx.r4);
  const uint32_t count = r32(ctx.r5);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t head = frame.local(0x50);
  const uint32_t rest = frame.local(0x58);
  call(ctx, base, sub_829B67B8, {region, count, head, rest});
  buffer_call(ctx, base, reader, DataBufferInterface::kCommit, kData, head);
  buffer_call(ctx, base, reader, DataBufferInterface::kGiveBack, kFreeSpace, rest);
}

// Normal handler: as many bytes as the reader has free space for, at most
// 102,400 a call, are copied into it and committed; they count as handed to
// the stream.
PPC_FUNC_IMPL(__imp__sub_829CF518) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t data = r32(ctx.r4);
  const auto length = static_cast<int32_t>(r32(ctx.r5));
  const uint32_t out = r32(ctx.r6);
  const uint32_t work = audio_work(base, player);
  const uint32_t reader = work == 0 ? 0 : load_u32(base, work + W::kReader);
  if (reader == 0 || length <= 0) {
    consumed(ctx, base, out, 0);
    return;
  }
  const uint32_t wanted = std::min<uint32_t>(static_cast<uint32_t>(length), kFeedLimit);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t region = frame.local(0x50);
  guest::fill_guest(base, region, 0, 8);
  buffer_call(ctx, base, reader, DataBufferInterface::kAcquire, kFreeSpace, wanted, region);
  const int32_t free_length = load_s32(base, region + 4);
  const uint32_t count =
      free_length <= 0 ? 0 : std::min(wanted, static_cast<uint32_t>(free_length));
  guest::copy_guest(base, load_u32(base, region), data, count);
  call(ctx, base, sub_829CF498, {reader, region, count});
  store_u32(base, work + W::kBytesHanded, load_u32(base, work + W::kBytesHanded) + count);
  consumed(ctx, base, out, count);
}

// 1 when a stream header begins at r3 (r4 bytes left): a first byte with its
// top bit set and the core's header probe on at most one frame.
PPC_FUNC_IMPL(__imp__sub_829CF5A8) {
  const uint32_t address = r32(ctx.r3);
  const uint32_t length = r32(ctx.r4);
  if (length == 0 || (guest::load_u8(base, address) & 0x80) == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t header_length = frame.local(0x50);
  call(ctx, base, sub_829AE900, {address, std::min(length, kAudioFrame), header_length});
  ctx.r3 = r32(ctx.r3) != 0 ? 1 : 0;
}

// Inserts r4 samples of silence at the head of the sound stream r3; r3 = the
// count the core inserted.
PPC_FUNC_IMPL(__imp__sub_829CF618) { call(ctx, base, sub_829AF498, {r32(ctx.r3), r32(ctx.r4)}); }

// Frame alignment search of the player r3 over the data r4 of r5 bytes: from
// each of the starts 0, 2, ..., 34 the data is walked in 18-byte steps to the
// first byte with its top bit set. A start from which no such byte comes (or
// that lies past the data) divides the data into plain frames and is answered
// at once; else the start whose first such byte is a stream header furthest
// into the data is answered. Without any, 0xFF000C0A is recorded on the
// player and the data start answered. r3 = the start's address.
PPC_FUNC_IMPL(__imp__sub_829CF628) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t data = r32(ctx.r4);
  const auto length = static_cast<uint32_t>(std::max(0, static_cast<int32_t>(r32(ctx.r5))));
  bool found = false;
  uint32_t best_start = 0;
  uint32_t best_header = 0;
  for (uint32_t n = 0; n < kAlignmentStarts; ++n) {
    const uint32_t start = 2 * n;
    if (start >= length) {
      ctx.r3 = data + start;
      return;
    }
    uint32_t at = start;
    while (at < length && (guest::load_u8(base, data + at) & 0x80) == 0) at += kAudioFrame;
    if (at >= length) {
      ctx.r3 = data + start;
      return;
    }
    if (header_at(ctx, base, data + at, length - at) && (!found || at > best_header)) {
      found = true;
      best_start = start;
      best_header = at;
    }
  }
  if (!found) {
    record_error(ctx, base, player, kErrNoAudioHeader);
    ctx.r3 = data;
    return;
  }
  ctx.r3 = data + best_start;
}

// Header search handler: waits for at least 288 bytes; a stream header at
// the start is consumed whole; otherwise, for movie headers up to version
// 1.07, everything before the frame alignment is consumed. Then the
// alignment handler takes over.
PPC_FUNC_IMPL(__imp__sub_829D0468) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t data = r32(ctx.r4);
  const uint32_t length = r32(ctx.r5);
  const uint32_t out = r32(ctx.r6);
  const uint32_t work = audio_work(base, player);
  if (work == 0 || static_cast<int32_t>(length) < static_cast<int32_t>(kHeaderSearchMinimum)) {
    consumed(ctx, base, out, 0);
    return;
  }
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t header_length = frame.local(0x50);
  store_u32(base, header_length, 0);
  uint32_t count = 0;
  if (call_s32(ctx, base, sub_829AE878, {data, length, header_length}) != 0) {
    count = std::min(load_u32(base, header_length), length);
  } else if (header_version(ctx, base, player) <= kLastAlignedVersion) {
    // A start past the data (never with 288 bytes or more) consumes it all.
    count = std::min(r32(call(ctx, base, sub_829CF628, {player, data, length})) - data, length);
  }
  install(base, work, kAlignmentHandler);
  add_audio_bytes(base, player, count);
  consumed(ctx, base, out, count);
}

// Alignment handler: lines the audio up with the first video picture once
// the stream's format is known in the save area. Audio ahead of the picture
// gets silence in whole 32-sample steps; audio behind it loses whole frame
// sets (one frame per channel, 32 samples), stopping at a stream header,
// which switches audio off. The normal handler returns once nothing is
// outstanding; without a known format, or without video, at once.
PPC_FUNC_IMPL(__imp__sub_829D0250) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t data = r32(ctx.r4);
  const auto length = static_cast<int32_t>(r32(ctx.r5));
  const uint32_t out = r32(ctx.r6);
  const uint32_t work = audio_work(base, player);
  if (work == 0) {
    consumed(ctx, base, out, 0);
    return;
  }
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t channels_word = frame.local(0x50);
  const uint32_t rate_word = frame.local(0x54);
  const uint32_t flag_word = frame.local(0x58);
  uint32_t count = 0;
  if (call_s32(ctx, base, sub_829CFD08, {player, channels_word, rate_word}) != 0) {
    install(base, work, kNormalHandler);
  } else {
    const int32_t channels = load_s32(base, channels_word);
    const uint32_t rate = load_u32(base, rate_word);
    const uint32_t timing = player + MoviePlayer::kClockBlock;
    const int32_t lead = call_s32(ctx, base, sub_829C5528, {timing, rate});
    if (lead >= 0) {
      call(ctx, base, sub_829C5610, {timing, arg(lead), rate});
      const int32_t target = option(ctx, base, player, kParamVideoEnable) == 0
                                 ? -1
                                 : call_s32(ctx, base, sub_829C5590, {timing, rate, flag_word});
      if (option(ctx, base, player, kParamVideoEnable) == 0 || channels <= 0) {
        install(base, work, kNormalHandler);
      } else if (target >= 0) {
        const int32_t position = load_s32(base, work + W::kSamplePosition);
        const int32_t difference = wrap_sub(wrap_sub(target, position), lead);
        if (difference < 0) {
          const int64_t ahead = -int64_t{difference};
          const auto wanted = static_cast<int32_t>(ahead / kFrameSamples * kFrameSamples);
          const int32_t inserted = wanted == 0
                                       ? 0
                                       : call_s32(ctx, base, sub_829CF618,
                                                  {load_u32(base, work + W::kHandle), arg(wanted)});
          store_s32(base, work + W::kSamplePosition, wrap_sub(position, inserted));
          if (ahead - inserted < kFrameSamples) install(base, work, kNormalHandler);
        } else {
          const uint32_t set = static_cast<uint32_t>(channels) * kAudioFrame;
          const uint32_t needed = static_cast<uint32_t>(difference / kFrameSamples);
          const uint32_t held = static_cast<uint32_t>(std::max(length, 0)) / set;
          const uint32_t sets = std::min(needed, held);
          uint32_t dropped = 0;
          bool header = false;
          while (dropped < sets && !header) {
            for (uint32_t f = 0; f < static_cast<uint32_t>(channels) && !header; ++f) {
              const uint32_t at = dropped * set + f * kAudioFrame;
              header = header_at(ctx, base, data + at, static_cast<uint32_t>(length) - at);
            }
            if (!header) ++dropped;
          }
          count = dropped * set;
          store_s32(base, work + W::kSamplePosition,
                    wrap_add(position, static_cast<int32_t>(uint32_t{kFrameSamples} * dropped)));
          if (!header && dropped == needed && count < static_cast<uint32_t>(length)) {
            header = header_at(ctx, base, data + count, static_cast<uint32_t>(length) - count);
          }
          if (header) call(ctx, base, sub_829C4FF8, {player, kParamAudioEnable, 0});
          if (dropped == needed || header) install(base, work, kNormalHandler);
        }
      }
    }
  }
  add_audio_bytes(base, player, count);
  consumed(ctx, base, out, count);
}

// Compare handler (after a restart): for movie headers up to version 1.07
// the whole frames that repeat the silent frame of the image are consumed
// (each frame set adding 32 samples to the running position); at the first
// other frame, and at once for later versions, the header search takes over.
PPC_FUNC_IMPL(__imp__sub_829D0510) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t data = r32(ctx.r4);
  const auto length = static_cast<uint32_t>(std::max(0, static_cast<int32_t>(r32(ctx.r5))));
  const uint32_t out = r32(ctx.r6);
  const uint32_t work = audio_work(base, player);
  if (work == 0) {
    consumed(ctx, base, out, 0);
    return;
  }
  if (header_version(ctx, base, player) > kLastAlignedVersion) {
    install(base, work, kHeaderSearchHandler);
    consumed(ctx, base, out, 0);
    return;
  }
  uint32_t at = 0;
  while (at + kAudioFrame <= length) {
    bool same = true;
    for (uint32_t i = 0; i < kAudioFrame && same; ++i) {
      same = guest::load_u8(base, data + at + i) == guest::load_u8(base, kSilenceFrame + i);
    }
    if (!same) {
      install(base, work, kHeaderSearchHandler);
      break;
    }
    at += kAudioFrame;
  }
  add_audio_bytes(base, player, at);
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t channels_word = frame.local(0x50);
  const uint32_t rate_word = frame.local(0x54);
  if (call_s32(ctx, base, sub_829CFD08, {player, channels_word, rate_word}) == 0) {
    const int32_t channels = load_s32(base, channels_word);
    if (channels > 0) {
      const uint32_t sets = at / (static_cast<uint32_t>(channels) * kAudioFrame);
      store_s32(base, work + W::kSamplePosition,
                wrap_add(load_s32(base, work + W::kSamplePosition),
                         static_cast<int32_t>(uint32_t{kFrameSamples} * sets)));
    }
  }
  consumed(ctx, base, out, at);
}
