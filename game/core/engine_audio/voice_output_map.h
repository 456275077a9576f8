// The per-speaker volume block the audio layer hands to a voice (voice slot
// 10), the calls on the cue engine's playing objects (cues and prepared waves
// share one interface) that the per-frame steps make, and the positional
// volume pass that slots and cue instances share.
#pragma once

#include <cstdint>

#include "core/engine_audio/audio_records.h"
#include "guest.h"
#include "platform/audio/audio.h"
#include "platform/kernel/kernel_exports.h"
#include "ppc/records/section_lock.h"
#include "ppc/ppc_context.h"

namespace velra::game::audio {

// The voice's volume block on the guest stack: a header {byte source count,
// word +4 source entries}, the source entries {byte source channel, word +4
// output list}, the output lists {byte 6, word +4 output entries} and six
// output entries {byte output, float +4 volume} per source channel.
class VoiceOutputMap {
 public:
  // Layout: header +0, source entries +8, output lists +24, output entries +40.
  static constexpr uint32_t kSize = 40 + 2 * 6 * 8;

  VoiceOutputMap(uint8_t* base, uint32_t at, uint32_t sources) : base_(base), at_(at) {
    guest::store_u8(base, at, static_cast<uint8_t>(sources));
    guest::store_u32(base, at + 4, at + 8);
  }
  void set(uint32_t source, uint8_t channel, const float (&volumes)[6]) {
    const uint32_t entry = at_ + 8 + 8 * source;
    const uint32_t list = at_ + 24 + 8 * source;
    const uint32_t outputs = at_ + 40 + 48 * source;
    guest::store_u8(base_, entry, channel);
    guest::store_u32(base_, entry + 4, list);
    guest::store_u8(base_, list, 6);
    guest::store_u32(base_, list + 4, outputs);
    for (uint32_t k = 0; k < 6; ++k) {
      guest::store_u8(base_, outputs + 8 * k, static_cast<uint8_t>(k));
      guest::store_f32(base_, outputs + 8 * k + 4, volumes[k]);
    }
  }
  uint32_t address() const { return at_; }

 private:
  uint8_t* base_;
  uint32_t at_;
};

// The guest critical sections of the audio records are held for a scope.
using guest::SectionLock;

// Voice slot 10 with the block, under the voice engine's lock; the result is
// not looked at.
inline void hand_output_map(PPCContext& ctx, uint8_t* base, uint32_t voice, uint32_t map) {
  SectionLock locked(ctx, base, velra::platform::audio::kVoiceEngineLock);
  ctx.r4 = map;
  guest::call_virtual(ctx, base, voice, 10);
}

// State bits of a cue or prepared wave.
constexpr uint32_t kPlaybackPrepared = 0x4;
constexpr uint32_t kPlaybackStopping = 0x10;
constexpr uint32_t kPlaybackStopped = 0x20;

// Slot 2: the object's state word, read through the scratch word.
inline uint32_t playback_state(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t scratch) {
  ctx.r4 = scratch;
  guest::call_virtual(ctx, base, object, 2);
  return guest::load_u32(base, scratch);
}
// Slot 0: start; false on a negative result.
inline bool start_playback(PPCContext& ctx, uint8_t* base, uint32_t object) {
  guest::call_virtual(ctx, base, object, 0);
  return static_cast<int32_t>(guest::r32(ctx.r3)) >= 0;
}
// Slot 1 with 1: stop.
inline void stop_playback(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r4 = 1;
  guest::call_virtual(ctx, base, object, 1);
}

// Engine slot 8: registers a record's notification block; false on failure.
inline bool register_notification(PPCContext& ctx, uint8_t* base, uint32_t block) {
  ctx.r4 = block;
  guest::call_virtual(ctx, base, kCueEngine(base), 8);
  return static_cast<int32_t>(guest::r32(ctx.r3)) >= 0;
}
// Engine slot 9: undoes the registration.
inline void unregister_notification(PPCContext& ctx, uint8_t* base, uint32_t block) {
  ctx.r4 = block;
  guest::call_virtual(ctx, base, kCueEngine(base), 9);
}

// Polls an end event without waiting (the 64-bit zero time-out is written at
// the scratch address); true when it is signalled.
inline bool end_signalled(PPCContext& ctx, uint8_t* base, uint32_t event, uint32_t timeout) {
  guest::store_u64(base, timeout, 0);
  ctx.r3 = event;
  ctx.r4 = 3;
  ctx.r5 = 1;
  ctx.r6 = 0;
  ctx.r7 = timeout;
  KeWaitForSingleObject(ctx, base);
  return guest::r32(ctx.r3) == 0;
}

// One frame of a linear fade over n frames left (n is neither 0 nor 1): a
// 1/n share of the distance to the target, in single precision. The count
// turns into a float from the type the record keeps it in (the records keep
// signed and unsigned counts).
template <typename Count>
inline float fade_towards(float level, float target, Count n) {
  const float distance = level - target;
  const float share = distance / static_cast<float>(n);
  return level - share;
}

// One frame of a fade with n frames left (not 0): the level lands on the
// target when n is 1, else moves a 1/n share of the way. Returns n - 1.
inline int32_t fade_frame(be<float>& level, float target, int32_t n) {
  level = n == 1 ? target : fade_towards(level, target, n);
  return n - 1;
}

// Where a record that plays positionally keeps what the positional pass
// reads: offsets from the record's base.
struct PositionalFields {
  uint32_t params;            // 480-byte positional parameter block
  uint32_t listener_index;    // 0 or 1: the device's listener record
  uint32_t default_listener;  // 1 = the default listener instead
  uint32_t share_source;      // address of the send share, 0 = inline
  uint32_t share_inline;      // the send share when the source is 0
  uint32_t weights0;          // six per-output weights of source channel 0
  uint32_t weights1;          // six of source channel 1
  uint32_t direct_voice;
  uint32_t send_voice;
  uint32_t stereo_send0;  // image table: six send factors of source channel 0
  uint32_t stereo_send1;  // and of source channel 1
};

// How the record's voices are to be fed this pass.
enum class PositionalLayout { kMono, kStereo };

// Stack bytes the positional pass needs below the caller's frame.
constexpr uint32_t kPositionalFrame = 896;

// The positional volumes of one record at level g: the parameter block and
// the listener copied to the stack and scaled, the mono or stereo calculator
// run, the direct and send volumes handed to the two voices. With
// skip_after_calculator set (an address of a word, 0 = none) the stereo path
// stops after the calculator when that word is 1. Opens its own frame.
void hand_positional_volumes(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t record,
                             const PositionalFields& fields, PositionalLayout layout, float g,
                             uint32_t skip_after_calculator);

// The current level of category k (0-4).
inline float category_level(uint8_t* base, uint32_t k) {
  const uint32_t table = kCategoryLevels(base);
  return guest::load_f32(base, table + 16 * k);
}

}  // namespace velra::game::audio
