// Block decode jobs: the table of 32 DecodeJob records, their submit, start,
// run, acknowledge and reset, and the copies of the decoder state between a
// job and its stream's format record. A job moves idle -> submitted (start)
// -> running -> done (run) -> idle (acknowledge or reset); a busy job takes
// no new request.
#include "sound/stream_layer/decode_jobs.h"

#include "sound/stream_layer/format_records.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;

namespace {

using Job = DecodeJob;
using Format = StreamFormatRecord;

int32_t state_of(const uint8_t* base, uint32_t job) {
  return static_cast<int32_t>(guest::load_u32(base, job + Job::kState));
}

// Stores a request in an idle job: r3 = 1, or 0 when the job is busy.
void submit(PPCContext& ctx, uint8_t* base, JobKind kind) {
  const uint32_t job = r32(ctx.r3);
  if (state_of(base, job) != kJobIdle) {
    ctx.r3 = 0;
    return;
  }
  guest::store_u32(base, job + Job::kSource, r32(ctx.r4));
  guest::store_u32(base, job + Job::kAmount, r32(ctx.r5));
  guest::store_u32(base, job + Job::kOutput, r32(ctx.r6));
  guest::store_u32(base, job + Job::kSecondOutput, r32(ctx.r7));
  guest::store_u32(base, job + Job::kKind, static_cast<uint32_t>(kind));
  ctx.r3 = 1;
}

uint16_t load_s16_word(const uint8_t* base, uint32_t address) {
  return guest::load_u16(base, address);
}

// The left output plane of a stream's transfer: the plane plus the samples
// already in it.
uint32_t output_at(const uint8_t* base, uint32_t record) {
  return guest::load_u32(base, record + Format::kOutput) +
         2 * guest::load_u32(base, record + Format::kOutputPosition);
}

}  // namespace

// Clears the job table (1,920 bytes at 0x83DD2CC0).
PPC_FUNC_IMPL(__imp__sub_829B9D78) {
  (void)ctx;
  guest::fill_guest(base, kDecodeJobs, 0, kDecodeJobCount * kDecodeJobBytes);
}

// Allocates a decode job: the first free one of the 32 is cleared, marked
// with its pool index, given the prediction coefficients of a 500 Hz cutoff
// at 44,100 Hz and empty histories. r3 = the job or 0.
PPC_FUNC_IMPL(__imp__sub_829B9D90) {
  for (uint32_t i = 0; i < kDecodeJobCount; ++i) {
    const uint32_t job = kDecodeJobs + i * kDecodeJobBytes;
    if (guest::load_u32(base, job + Job::kInUse) != 0) continue;
    guest::fill_guest(base, job, 0, kDecodeJobBytes);
    guest::store_u32(base, job + Job::kInUse, 1);
    guest::store_u32(base, job + Job::kIndex, i);
    ctx.r3 = job;
    ctx.r4 = kDefaultRate;
    ctx.r5 = kDefaultCutoff;
    sub_829B9E38(ctx, base);
    guest::store_u32(base, job + Job::kHistory, 0);
    guest::store_u32(base, job + Job::kSecondHistory, 0);
    ctx.r3 = job;
    return;
  }
  ctx.r3 = 0;
}

// Releases decode job r3 (0: nothing): free, and all 60 bytes cleared.
PPC_FUNC_IMPL(__imp__sub_829B9ED0) {
  const uint32_t job = r32(ctx.r3);
  if (job == 0) return;
  guest::store_u32(base, job + Job::kInUse, 0);
  guest::fill_guest(base, job, 0, kDecodeJobBytes);
}

// Loads a job's history from the stream's pairs: r3 = job, r4 = pair A, r5 =
// pair B; +40 = A[0], +42 = B[0], +44 = A[1], +46 = B[1].
PPC_FUNC_IMPL(__imp__sub_829B9E50) {
  const uint32_t job = r32(ctx.r3), a = r32(ctx.r4), b = r32(ctx.r5);
  guest::store_u16(base, job + 40, load_s16_word(base, a));
  guest::store_u16(base, job + 42, load_s16_word(base, b));
  guest::store_u16(base, job + 44, load_s16_word(base, a + 2));
  guest::store_u16(base, job + 46, load_s16_word(base, b + 2));
}

// Saves a job's history into the stream's pairs, the inverse of the load.
PPC_FUNC_IMPL(__imp__sub_829B9E78) {
  const uint32_t job = r32(ctx.r3), a = r32(ctx.r4), b = r32(ctx.r5);
  guest::store_u16(base, a, load_s16_word(base, job + 40));
  guest::store_u16(base, b, load_s16_word(base, job + 42));
  guest::store_u16(base, a + 2, load_s16_word(base, job + 44));
  guest::store_u16(base, b + 2, load_s16_word(base, job + 46));
}

// Sets a job's masking-sequence parameters: r3 = job, r4 state, r5
// multiplier, r6 increment (the low 16 bits of each).
PPC_FUNC_IMPL(__imp__sub_829B9EA0) {
  const uint32_t job = r32(ctx.r3);
  guest::store_u16(base, job + Job::kSequence, static_cast<uint16_t>(ctx.r4));
  guest::store_u16(base, job + Job::kMultiplier, static_cast<uint16_t>(ctx.r5));
  guest::store_u16(base, job + Job::kIncrement, static_cast<uint16_t>(ctx.r6));
}

// Copies a job's sequence state, multiplier and increment (s16) to the
// addresses r4, r5, r6.
PPC_FUNC_IMPL(__imp__sub_829B9EB0) {
  const uint32_t job = r32(ctx.r3);
  guest::store_u16(base, r32(ctx.r4), load_s16_word(base, job + Job::kSequence));
  guest::store_u16(base, r32(ctx.r5), load_s16_word(base, job + Job::kMultiplier));
  guest::store_u16(base, r32(ctx.r6), load_s16_word(base, job + Job::kIncrement));
}

// Submits a one-plane job: r3 = job, r4 source, r5 blocks, r6 output, r7 the
// fourth word. r3 = 1 when stored, 0 when the job was busy.
PPC_FUNC_IMPL(__imp__sub_829B9EF8) { submit(ctx, base, kOnePlane); }

// Submits a two-plane job: r3 = job, r4 source, r5 amount, r6 left plane, r7
// right plane. r3 = 1 when stored, 0 when the job was busy.
PPC_FUNC_IMPL(__imp__sub_829B9F30) { submit(ctx, base, kTwoPlanes); }

// Starts an idle job (r3): result 0, state submitted. A busy job is left.
PPC_FUNC_IMPL(__imp__sub_829B9F68) {
  const uint32_t job = r32(ctx.r3);
  if (state_of(base, job) != kJobIdle) return;
  guest::store_u32(base, job + Job::kResult, 0);
  guest::store_u32(base, job + Job::kState, kJobSubmitted);
}

// Resets a job (r3): idle, and the four history values cleared.
PPC_FUNC_IMPL(__imp__sub_829B9F88) {
  const uint32_t job = r32(ctx.r3);
  guest::store_u32(base, job + Job::kState, kJobIdle);
  guest::store_u32(base, job + Job::kHistory, 0);
  guest::store_u32(base, job + Job::kSecondHistory, 0);
}

// Acknowledges a done job (r3): it becomes idle; other states stay.
PPC_FUNC_IMPL(__imp__sub_829B9FA0) {
  const uint32_t job = r32(ctx.r3);
  if (state_of(base, job) == kJobDone) guest::store_u32(base, job + Job::kState, kJobIdle);
}

// Runs a job (r3): a submitted job becomes running; a running job runs its
// kernel (kind 1 the one-plane decoder, any other the stereo entry), keeps
// the answer in +16 and is done. An odd stereo answer sets 0x82E7D85C.
// Idle and done jobs are left.
PPC_FUNC_IMPL(__imp__sub_829B9FC0) {
  const uint32_t job = r32(ctx.r3);
  if (state_of(base, job) == kJobSubmitted) guest::store_u32(base, job + Job::kState, kJobRunning);
  if (state_of(base, job) != kJobRunning) return;
  const auto s16 = [&](uint32_t field) -> uint64_t {
    return static_cast<uint64_t>(
        static_cast<int64_t>(static_cast<int16_t>(guest::load_u16(base, job + field))));
  };
  const auto kind = static_cast<int32_t>(guest::load_u32(base, job + Job::kKind));
  {
    guest::Frame frame(ctx, base, 0x70);
    const uint32_t sp = r32(ctx.r1);
    ctx.r3 = guest::load_u32(base, job + Job::kSource);
    ctx.r4 = static_cast<uint64_t>(
        static_cast<int64_t>(static_cast<int32_t>(guest::load_u32(base, job + Job::kAmount))));
    ctx.r5 = guest::load_u32(base, job + Job::kOutput);
    ctx.r6 = job + Job::kHistory;
    if (kind == kOnePlane) {
      ctx.r7 = s16(Job::kCoefficient1);
      ctx.r8 = s16(Job::kCoefficient2);
      ctx.r9 = job + Job::kSequence;
      ctx.r10 = s16(Job::kMultiplier);
      guest::set_stack_arg(base, sp, 8, static_cast<int16_t>(s16(Job::kIncrement)));
      sub_829BBB70(ctx, base);
    } else {
      ctx.r7 = guest::load_u32(base, job + Job::kSecondOutput);
      ctx.r8 = job + Job::kSecondHistory;
      ctx.r9 = s16(Job::kCoefficient1);
      ctx.r10 = s16(Job::kCoefficient2);
      guest::set_stack_arg(base, sp, 8, job + Job::kSequence);
      guest::set_stack_arg(base, sp, 9, static_cast<int16_t>(s16(Job::kMultiplier)));
      guest::set_stack_arg(base, sp, 10, static_cast<int16_t>(s16(Job::kIncrement)));
      sub_829BC228(ctx, base);
    }
  }
  const auto result = static_cast<int32_t>(r32(ctx.r3));
  guest::store_u32(base, job + Job::kResult, static_cast<uint32_t>(result));
  if (kind != kOnePlane && result % 2 == 1) guest::store_u32(base, kOddStereoResult, 1);
  guest::store_u32(base, job + Job::kState, kJobDone);
}

// Saves a stream's job state into its format record (r3): the history into
// pairs A (+172) and B (+176), the sequence parameters into +166 to +170.
PPC_FUNC_IMPL(__imp__sub_829B8A60) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t job = guest::load_u32(base, record + Format::kDecodeJob);
  ctx.r3 = job;
  ctx.r4 = record + Format::kSavedHistoryA;
  ctx.r5 = record + Format::kSavedHistoryB;
  sub_829B9E78(ctx, base);
  ctx.r3 = job;
  ctx.r4 = record + Format::kSavedSequence;
  ctx.r5 = record + Format::kSavedMultiplier;
  ctx.r6 = record + Format::kSavedIncrement;
  sub_829B9EB0(ctx, base);
}

// Loads a stream's job state from its format record (r3), the inverse of
// the save.
PPC_FUNC_IMPL(__imp__sub_829B8AB0) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t job = guest::load_u32(base, record + Format::kDecodeJob);
  ctx.r3 = job;
  ctx.r4 = record + Format::kSavedHistoryA;
  ctx.r5 = record + Format::kSavedHistoryB;
  sub_829B9E50(ctx, base);
  const auto saved = [&](uint32_t field) -> uint64_t {
    return static_cast<uint64_t>(
        static_cast<int64_t>(static_cast<int16_t>(guest::load_u16(base, record + field))));
  };
  ctx.r3 = job;
  ctx.r4 = saved(Format::kSavedSequence);
  ctx.r5 = saved(Format::kSavedMultiplier);
  ctx.r6 = saved(Format::kSavedIncrement);
  sub_829B9EA0(ctx, base);
}

// Submits and starts the one-plane job of a stream (r3 = format record, r4 =
// blocks): source +72, output at the plane +92 past the +104 samples in it.
PPC_FUNC_IMPL(__imp__sub_829B8CF0) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t job = guest::load_u32(base, record + Format::kDecodeJob);
  const uint64_t amount = ctx.r4;
  ctx.r3 = job;
  ctx.r4 = guest::load_u32(base, record + Format::kSource);
  ctx.r5 = amount;
  ctx.r6 = output_at(base, record);
  ctx.r7 = 0;
  sub_829B9EF8(ctx, base);
  ctx.r3 = job;
  sub_829B9F68(ctx, base);
}

// Submits and starts the two-plane job of a stream (r3 = format record, r4 =
// block pairs): amount 2 x r4, the left plane as for one plane, the right
// plane +100 samples after it.
PPC_FUNC_IMPL(__imp__sub_829B8D48) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t job = guest::load_u32(base, record + Format::kDecodeJob);
  const uint32_t amount = 2 * r32(ctx.r4);
  const uint32_t left = output_at(base, record);
  ctx.r3 = job;
  ctx.r4 = guest::load_u32(base, record + Format::kSource);
  ctx.r5 = amount;
  ctx.r6 = left;
  ctx.r7 = left + 2 * guest::load_u32(base, record + Format::kPlaneSamples);
  sub_829B9F30(ctx, base);
  ctx.r3 = job;
  sub_829B9F68(ctx, base);
}
