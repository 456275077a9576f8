// The audio decoder node's service step (method 2) and its sub-steps: the
// feed from the input slot into the current data handler, the player's byte
// counters, the end flag handed downstream once the sound has played out,
// the sound stream's status and the stop flag, the save area's audio block,
// parameter 27 and the timing record's word queue; with the state and save
// area tests they use.
#include "sound/video_decoder/audio_node_calls.h"

namespace {

using namespace velra::game::video_decoder;
using guest::load_u32;
using guest::r32;
using guest::store_u32;
using W = AudioWorkRecord;
using B = SavedAudioBlock;

// The state byte of a sound stream handle (-1 for none).
int32_t stream_state(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  return call_s32(ctx, base, sub_829AEC60, {handle});
}

// The 64-bit counter at address widened by the wrapping 32-bit counter value.
void extend_counter(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t value) {
  ctx.r3 = guest::load_u64(base, address);
  ctx.r4 = value;
  sub_829D29F8(ctx, base);
  guest::store_u64(base, address, ctx.r3);
}

// The two counters of a slot reader into the 64-bit counters at counters.
void note_counters(PPCContext& ctx, uint8_t* base, uint32_t reader, uint32_t counters,
                   const guest::Frame& frame) {
  const uint32_t first = frame.local(0x58);
  const uint32_t second = frame.local(0x5C);
  store_u32(base, first, 0);
  store_u32(base, second, 0);
  call(ctx, base, sub_829D2D68, {reader, first, second});
  extend_counter(ctx, base, counters, load_u32(base, first));
  extend_counter(ctx, base, counters + 8, load_u32(base, second));
}

}  // namespace

// 1 when the sound stream of the player r3 has played out (state byte 3).
PPC_FUNC_IMPL(__imp__sub_829CF6F0) {
  const uint32_t handle = audio_handle(base, r32(ctx.r3));
  ctx.r3 = stream_state(ctx, base, handle) == kStreamPlayedOut ? 1 : 0;
}

// 0 while the sound stream handle r3 has no stream data yet (state 0 or 1),
// else 1.
PPC_FUNC_IMPL(__imp__sub_829CF850) {
  const int32_t state = stream_state(ctx, base, r32(ctx.r3));
  ctx.r3 = (state == 0 || state == 1) ? 0 : 1;
}

// The save area's audio block of the player r3: its address while a save
// area is linked and the working record does not keep the node off it
// (+64 not positive); else 0.
PPC_FUNC_IMPL(__imp__sub_829CFC58) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t save = load_u32(base, player + PlayerAudioFields::kSaveLink);
  const uint32_t work = audio_work(base, player);
  const bool kept_off = work != 0 && load_s32(base, work + W::kSaveBlockOff) > 0;
  ctx.r3 = (save != 0 && !kept_off) ? save + B::kInSaveArea : 0;
}

// Channel count into the word r4 and sample rate into the word r5 from the
// audio block of the player r3: r3 = 0, or -1 without a block.
PPC_FUNC_IMPL(__imp__sub_829CFD08) {
  const uint32_t count_out = r32(ctx.r4);
  const uint32_t rate_out = r32(ctx.r5);
  const uint32_t block = r32(call(ctx, base, sub_829CFC58, {r32(ctx.r3)}));
  if (block == 0) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  store_u32(base, count_out, load_u32(base, block + B::kChannels));
  store_u32(base, rate_out, load_u32(base, block + B::kSampleRate));
  ctx.r3 = 0;
}

// The player r3's byte counters: the input slot reader's two counters at
// +2488 and +2496, the audio file reader's at +2512 and +2520, each widened
// to 64 bits.
PPC_FUNC_IMPL(__imp__sub_829CF788) {
  const uint32_t player = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t reader_word = frame.local(0x50);
  store_u32(base, reader_word, 0);
  if (call_s32(ctx, base, sub_829D2770,
               {player, input_slot(base, player, kAudioNode), reader_word}) == 0) {
    note_counters(ctx, base, load_u32(base, reader_word),
                  player + PlayerAudioFields::kInputCounters, frame);
  }
  const uint32_t work = audio_work(base, player);
  if (work != 0) {
    note_counters(ctx, base, load_u32(base, work + W::kReader),
                  player + PlayerAudioFields::kReaderCounters, frame);
  }
}

// Feed of the player r3: the readable region of node 3's input slot goes to
// the current data handler, the count it consumed (into the word r4) is
// given back to the slot and the byte counters are brought up to date.
// r3 = 0 or the result of a failing slot call.
PPC_FUNC_IMPL(__imp__sub_829CFC88) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t consumed_out = r32(ctx.r4);
  const uint32_t work = audio_work(base, player);
  const uint32_t slot = input_slot(base, player, kAudioNode);
  store_u32(base, consumed_out, 0);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t regions = frame.local(0x50);
  guest::fill_guest(base, regions, 0, 28);
  const uint32_t asked = r32(call(ctx, base, sub_829D2F40, {player, slot, regions}));
  if (asked != 0) {
    ctx.r3 = asked;
    return;
  }
  const uint32_t data = load_u32(base, regions);
  const int32_t length = load_s32(base, regions + 4);
  uint32_t result = 0;
  if (length > 0 && work != 0) {
    ctx.r3 = player;
    ctx.r4 = data;
    ctx.r5 = static_cast<uint32_t>(length);
    ctx.r6 = consumed_out;
    guest::call_indirect(ctx, base, load_u32(base, work + W::kDataHandler));
    result = r32(call(ctx, base, sub_829D3250, {player, slot, load_u32(base, consumed_out)}));
  }
  call(ctx, base, sub_829CF788, {player});
  ctx.r3 = result;
}

// End propagation of the player r3: once node 3's input slot has ended and
// the sound has played out, its output slot ends too.
PPC_FUNC_IMPL(__imp__sub_829CFD60) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t out = output_slot(base, player, kAudioNode);
  if (slot_ended(ctx, base, player, out)) return;
  if (!slot_ended(ctx, base, player, input_slot(base, player, kAudioNode))) return;
  if (call_s32(ctx, base, sub_829CF6F0, {player}) == 0) return;
  call(ctx, base, sub_829D2860, {player, out, 1});
}

// Sets the stop flag of node 3's output slot of the player r3.
PPC_FUNC_IMPL(__imp__sub_829CF840) {
  const uint32_t player = r32(ctx.r3);
  call(ctx, base, sub_829D2898, {player, output_slot(base, player, kAudioNode), 1});
}

// Stream status of the player r3 after a feed that consumed r4 bytes: a
// non-zero status word is kept at 0x82E904D8 and, with parameter 26,
// recorded on the player (-2: 0xFF000C09, -1: 0xFF000C08, else 0xFF000C07);
// a draining or ended stream turns the clock's drift control off; an ended
// stream or a status stops the output slot; input that is complete and fed
// out tells the core no more comes, and stops the output at once when the
// stream never received a byte.
PPC_FUNC_IMPL(__imp__sub_829CFDC8) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t consumed = r32(ctx.r4);
  const uint32_t work = audio_work(base, player);
  const uint32_t handle = audio_handle(base, player);
  const int32_t state = stream_state(ctx, base, handle);
  int32_t status = static_cast<int16_t>(call_s32(ctx, base, sub_829AF190, {handle}) & 0xFFFF);
  if (status != 0) store_s32(base, kLastStreamStatus, status);
  if (option(ctx, base, player, kParamReportStatus) != 0) {
    if (status == -2) {
      record_error(ctx, base, player, kErrStreamStarved);
    } else if (status == -1) {
      record_error(ctx, base, player, kErrStreamFailed);
    } else if (status != 0) {
      record_error(ctx, base, player, kErrStreamStatus);
    }
  } else {
    status = 0;
  }
  if (state == kStreamDraining || state == kStreamEnded) {
    call(ctx, base, sub_829DB2F8, {player + PlayerAudioFields::kClock, 0});
  }
  if (state == kStreamEnded || status != 0) call(ctx, base, sub_829CF840, {player});
  if (slot_stopped(ctx, base, player, input_slot(base, player, kAudioNode)) && consumed == 0) {
    call(ctx, base, sub_829AF3C8, {handle});
    if (work != 0 && load_u32(base, work + W::kBytesHanded) == 0) {
      call(ctx, base, sub_829CF840, {player});
    }
  }
}

// Fills the save area's audio block of the player r3 once the stream's
// format is known: sample rate, second header value, channel count, second
// value 1, known 1 and the byte rate rate x channels x 9 / 16 (truncated
// toward zero). Until then, and while the block is kept off, the known word
// stays 0 and the playback rate decision waits for it.
PPC_FUNC_IMPL(__imp__sub_829CFEE8) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t block = r32(call(ctx, base, sub_829CFC58, {player}));
  if (block == 0 || load_u32(base, block + B::kKnown) != 0) return;
  const uint32_t handle = audio_handle(base, player);
  if (call_s32(ctx, base, sub_829CF850, {handle}) == 0) return;
  const int32_t rate = call_s32(ctx, base, sub_829AED68, {handle});
  store_s32(base, block + B::kSampleRate, rate);
  store_s32(base, block + B::kHeaderValue, call_s32(ctx, base, sub_829AECF0, {handle}));
  const int32_t channels = call_s32(ctx, base, sub_829AEDE0, {handle});
  store_s32(base, block + B::kChannels, channels);
  store_u32(base, block + B::kSecondValue, 1);
  store_u32(base, block + B::kKnown, 1);
  const auto product =
      static_cast<int32_t>(static_cast<uint32_t>(rate) * static_cast<uint32_t>(channels) * 9u);
  store_s32(base, block + B::kByteRate, guest::divw(product, 16));
}

// Hands parameter 27 of the player r3 to the sound stream (its word +56)
// when it changed since it was last applied.
PPC_FUNC_IMPL(__imp__sub_829CF888) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t work = audio_work(base, player);
  if (work == 0) return;
  const int32_t value = option(ctx, base, player, kParamStreamWord);
  if (value == load_s32(base, work + W::kLastStreamWord)) return;
  store_s32(base, work + W::kLastStreamWord, value);
  call(ctx, base, sub_829AF0C8, {load_u32(base, work + W::kHandle), arg(value)});
}

// Queue step of the player r3: while the timing record's word queue is
// empty, the stream's second header value and sample rate, once both are
// known, go into it.
PPC_FUNC_IMPL(__imp__sub_829CF410) {
  const uint32_t player = r32(ctx.r3);
  if (load_u32(base, player + PlayerAudioFields::kQueueWrite) !=
      load_u32(base, player + PlayerAudioFields::kQueueRead)) {
    return;
  }
  const uint32_t handle = audio_handle(base, player);
  const int32_t value = call_s32(ctx, base, sub_829AECF0, {handle});
  const int32_t rate = call_s32(ctx, base, sub_829AED68, {handle});
  if (value > 0 && rate > 0) call(ctx, base, sub_829D8C20, {player, arg(value), arg(rate)});
}

// Service step of the player r3 (method 2 through sub_829D07F8): nothing
// without audio or once the output slot is stopped; else feed, end
// propagation, stream status, save area block, parameter 27 and queue step in
// that order. r3 = the feed's result.
PPC_FUNC_IMPL(__imp__sub_829D01B8) {
  const uint32_t player = r32(ctx.r3);
  if (!audio_enabled(ctx, base, player) ||
      slot_stopped(ctx, base, player, output_slot(base, player, kAudioNode))) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t consumed = frame.local(0x50);
  const uint32_t fed = r32(call(ctx, base, sub_829CFC88, {player, consumed}));
  call(ctx, base, sub_829CFD60, {player});
  call(ctx, base, sub_829CFDC8, {player, load_u32(base, consumed)});
  call(ctx, base, sub_829CFEE8, {player});
  call(ctx, base, sub_829CF888, {player});
  call(ctx, base, sub_829CF410, {player});
  ctx.r3 = fed;
}
