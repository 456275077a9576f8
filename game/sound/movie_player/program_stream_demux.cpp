// The program-stream demultiplexer of a decoder instance: each step drives
// the stream parser over the input channel's readable data, one unit (pack,
// system header, program end or PES packet) at a time, in place in the
// channel's ring (near its wrap, in a window the unit is put together in);
// it decides how many bytes every unit consumes, skips padding and garbage
// between units, hands PES payloads on to their channels and recognises the
// end of the program. It owns the instance's `ProgramStreamDemux` record at
// +8712 and the module word 0x83DEF0A0.
#include "sound/movie_player/program_stream_demux.h"

#include <algorithm>

#include "velra_pch.h"

namespace velra::game::movie_player {

uint32_t demux_error(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t code) {
  ctx.r3 = instance;
  ctx.r4 = code;
  sub_829D0B90(ctx, base);
  return code;
}

uint32_t channel_finished(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t c) {
  ctx.r3 = instance;
  ctx.r4 = c;
  sub_829D28B0(ctx, base);
  return guest::r32(ctx.r3);
}

}  // namespace velra::game::movie_player

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using D = ProgramStreamDemux;
using I = DemuxInstance;

uint32_t start_code_class(PPCContext& ctx, uint8_t* base, uint32_t data, int32_t length) {
  if (length < 4) return 0;
  ctx.r3 = data;
  sub_829DB1C0(ctx, base);
  return r32(ctx.r3);
}

bool continuous_input(const uint8_t* base, uint32_t instance) {
  return instance_option(base, instance, 49) != 0;
}
bool end_consumed(const uint8_t* base, uint32_t instance) {
  return instance_option(base, instance, 56) != 0;
}

// Finished test of the input channel, handed on to the outputs; answers 1
// when the input is finished.
uint32_t propagate_input_end(PPCContext& ctx, uint8_t* base, uint32_t instance) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t flag = frame.local(80);
  ctx.r3 = instance;
  ctx.r4 = flag;
  sub_829CB920(ctx, base);
  return guest::load_u32(base, flag);
}

void add_u64(uint8_t* base, uint32_t address, int64_t value) {
  guest::store_u64(base, address, guest::load_u64(base, address) + static_cast<uint64_t>(value));
}

// True when the instance's input channel holds its whole data (a reader
// that is not the slot's own) or is finished: no byte follows its last one.
bool input_complete(PPCContext& ctx, uint8_t* base, uint32_t instance) {
  const uint32_t index = channel_index(base, instance, I::kInputChannel);
  if (index >= kChannelCount) return false;
  const uint32_t c = instance + MoviePlayer::kChannels + StreamSlot::kSize * index;
  return guest::load_u32(base, c + StreamSlot::kWord12) != 0 ||
         channel_finished(ctx, base, instance, index) == 1;
}

// The window a unit split by the ring's wrap is put together in, and more
// bytes than any run of pack, system and packet headers takes.
constexpr uint32_t kWrapWindow = 4096;
constexpr uint32_t kHeaderRoom = 512;

// Address of the second readable region of the instance's input channel
// (the data after the ring's wrap).
uint32_t second_region(PPCContext& ctx, uint8_t* base, uint32_t instance) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t regions = frame.local(80);
  guest::fill_guest(base, regions, 0, 28);
  ctx.r3 = instance;
  ctx.r4 = channel_index(base, instance, I::kInputChannel);
  ctx.r5 = regions;
  sub_829D2F40(ctx, base);
  return guest::load_u32(base, regions + 8);
}

// True when the full window at `window` begins a packet (after at most a pack
// and a system header, by their own lengths) that runs past the window's
// end, so that it can never be seen whole there.
bool packet_beyond_window(PPCContext& ctx, uint8_t* base, uint32_t window) {
  constexpr uint32_t kPackBytes = 12, kHeaderBytes = 6;
  uint32_t at = 0;
  for (int i = 0; i < 2 && at + kHeaderBytes <= kWrapWindow; ++i) {
    const uint32_t cls = start_code_class(ctx, base, window + at, int32_t(kWrapWindow - at));
    if (cls == kClassPack) {
      at += kPackBytes;
    } else if (cls == kClassSystemHeader) {
      at += kHeaderBytes + guest::load_u16(base, window + at + 4);
    } else {
      break;
    }
  }
  if (at + kHeaderBytes > kWrapWindow ||
      start_code_class(ctx, base, window + at, int32_t(kWrapWindow - at)) != kClassPes) {
    return false;
  }
  return uint64_t{at} + kHeaderBytes + guest::load_u16(base, window + at + 4) > kWrapWindow;
}

}  // namespace

// Component step entry of the demultiplexer (instance r3).
PPC_FUNC_IMPL(__imp__sub_829CCF20) { sub_829CCEB0(ctx, base); }

// One demultiplexer step of the instance r3: nothing once every present
// output is finished; else the step's hook pair goes to the parser, the
// parse loop runs and, while the instance plays (state 2), the status is
// updated. r3 = the parse loop's result.
PPC_FUNC_IMPL(__imp__sub_829CCEB0) {
  const uint32_t instance = r32(ctx.r3);
  sub_829CB830(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = guest::load_u32(base, demux_of(base, instance) + D::kParser);
  ctx.r4 = guest::load_u32(base, instance + I::kHookA);
  ctx.r5 = guest::load_u32(base, instance + I::kHookA + 4);
  sub_829D9D38(ctx, base);
  ctx.r3 = instance;
  sub_829CCDD8(ctx, base);
  const uint32_t result = r32(ctx.r3);
  if (load_s32(base, instance + MoviePlayer::kState) == 2) {
    ctx.r3 = instance;
    sub_829CCAF0(ctx, base);
  }
  ctx.r3 = result;
}

// r3 = 1 when the audio, video and private channels of the instance r3 are
// all finished (an absent channel counts as finished), else 0.
PPC_FUNC_IMPL(__imp__sub_829CB830) {
  const uint32_t instance = r32(ctx.r3);
  uint32_t all = 1;
  for (const uint32_t word : {I::kAudioChannel, I::kVideoChannel, I::kPrivateChannel}) {
    if (channel_finished(ctx, base, instance, channel_index(base, instance, word)) == 0) all = 0;
  }
  ctx.r3 = all;
}

// Passes the instance r3's first hook pair to its parser.
PPC_FUNC_IMPL(__imp__sub_829CB4E0) {
  const uint32_t instance = r32(ctx.r3);
  ctx.r3 = guest::load_u32(base, demux_of(base, instance) + D::kParser);
  ctx.r4 = guest::load_u32(base, instance + I::kHookA);
  ctx.r5 = guest::load_u32(base, instance + I::kHookA + 4);
  sub_829D9D38(ctx, base);
}

// Parse loop of the instance r3: while no stop is requested, the unit at the
// head of the input channel's readable data is parsed and the bytes it took
// are consumed; the loop ends when a unit takes nothing or on an error. The
// input position is updated at the end. r3 = 0 or the error.
//
// A unit is parsed in place in the first readable region. Near the ring's
// wrap, where the readable data goes on at the ring's start, a unit may be
// split between the two regions (a pack, system or packet header, a start
// code, a packet); there the head of both regions is copied into a window
// on the stack first, so that the unit is seen whole. The window holds any
// header and the packets of ordinary streams; a packet too long for it that
// straddles the wrap cannot be seen whole and is passed over (its first byte
// goes, and the garbage skip finds the next start code), so the loop never
// waits for it for good.
PPC_FUNC_IMPL(__imp__sub_829CCDD8) {
  const uint32_t instance = r32(ctx.r3);
  guest::Frame frame(ctx, base, 128 + kWrapWindow);
  const uint32_t address = frame.local(80), length = frame.local(84), total = frame.local(88);
  const uint32_t consumed = frame.local(92), extra = frame.local(96);
  const uint32_t window = frame.local(128);
  const auto stop_requested = [&] {
    return guest::load_u32(base, instance + MoviePlayer::kStopRequest) != 0;
  };
  uint32_t result = 0;
  while (!stop_requested()) {
    ctx.r3 = instance;
    ctx.r4 = address;
    ctx.r5 = length;
    ctx.r6 = 0;
    ctx.r7 = total;
    sub_829CB4F8(ctx, base);
    if ((result = r32(ctx.r3)) != 0) break;
    uint32_t data = guest::load_u32(base, address);
    uint32_t readable = guest::load_u32(base, length);
    const uint32_t all = guest::load_u32(base, total);
    const bool staged = all > readable && readable < kWrapWindow;
    if (staged) {
      const uint32_t n = std::min(all, kWrapWindow);
      guest::copy_guest(base, window, data, readable);
      guest::copy_guest(base, window + readable, second_region(ctx, base, instance), n - readable);
      data = window;
      readable = n;
    }
    ctx.r3 = instance;
    ctx.r4 = data;
    ctx.r5 = readable;
    ctx.r6 = consumed;
    ctx.r7 = extra;
    ctx.r8 = all;
    sub_829CCB48(ctx, base);
    if ((result = r32(ctx.r3)) != 0) break;
    if (staged && readable == kWrapWindow && load_s32(base, consumed) == 0 &&
        packet_beyond_window(ctx, base, window)) {
      guest::store_u32(base, consumed, 1);
      guest::store_u32(base, extra, 1);
    }
    const int32_t taken = load_s32(base, consumed);
    add_u64(base, instance + I::kConsumed, taken);
    add_u64(base, instance + I::kExtra, load_s32(base, extra));
    if (taken == 0) break;
    ctx.r3 = instance;
    ctx.r4 = static_cast<uint32_t>(taken);
    sub_829CB548(ctx, base);
    if ((result = r32(ctx.r3)) != 0) break;
  }
  ctx.r3 = instance;
  sub_829CBCF8(ctx, base);
  ctx.r3 = result;
}

// Next readable region of the instance r3's input channel: its first address
// into the word r4, its first length into r5 and the readable total of both
// regions into r7 (r6 is not used). r3 = 0 or the channel's error.
PPC_FUNC_IMPL(__imp__sub_829CB4F8) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t address = r32(ctx.r4), length = r32(ctx.r5), total = r32(ctx.r7);
  guest::Frame frame(ctx, base, 112);
  const uint32_t regions = frame.local(80);
  guest::fill_guest(base, regions, 0, 16);
  ctx.r3 = instance;
  ctx.r4 = channel_index(base, instance, I::kInputChannel);
  ctx.r5 = regions;
  sub_829D2F40(ctx, base);
  if (r32(ctx.r3) != 0) return;
  const uint32_t first = guest::load_u32(base, regions + 4);
  guest::store_u32(base, address, guest::load_u32(base, regions));
  guest::store_u32(base, length, first);
  guest::store_u32(base, total, first + guest::load_u32(base, regions + 12));
  ctx.r3 = 0;
}

// One unit at r4 (r5 readable bytes in this region, r8 in both) of the
// instance r3: the bytes it consumes into the word r6, the bytes counted as
// skipped into r7. Nothing is consumed while the unit cannot be parsed yet.
// r3 = 0 or an error code.
PPC_FUNC_IMPL(__imp__sub_829CCB48) {
  const uint32_t instance = r32(ctx.r3), data = r32(ctx.r4);
  const auto length = static_cast<int32_t>(r32(ctx.r5));
  const uint32_t consumed = r32(ctx.r6), extra = r32(ctx.r7), total = r32(ctx.r8);
  const uint32_t demux = demux_of(base, instance);
  const uint32_t parser = guest::load_u32(base, demux + D::kParser);
  guest::store_u32(base, consumed, 0);
  guest::store_u32(base, extra, 0);
  uint32_t result = 0;
  const auto done = [&] { ctx.r3 = result; };

  ctx.r3 = instance;
  ctx.r4 = data;
  ctx.r5 = static_cast<uint32_t>(length);
  ctx.r6 = total;
  sub_829CC188(ctx, base);
  if (r32(ctx.r3) == 0) return done();
  const uint32_t start_class = start_code_class(ctx, base, data, length);

  ctx.r3 = parser;
  ctx.r4 = guest::load_u32(base, instance + I::kHookB);
  ctx.r5 = guest::load_u32(base, instance + I::kHookB + 4);
  sub_829D9D70(ctx, base);
  const bool hooked = guest::load_u32(base, instance + I::kPacketHook) != 0;
  ctx.r3 = parser;
  ctx.r4 = hooked ? 0x829CB558u : 0;
  ctx.r5 = hooked ? instance : 0;
  sub_829D9DA8(ctx, base);

  guest::Frame frame(ctx, base, 128);
  const uint32_t flags_word = frame.local(80), unit_word = frame.local(84);
  const uint32_t taken_word = frame.local(88), answer_word = frame.local(92);
  guest::store_u32(base, flags_word, 0);
  guest::store_u32(base, unit_word, 0);
  // The parser counts the bytes of the unit into its fourth argument and
  // the kinds of the units it met into its fifth.
  ctx.r3 = parser;
  ctx.r4 = data;
  ctx.r5 = static_cast<uint32_t>(length);
  ctx.r6 = unit_word;
  ctx.r7 = flags_word;
  sub_829D9DE0(ctx, base);
  if (r32(ctx.r3) != 0) result = demux_error(ctx, base, instance, kErrParse);
  const uint32_t flags = guest::load_u32(base, flags_word);
  const auto unit = static_cast<int32_t>(guest::load_u32(base, unit_word));

  if (flags & kClassSystemHeader) {
    ctx.r3 = instance;
    ctx.r4 = parser;
    ctx.r5 = data;
    ctx.r6 = static_cast<uint32_t>(unit);
    sub_829CC808(ctx, base);
  }
  if (flags == kClassProgramEnd &&
      (continuous_input(base, instance) || end_consumed(base, instance))) {
    if (continuous_input(base, instance)) {
      ctx.r3 = instance;
      sub_829CB8B0(ctx, base);
    }
    guest::store_u32(base, consumed, 4);
    guest::store_u32(base, demux + D::kSkipped, 4);
    return done();
  }
  const auto n = load_s32(base, instance + I::kPaddingUnit);
  if (start_class == 0) {
    ctx.r3 = instance;
    ctx.r4 = data;
    ctx.r5 = static_cast<uint32_t>(length);
    ctx.r6 = extra;
    sub_829CC460(ctx, base);
    const int32_t skipped = load_s32(base, extra);
    guest::store_u32(base, consumed, static_cast<uint32_t>(skipped));
    const int32_t before = load_s32(base, demux + D::kSkipped);
    if (skipped <= 0 || before < 0) return done();
    // Only bytes past a padding unit's worth since the last packet count as
    // skipped.
    const int32_t after = before + skipped;
    guest::store_u32(base, demux + D::kSkipped, static_cast<uint32_t>(after));
    if (before < n) {
      guest::store_u32(base, extra, after <= n ? 0 : static_cast<uint32_t>(after - n));
    }
    return done();
  }
  if (flags & kClassPes) {
    guest::store_u32(base, taken_word, 0);
    guest::store_u32(base, answer_word, 0);
    ctx.r3 = instance;
    ctx.r4 = data + static_cast<uint32_t>(unit);
    ctx.r5 = static_cast<uint32_t>(length - unit);
    ctx.r6 = taken_word;
    ctx.r7 = answer_word;
    sub_829CC928(ctx, base);
    result = r32(ctx.r3);
    if (guest::load_u32(base, answer_word) == 1) {
      guest::store_u32(base, consumed,
                       static_cast<uint32_t>(unit) + guest::load_u32(base, taken_word));
      guest::store_u32(base, demux + D::kSkipped, 0xFFFFFFFFu);
    }
    return done();
  }
  // A header the parser held back (it reported nothing where a start code
  // stands) waits for the rest of its bytes: nothing goes. Only where more
  // bytes lie here than any run of headers takes is it broken; then its
  // first byte goes, and the garbage skip finds the next start code.
  const bool held_back = flags == 0 && start_class != 0 && length < int32_t{kHeaderRoom};
  if (propagate_input_end(ctx, base, instance) == 0 && length > n && !held_back) {
    const uint32_t step = static_cast<uint32_t>(unit > 1 ? unit : 1);
    guest::store_u32(base, consumed, step);
    guest::store_u32(base, extra, step);
  }
  done();
}

// Availability test of the unit at r4 (r5 bytes in this region, r6 in both)
// of the instance r3: 1 when it can be parsed now, 0 to wait. A program end
// is noted (+60) and, when neither continuous input (option 49) nor a
// consumed end (option 56) is on, finishes every output. A pack or PES unit
// waits for 64 bytes in this region unless the input is finished.
PPC_FUNC_IMPL(__imp__sub_829CC188) {
  const uint32_t instance = r32(ctx.r3), data = r32(ctx.r4);
  const auto length = static_cast<int32_t>(r32(ctx.r5));
  const auto total = static_cast<int32_t>(r32(ctx.r6));
  const uint32_t demux = demux_of(base, instance);
  const uint32_t start_class = start_code_class(ctx, base, data, length);
  if (start_class == kClassProgramEnd) {
    if (load_s32(base, demux + D::kProgramEnds) < 0) {
      ctx.r3 = instance;
      ctx.r4 = channel_index(base, instance, I::kInputChannel);
      sub_829D26E8(ctx, base);
      guest::store_u32(base, demux + D::kProgramEnds, r32(ctx.r3) + 4);
    }
    guest::store_u32(base, demux + D::kProgramEndSeen, 1);
  } else if (start_class != 0) {
    guest::store_u32(base, demux + D::kProgramEndSeen, 0);
  }
  if (start_class == kClassProgramEnd && !continuous_input(base, instance) &&
      !end_consumed(base, instance)) {
    ctx.r3 = instance;
    sub_829CB7C0(ctx, base);
    ctx.r3 = 0;
    return;
  }
  if (total < 4 && propagate_input_end(ctx, base, instance) != 0) {
    ctx.r3 = 0;
    return;
  }
  if (length >= 64) {
    ctx.r3 = 1;
    return;
  }
  if (start_class == kClassPack || start_class == kClassPes) {
    ctx.r3 = instance;
    ctx.r4 = 0;
    sub_829CB920(ctx, base);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = 1;
}

// r3 = 1 when the class r4 is a program end that ends the program for the
// instance r3 (options 49 and 56 both 0), else 0.
PPC_FUNC_IMPL(__imp__sub_829CB8C8) {
  const uint32_t instance = r32(ctx.r3);
  ctx.r3 = r32(ctx.r4) == kClassProgramEnd && !continuous_input(base, instance) &&
                   !end_consumed(base, instance)
               ? 1
               : 0;
}

// A finished input channel of the instance r3 finishes every present output;
// 1 or 0 (input finished or not) goes to the word r4 unless it is 0.
PPC_FUNC_IMPL(__imp__sub_829CB920) {
  const uint32_t instance = r32(ctx.r3), flag = r32(ctx.r4);
  const bool finished =
      channel_finished(ctx, base, instance, channel_index(base, instance, I::kInputChannel)) == 1;
  if (finished) {
    ctx.r3 = instance;
    sub_829CB7C0(ctx, base);
  }
  if (flag != 0) guest::store_u32(base, flag, finished ? 1 : 0);
}

// Garbage and padding skip at r4 (r5 bytes) of the instance r3, the count
// into the word r6: a whole padding unit of n zero bytes (n = instance +40)
// goes at once when 3 more bytes follow it; otherwise every byte up to the
// next program end, pack or PES start code, and a tail of 1 to 3 bytes when
// it is the very end of the input channel's data. Without a padding unit
// (n <= 0) there is no block to take, so the scan always runs: garbage after
// a broken packet is passed over up to the next start code instead of
// stopping the demultiplexer for good.
PPC_FUNC_IMPL(__imp__sub_829CC460) {
  const uint32_t instance = r32(ctx.r3);
  uint32_t data = r32(ctx.r4);
  auto length = static_cast<int32_t>(r32(ctx.r5));
  const uint32_t out = r32(ctx.r6);
  guest::store_u32(base, out, 0);
  const int32_t n = load_s32(base, instance + I::kPaddingUnit);
  if (n > 0 && int64_t{length} >= int64_t{n} + 3) {
    ctx.r3 = data;
    ctx.r4 = static_cast<uint32_t>(n);
    sub_829CB5A0(ctx, base);
    if (r32(ctx.r3) != 0) {
      guest::store_u32(base, out, static_cast<uint32_t>(n));
      return;
    }
  }
  int32_t count = 0;
  while (length >= 4) {
    const uint32_t start_class = start_code_class(ctx, base, data, length);
    if (start_class == kClassProgramEnd || start_class == kClassPack || start_class == kClassPes) {
      break;
    }
    ++data;
    --length;
    ++count;
  }
  // The tail may be the first bytes of a start code that goes on after the
  // ring's wrap: it goes only at the end of a channel holding its whole
  // data, or once the input is finished.
  if (length >= 1 && length <= 3) {
    ctx.r3 = instance;
    ctx.r4 = data + static_cast<uint32_t>(length);
    sub_829CBEF8(ctx, base);
    if (r32(ctx.r3) != 0 && input_complete(ctx, base, instance)) count += length;
  }
  guest::store_u32(base, out, static_cast<uint32_t>(count));
}

// r3 = 1 when the r4 bytes at r3 are all 0 (also for r4 <= 0), else 0.
PPC_FUNC_IMPL(__imp__sub_829CB5A0) {
  const uint32_t address = r32(ctx.r3);
  const auto n = static_cast<int32_t>(r32(ctx.r4));
  for (int32_t i = 0; i < n; ++i) {
    if (guest::load_u8(base, address + static_cast<uint32_t>(i)) != 0) {
      ctx.r3 = 0;
      return;
    }
  }
  ctx.r3 = 1;
}

// r3 = 1 when the address r4 is the end of the data of the instance r3's
// input channel (a channel that holds its whole data, or one without a
// source, ending at its start plus its capacity), else 0; 0 without an
// input channel.
PPC_FUNC_IMPL(__imp__sub_829CBEF8) {
  const uint32_t instance = r32(ctx.r3), position = r32(ctx.r4);
  const uint32_t index = channel_index(base, instance, I::kInputChannel);
  ctx.r3 = 0;
  if (index >= kChannelCount) return;
  const uint32_t c = instance + MoviePlayer::kChannels + StreamSlot::kSize * index;
  const auto word = [&](uint32_t offset) { return guest::load_u32(base, c + offset); };
  const bool whole = word(StreamSlot::kWord12) != 0 ||
                     (word(StreamSlot::kWord28) == 0 && word(StreamSlot::kWord32) == 0);
  ctx.r3 = whole && position == word(StreamSlot::kStart) + word(StreamSlot::kCapacity) ? 1 : 0;
}

// Address of word +12 of the instance r3's input channel; 0 without one.
PPC_FUNC_IMPL(__imp__sub_829CB5D8) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t index = channel_index(base, instance, I::kInputChannel);
  ctx.r3 = index < kChannelCount
               ? instance + MoviePlayer::kChannels + StreamSlot::kSize * index + StreamSlot::kWord12
               : 0;
}

// Binds the stream id r4 of the instance r3 to the buffer object r5; the
// function r6 with the user word r7 is told of every payload written to a
// bound id (the last binding's pair serves all ids). Ids outside 0xBC..0xFF
// are ignored. r3 = 0, or 0xFF000171 for an instance that fails its check.
PPC_FUNC_IMPL(__imp__sub_829CB448) {
  const uint32_t instance = r32(ctx.r3), id = r32(ctx.r4), buffer = r32(ctx.r5);
  const uint32_t function = r32(ctx.r6), user = r32(ctx.r7);
  sub_829D09F8(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = demux_error(ctx, base, 0, kErrBindCheck);
    return;
  }
  ctx.r3 = 0;
  if (id < kFirstStreamId || id > kLastStreamId) return;
  const uint32_t demux = demux_of(base, instance);
  guest::store_u32(base, demux + D::kStreamTable + 4 * (id - kFirstStreamId), buffer);
  guest::store_u32(base, demux + D::kNotify, function);
  guest::store_u32(base, demux + D::kNotifyUser, user);
}

// Packet hook of the parser (r3 = the instance, r4 = a flag byte, r5 = a
// 64-bit value): the instance's packet function, when set, receives its user
// word and a record {u8 flag, 7 bytes left as they are, u64 value, u64 bytes
// consumed so far}.
PPC_FUNC_IMPL(__imp__sub_829CB558) {
  const uint32_t instance = r32(ctx.r3);
  const auto flag = static_cast<uint8_t>(ctx.r4);
  const uint64_t value = ctx.r5;
  const uint32_t function = guest::load_u32(base, instance + I::kPacketHook);
  if (function == 0) return;
  guest::Frame frame(ctx, base, 112);
  const uint32_t record = frame.local(80);
  guest::store_u8(base, record, flag);
  guest::store_u64(base, record + 8, value);
  guest::store_u64(base, record + 16, guest::load_u64(base, instance + I::kConsumed));
  ctx.r3 = guest::load_u32(base, instance + I::kPacketHookUser);
  ctx.r4 = record;
  guest::call_indirect(ctx, base, function);
}

// Input position of the instance r3: the byte count its input buffer has
// received, widened to 64 bits against the last position (the high word
// grows when the count wrapped).
PPC_FUNC_IMPL(__imp__sub_829CBCF8) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t buffer = guest::load_u32(base, instance + I::kInputBuffer);
  if (buffer == 0) return;
  guest::Frame frame(ctx, base, 112);
  const uint32_t received = frame.local(80), passed = frame.local(84);
  guest::store_u32(base, received, 0);
  guest::store_u32(base, passed, 0);
  ctx.r3 = buffer;
  ctx.r4 = received;
  ctx.r5 = passed;
  sub_829D2D68(ctx, base);
  const uint64_t old = guest::load_u64(base, instance + I::kInputPosition);
  const uint32_t low = guest::load_u32(base, received);
  uint64_t high = old >> 32;
  if (low < static_cast<uint32_t>(old)) ++high;
  guest::store_u64(base, instance + I::kInputPosition, (high << 32) | low);
}

// Initialises the ProgramStreamDemux at r3: no parser, no times, no
// sub-stream seen or chosen, no stream id bound, no packet passed yet.
PPC_FUNC_IMPL(__imp__sub_829CBD48) {
  const uint32_t demux = r32(ctx.r3);
  guest::fill_guest(base, demux, 0, D::kSize);
  guest::store_u64(base, demux + D::kAudioTime, kNoTime);
  guest::store_u64(base, demux + D::kAudioTimeB, kNoTime);
  guest::store_u32(base, demux + D::kLastVideo, kNoSubStream);
  guest::store_u32(base, demux + D::kLastAudio, kNoSubStream);
  for (const uint32_t word :
       {D::kFirstVideo, D::kFirstAudio, D::kVideoSelected, D::kAudioSelected, D::kSkipped}) {
    guest::store_u32(base, demux + word, 0xFFFFFFFFu);
  }
}

// Module set-up of the demultiplexer: the unfit-byte count is cleared and
// the pool of eight stream parsers set up. r3 = 0, or 0xFF000D01 when the
// pool could not be set up.
PPC_FUNC_IMPL(__imp__sub_829CBE88) {
  guest::store_u32(base, kUnfitBytes, 0);
  ctx.r3 = kParserPoolCount;
  ctx.r4 = kParserPool;
  sub_829D9CF0(ctx, base);
  ctx.r3 = r32(ctx.r3) != 0 ? demux_error(ctx, base, 0, kErrParserPool) : 0;
}

// Releases the parser of the instance r3: r3 = 0, or 0xFF000D0A when the
// parser refused.
PPC_FUNC_IMPL(__imp__sub_829CC3A8) {
  const uint32_t instance = r32(ctx.r3);
  ctx.r3 = guest::load_u32(base, demux_of(base, instance) + D::kParser);
  sub_829CBDD8(ctx, base);
  ctx.r3 = r32(ctx.r3) != 0 ? demux_error(ctx, base, instance, kErrRelease) : 0;
}

// Releases the stream parser r3.
PPC_FUNC_IMPL(__imp__sub_829CBDD8) { sub_829D9B58(ctx, base); }

// Error callback of a parser: the code r4 is recorded for the instance r3.
PPC_FUNC_IMPL(__imp__sub_829CBDD0) { demux_error(ctx, base, r32(ctx.r3), r32(ctx.r4)); }

// Records 0xFF000D0B for the instance r3; r3 = the recorder's answer.
PPC_FUNC_IMPL(__imp__sub_829CBDE8) {
  ctx.r4 = kErrDemux;
  sub_829D0B90(ctx, base);
}

// Constant component slot: r3 = 1.
PPC_FUNC_IMPL(__imp__sub_829CB670) { ctx.r3 = 1; }

// Consumes r4 bytes of the instance r3's input channel; r3 = 0 or the
// channel's error.
PPC_FUNC_IMPL(__imp__sub_829CB548) {
  ctx.r5 = ctx.r4;
  ctx.r4 = channel_index(base, r32(ctx.r3), I::kInputChannel);
  sub_829D3250(ctx, base);
}

// Sets the finished flag of the audio, video and private channels of the
// instance r3 (ports 1, 0, 2), passing over a port without a channel.
PPC_FUNC_IMPL(__imp__sub_829CB7C0) {
  const uint32_t instance = r32(ctx.r3);
  for (const uint32_t word : {I::kAudioChannel, I::kVideoChannel, I::kPrivateChannel}) {
    const uint32_t c = channel_index(base, instance, word);
    if (c == kNoChannel) continue;
    ctx.r3 = instance;
    ctx.r4 = c;
    ctx.r5 = 1;
    sub_829D2898(ctx, base);
  }
}

// Counts one program end passed under continuous input (instance r3).
PPC_FUNC_IMPL(__imp__sub_829CB8B0) {
  const uint32_t counter = demux_of(base, r32(ctx.r3)) + D::kProgramEnds;
  guest::store_u32(base, counter, guest::load_u32(base, counter) + 1);
}

// The count of program ends passed (+32) of the instance r3's
// demultiplexer; 0 before the demultiplexer is opened.
PPC_FUNC_IMPL(__imp__sub_829CBE78) {
  const uint32_t demux = demux_of(base, r32(ctx.r3));
  ctx.r3 = demux != 0 ? guest::load_u32(base, demux + D::kProgramEnds) : 0;
}

// Opens the demultiplexer of the instance r3: its record at +8712 is set up,
// a stream parser taken from the pool and told to report its errors to the
// instance. r3 = 0, or 0xFF000D08 (no parser free) or 0xFF000D09 (the parser
// refused its error callback; it goes back to the pool), recorded without an
// instance.
PPC_FUNC_IMPL(__imp__sub_829CC318) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t demux = instance + I::kDemuxRecord;
  guest::store_u32(base, instance + I::kDemux, demux);
  ctx.r3 = demux;
  sub_829CBD48(ctx, base);
  sub_829D9CB0(ctx, base);
  const uint32_t parser = r32(ctx.r3);
  if (parser == 0) {
    ctx.r3 = demux_error(ctx, base, 0, kErrNoParser);
    return;
  }
  ctx.r3 = parser;
  ctx.r4 = 0x829CBDD0;
  ctx.r5 = instance;
  sub_829D9A40(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = parser;
    sub_829CBDD8(ctx, base);
    ctx.r3 = demux_error(ctx, base, 0, kErrParserCallback);
    return;
  }
  guest::store_u32(base, demux + D::kParser, parser);
  ctx.r3 = 0;
}

// Library shutdown of the demultiplexer class: every stream parser still
// open goes back to the pool. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_829CB4B8) {
  sub_829D9C40(ctx, base);
  ctx.r3 = 0;
}
