// Conversion of a stream's source window into its output planes: the
// dispatch by format kind with the progress report after it, the
// dispatchers that pick a step by sample sub-kind, and the plain sample
// steps (16-bit in either byte order, 8-bit signed or unsigned, 8-bit
// table-coded) over one engine.
#include "sound/stream_layer/format_records.h"
#include "sound/stream_layer/sample_conversion.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;

namespace {

struct KindStep {
  int16_t kind;
  PPCFunc* step;
};

// The conversion step of each format kind; other kinds have none.
constexpr KindStep kKindSteps[] = {
    {kFormatBlocks, sub_829B8FB8},    {kFormatTagged, sub_829BB7B8},
    {kFormatTaggedPcm, sub_829BB9D8}, {kFormatAiff, sub_829BAF60},
    {kFormatSnd, sub_829BA9C8},       {kFormatExternalBlocks, sub_829B9698},
};

}  // namespace

// Converts the current window of the StreamFormatRecord r3 by its format
// kind, then tells the progress callback (+228, user word +232) the source
// bytes since its last report (a negative difference raised by 0x7FFFFFFF)
// and the output bytes of this conversion.
PPC_FUNC_IMPL(__imp__sub_829B9530) {
  const uint32_t address = r32(ctx.r3);
  const int16_t kind = format_record_at(base, address).kind;
  for (const KindStep& row : kKindSteps) {
    if (row.kind != kind) continue;
    ctx.r3 = address;
    row.step(ctx, base);
    break;
  }
  auto& record = format_record_at(base, address);
  if (record.progress.get() == 0) return;
  uint32_t since = static_cast<uint32_t>(record.last_bytes.get()) -
                   static_cast<uint32_t>(record.reported_bytes.get());
  if (static_cast<int32_t>(since) < 0) since += 0x7FFFFFFF;
  const int32_t channels = static_cast<int8_t>(record.channels);
  ctx.r3 = record.progress_user.get();
  ctx.r4 = since;
  ctx.r5 = guest::sign_extend(
      static_cast<int32_t>(static_cast<uint32_t>(channels * record.last_frames.get()) * 2));
  guest::call_indirect(ctx, base, record.progress.get());
  format_record_at(base, address).reported_bytes = format_record_at(base, address).last_bytes;
}

// Step of format kind 4 (".snd") by sample sub-kind: 2 table-coded bytes,
// 1 8-bit, every other 16-bit.
PPC_FUNC_IMPL(__imp__sub_829BA9C8) {
  switch (format_record_at(base, r32(ctx.r3)).sub_kind.get()) {
    case 2: sub_829BA840(ctx, base); return;
    case 1: sub_829BA6D8(ctx, base); return;
    default: sub_829BA548(ctx, base);
  }
}

// Table-coded ".snd" step (sub-kind 2): each byte selects its sample in the
// library's expansion table at 0x82AA2D20.
PPC_FUNC_IMPL(__imp__sub_829BA840) { transfer_step<TableCoded8>(ctx, base); }

// 16-bit ".snd" step: each sample's two bytes exchanged.
PPC_FUNC_IMPL(__imp__sub_829BA548) { transfer_step<Swapped16>(ctx, base); }

// 8-bit step: each signed byte becomes the high byte of its sample.
PPC_FUNC_IMPL(__imp__sub_829BA6D8) { transfer_step<Widened8>(ctx, base); }

// 16-bit big-endian step (format kind 2, and AIFF unless 8-bit).
PPC_FUNC_IMPL(__imp__sub_829BB9D8) { transfer_step<BigEndian16>(ctx, base); }

// 16-bit little-endian step (format kind 1, sub-kind 2): a stereo frame
// holds the two low bytes before the two high bytes.
PPC_FUNC_IMPL(__imp__sub_829BB5B0) { transfer_step<SplitLittleEndian16>(ctx, base); }

// 16-bit little-endian step of format kind 1 (sub-kind 0): each sample's
// two bytes exchanged into a big-endian sample of the same value.
PPC_FUNC_IMPL(__imp__sub_829BB2A8) { transfer_step<Swapped16>(ctx, base); }

// Unsigned 8-bit step of format kind 1 (sub-kind 1): (byte - 128) x 256.
PPC_FUNC_IMPL(__imp__sub_829BB430) { transfer_step<Unsigned8>(ctx, base); }

// Step of format kind 3 (AIFF): sub-kind 1 is 8-bit, every other 16-bit
// big-endian.
PPC_FUNC_IMPL(__imp__sub_829BAF60) {
  if (format_record_at(base, r32(ctx.r3)).sub_kind.get() == 1) {
    sub_829BA6D8(ctx, base);
  } else {
    sub_829BB9D8(ctx, base);
  }
}

// Step of format kind 1 by sample sub-kind: 2 little-endian 16-bit, 1
// 8-bit, 0 byte-exchanged 16-bit; any other sub-kind converts nothing.
PPC_FUNC_IMPL(__imp__sub_829BB7B8) {
  switch (format_record_at(base, r32(ctx.r3)).sub_kind.get()) {
    case 2: sub_829BB5B0(ctx, base); return;
    case 1: sub_829BB430(ctx, base); return;
    case 0: sub_829BB2A8(ctx, base); return;
    default: return;
  }
}
