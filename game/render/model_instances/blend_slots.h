// Shape-blend state of the up to four characters on screen. A character's
// blend slot (byte +3 of its 152-byte character state) selects two shape
// channels, which walk a graph of shape nodes, and one layer set with two
// layers, which play key sequences or weight streams. Requests reach these
// records as motion requests stamped with the update counter; the per-update
// steps take a request only in the update in which it was posted. The timing
// of channels and key sequences is kept in progress timers. All fields are
// big-endian guest memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::model_instances {

using guest::be;

// Frame globals and image constants the blend state uses.
constexpr uint32_t kUpdateCounter = 0x833B8DE4;  // u32, raised once per frame; stamps requests
constexpr uint32_t kGameModeByte = 0x833B745D;   // u8; mode 7 lets an unforced post replace one
constexpr uint32_t kFrameStep = 0x833B84CC;      // f32, the frame step
constexpr uint32_t kStartConstant = 0x823E9434;  // f32: progress start, the absent weight
constexpr uint32_t kEndConstant = 0x82063DE0;    // f32: progress end, full weight

// Character states: 152 bytes each; byte +3 the blend slot, byte +4 the asset
// set whose motion list supplies motion data.
constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterStateBytes = 152;
constexpr uint32_t kBlendSlotByte = 3;
constexpr uint32_t kAssetSetByte = 4;

// The channel and layer-set arrays hold four slots. The blend slot of a
// character is its slot byte, or kNoBlendSlot for a byte past the four,
// which names no channel and no layer set: the callers then leave the
// request alone.
constexpr uint32_t kBlendSlotCount = 4;
constexpr uint32_t kNoBlendSlot = 0xFFFFFFFF;

inline uint32_t blend_slot(const uint8_t* base, uint32_t character) {
  const uint32_t slot =
      guest::load_u8(base, kCharacterStates + kCharacterStateBytes * character + kBlendSlotByte);
  return slot < kBlendSlotCount ? slot : kNoBlendSlot;
}

// A request on a shape channel or on a layer set.
struct MotionRequest {
  be<uint32_t> stamp;  // the update counter when posted
  be<int32_t> value;   // target node value (channels) or motion id (layer set)
  be<int32_t> frames;  // frames of the transition; negative means 10 where used
  be<int32_t> pending;
  be<int32_t> cleared;  // written 0 by every post
};
static_assert(sizeof(MotionRequest) == 20);

// Progress from the start constant to the end constant over a number of
// frames, counted in ticks (30 per update at the normal step).
struct ProgressTimer {
  be<float> raw;       // accumulated without limit
  be<float> rate;      // progress per unit of the frame step
  be<float> progress;  // read by the users, limited to the end constant
  be<int32_t> elapsed;
  be<int32_t> duration;  // frames x 30; 0 ends at once
  be<int32_t> active;
  be<int32_t> stepped;   // 1 when the last advance ran
  be<int32_t> finished;  // raised at the end; users clear it
};
static_assert(sizeof(ProgressTimer) == 32);
static_assert(offsetof(ProgressTimer, duration) == 16);

// One entry of a key sequence list.
struct KeySequenceEntry {
  be<int16_t> value;
  be<uint16_t> frames;  // 0 ends the list; 0xFFFF in a list's first entry marks a header
  be<float> level;
};
static_assert(sizeof(KeySequenceEntry) == 8);
constexpr uint16_t kHeaderFrames = 0xFFFF;

// Plays a key sequence list: value A fades in while value B fades out.
struct KeySequencePlayer {
  ProgressTimer timer;  // of the current entry
  be<int32_t> value_a;  // current entry's value
  be<int32_t> value_b;  // previous entry's value
  be<float> level_a;
  be<float> level_b;
  be<float> weight_a;  // level A x progress
  be<float> weight_b;  // level B x (end - progress)
  be<uint32_t> next;   // next entry to take, 0 = none
  be<int32_t> take;    // 0 nothing, 1 take on the next advance, 2 take after a finished entry
  be<int32_t> running;
  be<int32_t> mark;  // output mark: 1 for value A 0, else 2; cleared by the user
};
static_assert(sizeof(KeySequencePlayer) == 72);
static_assert(offsetof(KeySequencePlayer, next) == 56);

// The two channels of a slot, 176 bytes each.
constexpr uint32_t kShapeChannels = 0x833B3AC8;
constexpr uint32_t kShapeChannelBytes = 176;
constexpr uint32_t kShapeBlendJobBytes = 84;

struct ShapeChannel {
  MotionRequest request;
  uint8_t job[kShapeBlendJobBytes];  // the channel's shape-blend job; its +4 is the shape count
  ProgressTimer timer;               // of the current path
  be<uint32_t> transitions;          // 128 x 128 entries of 4 signed bytes
  be<uint32_t> keys;                 // pairs of bytes {key, shape}
  be<int32_t> key_count;
  be<int16_t> path[5];  // shape indices: start, up to three via nodes, end
  uint8_t segments;     // 1 to 4
  uint8_t unused159;
  be<int16_t> previous_target;
  be<int16_t> target;
  be<int32_t> range_state;  // 0 full, 0x6000 partial, 0x6002 fixed 1-to-2
  be<float> range_start;
  be<float> range_end;
};
static_assert(sizeof(ShapeChannel) == kShapeChannelBytes);
static_assert(offsetof(ShapeChannel, timer) == 104);
static_assert(offsetof(ShapeChannel, path) == 148);
static_assert(offsetof(ShapeChannel, target) == 162);
static_assert(offsetof(ShapeChannel, range_end) == 172);

constexpr int32_t kPartialRange = 0x6000;
constexpr int32_t kFixedRange = 0x6002;

inline uint32_t shape_channel(uint32_t slot, uint32_t channel) {
  return kShapeChannels + 2 * kShapeChannelBytes * slot + kShapeChannelBytes * channel;
}

// The layer set of a slot: layer 2 (+20/+92/+176) carries assigned streams,
// layer 1 (+280/+352/+436) blinks.
constexpr uint32_t kShapeLayerSets = 0x833A2F18;
constexpr uint32_t kWeightStreamPlayerBytes = 104;

struct ShapeLayerSet {
  MotionRequest request;  // value = motion id
  KeySequencePlayer sequence2;
  uint8_t job2[kShapeBlendJobBytes];
  uint8_t stream2[kWeightStreamPlayerBytes];  // its +12 data, +88 id, +92 start, +96 state
  KeySequencePlayer sequence1;
  uint8_t job1[kShapeBlendJobBytes];
  uint8_t stream1[kWeightStreamPlayerBytes];
  be<int32_t> blink_mode;  // 0 off, 1 while layer 1 rests at 0, 2 whenever it is not playing
  be<int32_t> close_request;
  be<int32_t> blink_countdown;  // updates left until the next blink
  be<int32_t> close_frames;     // low 16 bits; 0xFFFF starts closed
  be<int32_t> reopen_frames;    // low 16 bits
  be<uint32_t> keys1;
  be<int32_t> key_count1;
  be<uint32_t> keys2;
  be<int32_t> key_count2;
  be<int32_t> last_value;  // of the last 0x6000 request
  be<int32_t> last_frames;
  be<float> last_level;
};
static_assert(sizeof(ShapeLayerSet) == 588);
static_assert(offsetof(ShapeLayerSet, sequence2) == 20);
static_assert(offsetof(ShapeLayerSet, job2) == 92);
static_assert(offsetof(ShapeLayerSet, stream2) == 176);
static_assert(offsetof(ShapeLayerSet, sequence1) == 280);
static_assert(offsetof(ShapeLayerSet, job1) == 352);
static_assert(offsetof(ShapeLayerSet, stream1) == 436);
static_assert(offsetof(ShapeLayerSet, blink_mode) == 540);
static_assert(offsetof(ShapeLayerSet, keys1) == 560);
static_assert(offsetof(ShapeLayerSet, last_level) == 584);

inline uint32_t layer_set(uint32_t slot) { return kShapeLayerSets + sizeof(ShapeLayerSet) * slot; }

// Motion data found by id: 32 entries, cleared once on the first lookup.
constexpr uint32_t kMotionCache = 0x833B4060;
constexpr uint32_t kMotionCacheEntries = 32;

struct MotionCacheEntry {
  uint8_t unused0[4];
  be<uint32_t> data;  // guest address of the motion data
  be<uint32_t> id;
  uint8_t unused12[8];
};
static_assert(sizeof(MotionCacheEntry) == 20);

// The shape byte of the first {key, shape} pair whose key equals v (both
// bytes signed); 0 when no pair matches or the table has no pairs.
inline int32_t key_shape(const uint8_t* base, uint32_t table, int32_t pairs, int32_t v) {
  for (int32_t i = 0; i < pairs; ++i) {
    const uint32_t pair = table + 2 * static_cast<uint32_t>(i);
    if (static_cast<int8_t>(guest::load_u8(base, pair)) == v)
      return static_cast<int8_t>(guest::load_u8(base, pair + 1));
  }
  return 0;
}

}  // namespace velra::game::model_instances
