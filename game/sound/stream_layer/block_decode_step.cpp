// The decode step of format kind 0: one service pass asks the output side for
// room, sizes a batch of whole blocks, runs the record's DecodeJob on it, and
// accounts what the job produced. A batch may run up to one block past the
// output capacity; those samples are folded back to the start of each plane.
// All divisions are the guest's (a zero divisor gives 0), so a format with no
// samples per block or no channels sizes empty batches.
#include <algorithm>

#include "sound/stream_layer/decode_jobs.h"
#include "sound/stream_layer/format_records.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::divw;
using guest::r32;

namespace {

using Format = StreamFormatRecord;

int32_t s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}
// Wrapping 32-bit arithmetic, as the guest's adds and multiplies.
int32_t add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t mul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Blocks that finish a stream of `remaining` samples at `per_block` a block.
int32_t blocks_to_end(int32_t remaining, int32_t per_block) {
  return divw(add(add(remaining, per_block), -1), per_block);
}

// Copies n samples from `from` to `to`, ascending.
void move_samples(uint8_t* base, uint32_t to, uint32_t from, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    guest::store_u16(base, to + 2 * static_cast<uint32_t>(i),
                     guest::load_u16(base, from + 2 * static_cast<uint32_t>(i)));
}

int32_t job_state(const uint8_t* base, uint32_t job) { return s32(base, job + DecodeJob::kState); }

}  // namespace

// Folds both planes of an output buffer: r3 = buffer, r4 = capacity K, r5 =
// plane stride, r6 = n. The n samples past K of each plane move to the
// plane's start; nothing when n <= 0.
PPC_FUNC_IMPL(__imp__sub_829B8E78) {
  const uint32_t buffer = r32(ctx.r3);
  const int32_t capacity = static_cast<int32_t>(r32(ctx.r4));
  const int32_t stride = static_cast<int32_t>(r32(ctx.r5));
  const int32_t n = static_cast<int32_t>(r32(ctx.r6));
  if (n <= 0) return;
  move_samples(base, buffer, buffer + 2 * static_cast<uint32_t>(capacity), n);
  move_samples(base, buffer + 2 * static_cast<uint32_t>(stride),
               buffer + 2 * static_cast<uint32_t>(add(capacity, stride)), n);
}

// Sizes the batch of StreamFormatRecord r3 and submits and starts its job:
// the blocks per channel are the fewest of the input's, the room's, those
// that finish the stream and those that reach the capacity. The room counts
// the samples the stream's last block would produce past its end when the
// stream ends within it.
PPC_FUNC_IMPL(__imp__sub_829B8DA8) {
  const uint32_t record = r32(ctx.r3);
  const int32_t per_block = s32(base, record + Format::kFramesPerBlockCopy);
  const int32_t remaining = s32(base, record + 112);
  const int32_t position = s32(base, record + Format::kOutputPosition);
  const int32_t room = s32(base, record + 108);
  const int32_t capacity = s32(base, record + 96);
  const int32_t input = s32(base, record + 76);
  const int32_t channels = s32(base, record + Format::kChannelsCopy);

  const int32_t to_end = blocks_to_end(remaining, per_block);
  const int32_t past_end = add(mul(to_end, per_block), -remaining);
  const int32_t to_capacity = divw(add(add(capacity, -position), add(per_block, -1)), per_block);
  const int32_t fit =
      remaining < room ? divw(add(room, past_end), per_block) : divw(room, per_block);
  const int32_t blocks = std::min({divw(input, channels), fit, to_end, to_capacity});

  ctx.r3 = record;
  ctx.r4 = guest::sign_extend(blocks);
  if (channels == 2) {
    sub_829B8D48(ctx, base);
  } else {
    sub_829B8CF0(ctx, base);
  }
}

// Accounts the finished job of StreamFormatRecord r3: +144 the samples per
// channel it produced (less those past the stream's end when it reached it),
// +148 the source bytes it consumed, and the samples past the capacity +64
// folded to the start of the plane(s), at most those the job wrote.
PPC_FUNC_IMPL(__imp__sub_829B8ED8) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t job = guest::load_u32(base, record + Format::kDecodeJob);
  const int32_t decoded = s32(base, job + DecodeJob::kResult);
  const int32_t per_block = s32(base, record + Format::kFramesPerBlockCopy);
  const int32_t remaining = s32(base, record + 112);
  const int32_t channels = s32(base, record + Format::kChannelsCopy);
  const int32_t position = s32(base, record + Format::kOutputPosition);
  const int32_t capacity = s32(base, record + 64);

  const int32_t to_end = blocks_to_end(remaining, per_block);
  const int32_t written = divw(mul(decoded, per_block), channels);
  int32_t produced = written;
  if (decoded >= mul(channels, to_end))
    produced = add(produced, -add(mul(to_end, per_block), -remaining));
  guest::store_u32(base, record + 144, static_cast<uint32_t>(produced));
  guest::store_u32(
      base, record + 148,
      static_cast<uint32_t>(mul(decoded, s32(base, record + Format::kFrameBytesCopy))));

  const int32_t end = add(position, produced);
  if (end < capacity) return;
  // Only samples the job wrote are moved: with no samples per block the
  // stream's end counts every remaining sample as produced, far past the
  // plane, while the job wrote none.
  const int32_t past = std::min(add(end, -capacity), written);
  const uint32_t buffer = guest::load_u32(base, record + Format::kOutput);
  if (channels == 2) {
    ctx.r3 = buffer;
    ctx.r4 = guest::sign_extend(capacity);
    ctx.r5 = guest::sign_extend(s32(base, record + Format::kPlaneSamples));
    ctx.r6 = guest::sign_extend(past);
    sub_829B8E78(ctx, base);
  } else {
    move_samples(base, buffer, buffer + 2 * static_cast<uint32_t>(capacity), past);
  }
}

// One service pass of the decode step of StreamFormatRecord r3. Transfer 1:
// once the job is idle, the output query (+120) fills the write position,
// room and samples still due, the batch is sized and started, transfer 2.
// Transfer 2: the job runs; when it is done it is accounted and acknowledged,
// the consumed callback (+128) gets (+132, bytes +148, samples +144), and the
// transfer is 3. A busy job leaves the step at 1.
PPC_FUNC_IMPL(__imp__sub_829B8FB8) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t job = guest::load_u32(base, record + Format::kDecodeJob);
  auto& r = format_record_at(base, record);
  if (r.transfer.get() == kTransferFilled) {
    if (job_state(base, job) != kJobIdle) return;
    ctx.r3 = r.query_user.get();
    ctx.r4 = record + Format::kOutputPosition;
    ctx.r5 = record + 108;
    ctx.r6 = record + 112;
    guest::call_indirect(ctx, base, r.query.get());
    ctx.r3 = record;
    sub_829B8DA8(ctx, base);
    format_record_at(base, record).transfer = kTransferConverted;
  }
  if (format_record_at(base, record).transfer.get() != kTransferConverted) return;
  ctx.r3 = job;
  sub_829B9FC0(ctx, base);
  if (job_state(base, job) != kJobDone) return;
  ctx.r3 = record;
  sub_829B8ED8(ctx, base);
  ctx.r3 = job;
  sub_829B9FA0(ctx, base);
  auto& after = format_record_at(base, record);
  ctx.r3 = after.consumed_user.get();
  ctx.r4 = guest::sign_extend(after.last_bytes.get());
  ctx.r5 = guest::sign_extend(after.last_frames.get());
  guest::call_indirect(ctx, base, after.consumed.get());
  format_record_at(base, record).transfer = kTransferReported;
}
