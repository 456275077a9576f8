// Output levels at the end of each audio pass: every busy wave channel gets
// its fixed two-source matrix scaled by its level and category levels, every
// busy wave slot (and, through the same pass, every cue instance) gets its
// per-speaker volumes from the positional calculators, split into the direct
// voice and the effect-send voice. All blocks live on the step's stack.

#include "core/engine_audio/audio_records.h"
#include "core/engine_audio/voice_output_map.h"
#include "core/engine_audio/wave_records.h"
#include "platform/kernel/kernel_exports.h"
#include "velra_pch.h"

namespace velra::game::audio {

namespace {

constexpr uint32_t kZScale = 0x8228B9B0;

// Stack layout of the positional pass.
constexpr uint32_t kParamsCopy = 96;      // 480 bytes
constexpr uint32_t kListenerCopy = 576;   // 52 bytes
constexpr uint32_t kCalculatorOut = 640;  // two 52-byte records
constexpr uint32_t kMapBlock = 752;
static_assert(kMapBlock + VoiceOutputMap::kSize <= kPositionalFrame);

void scale_f32(uint8_t* base, uint32_t at, float factor) {
  guest::store_f32(base, at, guest::load_f32(base, at) * factor);
}

// Slot 0 of the calculator object in the global: r4 listener, r5 parameter
// block, r6 output block.
void run_calculator(PPCContext& ctx, uint8_t* base, uint32_t global, uint32_t listener,
                    uint32_t params, uint32_t out) {
  ctx.r4 = listener;
  ctx.r5 = params;
  ctx.r6 = out;
  guest::call_virtual(ctx, base, guest::load_u32(base, global), 0);
}

}  // namespace

void hand_positional_volumes(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t record,
                             const PositionalFields& f, PositionalLayout layout, float g,
                             uint32_t skip_after_calculator) {
  guest::Frame frame(ctx, base, kPositionalFrame);
  const uint32_t params = frame.local(kParamsCopy);
  const uint32_t listener = frame.local(kListenerCopy);
  const uint32_t out = frame.local(kCalculatorOut);
  const uint32_t map = frame.local(kMapBlock);
  const float k = guest::load_f32(base, kLevelRest);
  const float k2 = guest::load_f32(base, kLevelFull);
  const float z = guest::load_f32(base, kZScale);

  guest::copy_guest(base, params, record + f.params, 480);
  const uint32_t index = guest::load_u32(base, record + f.listener_index);
  guest::copy_guest(base, listener,
                    device + offsetof(AudioDevice, listeners) + sizeof(ListenerRecord) * index,
                    sizeof(ListenerRecord));
  if (guest::load_u32(base, record + f.default_listener) == 1) {
    auto& l = guest::at<ListenerRecord>(base, listener);
    const float front[3] = {k, k, k2}, top[3] = {k, k2, k};
    for (int c = 0; c < 3; ++c) {
      l.front[c] = front[c];
      l.top[c] = top[c];
      l.position[c] = k;
    }
    l.scalar = k;
  }
  for (uint32_t at : {40u, 56u, 72u, 88u}) scale_f32(base, params + at, z);
  for (uint32_t at : {8u, 20u, 32u, 44u, 48u}) scale_f32(base, listener + at, z);

  const uint32_t source = guest::load_u32(base, record + f.share_source);
  const float c =
      source != 0 ? guest::load_f32(base, source) : guest::load_f32(base, record + f.share_inline);
  const float direct_share = k2 - c;
  const bool has_send = guest::load_u32(base, device + offsetof(AudioDevice, effect_ready)) != 0;
  const auto weight = [&](uint32_t table, int j) {
    return guest::load_f32(base, record + table + 4 * j);
  };
  const auto out_f = [&](uint32_t rec, uint32_t j) {
    return guest::load_f32(base, out + 52 * rec + 4 * j);
  };
  const uint32_t direct_voice = guest::load_u32(base, record + f.direct_voice);
  const uint32_t send_voice = guest::load_u32(base, record + f.send_voice);

  if (layout == PositionalLayout::kMono) {
    for (uint32_t j = 0; j < 13; ++j) guest::store_f32(base, out + 4 * j, k);
    run_calculator(ctx, base, kMonoCalculator.address, listener, params, out);
    float direct[6], send[6];
    for (int j = 0; j < 6; ++j) {
      direct[j] = direct_share * out_f(0, j) * weight(f.weights0, j) * g;
      send[j] = has_send ? out_f(0, 6 + j) * c * weight(f.weights0, j) * g : k;
    }
    {
      VoiceOutputMap m(base, map, 1);
      m.set(0, 0, direct);
    }
    hand_output_map(ctx, base, direct_voice, map);
    {
      VoiceOutputMap m(base, map, 1);
      m.set(0, 0, send);
    }
    hand_output_map(ctx, base, send_voice, map);
    return;
  }

  for (uint32_t r = 0; r < 2; ++r) {
    for (uint32_t j = 0; j < 12; ++j) guest::store_f32(base, out + 52 * r + 4 * j, k);
    guest::store_u32(base, out + 52 * r + 48, r == 0 ? 0u : 0xFFFFFFFFu);
  }
  run_calculator(ctx, base, kStereoCalculator.address, listener, params, out);
  if (skip_after_calculator != 0 && guest::load_u32(base, skip_after_calculator) == 1) return;
  // Outputs 1 and 5 of source channel 0 and 0 and 4 of source channel 1 are
  // the far side: their direct volumes take the cross-side factor.
  constexpr bool kFarSide[2][6] = {{false, true, false, false, false, true},
                                   {true, false, false, false, true, false}};
  float direct[2][6], send[2][6];
  for (uint32_t s = 0; s < 2; ++s) {
    const uint32_t weights = s == 0 ? f.weights0 : f.weights1;
    const uint32_t factors = s == 0 ? f.stereo_send0 : f.stereo_send1;
    for (int j = 0; j < 6; ++j) {
      float d = direct_share * out_f(s, j) * weight(weights, j) * g;
      if (kFarSide[s][j]) d = d * k;
      direct[s][j] = d;
      send[s][j] = has_send ? guest::load_f32(base, factors + 4 * j) * (out_f(s, 6 + j) * c) *
                                  weight(weights, j) * g
                            : k;
    }
  }
  {
    VoiceOutputMap m(base, map, 2);
    m.set(0, 0, direct[0]);
    m.set(1, 1, direct[1]);
  }
  hand_output_map(ctx, base, direct_voice, map);
  {
    VoiceOutputMap m(base, map, 2);
    m.set(0, 0, send[0]);
    m.set(1, 1, send[1]);
  }
  hand_output_map(ctx, base, send_voice, map);
}

}  // namespace velra::game::audio

namespace {

using namespace velra::game::audio;
using guest::r32;

constexpr uint32_t kSlotSendFactors0 = 0x820643E0;
constexpr uint32_t kSlotSendFactors1 = 0x820643F8;

constexpr PositionalFields kSlotFields{offsetof(WaveSlot, params),
                                       524,
                                       520,
                                       offsetof(WaveSlot, send_share_source),
                                       offsetof(WaveSlot, send_share),
                                       532,
                                       556,
                                       offsetof(WaveSlot, direct_voice),
                                       offsetof(WaveSlot, send_voice),
                                       kSlotSendFactors0,
                                       kSlotSendFactors1};
static_assert(offsetof(WaveSlot, listener) == 524 && offsetof(WaveSlot, weights) == 532);

// Slot fields of the positional pass beyond the named ones.
constexpr uint32_t kSlotFramesProcessed = 592;

}  // namespace

// Channel levels: r3 = audio device. Every active channel with a prepared
// wave (not idle) gets its matrix scaled by its level and category levels.
PPC_FUNC_IMPL(__imp__sub_8274D350) {
  const uint32_t device = r32(ctx.r3);
  const uint32_t player = guest::load_u32(base, device + offsetof(AudioDevice, wave_player));
  guest::Frame frame(ctx, base, 96 + VoiceOutputMap::kSize);
  const uint32_t map = frame.local(96);
  SectionLock locked(ctx, base, player + offsetof(WavePlayer, lock));
  const float k = guest::load_f32(base, kLevelRest);
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t at = wave_channel(player, i);
    auto& ch = guest::at<WaveChannel>(base, at);
    if (ch.active != 1u || ch.prepared_wave == 0u) continue;
    float g = category_level(base, ch.category) * ch.level;
    if (ch.category3 == 1u) g = g * category_level(base, 3);
    if (ch.play_state == kPlayPlaying) ch.frames_played = ch.frames_played + 1;
    if (ch.play_state == kPlayIdle) continue;
    float rows[2][6];
    for (int j = 0; j < 6; ++j) {
      rows[0][j] = ch.matrix[j] * g;
      rows[1][j] = ch.matrix[6 + j] * g;
    }
    for (int j : {1, 5}) rows[0][j] = rows[0][j] * k;
    for (int j : {0, 4}) rows[1][j] = rows[1][j] * k;
    VoiceOutputMap m(base, map, 2);
    m.set(0, 0, rows[0]);
    m.set(1, 1, rows[1]);
    hand_output_map(ctx, base, ch.voice, map);
  }
}

// Slot levels: r3 = audio device, f1 = elapsed seconds of the pass. Every
// busy slot advances its counter and its own per-frame update, then (unless
// its layout is 1) gets its positional volumes.
PPC_FUNC_IMPL(__imp__sub_8274E1F8) {
  const uint32_t device = r32(ctx.r3);
  const double elapsed = ctx.f1;
  const uint32_t pool = guest::load_u32(base, device + offsetof(AudioDevice, slot_pool));
  guest::Frame frame(ctx, base, 112);
  SectionLock locked(ctx, base, pool + offsetof(WaveSlotPool, lock));
  for (uint32_t i = 0; i < kWaveSlotCount; ++i) {
    const uint32_t at = wave_slot(pool, i);
    {
      const auto& s = guest::at<WaveSlot>(base, at);
      if (s.active != 1u || s.prepared_wave == 0u || s.state == kSlotIdle) continue;
    }
    guest::store_u32(base, at + kSlotFramesProcessed,
                     guest::load_u32(base, at + kSlotFramesProcessed) + 1);
    ctx.f1 = elapsed;
    guest::call_virtual(ctx, base, at, 2);
    const auto& s = guest::at<WaveSlot>(base, at);
    const uint32_t layout = s.source_layout;
    if (layout == 1) continue;
    float g = category_level(base, s.category_a);
    if (s.category_b != 0u) g = g * category_level(base, s.category_b);
    g = g * s.level;
    hand_positional_volumes(ctx, base, device, at, kSlotFields,
                            layout == 0 ? PositionalLayout::kMono : PositionalLayout::kStereo, g,
                            0);
  }
}
