// The sound instance list at 0x83983BF0 and the cue instances it holds: one
// record per started cue, linked behind a permanent sentinel and carved from
// the engine heap at 0x82E54FD8. One re-entrant critical section (+16) guards
// the list, its handle counter, its count and every instance.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/engine_audio/audio_records.h"
#include "guest.h"
#include "ppc/ppc_context.h"

namespace velra::game::audio {

using guest::be;

constexpr uint32_t kInstanceHeap = 0x82E54FD8;
constexpr uint32_t kInstanceHeapBytes = 0x2F000;
constexpr uint32_t kSoundInstanceListClass = 0x823E968C;
constexpr uint32_t kSelectionCapacity = 256;
constexpr uint32_t kNotReady = 0x80004005;

struct SoundInstanceList {
  be<uint32_t> vtable;
  be<uint32_t> next_handle;
  be<int32_t> count;
  be<uint32_t> sentinel;
  uint8_t lock[28];
};
static_assert(offsetof(SoundInstanceList, lock) == 16);

// Instance states.
constexpr uint32_t kInstanceIdle = 1;
constexpr uint32_t kInstanceStarted = 2;
constexpr uint32_t kInstancePlaying = 3;
constexpr uint32_t kInstanceStopping = 4;

struct SoundInstance {
  be<uint32_t> vtable;
  uint8_t pad4[12];
  be<uint32_t> handle;
  be<uint32_t> request_word;
  be<uint32_t> group_key;
  be<uint32_t> state;
  be<float> level;
  be<float> target_level;
  be<uint32_t> fade_frames;
  uint8_t pad44[360];
  be<uint32_t> frame_counter;
  be<uint32_t> stop_when_faded;
  uint8_t pad412[4];
  be<uint32_t> position_source;
  uint8_t pad420[12];
  be<float> position[4];
  be<uint32_t> orientation_source;
  uint8_t pad452[12];
  be<float> orientation[4];
  be<uint32_t> scalar_source;
  be<float> scalar;
  uint8_t pad488[8];
  be<uint32_t> stereo;
  be<uint32_t> word500;
  be<uint32_t> word504;
  be<uint32_t> level_record;
  be<int32_t> limit;
  be<float> output_matrix[12];
  be<float> velocity_scale;
  be<uint32_t> word568;
  be<uint32_t> word572;
  uint8_t pad576[376];
  be<uint32_t> next;
  be<uint32_t> previous;
  uint8_t cue_record[20];
  be<uint32_t> wave_bank;
  be<uint32_t> sound_bank;
  be<uint32_t> cue;
  be<uint32_t> cue_index;
  be<uint32_t> source_kind;
  be<uint32_t> end_event;
  be<uint32_t> voices[2];
  uint8_t pad1012[12];
  Sound3DParams params;  // the embedded positional parameters; word96 is the channel count
};
static_assert(offsetof(SoundInstance, handle) == 16);
static_assert(offsetof(SoundInstance, frame_counter) == 404);
static_assert(offsetof(SoundInstance, position_source) == 416);
static_assert(offsetof(SoundInstance, position) == 432);
static_assert(offsetof(SoundInstance, orientation) == 464);
static_assert(offsetof(SoundInstance, scalar) == 484);
static_assert(offsetof(SoundInstance, stereo) == 496);
static_assert(offsetof(SoundInstance, limit) == 512);
static_assert(offsetof(SoundInstance, velocity_scale) == 564);
static_assert(offsetof(SoundInstance, next) == 952);
static_assert(offsetof(SoundInstance, cue_record) == 960);
static_assert(offsetof(SoundInstance, wave_bank) == 980);
static_assert(offsetof(SoundInstance, end_event) == 1000);
static_assert(offsetof(SoundInstance, voices) == 1004);
static_assert(offsetof(SoundInstance, cue) == 988);
static_assert(offsetof(SoundInstance, cue_index) == 992);
static_assert(offsetof(SoundInstance, source_kind) == 996);
static_assert(offsetof(SoundInstance, params) == 1024);
static_assert(offsetof(SoundInstance, params) + offsetof(Sound3DParams, word96) == 1120);
static_assert(offsetof(SoundInstance, params) + offsetof(Sound3DParams, curve_points) == 1172);
static_assert(offsetof(SoundInstance, params) + offsetof(Sound3DParams, distance_scale) == 1492);
static_assert(offsetof(SoundInstance, params) + offsetof(Sound3DParams, velocity_scale) == 1496);
static_assert(sizeof(SoundInstance) == 1504);

// The instance limit of a request's group (mode bits 0-3 the limit n, bits
// 4-7 not all zero = replace): with n of two or more, false when the group's
// instances and slots already carry n (or, replacing, more); otherwise the
// group's instances and slots that the limit selects are stopped (those
// below n, with replacement those up to n; with n = 1 all of the group).
// Group -1 or n = 0 admits without stopping. The caller holds the locks.
bool admit_to_group(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t group, uint32_t mode);

// A new sound instance from the instance heap, constructed; 0 when the heap
// has no room or the construction fails.
uint32_t new_instance(PPCContext& ctx, uint8_t* base);

// A cue request: the word for the instance, the wave bank, the sound bank,
// the cue index, then the sound parameter block.
constexpr uint32_t kCueRequestParams = 16;

}  // namespace velra::game::audio
