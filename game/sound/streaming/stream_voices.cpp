// Creation of a StreamVoice: its memory (the installed allocation callback or
// the process heap), the voice description and send list handed to the
// platform's source-voice creation, and the record's starting values; and the
// engine-wide call made inside the output lock. The output module's start and
// stop are rows of library_modules.csv.
#include "sound/streaming/stream_voices.h"

#include <algorithm>
#include <cmath>

#include "platform/crt/crt.h"
#include "platform/kernel/library_calls.h"
#include "sound/stream_layer/library_services.h"
#include "sound/streaming/library_records.h"
#include "velra_pch.h"

namespace velra::game::streaming {

using guest::r32;

// Free callback of the sound output (guest routine, 0 = the process heap) and
// its user word.
constexpr uint32_t kFreeCallback = 0x82E7CC38;
constexpr uint32_t kFreeUser = 0x82E7CC3C;

void report_output_result(PPCContext& ctx, uint8_t* base, uint32_t format, int32_t value) {
  ctx.r5 = guest::sign_extend(value);
  report_formatted_into(ctx, base, format, kOutputMessage, kOutputMessageSize);
}

float level_gain(const uint8_t* base, double level) {
  const double b = guest::load_f64(base, kLevelBase);
  const double s = guest::load_f64(base, kLevelScale);
  const double floor = guest::load_f32(base, kLevelFloor);
  const auto power = static_cast<float>(std::pow(b, s * level));
  return level > floor ? power : guest::load_f32(base, kFloorGain);
}

namespace {

// The process heap of the sound output, fetched once and kept: 0 when the
// platform has none.
uint32_t output_heap(PPCContext& ctx, uint8_t* base) {
  if (guest::load_u32(base, kOutputHeap) == 0) {
    velra::platform::kernel::GetProcessHeap(ctx, base);
    guest::store_u32(base, kOutputHeap, r32(ctx.r3));
  }
  return guest::load_u32(base, kOutputHeap);
}

// A block for a record: from the allocation callback when one is installed,
// else from the process heap. 0 when there is none.
uint32_t allocate_record(PPCContext& ctx, uint8_t* base, bool* from_callback) {
  const uint32_t callback = guest::load_u32(base, kAllocCallback);
  *from_callback = callback != 0;
  if (callback != 0) {
    ctx.r3 = guest::load_u32(base, kAllocUser);
    ctx.r4 = StreamVoice::kSize;
    guest::call_indirect(ctx, base, callback);
    return r32(ctx.r3);
  }
  const uint32_t heap = output_heap(ctx, base);
  if (heap == 0) return 0;
  ctx.r3 = heap;
  ctx.r4 = 8;
  ctx.r5 = StreamVoice::kSize;
  velra::platform::kernel::HeapAlloc(ctx, base);
  return r32(ctx.r3);
}

// Gives a record back the way it was allocated: a callback block through the
// free callback (kept when none is installed), a heap block to the heap.
void release_record(PPCContext& ctx, uint8_t* base, uint32_t record, bool from_callback) {
  if (from_callback) {
    const uint32_t callback = guest::load_u32(base, kFreeCallback);
    if (callback == 0) return;
    ctx.r3 = guest::load_u32(base, kFreeUser);
    ctx.r4 = record;
    guest::call_indirect(ctx, base, callback);
    return;
  }
  ctx.r3 = guest::load_u32(base, kOutputHeap);
  ctx.r4 = 0;
  ctx.r5 = record;
  velra::platform::kernel::HeapFree(ctx, base);
}

// The voice description (92 bytes at description) and its send list (three
// 8-byte records at sends) for the record.
void build_description(uint8_t* base, uint32_t description, uint32_t sends, uint32_t record) {
  guest::fill_guest(base, description, 0, kVoiceDescriptionSize);
  guest::fill_guest(base, sends, 0, 24);
  const uint8_t table_count = guest::load_u8(base, kOutputSetting58);
  guest::store_u8(base, description + 0, 1);
  guest::store_u8(base, description + 4, 2);
  guest::store_u32(base, description + 8, kDefaultRate);
  guest::store_u8(base, description + 56, guest::load_u8(base, kVoiceSetting56));
  guest::store_u8(base, description + 57, guest::load_u8(base, kOutputSetting57));
  guest::store_u8(base, description + 58, table_count);
  guest::store_u8(base, description + 59, 128);
  guest::store_u32(base, description + 60, guest::load_u32(base, kVoiceSetting60));
  guest::store_u32(base, description + 68, guest::load_u32(base, kVoiceSetting68));
  guest::store_u32(base, description + 72, sends);
  guest::store_u32(base, description + 80, kBufferEndRoutine);
  guest::store_u32(base, description + 88, record);
  const uint32_t destination = sends + 8, levels = sends + 16;
  guest::store_u8(base, sends, 1);
  guest::store_u32(base, sends + 4, destination);
  guest::store_u32(base, destination + 4, levels);
  guest::store_u8(base, levels, std::min<uint8_t>(table_count, StreamVoice::kMatrixEntries));
  guest::store_u32(base, levels + 4, kInitialLevels);
}

}  // namespace

}  // namespace velra::game::streaming

using namespace velra::game::streaming;
using guest::r32;

// Creates a StreamVoice: r3 = the word that receives it. 0 with the record
// stored there; -1 after a report for no word, no memory or a voice the
// platform refused (the record is given back then and the word stays 0).
PPC_FUNC_IMPL(__imp__sub_829AD200) {
  const uint32_t out = r32(ctx.r3);
  if (out == 0) {
    report_text(ctx, base, kTextCreateNoOut);
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  guest::store_u32(base, out, 0);
  bool from_callback = false;
  const uint32_t record = allocate_record(ctx, base, &from_callback);
  if (record == 0) {
    report_text(ctx, base, kTextCreateNoMemory);
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  guest::fill_guest(base, record, 0, StreamVoice::kSize);
  int32_t result;
  {
    guest::Frame frame(ctx, base, 0x100);
    const uint32_t description = frame.local(0x50), sends = frame.local(0xB0);
    build_description(base, description, sends, record);
    ctx.r3 = description;
    ctx.r4 = record + StreamVoice::kVoice;
    sub_827142F0(ctx, base);
    result = static_cast<int32_t>(r32(ctx.r3));
  }
  if (result < 0) {
    report_output_result(ctx, base, kFormatCreateVoiceFailed, result);
    release_record(ctx, base, record, from_callback);
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  guest::copy_guest(base, record + StreamVoice::kMatrix, kInitialLevels, StreamVoice::kMatrixSize);
  guest::store_u32(base, record + StreamVoice::kLive, 1);
  guest::store_u32(base, record + StreamVoice::kChannels, kDefaultChannels);
  guest::store_u32(base, record + StreamVoice::kRate, kDefaultRate);
  guest::store_u32(base, record + StreamVoice::kRequestedRate, kDefaultRate);
  guest::store_u32(base, record + StreamVoice::kWord14, kCreationWord14);
  guest::store_u32(base, record + StreamVoice::kFramesPerSlot, kDefaultFramesPerSlot);
  guest::store_u32(base, out, record);
  ctx.r3 = 0;
}

// The engine-wide call of the audio platform, inside the output lock. 0.
PPC_FUNC_IMPL(__imp__sub_829ACEE0) {
  const uint32_t lock = guest::load_u32(base, kOutputLock);
  velra::game::stream_layer::enter_section(ctx, base, lock);
  sub_827143B0(ctx, base);
  velra::game::stream_layer::leave_section(ctx, base, lock);
  ctx.r3 = 0;
}
