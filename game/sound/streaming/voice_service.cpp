// The per-pass service of a StreamVoice: priming waits for enough samples and
// starts the voice, playing keeps the ring of 128 slots full, starts or stops
// the voice by the pause flag and, after the end of the data, moves to
// drained once everything submitted has been played. The ring is filled by
// one submitter: in the first phase up to the slots never used, later up to
// the slots the voice has finished with.
#include <algorithm>

#include "sound/streaming/stream_voices.h"
#include "velra_pch.h"

namespace velra::game::streaming {

using guest::r32;

namespace {

constexpr uint32_t kPriming = 1;
constexpr uint32_t kPlaying = 2;
constexpr uint32_t kDrained = 3;
constexpr int64_t kRing = StreamVoice::kSlotCount;

int32_t load_s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}
int64_t load_s64(const uint8_t* base, uint32_t address) {
  return static_cast<int64_t>(guest::load_u64(base, address));
}

bool paused(const uint8_t* base, uint32_t record) {
  return guest::load_u32(base, record + StreamVoice::kPaused) != 0;
}
bool end_of_data(const uint8_t* base, uint32_t record) {
  return guest::load_u32(base, record + StreamVoice::kEndOfData) != 0;
}
uint32_t voice_of(const uint8_t* base, uint32_t record) {
  return guest::load_u32(base, record + StreamVoice::kVoice);
}
// Buffers submitted that the voice has not finished yet.
bool buffers_queued(const uint8_t* base, uint32_t record) {
  return load_s64(base, record + StreamVoice::kCompleted) <
         load_s64(base, record + StreamVoice::kSubmitted);
}

// Applies the requested rate and pitch when either differs from what the
// voice has (a pitch that is not a number always differs).
void apply_rate_and_pitch(PPCContext& ctx, uint8_t* base, uint32_t record) {
  const bool same = guest::load_u32(base, record + StreamVoice::kRequestedRate) ==
                        guest::load_u32(base, record + StreamVoice::kRate) &&
                    guest::load_f32(base, record + StreamVoice::kRequestedPitch) ==
                        guest::load_f32(base, record + StreamVoice::kPitch);
  if (same) return;
  ctx.r3 = record;
  sub_829ACA68(ctx, base);
}

// Runs a query of the record that answers into a 64-bit word on the stack
// (r4) and returns that word as it was left.
uint64_t ask(PPCContext& ctx, uint8_t* base, PPCFunc* query, uint32_t record) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t answer = frame.local(0x50);
  guest::store_u64(base, answer, 0);
  ctx.r3 = record;
  ctx.r4 = answer;
  query(ctx, base);
  return guest::load_u64(base, answer);
}

// Bytes every channel source can deliver now, at most the read limit (a word).
int32_t bytes_ready(PPCContext& ctx, uint8_t* base, uint32_t record) {
  return static_cast<int32_t>(ask(ctx, base, sub_829ACB30, record) >> 32);
}

// Frames the voice has played since the last reset.
int64_t frames_played(PPCContext& ctx, uint8_t* base, uint32_t record) {
  return static_cast<int64_t>(ask(ctx, base, sub_829ACF20, record));
}

// Fills and submits slots with the ready frames of bytes (per source): whole
// slots, and a last partial one only after the end of the data, no more than
// the ring has free. In the first phase the free slots are those never used;
// later (steady) they are the finished ones not yet refilled, counted on the
// low words of the completed and recycled counts, and each refill is counted
// as recycled. Submission ends early when the voice takes no more buffers or
// a slot cannot be filled.
void submit_slots(PPCContext& ctx, uint8_t* base, uint32_t record, int32_t bytes, bool steady) {
  const int32_t frames = bytes / 2;
  const int32_t per_slot = load_s32(base, record + StreamVoice::kFramesPerSlot);
  int64_t slots = per_slot == 0 ? 0 : frames / per_slot;
  if (end_of_data(base, record) && frames - static_cast<int32_t>(slots) * per_slot > 0) ++slots;
  const uint32_t submitted_word = record + StreamVoice::kSubmitted;
  if (steady) {
    const auto free_slots =
        static_cast<int32_t>(guest::load_u32(base, record + StreamVoice::kCompleted + 4) -
                             guest::load_u32(base, record + StreamVoice::kRecycled + 4));
    slots = std::min(slots, std::min<int64_t>(kRing, free_slots));
  } else {
    slots = std::min(slots, kRing - load_s64(base, submitted_word));
  }
  int32_t remaining = frames;
  for (int64_t i = 0; i < slots; ++i) {
    const int32_t count = std::min(per_slot, remaining);
    if ((voice_status(ctx, base, voice_of(base, record)) & kVoiceAcceptsBuffer) == 0) return;
    const auto submitted = guest::load_u64(base, submitted_word);
    ctx.r3 = record;
    ctx.r4 = static_cast<uint32_t>(submitted % StreamVoice::kSlotCount);
    ctx.r5 = guest::sign_extend(count);
    sub_829ACC40(ctx, base);
    if (static_cast<int32_t>(r32(ctx.r3)) < 0) return;
    guest::store_u64(base, submitted_word, submitted + 1);
    if (steady) {
      const uint32_t recycled = record + StreamVoice::kRecycled;
      guest::store_u64(base, recycled, guest::load_u64(base, recycled) + 1);
    }
    remaining -= count;
  }
}

// The submitter for the ring's phase.
void submit(PPCContext& ctx, uint8_t* base, uint32_t record, int32_t bytes) {
  ctx.r3 = record;
  ctx.r4 = guest::sign_extend(bytes);
  if (load_s64(base, record + StreamVoice::kSubmitted) < kRing) {
    sub_829AD778(ctx, base);
  } else {
    sub_829AD878(ctx, base);
  }
}

}  // namespace

int32_t voice_service(PPCContext& ctx, uint8_t* base, const VoiceCall& call) {
  ctx.r3 = call.record;
  switch (guest::load_u32(base, call.record + StreamVoice::kState)) {
    case kPriming: sub_829ADFF0(ctx, base); break;
    case kPlaying: sub_829AE128(ctx, base); break;
    default: break;
  }
  return 0;
}

}  // namespace velra::game::streaming

using namespace velra::game::streaming;
using guest::r32;

// Priming step of the voice r3: the voice is stopped and flushed on every
// pass; unless paused, once 80 per cent of the read limit is ready (or the
// data has ended) the ring is filled, the voice started when something is
// queued, and the record moves to playing. 0.
PPC_FUNC_IMPL(__imp__sub_829ADFF0) {
  const uint32_t record = r32(ctx.r3);
  stop_and_flush_voice(ctx, base, voice_of(base, record));
  if (!paused(base, record)) {
    apply_rate_and_pitch(ctx, base, record);
    const int32_t ready = bytes_ready(ctx, base, record);
    const auto limit = static_cast<uint32_t>(load_s32(base, record + StreamVoice::kReadLimit));
    const int32_t threshold = static_cast<int32_t>(limit * 8) / 10;
    if (end_of_data(base, record) || ready >= threshold) {
      submit(ctx, base, record, ready);
      if (!paused(base, record) && buffers_queued(base, record)) {
        start_voice(ctx, base, voice_of(base, record));
      }
      guest::store_u32(base, record + StreamVoice::kState, kPlaying);
    }
  }
  ctx.r3 = 0;
}

// Playing step of the voice r3: submits what is ready, stops a running voice
// that is paused and starts a stopped one that is not and has buffers
// queued, applies a changed rate or pitch, and after the end of the data
// moves to drained once the frames played reach every submitted slot. 0.
PPC_FUNC_IMPL(__imp__sub_829AE128) {
  const uint32_t record = r32(ctx.r3);
  if (const int32_t ready = bytes_ready(ctx, base, record); ready > 0) {
    submit(ctx, base, record, ready);
  }
  const uint32_t voice = voice_of(base, record);
  const bool running = (voice_status(ctx, base, voice) & kVoiceRunning) != 0;
  if (running && paused(base, record)) {
    stop_voice(ctx, base, voice);
  } else if (!running && !paused(base, record) && buffers_queued(base, record)) {
    start_voice(ctx, base, voice);
  }
  apply_rate_and_pitch(ctx, base, record);
  if (end_of_data(base, record)) {
    const int64_t played = frames_played(ctx, base, record);
    const int64_t needed = load_s64(base, record + StreamVoice::kSubmitted) *
                           load_s32(base, record + StreamVoice::kFramesPerSlot);
    if (played >= needed) {
      guest::store_u32(base, record + StreamVoice::kState, kDrained);
      guest::store_u32(base, record + StreamVoice::kEndOfData, 0);
    }
  }
  ctx.r3 = 0;
}

// Fills the ring's never-used slots: r3 = record, r4 = bytes ready per
// source. 0.
PPC_FUNC_IMPL(__imp__sub_829AD778) {
  submit_slots(ctx, base, r32(ctx.r3), static_cast<int32_t>(r32(ctx.r4)), false);
  ctx.r3 = 0;
}

// Refills the ring's finished slots: r3 = record, r4 = bytes ready per
// source. 0.
PPC_FUNC_IMPL(__imp__sub_829AD878) {
  submit_slots(ctx, base, r32(ctx.r3), static_cast<int32_t>(r32(ctx.r4)), true);
  ctx.r3 = 0;
}
