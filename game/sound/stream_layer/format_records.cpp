// Stream format records of the stream layer: the table's set-up and the small accessors the audio
// streams read and set fields through. None takes a lock: their callers hold the library's global
// lock.
#include "sound/stream_layer/format_records.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;

namespace {

StreamFormatRecord& record_in_r3(PPCContext& ctx, uint8_t* base) {
  return format_record_at(base, r32(ctx.r3));
}

}  // namespace

// Set-up of the format-record layer, run by the audio streams' first start:
// clears the decode jobs and the format records, counts the start and
// clears the module word 0x82E7D848.
PPC_FUNC_IMPL(__imp__sub_829B87A8) {
  sub_829B9D78(ctx, base);
  guest::fill_guest(base, kFormatRecordTable, 0, kFormatRecordCount * kFormatRecordSize);
  guest::store_u32(base, kFormatModuleStarts, guest::load_u32(base, kFormatModuleStarts) + 1);
  guest::store_u32(base, kFormatModuleWord, 0);
}

// Installs the output query callback of record r3: r4 = function, r5 = its
// user word.
PPC_FUNC_IMPL(__imp__sub_829B8950) {
  auto& record = record_in_r3(ctx, base);
  record.query = r32(ctx.r4);
  record.query_user = r32(ctx.r5);
}

// r3 = the owner's output buffer base of record r3.
PPC_FUNC_IMPL(__imp__sub_829B8960) { ctx.r3 = record_in_r3(ctx, base).out_base.get(); }

// r3 = the format kind of record r3, sign-extended.
PPC_FUNC_IMPL(__imp__sub_829B8968) {
  ctx.r3 = guest::sign_extend(record_in_r3(ctx, base).kind.get());
}

// r3 = the channel count of record r3 (its byte as a signed value); a null
// record is reported and answers -1.
PPC_FUNC_IMPL(__imp__sub_829B8978) {
  if (r32(ctx.r3) == 0) {
    ctx.r3 = kTextNoFormatRecord;
    sub_829B05E0(ctx, base);
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  ctx.r3 = guest::sign_extend(static_cast<int8_t>(record_in_r3(ctx, base).channels));
}

// r3 = the frame count of the whole stream of record r3.
PPC_FUNC_IMPL(__imp__sub_829B8A10) { ctx.r3 = record_in_r3(ctx, base).frame_count.get(); }

// r3 = the block-reading value +36 of record r3, sign-extended.
PPC_FUNC_IMPL(__imp__sub_829B8A18) {
  ctx.r3 = guest::sign_extend(record_in_r3(ctx, base).block_reading.get());
}

// r3 = the stop value +40 of record r3.
PPC_FUNC_IMPL(__imp__sub_829B8A20) { ctx.r3 = record_in_r3(ctx, base).stop_value.get(); }

// r3 = the transfer state of record r3.
PPC_FUNC_IMPL(__imp__sub_829B8BE0) {
  ctx.r3 = guest::sign_extend(record_in_r3(ctx, base).transfer.get());
}

// r3 = the source bytes the last conversion of record r3 consumed.
PPC_FUNC_IMPL(__imp__sub_829B8CE0) {
  ctx.r3 = guest::sign_extend(record_in_r3(ctx, base).last_bytes.get());
}

// New source window of record r3: r4 = first source byte, r5 = bytes. The
// window counts whole frames (blocks for format kind 0, whose unit is the
// bytes-per-frame byte); a frame size of 0 gives an empty window. The
// transfer state stays: the caller marks the window filled.
PPC_FUNC_IMPL(__imp__sub_829B8BE8) {
  auto& record = record_in_r3(ctx, base);
  record.source = r32(ctx.r4);
  int32_t frame_size = 0;
  if (record.kind.get() != kFormatBlocks) {
    frame_size = static_cast<int16_t>(guest::divw(record.bits, 8) * record.channels);
  } else {
    frame_size = static_cast<int8_t>(record.frame_bytes);
  }
  record.source_frames = guest::divw(static_cast<int32_t>(r32(ctx.r5)), frame_size);
  record.word116 = 0;
  record.reported_bytes = 0;
  record.last_frames = 0;
  record.last_bytes = 0;
  record.word224 = 0;
}

// Marks the window of record r3 filled: state 0 becomes 1, any other stays.
PPC_FUNC_IMPL(__imp__sub_829B8C48) {
  auto& record = record_in_r3(ctx, base);
  if (record.transfer.get() == kTransferIdle) record.transfer = kTransferFilled;
}

// Releases the window of record r3: its block job is reset and the transfer
// state returns to 0.
PPC_FUNC_IMPL(__imp__sub_829B8C60) {
  const uint32_t address = r32(ctx.r3);
  ctx.r3 = format_record_at(base, address).job.get();
  sub_829B9F88(ctx, base);
  format_record_at(base, address).transfer = kTransferIdle;
}

// Default output query of a record (r3 = the record, its own user word): *r4
// = frames written so far (the write position), *r5 = the room left in the
// owner's capacity (negative once past it), *r6 = frames still to come. r3 =
// the owner's output base.
PPC_FUNC_IMPL(__imp__sub_829B87F8) {
  auto& record = record_in_r3(ctx, base);
  const int32_t written = record.frames_written;
  guest::store_u32(base, r32(ctx.r4), static_cast<uint32_t>(written));
  guest::store_u32(base, r32(ctx.r5), static_cast<uint32_t>(record.out_capacity.get() - written));
  guest::store_u32(base, r32(ctx.r6),
                   record.frame_count.get() - static_cast<uint32_t>(record.frames_consumed.get()));
  ctx.r3 = record.out_base.get();
}

// Sets the write limit of record r3 to r4 samples (and r4 / 96 beside it);
// a record with an external decoder context first tells the library's hook
// (word 0x82E7D850) with r3 = the context, r4 = the samples.
PPC_FUNC_IMPL(__imp__sub_829B9638) {
  const uint32_t address = r32(ctx.r3);
  const auto samples = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t external = format_record_at(base, address).external;
  if (external != 0) {
    ctx.r3 = external;
    ctx.r4 = guest::sign_extend(samples);
    guest::call_indirect(ctx, base, guest::load_u32(base, kBufferSizeHook));
  }
  auto& record = format_record_at(base, address);
  record.write_limit = samples;
  record.write_limit_96 = guest::divw(samples, 96);
}

// r3 = the state word of the decode job r3 (0 = idle).
PPC_FUNC_IMPL(__imp__sub_829B9EF0) {
  ctx.r3 = guest::load_u32(base, r32(ctx.r3) + kJobStateOffset);
}
