// The duration of a finished sequence when the video input reaches a
// sequence end: measured on the audio clock (option 6) or from the time
// records of the last decoded picture, appended to the instance's duration
// queue so that the sequences of one movie join into one time line; then the
// time records are reset and only a sequence header may start the next
// sequence.
#include "sound/movie_player/picture_calls.h"
#include "sound/movie_player/time_records.h"

namespace {

using namespace velra::game::movie_player;
using namespace velra::game::movie_player::pictures;
using guest::r32;
using VDI = MoviePlayer;

constexpr uint32_t kOptAudioClock = 6;
constexpr uint32_t kDefaultSampleRate = 44100;

void reset_record(PPCContext& ctx, uint8_t* base, uint32_t record, int32_t limit) {
  ctx.r3 = record;
  ctx.r4 = guest::sign_extend(limit);
  sub_829C6280(ctx, base);
}

}  // namespace

// Sequence end of the instance r3: r3 = 0, or -1 while the audio clock has no
// entry yet (nothing is changed; the sequence end is tried again).
PPC_FUNC_IMPL(__imp__sub_829CA070) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t store = store_of(base, instance);
  int32_t duration = 0;
  if (instance_option(base, instance, kOptAudioClock) != 0) {
    duration = static_cast<int32_t>(call2(ctx, base, sub_829C7590, instance, 0));
    if (duration < 0) {
      ctx.r3 = guest::sign_extend(-1);
      return;
    }
  } else {
    duration = static_cast<int32_t>(call2(ctx, base, sub_829C8F48, instance, 0));
  }
  if (duration > 0) {
    ctx.r3 = instance;
    ctx.r4 = guest::sign_extend(duration);
    sub_829D8BA0(ctx, base);
    put(base, store + PictureStore::kSequenceEnds,
        word(base, store + PictureStore::kSequenceEnds) + 1);
  }
  reset_record(ctx, base, instance + VDI::kStartRecord, 0x7FFFFFFF);
  reset_record(ctx, base, instance + VDI::kLatestRecord, -1);
  put(base, store + PictureStore::kAcceptedClasses, kClassesSequenceStart);
  ctx.r3 = 0;
}

// Ticks of the finished sequence on the audio clock (r3 = instance): the
// samples of the next audio entry join the accumulated samples, whose ticks
// less those already accounted for (+3820) are the answer (0 when negative);
// -1 when the audio-clock component has no entry yet. Another component 3
// adds no samples at 44,100 per second.
PPC_FUNC_IMPL(__imp__sub_829C7590) {
  const uint32_t instance = r32(ctx.r3);
  uint32_t samples = 0;
  uint32_t rate = kDefaultSampleRate;
  const uint32_t tables = word(base, instance + DecoderInstanceConfig::kComponentTables);
  if (word(base, tables + 4 * 3) == kAudioClockComponentTable) {
    guest::Frame frame(ctx, base, 0x70);
    ctx.r3 = instance;
    ctx.r4 = frame.local(0x50);
    ctx.r5 = frame.local(0x54);
    sub_829D8CB8(ctx, base);
    if (r32(ctx.r3) == 0) {
      ctx.r3 = guest::sign_extend(-1);
      return;
    }
    rate = word(base, frame.local(0x50));
    samples = word(base, frame.local(0x54));
  }
  const uint32_t total = word(base, instance + VDI::kAudioSamples) + samples;
  put(base, instance + VDI::kAudioSamples, total);
  ctx.r3 = total;
  ctx.r4 = word(base, instance + VDI::kAudioTickRate);
  ctx.r5 = rate;
  sub_829C1FE8(ctx, base);
  const int32_t ticks =
      static_cast<int32_t>(r32(ctx.r3) - word(base, instance + VDI::kDurationSum));
  ctx.r3 = ticks < 0 ? 0 : guest::sign_extend(ticks);
}

// Ticks from the base to the end of the latest picture of the instance r3:
// its time code advanced by its duration (extra picture count 0) and
// converted; 0 without a latest record.
PPC_FUNC_IMPL(__imp__sub_829C8F48) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t latest = instance + VDI::kLatestRecord;
  if (word(base, latest + TimeRecord::kValid) == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t code = frame.local(0x50);
  guest::fill_guest(base, code, 0, TimeCode::kSize);
  ctx.r3 = latest + TimeRecord::kCode;
  ctx.r4 = code;
  sub_829C7A68(ctx, base);
  put(base, code + TimeCode::kExtra, 0);
  put(base, frame.local(0x70), 0);
  put(base, frame.local(0x74), 1);
  ctx.r3 = code;
  ctx.r4 = frame.local(0x70);
  ctx.r5 = frame.local(0x74);
  sub_829C57B8(ctx, base);
  ctx.r3 = guest::sign_extend(
      static_cast<int32_t>(word(base, frame.local(0x70)) - word(base, instance + VDI::kTickBase)));
}
