// The stream format records' pool: allocation with their decode job and
// default callbacks, release, the preset raw format used when no header was
// recognised, the end of a conversion step, the default consumed callback,
// the accessors of the header values, and the calls into an external
// decoder through the library's hook words. No lock of their own: the
// stream layer calls them with the library's global lock held.
#include "sound/stream_layer/decode_jobs.h"
#include "sound/stream_layer/format_records.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;

namespace {

StreamFormatRecord& record_in_r3(PPCContext& ctx, uint8_t* base) {
  return format_record_at(base, r32(ctx.r3));
}

// Calls the hook whose guest address is in `word` with r3 = first, r4 =
// second; a zero word is no hook.
void call_hook(PPCContext& ctx, uint8_t* base, uint32_t word, uint32_t first, uint64_t second) {
  const uint32_t hook = guest::load_u32(base, word);
  if (hook == 0) return;
  ctx.r3 = first;
  ctx.r4 = second;
  guest::call_indirect(ctx, base, hook);
}

}  // namespace

// r3 = the record module's word 0x82E7D848.
PPC_FUNC_IMPL(__imp__sub_829B8798) { ctx.r3 = guest::load_u32(base, kFormatModuleWord); }

// Allocates a format record: r3 = first word (+56), r4 = output buffer, r5
// = output capacity in samples per plane, r6 = plane stride in samples. The
// first free record of the 32 is cleared, marked and given a decode job;
// without a free job it is released again. r3 = the record or 0.
PPC_FUNC_IMPL(__imp__sub_829B9088) {
  const uint32_t first = r32(ctx.r3), buffer = r32(ctx.r4);
  const auto capacity = static_cast<int32_t>(r32(ctx.r5));
  const auto stride = static_cast<int32_t>(r32(ctx.r6));
  uint32_t address = 0;
  for (uint32_t i = 0; i < kFormatRecordCount; ++i) {
    const uint32_t candidate = kFormatRecordTable + i * kFormatRecordSize;
    if (format_record_at(base, candidate).in_use.get() == 0) {
      address = candidate;
      break;
    }
  }
  if (address == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::fill_guest(base, address, 0, kFormatRecordSize);
  format_record_at(base, address).in_use = 1;
  sub_829B9D90(ctx, base);
  const uint32_t job = r32(ctx.r3);
  format_record_at(base, address).job = job;
  if (job == 0) {
    ctx.r3 = address;
    sub_829B8848(ctx, base);
    ctx.r3 = 0;
    return;
  }
  auto& record = format_record_at(base, address);
  record.word56 = first;
  record.out_base = buffer;
  record.out_capacity = capacity;
  record.out_stride = stride;
  record.query = 0x829B87F8;
  record.query_user = address;
  record.consumed = 0x829B8828;
  record.consumed_user = address;
  record.value_count = 0;
  for (auto& word : record.words196) word = 0;
  record.level_offset = 0;
  record.channel_values[0] = kNoChannelValue;
  record.channel_values[1] = kNoChannelValue;
  ctx.r3 = address;
}

// Releases format record r3 (0: nothing): its decode job goes back to the
// job pool and all 236 bytes are cleared.
PPC_FUNC_IMPL(__imp__sub_829B8848) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  const uint32_t job = format_record_at(base, address).job;
  format_record_at(base, address).job = 0;
  ctx.r3 = job;
  sub_829B9ED0(ctx, base);
  guest::fill_guest(base, address, 0, kFormatRecordSize);
}

// Preset raw format of record r3 for a stream whose header nobody
// recognised: the preset kind (+154) becomes the kind, with 16-bit stereo
// at 48,000 Hz, 1,024 samples a block, an unbounded length, no filter and
// no loop.
PPC_FUNC_IMPL(__imp__sub_829B88A8) {
  auto& record = record_in_r3(ctx, base);
  record.kind = record.fallback_kind.get();
  record.opened = 1;
  record.rate = 48000;
  record.channels = 2;
  record.conv_channels = 2;
  record.bits = 16;
  record.frame_bytes = 127;
  record.conv_frame_bytes = 127;
  record.frames_per_block = 1024;
  record.conv_frames_block = 1024;
  record.frame_count = 0x7FFFFFFF;
  record.conv_base = record.out_base.get();
  record.conv_capacity = record.out_capacity.get();
  record.conv_stride = record.out_stride.get();
  record.word28 = 0;
  record.block_reading = 0;
  record.word38 = 0;
  record.word32 = 0;
  record.stop_value = 0;
  record.reposition = 0;
  record.byte_position = 0;
  record.sector_offset = 0;
  record.frames_consumed = 0;
  record.frames_written = 0;
}

// r3 = the bits a sample of record r3 counts as: 4 for the 4-bit forms of
// kinds 1 and 2, 8 for kind 2's 8-bit form, 16 for everything else.
PPC_FUNC_IMPL(__imp__sub_829B89B8) {
  const auto& record = record_in_r3(ctx, base);
  const int16_t kind = record.kind;
  const uint16_t form = record.sub_kind;
  uint32_t bits = 16;
  if ((kind == kFormatTagged || kind == kFormatTaggedPcm) && form == 2) {
    bits = 4;
  } else if (kind == kFormatTaggedPcm && form == 1) {
    bits = 8;
  }
  ctx.r3 = bits;
}

// r3 = the size of the record's 'AINF' chunk (+192), 0 without one.
PPC_FUNC_IMPL(__imp__sub_829B8A40) {
  ctx.r3 = guest::sign_extend(record_in_r3(ctx, base).value_count.get());
}

// r3 = the record's 'AINF' level offset (+212), sign-extended.
PPC_FUNC_IMPL(__imp__sub_829B8A48) {
  ctx.r3 = guest::sign_extend(record_in_r3(ctx, base).level_offset.get());
}

// r3 = the record's 'AINF' value r4 of the pair at +214 (index 0 or 1),
// sign-extended. The pair has two entries: any other index answers -128,
// the value of a stream without the chunk, and reads nothing.
PPC_FUNC_IMPL(__imp__sub_829B8A50) {
  const uint32_t index = r32(ctx.r4);
  if (index > 1) {
    ctx.r3 = guest::sign_extend(kNoChannelValue);
    return;
  }
  ctx.r3 = guest::sign_extend(record_in_r3(ctx, base).channel_values[index].get());
}

// r3 = the samples per channel the last step of record r3 produced (+144).
PPC_FUNC_IMPL(__imp__sub_829B8CE8) {
  ctx.r3 = guest::sign_extend(record_in_r3(ctx, base).last_frames.get());
}

// r3 = word +16 of record r3: a format record's samples per block, a
// decode job's last result.
PPC_FUNC_IMPL(__imp__sub_829B9FB8) { ctx.r3 = guest::load_u32(base, r32(ctx.r3) + 16); }

// Ends the step of record r3 once it is complete (state 3): its job is
// acknowledged, the write position returns to 0 and the record is idle.
// Any other state is left.
PPC_FUNC_IMPL(__imp__sub_829B8C98) {
  const uint32_t address = r32(ctx.r3);
  if (format_record_at(base, address).transfer.get() != kTransferReported) return;
  ctx.r3 = format_record_at(base, address).job.get();
  sub_829B9FA0(ctx, base);
  auto& record = format_record_at(base, address);
  record.frames_written = 0;
  record.transfer = kTransferIdle;
}

// Default consumed callback (r3 = the record as its user word, r4 = bytes
// consumed, r5 = samples produced): the write position and the produced
// count advance by the samples; r3 = the new produced count.
PPC_FUNC_IMPL(__imp__sub_829B8828) {
  auto& record = record_in_r3(ctx, base);
  const uint32_t samples = r32(ctx.r5);
  record.frames_written =
      static_cast<int32_t>(static_cast<uint32_t>(record.frames_written.get()) + samples);
  record.frames_consumed =
      static_cast<int32_t>(static_cast<uint32_t>(record.frames_consumed.get()) + samples);
  ctx.r3 = guest::sign_extend(record.frames_consumed.get());
}

// Tells the external decoder of record r3 (its context +180, 0 = none) the
// value r4 through the value hook.
PPC_FUNC_IMPL(__imp__sub_829B9618) {
  const uint32_t context = record_in_r3(ctx, base).external;
  if (context == 0) return;
  call_hook(ctx, base, kExternalValueHook, context, r32(ctx.r4));
}

// Tells the external decoder of record r3 (0 = none) that the whole file has
// been delivered, through the end-of-input hook.
PPC_FUNC_IMPL(__imp__sub_829B96A8) {
  const uint32_t context = record_in_r3(ctx, base).external;
  if (context == 0) return;
  call_hook(ctx, base, kExternalEndHook, context, ctx.r4);
}

// Conversion step of kind 10: the external decoder's decode hook runs with
// r3 = the record.
PPC_FUNC_IMPL(__imp__sub_829B9698) {
  call_hook(ctx, base, kExternalDecodeHook, r32(ctx.r3), ctx.r4);
}

// An empty entry of the library's function table.
PPC_FUNC_IMPL(__imp__sub_829BB7E0) { (void)ctx, (void)base; }
