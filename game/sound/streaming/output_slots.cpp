// The library's stream output slots: the 32 records through which a stream
// handle reaches its voice. A slot owns one `StreamVoice` and its channel
// sources; most operations forward to the locked voice operation when the
// slot has a voice, converting integer levels, pans and pitches into the
// voice's floating-point values on the way. The slot operations take no lock
// of their own: their callers hold the global lock and each voice operation
// takes the output lock inside.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "ppc/guest.h"
#include "sound/stream_layer/stream_calls.h"
#include "sound/streaming/buffer_objects.h"
#include "sound/streaming/library_records.h"
#include "sound/streaming/output_slots.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::streaming;
using guest::r32;
using velra::game::stream_layer::buffer_call;

using S = StreamOutputSlot;

// The voice of slot r3, 0 for a slot without one (or no slot at all).
uint32_t slot_voice(uint8_t* base, uint32_t slot) {
  return slot == 0 ? 0 : guest::load_u32(base, slot + S::kVoice);
}

// Runs a voice operation on voice with r4 as given.
void voice_call(PPCContext& ctx, uint8_t* base, PPCFunc* operation, uint32_t voice,
                uint64_t r4 = 0) {
  ctx.r3 = voice;
  ctx.r4 = r4;
  operation(ctx, base);
}

// Runs a voice operation on the slot's voice when it has one.
void with_voice(PPCContext& ctx, uint8_t* base, PPCFunc* operation, uint64_t r4 = 0) {
  const uint32_t voice = slot_voice(base, r32(ctx.r3));
  if (voice != 0) voice_call(ctx, base, operation, voice, r4);
}

// Asks a voice getter for its word (stored through r4 into a stack word,
// which stays 0 when the getter refuses) and answers the word.
uint32_t voice_word(PPCContext& ctx, uint8_t* base, PPCFunc* getter, uint32_t voice) {
  guest::Frame stack(ctx, base, 0x60);
  const uint32_t word = stack.local(0x50);
  guest::store_u32(base, word, 0);
  voice_call(ctx, base, getter, voice, word);
  return guest::load_u32(base, word);
}

// Sets the level of one source channel on one voice output.
void channel_level(PPCContext& ctx, uint8_t* base, uint32_t voice, uint32_t channel,
                   uint32_t output, float level) {
  ctx.r3 = voice;
  ctx.r4 = channel;
  ctx.r5 = output;
  ctx.f1 = level;
  sub_829ADDC0(ctx, base);
}

// An integer level as the voice's level value.
float voice_level(uint8_t* base, int32_t level) {
  return static_cast<float>(level) * guest::load_f32(base, kSlotLevelScale);
}

void release_slot(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  if (const uint32_t voice = slot_voice(base, slot); voice != 0) {
    voice_call(ctx, base, sub_829AD5F0, voice);
    voice_call(ctx, base, sub_829ADF98, voice);
    guest::store_u32(base, slot + S::kVoice, 0);
  }
  guest::fill_guest(base, slot, 0, S::kSize);
}

}  // namespace

// ---- Module and slot lifetime ----------------------------------------------

// Slot-module shut-down: the last one releases every slot still in use, in
// table order, then shuts the sound output down and clears the table.
PPC_FUNC_IMPL(__imp__sub_829B0390) {
  if (atomic_add_s32(base, kSlotModuleCount, -1) != 0) return;
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    const uint32_t slot = output_slot(i);
    if (guest::load_u32(base, slot + S::kInUse) != 0) release_slot(ctx, base, slot);
  }
  sub_829ACBC8(ctx, base);
  guest::fill_guest(base, kSlotTable, 0, kSlotTableSize);
}

// Acquire (r3 = array of channel source words, r4 = their count): the first
// free slot with a new voice fed by those sources, or 0 when every slot is in
// use or the voice cannot be made.
PPC_FUNC_IMPL(__imp__sub_829AFC58) {
  const uint32_t sources = r32(ctx.r3);
  const int32_t count = static_cast<int32_t>(r32(ctx.r4));
  uint32_t slot = 0;
  for (uint32_t i = 0; i < kSlotCount && slot == 0; ++i) {
    if (guest::load_u32(base, output_slot(i) + S::kInUse) == 0) slot = output_slot(i);
  }
  if (slot == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::fill_guest(base, slot, 0, S::kSize);
  ctx.r3 = slot + S::kVoice;
  sub_829ADF40(ctx, base);
  const uint32_t voice = guest::load_u32(base, slot + S::kVoice);
  if (static_cast<int32_t>(r32(ctx.r3)) < 0 || voice == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = voice;
  ctx.r4 = sources;
  ctx.r5 = static_cast<uint32_t>(count);
  ctx.r6 = static_cast<uint32_t>(kSlotReadLimit);
  sub_829ADE20(ctx, base);
  const int32_t kept = std::clamp<int32_t>(count, 0, S::kMaxSources);
  for (int32_t i = 0; i < kept; ++i) {
    guest::store_u32(base, slot + S::kSources + 4 * i, guest::load_u32(base, sources + 4 * i));
  }
  guest::store_u32(base, slot + S::kSourceCount, static_cast<uint32_t>(count));
  guest::store_u32(base, slot + S::kInUse, 1);
  ctx.r3 = slot;
}

// Release (r3 = slot): its voice stopped and destroyed, the record cleared.
PPC_FUNC_IMPL(__imp__sub_829B0330) {
  const uint32_t slot = r32(ctx.r3);
  if (slot != 0) release_slot(ctx, base, slot);
}

// Service of all slots: the voice service of every slot in use that has a
// voice, then, when any slot was in use, the sound output's engine call.
PPC_FUNC_IMPL(__imp__sub_829AFE78) {
  uint32_t used = 0;
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    const uint32_t slot = output_slot(i);
    if (guest::load_u32(base, slot + S::kInUse) == 0) continue;
    if (const uint32_t voice = slot_voice(base, slot); voice != 0) {
      voice_call(ctx, base, sub_829AE280, voice);
    }
    ++used;
  }
  if (used != 0) sub_829ACEE0(ctx, base);
}

// ---- Slot operations (r3 = slot) -------------------------------------------

// Stop.
PPC_FUNC_IMPL(__imp__sub_829AFD38) { with_voice(ctx, base, sub_829AD5F0); }

// Stop when r4 is non-zero.
PPC_FUNC_IMPL(__imp__sub_829AFD50) {
  if (r32(ctx.r4) != 0) with_voice(ctx, base, sub_829AD5F0);
}

// r4 = 1 starts the voice priming afresh; any other mode stops it.
PPC_FUNC_IMPL(__imp__sub_829AFD70) {
  with_voice(ctx, base, r32(ctx.r4) == 1 ? sub_829AD550 : sub_829AD5F0);
}

// Position and rate (r4, r5 = words): the low word of the voice's frames
// played and its applied rate; without a voice both words stay as they are.
PPC_FUNC_IMPL(__imp__sub_829AFD90) {
  const uint32_t voice = slot_voice(base, r32(ctx.r3));
  const uint32_t position_out = r32(ctx.r4);
  const uint32_t rate_out = r32(ctx.r5);
  if (voice == 0) return;
  guest::Frame stack(ctx, base, 0x70);
  const uint32_t played = stack.local(0x50);  // 64-bit
  const uint32_t rate = stack.local(0x58);
  guest::fill_guest(base, played, 0, 12);
  voice_call(ctx, base, sub_829ADB30, voice, played);
  voice_call(ctx, base, sub_829ADAA8, voice, rate);
  if (position_out != 0) guest::store_u32(base, position_out, guest::load_u32(base, played + 4));
  if (rate_out != 0) guest::store_u32(base, rate_out, guest::load_u32(base, rate));
}

// 16-bit samples the first channel source holds.
PPC_FUNC_IMPL(__imp__sub_829AFDE0) {
  const uint32_t source = guest::load_u32(base, r32(ctx.r3) + S::kSources);
  ctx.r3 = buffer_call(ctx, base, source, DataBufferInterface::kSizeOfKind, kData) >> 1;
}

PPC_FUNC_IMPL(__imp__sub_829AFE18) { ctx.r3 = 0x7FFFFFFF; }

// 2 while the voice plays (state 2), else 0.
PPC_FUNC_IMPL(__imp__sub_829AFE28) {
  const uint32_t voice = slot_voice(base, r32(ctx.r3));
  const uint32_t state = voice != 0 ? voice_word(ctx, base, sub_829ADA28, voice) : 0;
  ctx.r3 = state == 2 ? 2 : 0;
}

// Channel count r4.
PPC_FUNC_IMPL(__imp__sub_829AFED8) { with_voice(ctx, base, sub_829ADC88, r32(ctx.r4)); }

// Sample rate r4.
PPC_FUNC_IMPL(__imp__sub_829AFEF0) { with_voice(ctx, base, sub_829ADC00, r32(ctx.r4)); }

// Pitch from r4 and r5 (signed): r5 x c + r4 in one fused step, rounded to
// single precision.
PPC_FUNC_IMPL(__imp__sub_829AFF08) {
  const uint32_t voice = slot_voice(base, r32(ctx.r3));
  if (voice == 0) return;
  const float whole = static_cast<float>(static_cast<int32_t>(r32(ctx.r4)));
  const float steps = static_cast<float>(static_cast<int32_t>(r32(ctx.r5)));
  ctx.f1 = guest::fma(steps, guest::load_f32(base, kPitchStepScale), whole);
  voice_call(ctx, base, sub_829ADD18, voice);
}

// Pitch read-back (r4, r5 = words or 0): the applied pitch truncated, and the
// scaled pitch's remainder of a division by 1,200.
PPC_FUNC_IMPL(__imp__sub_829AFF68) {
  const uint32_t voice = slot_voice(base, r32(ctx.r3));
  const uint32_t whole_out = r32(ctx.r4);
  const uint32_t steps_out = r32(ctx.r5);
  const float pitch = voice != 0 ? std::bit_cast<float>(voice_word(ctx, base, sub_829ADB78, voice))
                                 : guest::load_f32(base, kPitchWithoutVoice);
  if (whole_out != 0) {
    guest::store_u32(base, whole_out, static_cast<uint32_t>(guest::to_s32(pitch)));
  }
  if (steps_out != 0) {
    const int32_t q = guest::to_s32(pitch * guest::load_f32(base, kPitchReadScale));
    guest::store_u32(base, steps_out, static_cast<uint32_t>(q % kPitchSteps));
  }
}

// Level r4 (signed): kept in the slot and given to the voice.
PPC_FUNC_IMPL(__imp__sub_829B0008) {
  const uint32_t slot = r32(ctx.r3);
  const int32_t level = static_cast<int32_t>(r32(ctx.r4));
  if (slot == 0) return;
  guest::store_u32(base, slot + S::kLevel, static_cast<uint32_t>(level));
  const uint32_t voice = slot_voice(base, slot);
  if (voice == 0) return;
  ctx.r3 = voice;
  ctx.f1 = voice_level(base, level);
  sub_829AD0E0(ctx, base);
}

// Pan r5 (signed, -15 left to +15 right) of source channel r4: kept in the
// slot and, unless a speaker level was set explicitly, spread over the six
// outputs of that source through the pan gain table. The two pan words are
// all the slot has: a channel above 1 is refused.
PPC_FUNC_IMPL(__imp__sub_829B0070) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t channel = r32(ctx.r4);
  const int64_t pan = static_cast<int32_t>(r32(ctx.r5));
  if (slot == 0 || channel >= S::kMaxSources) return;
  guest::store_u32(base, slot + S::kPan + 4 * channel, static_cast<uint32_t>(pan));
  if (guest::load_u32(base, slot + S::kSpeakerMode) != 0) return;
  const auto step = [](int64_t value) {
    return static_cast<uint32_t>(std::min<int64_t>(std::llabs(value), kPanSteps - 1));
  };
  const uint32_t steps[3] = {step(pan + 15), step(pan - 15), step(pan)};
  const uint32_t voice = guest::load_u32(base, slot + S::kVoice);
  for (uint32_t output = 0; output < kSpeakers; ++output) {
    const float level = output < 3 ? guest::load_f32(base, kPanGains + 4 * steps[output])
                                   : guest::load_f32(base, kQuietLevel);
    channel_level(ctx, base, voice, channel, output, level);
  }
}

// End of data.
PPC_FUNC_IMPL(__imp__sub_829B01B8) { with_voice(ctx, base, sub_829AD9B0); }

// r4 non-zero pauses the voice, 0 resumes it; a slot without a voice passes
// the missing voice on for the voice operation to report.
PPC_FUNC_IMPL(__imp__sub_829B01D0) {
  voice_call(ctx, base, r32(ctx.r4) != 0 ? sub_829AD688 : sub_829AD700,
             slot_voice(base, r32(ctx.r3)));
}

// Speaker level (r4 = source channel, r5 = speaker 0 to 5, r6 = level): the
// level of that source on the speaker's voice output; from then on pans
// leave the voice levels alone. The speaker map has six entries: any other
// speaker is refused.
PPC_FUNC_IMPL(__imp__sub_829B01E8) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t channel = r32(ctx.r4);
  const uint32_t speaker = r32(ctx.r5);
  const int32_t level = static_cast<int32_t>(r32(ctx.r6));
  if (slot == 0 || speaker >= kSpeakers) return;
  if (const uint32_t voice = slot_voice(base, slot); voice != 0) {
    channel_level(ctx, base, voice, channel, guest::load_u32(base, kSpeakerMap + 4 * speaker),
                  voice_level(base, level));
  }
  guest::store_u32(base, slot + S::kSpeakerMode, 1);
}

// Clear the speaker levels: every output of both sources back to the quiet
// level, and pans drive the voice levels again.
PPC_FUNC_IMPL(__imp__sub_829B0258) {
  const uint32_t slot = r32(ctx.r3);
  if (slot == 0) return;
  guest::store_u32(base, slot + S::kSpeakerMode, 0);
  const uint32_t voice = slot_voice(base, slot);
  if (voice == 0) return;
  for (uint32_t channel = 0; channel < S::kMaxSources; ++channel) {
    for (uint32_t output = 0; output < kSpeakers; ++output) {
      channel_level(ctx, base, voice, channel, output, guest::load_f32(base, kQuietLevel));
    }
  }
}

// Six routines of the set that return at once; nothing calls them.
PPC_FUNC_IMPL(__imp__sub_829AFD48) {}
PPC_FUNC_IMPL(__imp__sub_829AFD68) {}
PPC_FUNC_IMPL(__imp__sub_829AFD8C) {}
PPC_FUNC_IMPL(__imp__sub_829AFEE8) {}
PPC_FUNC_IMPL(__imp__sub_829AFF00) {}
PPC_FUNC_IMPL(__imp__sub_829B01C8) {}
