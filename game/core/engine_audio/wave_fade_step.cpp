// One frame of a playing wave channel's fade, driven by the wave player's
// pause record: the level moves a 1/n share of the way to its target, and on
// the last frame the channel takes its next fade state, a waiting resume
// (the follow-up fade) or a waiting pause (the channel parks and the music
// category is paused).
#include "core/engine_audio/audio_records.h"
#include "core/engine_audio/voice_output_map.h"
#include "core/engine_audio/wave_records.h"
#include "velra_pch.h"

using namespace velra::game::audio;
using guest::r32;

// r3 = channel; the pause record by value: r4 = {player state, word +4}, r5 =
// {fade state, fade length} of the follow-up fade, high word of r6 = its
// target; r7 = reply word, set to the new player state (2 resumed, 3 paused)
// when this frame completes a resume or a pause, else left as it is.
PPC_FUNC_IMPL(__imp__sub_82755658) {
  const uint32_t channel = r32(ctx.r3);
  const uint32_t player_state = static_cast<uint32_t>(ctx.r4 >> 32);
  const uint32_t next_fade_state = static_cast<uint32_t>(ctx.r5 >> 32);
  const uint32_t next_fade_length = r32(ctx.r5);
  const uint32_t next_target_bits = static_cast<uint32_t>(ctx.r6 >> 32);
  const uint32_t reply = r32(ctx.r7);
  auto& ch = guest::at<WaveChannel>(base, channel);
  if (ch.play_state != kPlayPlaying) return;
  const uint32_t n = ch.fade_length;
  if (n == 0) return;
  if (n != 1) {
    ch.level = fade_towards(ch.level, ch.target, n);
  } else {
    ch.level = ch.target.get();
    if (ch.fade_state == kFadeIn) {
      if (player_state == kPlayerResuming) {
        guest::store_u32(base, channel + offsetof(WaveChannel, target), next_target_bits);
        guest::store_u32(base, reply, kPlayerNormal);
        ch.fade_state = next_fade_state;
        ch.fade_length = next_fade_length;
      } else {
        ch.fade_state = kFadeSteady;
      }
    } else if (ch.fade_state == kFadeOut) {
      if (player_state == kPlayerPausing) {
        ch.play_state = kPlayPaused;
        ch.fade_state = kFadeParked;
        guest::store_u32(base, reply, kPlayerPaused);
        guest::Frame frame(ctx, base, 112);
        const uint32_t engine = kCueEngine(base);
        ctx.r4 = kWaveCategoryName;
        guest::call_virtual(ctx, base, engine, 10);
        const uint64_t category = ctx.r3;
        ctx.r4 = category;
        ctx.r5 = 1;
        guest::call_virtual(ctx, base, engine, 13);
      } else if (ch.release_after_fade == 1u) {
        ch.play_state = kPlayStopRequested;
      }
    }
  }
  ch.fade_length = ch.fade_length - 1;
}
