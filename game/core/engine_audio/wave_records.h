// Records of the wave player (long waves on three channels) and the pieces of
// the sound bank cache that the player reads: the request the sound manager
// hands over, the channel that plays it, and the player that owns three
// channels, a parked pending start and the pause record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/engine_audio/audio_records.h"
#include "guest.h"

namespace velra::game::audio {

using guest::be;

// Lays guest memory out as typed records, so member order, widths and padding are a data format
// rather than a free choice. A start request is copied whole into the player beside the address of
// a reserved channel, and the channel then carries its own level, fade and matrix. The fade step
// moves the level and the output pass multiplies it into the matrix; both act on the play state,
// while the fade state picks which channel a control affects. Positional waves follow a similar
// path through a slot pool with its own lock.
constexpr guest::Global<be<uint32_t>> kSoundBankCachePointer{0x8398A418};

// The category the player pauses while it is parked (a C string in the image).
constexpr uint32_t kWaveCategoryName = 0x823E9624;

constexpr uint32_t kWavePlayerClass = 0x823E962C;
constexpr uint32_t kWaveChannelBaseClass = 0x823E96F0;

// Play states of a wave channel.
enum : uint32_t {
  kPlayIdle = 1,
  // A start request with the same id turns a held channel into a requested start; held channels
  // are also released when all three are active and a new one is needed.
  kPlayHeld = 2,
  kPlayStartRequested = 3,
  kPlayPlaying = 4,
  kPlayStopRequested = 5,
  // The fade step returns at once unless the channel is playing, so resume must set the playing
  // state again before its fade can move.
  kPlayPaused = 6,
};
// Fade states of a wave channel.
enum : uint32_t {
  kFadeNone = 1,
  kFadeSteady = 2,
  kFadeIn = 3,
  kFadeOut = 4,
  kFadeParked = 6,
};
// Player states (first word of the pause record).
enum : uint32_t {
  kPlayerNormal = 2,
  kPlayerPaused = 3,
  // A resume arriving in this state only reverses the fade; the music category is not yet paused,
  // so just the paused state needs the engine call.
  kPlayerPausing = 4,
  kPlayerResuming = 5,
};

// The sound manager's request for a long wave (and the parked copy in the player).
struct WaveRequest {
  be<uint32_t> wave_bank_name;
  be<uint32_t> sound_bank_path;
  be<uint32_t> sound_bank;
  // 0xFFFFFFFF marks the empty parked request. Matching against the parked copy compares the id
  // alone, so a real request needs a different value.
  be<uint32_t> id;
  be<uint32_t> bank_key;
  be<uint32_t> wave_index;
  be<float> start_level;
  be<uint32_t> fade_length;
  be<float> target_level;
  be<float> matrix[12];
  be<uint32_t> category;
  // Nonzero makes start refuse an id already held or parked; zero makes it first try to apply the
  // request to that held channel or parked start.
  be<uint32_t> hold;
  be<uint32_t> category3;
};
static_assert(offsetof(WaveRequest, start_level) == 24);
static_assert(offsetof(WaveRequest, matrix) == 36);
static_assert(offsetof(WaveRequest, category) == 84);
static_assert(sizeof(WaveRequest) == 96);

// One of the player's three voices. Start sets active last, after the bank load is accepted, so a
// refused load leaves the channel free for the next request.
struct WaveChannel {
  be<uint32_t> vtable;
  uint8_t pad4[4];
  be<uint32_t> active;
  be<uint32_t> play_state;
  be<uint32_t> fade_state;
  be<float> level;
  be<float> target;
  // Frames left; at 0 the fade step does nothing. Dividing the remaining distance by the remaining
  // frames gives even steps: from 1 to 0 over 4 frames the level goes 0.75, 0.5, 0.25, 0.
  be<uint32_t> fade_length;
  // Two rows of six outputs, the first for source channel 0 and the second, from index 6, for
  // source channel 1.
  be<float> matrix[12];
  be<uint32_t> category;
  be<uint32_t> frames_played;
  // 1 turns the end of a fade-out into a stop request. Pause clears it, and the fade step tests
  // for a pausing player first.
  be<uint32_t> release_after_fade;
  uint8_t pad92[4];
  be<uint32_t> member_vtable;
  uint8_t pad100[4];
  be<uint64_t> start_time;
  be<uint32_t> category3;
  uint8_t pad116[4];
  uint8_t notification[20];
  be<uint32_t> prepared_wave;
  be<uint32_t> end_event;
  be<uint32_t> request_id;
  // Kept so that a release hands the cache the same key the start acquired the pair with.
  be<uint32_t> bank_key;
  be<uint32_t> wave_index;
  be<uint32_t> voice;
  uint8_t pad164[4];
};
static_assert(offsetof(WaveChannel, matrix) == 32);
static_assert(offsetof(WaveChannel, category) == 80);
static_assert(offsetof(WaveChannel, member_vtable) == 96);
static_assert(offsetof(WaveChannel, start_time) == 104);
static_assert(offsetof(WaveChannel, notification) == 120);
static_assert(offsetof(WaveChannel, prepared_wave) == 140);
static_assert(offsetof(WaveChannel, end_event) == 144);
static_assert(offsetof(WaveChannel, voice) == 160);
static_assert(sizeof(WaveChannel) == 168);

struct WavePlayer {
  be<uint32_t> vtable;
  uint8_t pad4[4];
  WaveChannel channels[3];
  // Guest address of the reserved channel, or 0. While it is nonzero every further start is
  // refused, so one parked request is enough.
  be<uint32_t> pending;
  be<uint32_t> pending_seen;
  WaveRequest request;
  be<uint32_t> state;
  be<uint32_t> resume_fade_length;
  be<uint32_t> restore_fade_state;
  // Frames the interrupted fade still had, 0 for a steady channel. The fade step decrements after
  // installing it, so a saved 30 stands at 29 when that frame ends.
  be<uint32_t> restore_fade_length;
  // Pause saves the current level of a steady channel but the target of a fading one, whose
  // current level is only a point on the way.
  be<float> resume_level;
  // Must allow nested entry: fade out, pause and resume hold it while the channel search enters it
  // again.
  uint8_t lock[28];
};
static_assert(offsetof(WavePlayer, pending) == 512);
static_assert(offsetof(WavePlayer, request) == 520);
static_assert(offsetof(WavePlayer, state) == 616);
static_assert(offsetof(WavePlayer, lock) == 636);
static_assert(sizeof(WavePlayer) == 664);

inline uint32_t wave_channel(uint32_t player, uint32_t i) {
  // Gives a guest address, not a host pointer, and does not check i, which must be 0 to 2. Channel
  // 2 is at player + 8 + 2 * 168 = player + 344.
  return player + offsetof(WavePlayer, channels) + sizeof(WaveChannel) * i;
}

// An entry of the sound bank cache: a wave-bank and sound-bank pair and its count.
struct SoundBankEntry {
  be<uint32_t> vtable;
  be<uint32_t> key1;
  be<uint32_t> key2;
  be<int32_t> references;
  be<uint32_t> hold;
  be<uint32_t> next;
  be<uint32_t> previous;
  be<uint32_t> file;
  be<uint32_t> wave_bank;
  be<uint32_t> sound_bank;
  be<uint32_t> image;
};
static_assert(offsetof(SoundBankEntry, next) == 20);
static_assert(offsetof(SoundBankEntry, wave_bank) == 32);
static_assert(sizeof(SoundBankEntry) == 44);

}  // namespace velra::game::audio

namespace velra::game::audio {

// Sizes the pool's array and bounds the output pass. Changing it moves the lock, now at 16 + 8 *
// 1712 = 13712.
constexpr uint32_t kWaveSlotCount = 8;
constexpr uint32_t kSlotBaseClass = 0x823E96FC;
constexpr uint32_t kSlotCapacityTable = 0x82064394;  // two {bank group key, limit}

// Slot states.
enum : uint32_t {
  kSlotIdle = 1,
  kSlotPrepared = 3,
  kSlotPlaying = 4,
  kSlotStopRequested = 5,
};

// One positional wave of the slot pool.
struct WaveSlot {
  be<uint32_t> vtable;
  uint8_t pad4[12];
  be<uint32_t> active;
  be<uint32_t> in_use;
  be<uint32_t> word24;
  uint8_t pad28[4];
  be<uint32_t> request_word;
  be<uint32_t> group_key;
  be<uint32_t> state;
  be<float> level;
  be<float> target;
  be<uint32_t> fade_frames;
  be<uint32_t> stop_when_faded;
  uint8_t pad60[372];
  be<uint32_t> position_source;
  uint8_t pad436[12];
  be<float> position[4];
  be<uint32_t> orientation_source;
  uint8_t pad468[12];
  be<float> front[4];
  // When nonzero, the address of a float read on each output pass in place of send_share. The
  // share is taken from the full level to give the direct voice its part.
  be<uint32_t> send_share_source;
  be<float> send_share;
  uint8_t pad504[8];
  // 0 runs the mono calculator, 1 gets no positional volumes, and other values run the stereo one.
  be<uint32_t> source_layout;
  be<uint32_t> word516;
  // Not spare: the positional field table points at offset 520, so the output pass reads this
  // word.
  uint8_t pad520[4];
  be<uint32_t> listener;
  be<uint32_t> instance_limit;
  // Six per source channel, the second six starting at offset 556; a mono wave uses only the first
  // six.
  be<float> weights[12];
  be<uint32_t> category_a;
  // 0 means no second category, so its level is left out of the product.
  be<uint32_t> category_b;
  // Holds the output pass's frame counter at offset 592.
  uint8_t pad588[20];
  char wave_bank_name[256];
  char sound_bank_path[256];
  be<uint32_t> sound_bank;
  be<uint32_t> start_seen;  // 0 until the completion has looked at the start once
  uint8_t notification[20];
  uint8_t pad1148[4];
  // The output pass scales a 480-byte stack copy, so these values stay unscaled from one frame to
  // the next.
  Sound3DParams params;  // the embedded positional parameters
  uint8_t pad1632[32];
  be<uint32_t> prepared_wave;
  be<uint32_t> end_event;
  be<uint32_t> bank_group;
  be<uint32_t> bank_key;
  be<uint32_t> word1680;
  be<uint32_t> handle;
  be<uint32_t> request_word2;
  be<uint32_t> direct_voice;
  be<uint32_t> send_voice;
  uint8_t pad1700[12];
};
static_assert(offsetof(WaveSlot, active) == 16);
static_assert(offsetof(WaveSlot, state) == 40);
static_assert(offsetof(WaveSlot, position_source) == 432);
static_assert(offsetof(WaveSlot, position) == 448);
static_assert(offsetof(WaveSlot, orientation_source) == 464);
static_assert(offsetof(WaveSlot, front) == 480);
static_assert(offsetof(WaveSlot, send_share) == 500);
static_assert(offsetof(WaveSlot, source_layout) == 512);
static_assert(offsetof(WaveSlot, instance_limit) == 528);
static_assert(offsetof(WaveSlot, weights) == 532);
static_assert(offsetof(WaveSlot, wave_bank_name) == 608);
static_assert(offsetof(WaveSlot, sound_bank_path) == 864);
static_assert(offsetof(WaveSlot, sound_bank) == 1120);
static_assert(offsetof(WaveSlot, notification) == 1128);
static_assert(offsetof(WaveSlot, params) == 1152);
static_assert(offsetof(WaveSlot, params) + offsetof(Sound3DParams, curve_points) == 1300);
static_assert(offsetof(WaveSlot, params) + offsetof(Sound3DParams, distance_scale) == 1620);
static_assert(offsetof(WaveSlot, prepared_wave) == 1664);
static_assert(offsetof(WaveSlot, end_event) == 1668);
static_assert(offsetof(WaveSlot, bank_group) == 1672);
static_assert(offsetof(WaveSlot, request_word2) == 1688);
static_assert(offsetof(WaveSlot, direct_voice) == 1692);
static_assert(offsetof(WaveSlot, handle) == 1684);
static_assert(offsetof(WaveSlot, send_voice) == 1696);
static_assert(sizeof(WaveSlot) == 1712);

struct WaveSlotPool {
  be<uint32_t> vtable;
  be<uint32_t> next_handle;
  be<uint32_t> word8;
  uint8_t pad12[4];
  WaveSlot slots[kWaveSlotCount];
  uint8_t lock[28];
  be<uint32_t> completed;  // 1 once a slot start completed since the audio work cleared it
};
static_assert(offsetof(WaveSlotPool, lock) == 13712);
static_assert(sizeof(WaveSlotPool) == 13744);

inline uint32_t wave_slot(uint32_t pool, uint32_t i) {
  // As with channels, i is unchecked and must stay below kWaveSlotCount; slot 7 is at pool + 16 +
  // 7 * 1712 = pool + 12000.
  return pool + offsetof(WaveSlotPool, slots) + sizeof(WaveSlot) * i;
}

// The sound manager's request for a positional wave.
struct SlotRequest {
  // Both names are stored inline here, whereas WaveRequest holds only the addresses of its
  // strings.
  char wave_bank_name[256];
  char sound_bank_path[256];
  be<uint32_t> sound_bank;
  be<uint32_t> bank_group;
  be<uint32_t> bank_key;
  be<uint32_t> word524;
  be<uint32_t> request_word;
  be<uint32_t> word532;
  uint8_t pad536[8];
  be<float> level;
  be<float> target;
  be<uint32_t> fade_frames;
  uint8_t pad556[4];
  be<uint32_t> position_follows;
  be<uint32_t> position_source;
  uint8_t pad568[8];
  be<float> position[4];
  be<uint32_t> orientation_follows;
  be<uint32_t> orientation_source;
  uint8_t pad600[8];
  be<float> front[4];
  be<uint32_t> send_share_follows;
  be<uint32_t> send_share_source;
  be<float> send_share;
  be<uint32_t> source_layout;
  be<uint32_t> word640;
  uint8_t pad644[4];
  be<uint32_t> listener;
  be<uint32_t> mode;  // bits 0-3 instance limit, 4-7 replace policy
  be<float> weights[12];
  uint8_t pad704[40];
  be<float> curve_points[80];
  be<float> distance_scale;
  uint8_t pad1068[4];
  be<uint32_t> group_key;
  uint8_t pad1076[32];
  be<uint32_t> category_a;
  be<uint32_t> category_b;
  be<uint32_t> request_word2;
};
static_assert(offsetof(SlotRequest, level) == 544);
static_assert(offsetof(SlotRequest, position) == 576);
static_assert(offsetof(SlotRequest, front) == 608);
static_assert(offsetof(SlotRequest, send_share) == 632);
static_assert(offsetof(SlotRequest, listener) == 648);
static_assert(offsetof(SlotRequest, weights) == 656);
static_assert(offsetof(SlotRequest, curve_points) == 744);
// 80 floats put this 320 bytes after the curve points, the same distance as in the slot's embedded
// parameters (1300 to 1620).
static_assert(offsetof(SlotRequest, distance_scale) == 1064);
static_assert(offsetof(SlotRequest, group_key) == 1072);
static_assert(offsetof(SlotRequest, category_a) == 1108);
static_assert(sizeof(SlotRequest) == 1120);

}  // namespace velra::game::audio
