// Records and globals of the engine's audio layer: the audio device (the one
// object through which the layer is reached), its listener and category level
// records, the parameter block every sound request carries, and the effect
// description the device registers with the platform's audio library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::audio {

using guest::be;

// Level constants in the image's read-only data.
constexpr uint32_t kLevelFull = 0x82063DE0;  // "A": the full level
constexpr uint32_t kLevelRest = 0x823E9434;  // "Z": where fades go and fresh records start
constexpr uint32_t kLevelCategoryTarget = 0x82064468;
constexpr uint32_t kLevelHalf = 0x820BD90C;

// Device globals.
constexpr guest::Global<be<uint32_t>> kAudioDevicePointer{0x8398A3F4};
constexpr guest::Global<be<uint32_t>> kCueEngine{0x8398A3F8};
constexpr guest::Global<be<uint32_t>> kCueEngineExtra0{0x8398A3FC};
constexpr guest::Global<be<uint32_t>> kCueEngineExtra1{0x8398A400};
constexpr guest::Global<be<uint32_t>> kCategoryLevels{0x8398A414};
constexpr guest::Global<be<uint32_t>> kAudioWord41C{0x8398A41C};
constexpr guest::Global<be<uint32_t>> kMonoCalculator{0x83983C20};
constexpr guest::Global<be<uint32_t>> kStereoCalculator{0x83983C24};
constexpr guest::Global<be<uint32_t>> kStereoEffectPreset{0x83DC8CEC};

// Copies the 16-byte vector at `from` to `to`, the source address rounded down
// to 16 bytes as the guest's vector load reads it.
inline void copy_quad(uint8_t* base, uint32_t to, uint32_t from) {
  guest::store_v128(base, to, guest::load_v128(base, from & ~15u));
}

// Static objects of the layer.
constexpr uint32_t kAudioDevice = 0x8397AE40;
constexpr uint32_t kMusicController = 0x8397B090;
constexpr uint32_t kDefaultCategoryLevels = 0x8397D280;
constexpr uint32_t kWavePlayer = 0x839803A0;
constexpr uint32_t kWaveSlotPool = 0x83980640;
constexpr uint32_t kSoundInstanceList = 0x83983BF0;

// Class tables.
constexpr uint32_t kEngineObjectClass = 0x823E9620;
constexpr uint32_t kAudioObjectBaseClass = 0x823E96D4;  // base of the audio object family
constexpr uint32_t kAudioDeviceClass = 0x823E95AC;
constexpr uint32_t kAudioDeviceBaseClass = 0x823E9634;
constexpr uint32_t kAudioDeviceMemberClass = 0x823E9650;

// A listener: front and top vectors, position, velocity and a scalar.
struct ListenerRecord {
  be<float> front[3];
  be<float> top[3];
  be<float> position[3];
  be<float> velocity[3];
  be<float> scalar;
};
static_assert(sizeof(ListenerRecord) == 52);

// One of the five category level records: the current level ramps to the
// target by step over the frames left.
struct CategoryLevel {
  be<float> current;
  be<float> target;
  be<float> step;
  be<int32_t> frames_left;
};
static_assert(sizeof(CategoryLevel) == 16);

struct AudioDevice {
  be<uint32_t> vtable;
  uint8_t pad4[4];
  be<float> level;
  be<float> level2;
  be<uint32_t> paused;
  be<uint32_t> position_source[2];
  be<uint32_t> orientation_source[2];
  be<uint32_t> scalar_source[2];
  uint8_t pad44[4];
  be<uint32_t> member48;
  uint8_t pad52[4];
  be<uint64_t> time_origin;
  be<uint32_t> member64;
  uint8_t pad68[4];
  be<uint64_t> word72;
  be<uint64_t> word80;
  be<uint8_t> byte88;
  uint8_t pad89[7];
  be<uint64_t> ticks_at_last_pass;
  be<uint32_t> output_mode;
  uint8_t pad108[4];
  be<uint32_t> instance_list;
  be<uint32_t> wave_player;
  be<uint32_t> slot_pool;
  be<uint32_t> music_controller;
  ListenerRecord listeners[2];
  be<uint32_t> buffer;
  uint8_t pad236[4];
  be<uint32_t> word240;
  be<uint32_t> word244;
  uint8_t pad248[32];
  uint8_t inline_buffer[24];
  be<uint32_t> voices[12];
  uint8_t pad352[4];
  be<uint32_t> effect_ready;
  uint8_t effect_preset[48];
  be<uint32_t> descriptors[10];
  be<uint32_t> descriptor_count;
  be<float> effect_path_level;
  be<uint32_t> word456;
  be<uint32_t> cleared460[32];
};
static_assert(offsetof(AudioDevice, time_origin) == 56);
static_assert(offsetof(AudioDevice, ticks_at_last_pass) == 96);
static_assert(offsetof(AudioDevice, instance_list) == 112);
static_assert(offsetof(AudioDevice, listeners) == 128);
static_assert(offsetof(AudioDevice, buffer) == 232);
static_assert(offsetof(AudioDevice, inline_buffer) == 280);
static_assert(offsetof(AudioDevice, voices) == 304);
static_assert(offsetof(AudioDevice, effect_ready) == 356);
static_assert(offsetof(AudioDevice, descriptors) == 408);
static_assert(offsetof(AudioDevice, descriptor_count) == 448);
static_assert(offsetof(AudioDevice, effect_path_level) == 452);
static_assert(sizeof(AudioDevice) == 588);

// A distance curve of a sound request: its points and their count.
struct CurveRecord {
  be<uint32_t> points;
  be<uint32_t> count;
};
static_assert(sizeof(CurveRecord) == 8);

// The parameter block of every sound request (cue and slot requests alike).
struct SoundParamBlock {
  be<float> start_level;
  be<float> target_level;
  be<uint32_t> fade_frames;
  uint8_t unwritten12[4];
  be<uint32_t> position_follows;
  be<uint32_t> position_source;
  uint8_t unwritten24[8];
  be<float> position[4];
  be<uint32_t> orientation_follows;
  be<uint32_t> orientation_source;
  uint8_t unwritten56[8];
  be<float> orientation[4];
  be<uint32_t> scalar_follows;
  be<uint32_t> scalar_source;
  be<float> scalar;
  be<uint32_t> stereo;
  be<uint32_t> word96;
  be<uint32_t> word100;
  be<uint32_t> level_record;
  be<uint32_t> mode;  // bits 0-3 instance limit of the group, 4-7 replace policy
  be<float> output_matrix[12];
  CurveRecord curves[5];
  be<float> curve_points[5][16];
  be<float> distance_scale;
  be<float> velocity_scale;
  be<int32_t> group_key;
  be<float> positional[8];
  be<uint32_t> word564;
  be<uint32_t> word568;
  be<uint32_t> source_kind;
};
static_assert(offsetof(SoundParamBlock, position) == 32);
static_assert(offsetof(SoundParamBlock, orientation) == 64);
static_assert(offsetof(SoundParamBlock, stereo) == 92);
static_assert(offsetof(SoundParamBlock, output_matrix) == 112);
static_assert(offsetof(SoundParamBlock, curves) == 160);
static_assert(offsetof(SoundParamBlock, curve_points) == 200);
static_assert(offsetof(SoundParamBlock, distance_scale) == 520);
static_assert(offsetof(SoundParamBlock, group_key) == 528);
static_assert(offsetof(SoundParamBlock, positional) == 532);
static_assert(offsetof(SoundParamBlock, source_kind) == 572);
static_assert(sizeof(SoundParamBlock) == 576);

struct EffectParameter {
  be<uint8_t> index;
  uint8_t pad1;
  be<uint16_t> name[40];
  be<uint16_t> label[40];
  uint8_t pad162[2];
  be<float> value;
  be<float> minimum;
  be<float> maximum;
  be<float> default_value;
  be<float> extra;
  be<uint32_t> word184;
};
static_assert(offsetof(EffectParameter, name) == 2);
static_assert(offsetof(EffectParameter, label) == 82);
static_assert(offsetof(EffectParameter, value) == 164);
static_assert(sizeof(EffectParameter) == 188);

struct EffectDescriptor {
  be<uint32_t> effect_id;
  be<uint16_t> name[40];
  be<uint32_t> parameters[3];
  uint8_t pad96[28];
  be<uint32_t> parameter_count;
  be<uint32_t> registered;
  be<uint32_t> word132;
  be<uint32_t> entry_point;
  be<uint32_t> create_entry_point;
};
static_assert(offsetof(EffectDescriptor, parameters) == 84);
static_assert(offsetof(EffectDescriptor, parameter_count) == 124);
static_assert(offsetof(EffectDescriptor, entry_point) == 136);
static_assert(sizeof(EffectDescriptor) == 144);

// Class tables of the voice records and the audio effect.
constexpr uint32_t kWaveChannelClass = 0x823E970C;
constexpr uint32_t kWaveSlotClass = 0x823E9718;
constexpr uint32_t kSoundInstanceClass = 0x823E9754;
constexpr uint32_t kAudioEffectClass = 0x823E9728;
constexpr uint32_t kAudioEffectBaseClass = 0x823E9748;

// Attribute word of the voice library's allocations (end events).
constexpr uint32_t kAudioAllocAttributes = 0x61820008;

// The positional parameters of a wave slot (+1152) or a sound instance
// (+1024): directional cone, front and second direction, position and
// velocity, and five distance curves of eight points each.
struct Sound3DParams {
  be<float> angles[2];
  be<float> gains[2];
  be<float> floats16[4];
  be<float> front[4];
  be<float> direction2[4];
  be<float> position[4];
  be<float> velocity[4];
  be<uint32_t> word96;
  be<float> float100;
  be<uint32_t> word104;
  CurveRecord curves[5];
  be<float> curve_points[5][16];  // eight {x, y} points per curve
  be<float> distance_scale;
  be<float> velocity_scale;
  uint8_t unwritten476[4];
};
static_assert(offsetof(Sound3DParams, front) == 32);
static_assert(offsetof(Sound3DParams, position) == 64);
static_assert(offsetof(Sound3DParams, velocity) == 80);
static_assert(offsetof(Sound3DParams, word96) == 96);
static_assert(offsetof(Sound3DParams, curves) == 108);
static_assert(offsetof(Sound3DParams, curve_points) == 148);
static_assert(offsetof(Sound3DParams, distance_scale) == 468);
static_assert(sizeof(Sound3DParams) == 480);

// The engine's echo effect object (made by its creation entry point).
struct EchoEffect {
  be<uint32_t> vtable;
  be<uint32_t> context;
  be<int32_t> references;
  be<float> decay;      // parameter 1
  be<float> delay;      // parameter 0
  be<float> echoes;     // parameter 2
  be<int32_t> spacing;  // delay x frame factor, in frames
  be<uint32_t> delay_line;
  be<int32_t> write_position;
  be<uint32_t> gains;
};
static_assert(sizeof(EchoEffect) == 40);

// Engine-wide counts set by static initialisers: delay-line frames per
// channel and the gain table's capacity.
constexpr guest::Global<be<uint32_t>> kEchoDelayFrames{0x83DC8758};
constexpr guest::Global<be<uint32_t>> kEchoGainCapacity{0x83DC875C};

// The voice library's recursive spin lock that the effect methods take.
struct AudioSpinLock {
  be<uint32_t> lock;
  be<int32_t> recursion;
  be<uint32_t> owner;
  be<uint8_t> saved_irql;
  uint8_t pad13[3];
};
static_assert(sizeof(AudioSpinLock) == 16);
constexpr uint32_t kAudioSpinLock = 0x83DC4ECC;

}  // namespace velra::game::audio
