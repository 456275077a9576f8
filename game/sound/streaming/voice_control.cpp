// Control of a StreamVoice: the one checked access every operation on a
// record goes through (output lock, null and live checks), the bodies of the
// operations with work of their own (destroy, reset, stop, channel count and
// sources), the platform calls on the record's voice, and the locked
// forwarders of creation, destruction, the play position and the channel
// level. The simple field operations are rows of voice_operations.csv.
#include "platform/audio/audio.h"
#include "platform/kernel/library_calls.h"
#include "sound/stream_layer/library_services.h"
#include "sound/streaming/library_records.h"
#include "sound/streaming/stream_voices.h"
#include "velra_pch.h"

namespace velra::game::streaming {

using guest::r32;
namespace audio = velra::platform::audio;

namespace {

constexpr int32_t kRefused = -1;
constexpr uint32_t kMostSources = 2;

bool valid_count(uint32_t count) { return count == 1 || count == kMostSources; }

// Runs routine inside the output lock with the caller's arguments and leaves
// its r3.
void under_output_lock(PPCContext& ctx, uint8_t* base, PPCFunc* routine) {
  const uint64_t r3 = ctx.r3, r4 = ctx.r4, r5 = ctx.r5;
  const double f1 = ctx.f1;
  const uint32_t lock = guest::load_u32(base, kOutputLock);
  velra::game::stream_layer::enter_section(ctx, base, lock);
  ctx.r3 = r3;
  ctx.r4 = r4;
  ctx.r5 = r5;
  ctx.f1 = f1;
  routine(ctx, base);
  const uint64_t result = ctx.r3;
  velra::game::stream_layer::leave_section(ctx, base, lock);
  ctx.r3 = result;
}

}  // namespace

void voice_operation(PPCContext& ctx, uint8_t* base, const VoiceOperationRow& row) {
  const VoiceCall call{r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6), ctx.f1};
  const uint32_t lock = guest::load_u32(base, kOutputLock);
  if (row.locked != 0) velra::game::stream_layer::enter_section(ctx, base, lock);
  int32_t result = 0;
  if (call.record == 0 || (row.needs_r4 != 0 && call.r4 == 0)) {
    report_text(ctx, base, row.null_text);
    result = kRefused;
  } else if (guest::load_u32(base, call.record + StreamVoice::kLive) == 0) {
    report_text(ctx, base, row.dead_text);
    result = kRefused;
  } else {
    const uint32_t field = call.record + row.field;
    switch (row.access) {
      case VoiceAccess::none: result = row.body != nullptr ? row.body(ctx, base, call) : 0; break;
      case VoiceAccess::set: guest::store_u32(base, field, row.value); break;
      case VoiceAccess::argument:
        if (guest::load_u32(base, field) != call.r4) guest::store_u32(base, field, call.r4);
        break;
      case VoiceAccess::single: {
        const auto value = static_cast<float>(call.f1);
        if (!(value == guest::load_f32(base, field))) guest::store_f32(base, field, value);
        break;
      }
      case VoiceAccess::read:
        if (call.r4 != 0) guest::store_u32(base, call.r4, guest::load_u32(base, field));
        break;
    }
  }
  if (row.locked != 0) velra::game::stream_layer::leave_section(ctx, base, lock);
  ctx.r3 = guest::sign_extend(result);
}

// ---- Platform calls on the voice -------------------------------------------

void stop_voice(PPCContext& ctx, uint8_t* base, uint32_t voice) {
  ctx.r3 = voice;
  ctx.r4 = 1;
  audio::StopVoice(ctx, base);
}

void stop_and_flush_voice(PPCContext& ctx, uint8_t* base, uint32_t voice) {
  stop_voice(ctx, base, voice);
  ctx.r3 = voice;
  audio::FlushVoice(ctx, base);
}

void start_voice(PPCContext& ctx, uint8_t* base, uint32_t voice) {
  ctx.r3 = voice;
  ctx.r4 = 1;
  sub_82718BB0(ctx, base);
}

uint8_t voice_status(PPCContext& ctx, uint8_t* base, uint32_t voice) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t status = frame.local(0x50);
  guest::fill_guest(base, status, 0, 4);
  ctx.r3 = voice;
  ctx.r4 = status;
  audio::VoiceStatus(ctx, base);
  return guest::load_u8(base, status);
}

// ---- Bodies ----------------------------------------------------------------

// Stops, flushes and destroys the platform voice (when there is one), clears
// the whole record and gives its memory back: to the free callback when one
// is installed, else to the process heap (kept when there is none).
int32_t voice_destroy(PPCContext& ctx, uint8_t* base, const VoiceCall& call) {
  const uint32_t record = call.record;
  const uint32_t voice = guest::load_u32(base, record + StreamVoice::kVoice);
  if (voice != 0) {
    stop_and_flush_voice(ctx, base, voice);
    ctx.r3 = voice;
    sub_82713BF8(ctx, base);
    guest::store_u32(base, record + StreamVoice::kVoice, 0);
  }
  guest::fill_guest(base, record, 0, StreamVoice::kSize);
  if (const uint32_t callback = guest::load_u32(base, kFreeCallback); callback != 0) {
    ctx.r3 = guest::load_u32(base, kFreeUser);
    ctx.r4 = record;
    guest::call_indirect(ctx, base, callback);
  } else if (const uint32_t heap = output_heap(ctx, base); heap != 0) {
    ctx.r3 = heap;
    ctx.r4 = 0;
    ctx.r5 = record;
    velra::platform::kernel::HeapFree(ctx, base);
  }
  return 0;
}

// Clears the three counts and the end-of-data flag and starts priming; the
// voice is left alone.
int32_t voice_reset(PPCContext&, uint8_t* base, const VoiceCall& call) {
  const uint32_t record = call.record;
  guest::store_u64(base, record + StreamVoice::kSubmitted, 0);
  guest::store_u64(base, record + StreamVoice::kCompleted, 0);
  guest::store_u64(base, record + StreamVoice::kRecycled, 0);
  guest::store_u32(base, record + StreamVoice::kEndOfData, 0);
  guest::store_u32(base, record + StreamVoice::kState, 1);
  return 0;
}

// Clears the submitted count only, goes to state 0 and stops and flushes the
// voice; the completed and recycled counts and the end-of-data flag stay.
int32_t voice_stop(PPCContext& ctx, uint8_t* base, const VoiceCall& call) {
  const uint32_t record = call.record;
  guest::store_u64(base, record + StreamVoice::kSubmitted, 0);
  guest::store_u32(base, record + StreamVoice::kState, 0);
  stop_and_flush_voice(ctx, base, guest::load_u32(base, record + StreamVoice::kVoice));
  return 0;
}

// Channel count r4: 1 or 2, any other value refused.
int32_t voice_set_channels(PPCContext& ctx, uint8_t* base, const VoiceCall& call) {
  if (!valid_count(call.r4)) {
    report_text(ctx, base, kTextBadChannelCount);
    return kRefused;
  }
  guest::store_u32(base, call.record + StreamVoice::kChannels, call.r4);
  return 0;
}

// Channel sources: r5 (1 or 2) source words from r4, the other word of the
// pair cleared, and the read limit r6.
int32_t voice_set_sources(PPCContext& ctx, uint8_t* base, const VoiceCall& call) {
  if (!valid_count(call.r5)) {
    report_text(ctx, base, kTextBadSourceCount);
    return kRefused;
  }
  for (uint32_t i = 0; i < kMostSources; ++i) {
    const uint32_t word = i < call.r5 ? guest::load_u32(base, call.r4 + 4 * i) : 0;
    guest::store_u32(base, call.record + StreamVoice::kSources + 4 * i, word);
  }
  guest::store_u32(base, call.record + StreamVoice::kChannels, call.r5);
  guest::store_u32(base, call.record + StreamVoice::kReadLimit, call.r6);
  return 0;
}

}  // namespace velra::game::streaming

using velra::game::streaming::under_output_lock;

// Play position inside the output lock: r3 = record, r4 = the 64-bit answer.
PPC_FUNC_IMPL(__imp__sub_829ADB30) { under_output_lock(ctx, base, sub_829ACF20); }

// Channel-to-output level inside the output lock: r3 = record, r4 = channel,
// r5 = output, f1 = level.
PPC_FUNC_IMPL(__imp__sub_829ADDC0) { under_output_lock(ctx, base, sub_829ACFD0); }

// Creation inside the output lock: r3 = the word that receives the record.
PPC_FUNC_IMPL(__imp__sub_829ADF40) { under_output_lock(ctx, base, sub_829AD200); }

// Destruction inside the output lock: r3 = record.
PPC_FUNC_IMPL(__imp__sub_829ADF98) { under_output_lock(ctx, base, sub_829AD448); }
