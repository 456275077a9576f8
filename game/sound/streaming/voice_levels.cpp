// Settings of a StreamVoice converted for the platform voice: a level on the
// logarithmic scale becomes a linear gain (for one channel-to-output pair of
// the matrix, or for the voice as a whole), and the requested sample rate with
// its pitch offset becomes one logarithmic pitch value.
#include <cmath>

#include "sound/stream_layer/library_services.h"
#include "sound/streaming/library_records.h"
#include "sound/streaming/stream_voices.h"
#include "velra_pch.h"

using namespace velra::game::streaming;
using guest::r32;

// Sets the level of source channel r4 (0 or 1) on output r5 (0 to 5) of the
// voice r3 to f1: the gain goes to the platform voice as a one-entry matrix
// list and into the record's matrix copy. 0; -1 after a report for a null or
// dead record or a channel or output out of range (nothing changed).
PPC_FUNC_IMPL(__imp__sub_829ACFD0) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t channel = r32(ctx.r4);
  const uint32_t output = r32(ctx.r5);
  const double level = ctx.f1;
  uint32_t refusal = 0;
  if (record == 0) {
    refusal = kTextLevelNull;
  } else if (guest::load_u32(base, record + StreamVoice::kLive) == 0) {
    refusal = kTextLevelDead;
  } else if (channel > 1 || output >= StreamVoice::kOutputs) {
    refusal = kTextLevelRange;
  }
  if (refusal != 0) {
    report_text(ctx, base, refusal);
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  const float gain = level_gain(base, level);
  const uint32_t index = channel * StreamVoice::kOutputs + output;
  {
    guest::Frame frame(ctx, base, 0x80);
    // Send list, destination, level list and the one entry, 8 bytes each.
    const uint32_t sends = frame.local(0x50), destination = sends + 8, levels = sends + 16,
                   entry = sends + 24;
    guest::fill_guest(base, sends, 0, 32);
    guest::store_u8(base, sends, 1);
    guest::store_u32(base, sends + 4, destination);
    guest::store_u32(base, destination + 4, levels);
    guest::store_u8(base, levels, 1);
    guest::store_u32(base, levels + 4, entry);
    guest::store_u8(base, entry, static_cast<uint8_t>(index));
    guest::store_f32(base, entry + 4, gain);
    ctx.r3 = guest::load_u32(base, record + StreamVoice::kVoice);
    ctx.r4 = sends;
    sub_82713D28(ctx, base);
  }
  guest::store_f32(base, StreamVoice::matrix_level(record, index), gain);
  ctx.r3 = 0;
}

// Sets the level of the live voice r3 as a whole to f1, inside the output
// lock. 0.
PPC_FUNC_IMPL(__imp__sub_829AD0E0) {
  const uint32_t record = r32(ctx.r3);
  const double level = ctx.f1;
  const uint32_t lock = guest::load_u32(base, kOutputLock);
  velra::game::stream_layer::enter_section(ctx, base, lock);
  ctx.f1 = level_gain(base, level);
  ctx.r3 = guest::load_u32(base, record + StreamVoice::kVoice);
  sub_82713FF0(ctx, base);
  velra::game::stream_layer::leave_section(ctx, base, lock);
  ctx.r3 = 0;
}

// Applies the requested rate and pitch of the voice r3 to the platform voice
// when either differs from what was applied last (a NaN pitch always
// differs): pitch value = ln(R x rate) / ln(L) + pitch. 0.
PPC_FUNC_IMPL(__imp__sub_829ACA68) {
  const uint32_t record = r32(ctx.r3);
  const auto rate =
      static_cast<int32_t>(guest::load_u32(base, record + StreamVoice::kRequestedRate));
  const float pitch = guest::load_f32(base, record + StreamVoice::kRequestedPitch);
  if (rate == static_cast<int32_t>(guest::load_u32(base, record + StreamVoice::kRate)) &&
      pitch == guest::load_f32(base, record + StreamVoice::kPitch)) {
    ctx.r3 = 0;
    return;
  }
  const double scale = guest::load_f64(base, kRateScale);
  const double log_base = guest::load_f64(base, kPitchLogBase);
  const double value =
      std::log(scale * static_cast<double>(rate)) / std::log(log_base) + static_cast<double>(pitch);
  ctx.r3 = guest::load_u32(base, record + StreamVoice::kVoice);
  ctx.f1 = guest::round_single(value);
  sub_82714068(ctx, base);
  guest::store_u32(base, record + StreamVoice::kRate, static_cast<uint32_t>(rate));
  guest::store_f32(base, record + StreamVoice::kPitch, pitch);
  ctx.r3 = 0;
}
