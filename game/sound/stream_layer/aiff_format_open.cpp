// The AIFF header of format kind 3: its probe and the open that fills a
// stream's format record from the AIFF reader. Nothing is reported: an
// unusable header opens as 0.
#include "sound/stream_layer/format_records.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;

namespace {

// The probe's two tags in the image: the container text and the form text.
constexpr uint32_t kContainerTag = 0x8204AF9C;
constexpr uint32_t kFormTag = 0x8204AF94;

}  // namespace

// Probe: r3 = first bytes (12 are read); r3 = 1 when bytes 0 to 3 are the
// container tag and bytes 8 to 11 the form tag, else 0.
PPC_FUNC_IMPL(__imp__sub_829BACF8) {
  const uint32_t bytes = r32(ctx.r3);
  ctx.r3 = same_bytes(base, bytes, kContainerTag, 4) && same_bytes(base, bytes + 8, kFormTag, 4);
}

// Open of an AIFF file: r3 = StreamFormatRecord, r4 = first bytes, r5 =
// bytes available. Fills the record from the AIFF reader, without filter or
// loop, for format kind 3: sample form 1 for 8-bit data, else 0. r3 = the
// data offset (s16), or 0.
PPC_FUNC_IMPL(__imp__sub_829BAE68) {
  using F = StreamFormatRecord;
  const uint32_t address = r32(ctx.r3);
  const uint64_t bytes = ctx.r4, count = ctx.r5;
  format_record_at(base, address).opened = 1;
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t sp = frame.sp(), offset = frame.local(0x70);
  ctx.r3 = bytes, ctx.r4 = count, ctx.r5 = offset;
  ctx.r6 = address + F::kFormatCode;
  ctx.r7 = address + F::kBits;
  ctx.r8 = address + F::kFrameBytes;
  ctx.r9 = address + F::kChannels;
  ctx.r10 = address + F::kRate;
  guest::set_stack_arg(base, sp, 8, address + F::kFrames);
  guest::set_stack_arg(base, sp, 9, address + F::kFramesPerBlock);
  sub_829BAD78(ctx, base);
  if (static_cast<int32_t>(r32(ctx.r3)) < 0) {
    ctx.r3 = 0;
    return;
  }
  auto& record = format_record_at(base, address);
  finish_open(record);
  record.kind = kFormatAiff;
  record.sub_kind = record.bits == 8 ? 1 : 0;
  ctx.r3 = guest::sign_extend(static_cast<int16_t>(guest::load_u16(base, offset)));
}
