// The movie player's adapters onto its StreamReader, its StreamFileQueue and
// its decoder instance: one-line forwards, the null checks and state tests
// the player relies on, the pass-on of pause, resume and single-step
// requests and the instance's pause count. They take no lock of their own;
// the stream layer's routines take the library's global lock.
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/movie_module_records.h"
#include "sound/stream_layer/stream_readers.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using VDI = MoviePlayer;

// Requests the pause count passes on (and the pass-on's modes).
constexpr uint32_t kResume = 0, kPause = 1, kSingleStep = 2;
// The playing output's component and its pause operation.
constexpr uint32_t kOutputComponent = 7, kOutputPauseOperation = 8;
// Error codes of the two checked setters.
constexpr uint32_t kErrSpeedCheck = 0xFF000144;
constexpr uint32_t kErrSubStreamCheck = 0xFF000145;
// The option that names the requested audio sub-stream.
constexpr uint32_t kSubStreamOption = 30;

int32_t instance_word(uint8_t* base, uint32_t instance, uint32_t offset) {
  return static_cast<int32_t>(guest::load_u32(base, instance + offset));
}

// True when the instance passes the instance check; otherwise code is
// recorded in the library-wide error record.
bool checked(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t code) {
  ctx.r3 = instance;
  sub_829D09F8(ctx, base);
  if (r32(ctx.r3) == 0) return true;
  ctx.r3 = 0;
  ctx.r4 = code;
  sub_829D0B90(ctx, base);
  return false;
}

void pass_on(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t mode) {
  ctx.r3 = instance;
  ctx.r4 = mode;
  sub_829CDA38(ctx, base);
}

}  // namespace

// ---- StreamReader ------------------------------------------------------------

// 1 when the state byte of the StreamReader r3 says it failed (4), else 0.
PPC_FUNC_IMPL(__imp__sub_829CD838) {
  sub_829B2AD0(ctx, base);
  ctx.r3 = r32(ctx.r3) == velra::game::stream_layer::kReaderFailed ? 1 : 0;
}

// Refill threshold r4 and read size r5 of the StreamReader r3, when there is
// one.
PPC_FUNC_IMPL(__imp__sub_829CD868) {
  if (r32(ctx.r3) == 0) return;
  sub_829B32A0(ctx, base);
}

// The file-open byte of the StreamReader r3 (1 from the open attempt until
// its file is released); 0 for no reader.
PPC_FUNC_IMPL(__imp__sub_829CD878) {
  const uint32_t reader = r32(ctx.r3);
  ctx.r3 = reader != 0 ? velra::game::stream_layer::reader_at(base, reader).file_open : 0;
}

// Destroys the StreamReader r3.
PPC_FUNC_IMPL(__imp__sub_829CD888) { sub_829B3868(ctx, base); }

// Re-arms the StreamReader r3 on the file r4 with open mode r5, first sector
// r6 and r7 sectors: stopped, set up again and its end sector set to the
// count (its size in sectors for a negative count).
PPC_FUNC_IMPL(__imp__sub_829CD890) {
  const uint32_t reader = r32(ctx.r3);
  const uint64_t name = ctx.r4, mode = ctx.r5, first = ctx.r6, count = ctx.r7;
  sub_829B37B8(ctx, base);
  ctx.r3 = reader;
  ctx.r4 = name;
  ctx.r5 = mode;
  ctx.r6 = first;
  ctx.r7 = count;
  sub_829B3428(ctx, base);
  ctx.r3 = reader;
  ctx.r4 = count;
  sub_829B2BE8(ctx, base);
}

// Resets the StreamReader r3.
PPC_FUNC_IMPL(__imp__sub_829CD8E0) { sub_829B3488(ctx, base); }

// Stops the StreamReader r3: its request cancelled, then the reader stopped.
PPC_FUNC_IMPL(__imp__sub_829CD8E8) {
  const uint32_t reader = r32(ctx.r3);
  sub_829B3590(ctx, base);
  ctx.r3 = reader;
  sub_829B37B8(ctx, base);
}

// ---- StreamFileQueue ---------------------------------------------------------

// 1 when the state byte of the StreamFileQueue r3 says its source failed (3),
// else 0.
PPC_FUNC_IMPL(__imp__sub_829CD138) {
  sub_829B7010(ctx, base);
  ctx.r3 = r32(ctx.r3) == velra::game::stream_layer::kDecoderFailed ? 1 : 0;
}

// Refill threshold r4 of the file queue of handle r3, when it has one.
PPC_FUNC_IMPL(__imp__sub_829CD168) {
  const uint32_t queue = guest::load_u32(base, r32(ctx.r3) + MovieHandle::kFileQueue);
  if (queue == 0) return;
  ctx.r3 = queue;
  sub_829B70C0(ctx, base);
}

// Pause flag r4 of the file queue of handle r3 (held exactly when r4 is 1),
// when it has one.
PPC_FUNC_IMPL(__imp__sub_829CD180) {
  const uint32_t queue = guest::load_u32(base, r32(ctx.r3) + MovieHandle::kFileQueue);
  if (queue == 0) return;
  ctx.r3 = queue;
  sub_829B6F40(ctx, base);
}

// ---- Decoder instance ----------------------------------------------------------

// Requested state of the instance r3 = 3 (preroll); answers 0.
PPC_FUNC_IMPL(__imp__sub_829CD948) {
  guest::store_u32(base, r32(ctx.r3) + VDI::kRequested, static_cast<uint32_t>(kInstancePreroll));
  ctx.r3 = 0;
}

// Pause operation of the instance r3's playing output with the mode r4;
// answers the operation's result.
PPC_FUNC_IMPL(__imp__sub_829CD930) {
  const uint64_t mode = ctx.r4;
  ctx.r4 = kOutputComponent;
  ctx.r5 = kOutputPauseOperation;
  ctx.r6 = mode;
  ctx.r7 = 0;
  sub_829D1760(ctx, base);
}

// Passes the request r4 (0 resume, 1 pause, 2 single step) on to the instance
// r3 while its requested state is 3 or 4: the clocks see it first (a single
// step advances them a frame), then the playing output; answers the output's
// result, or 0 when nothing was passed on.
PPC_FUNC_IMPL(__imp__sub_829CDA38) {
  const uint32_t instance = r32(ctx.r3);
  const uint64_t mode = ctx.r4;
  const int32_t requested = instance_word(base, instance, VDI::kRequested);
  if (requested != kInstancePreroll && requested != kInstancePlaying) {
    ctx.r3 = 0;
    return;
  }
  sub_829C65B8(ctx, base);
  ctx.r3 = instance;
  ctx.r4 = mode;
  sub_829CD930(ctx, base);
}

// Pause count of the instance r3 with the command r4: a pause counts up and
// reaches the instance only from 0, a resume counts down and reaches it only
// on the way back to 0, a single step reaches a playing instance and leaves
// the count. A resume without an outstanding pause is dropped: the count
// never goes below 0, so it cannot swallow the next pause. Any other command
// does nothing. Answers the pass-on's result, else 0.
PPC_FUNC_IMPL(__imp__sub_829CDB00) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t command = r32(ctx.r4);
  const int32_t count = instance_word(base, instance, VDI::kPauseCount);
  const auto store_count = [&](int32_t value) {
    guest::store_u32(base, instance + VDI::kPauseCount, static_cast<uint32_t>(value));
  };
  ctx.r3 = 0;
  switch (command) {
    case kPause:
      store_count(static_cast<int32_t>(static_cast<uint32_t>(count) + 1));
      if (count == 0) pass_on(ctx, base, instance, kPause);
      break;
    case kResume:
      if (count <= 0) break;
      store_count(count - 1);
      if (count == 1) pass_on(ctx, base, instance, kResume);
      break;
    case kSingleStep:
      if (instance_word(base, instance, VDI::kState) == kInstancePlaying) {
        pass_on(ctx, base, instance, kSingleStep);
      }
      break;
    default: break;
  }
}

// Playback speed r4 (thousandths) of the instance r3, for its clocks and for
// the video side: 0, or 0xFF000144 recorded and answered for an instance that
// fails the check.
PPC_FUNC_IMPL(__imp__sub_829CD960) {
  const uint32_t instance = r32(ctx.r3);
  const uint64_t speed = ctx.r4;
  if (!checked(ctx, base, instance, kErrSpeedCheck)) {
    ctx.r3 = kErrSpeedCheck;
    return;
  }
  ctx.r3 = instance;
  ctx.r4 = speed;
  sub_829C5F60(ctx, base);
  ctx.r3 = instance;
  ctx.r4 = speed;
  sub_829CECE0(ctx, base);
  ctx.r3 = 0;
}

// Requested audio sub-stream (option 30) of the instance r3 = r4 through the
// checked option write: 0, or 0xFF000145 recorded and answered for an
// instance that fails the check.
PPC_FUNC_IMPL(__imp__sub_829CD9D0) {
  const uint32_t instance = r32(ctx.r3);
  const uint64_t value = ctx.r4;
  if (!checked(ctx, base, instance, kErrSubStreamCheck)) {
    ctx.r3 = kErrSubStreamCheck;
    return;
  }
  ctx.r3 = instance;
  ctx.r4 = kSubStreamOption;
  ctx.r5 = value;
  sub_829C51A0(ctx, base);
  ctx.r3 = 0;
}

// Return at once; nothing calls them.
PPC_FUNC_IMPL(__imp__sub_829CD178) {}
PPC_FUNC_IMPL(__imp__sub_829CD190) {}
PPC_FUNC_IMPL(__imp__sub_829CD874) {}
