// Creation, set-up and teardown of the audio device: the voice engine and the
// cue engine are brought up, the device is constructed in its static storage,
// and the set-up builds what the device owns (sound instance list, wave
// player, wave slot pool, background-music controller, category levels,
// listeners), registers the engine's own effects and creates the fixed graph
// of twelve mixing voices.
//
// The device and its owned objects live in static storage: their destructors
// are run without freeing (a static address never goes to the heap), and each
// owned object is destroyed once, its word cleared when it is.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "core/engine_audio/audio_records.h"
#include "core/engine_audio/wave_records.h"
#include "platform/audio/audio.h"
#include "platform/kernel/kernel_exports.h"
#include "ppc/records/section_lock.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::audio;
using guest::r32;

constexpr uint32_t kFail = 0x80004005;
constexpr uint32_t kHeapBlockSize = 0x2F000;

// Level constants of the voice graph.
constexpr uint32_t kLevelDownmixSide = 0x82064468;    // C
constexpr uint32_t kLevelDownmixCentre = 0x821CE85C;  // D
constexpr uint32_t kLevelStereoEffect = 0x821CE4A4;   // E

// Image data handed to the platform.
constexpr uint32_t kVoiceEngineTable = 0x823E8D80;
constexpr uint32_t kStereoEffectChain = 0x8218B924;
constexpr uint32_t kEffectPresets = 0x8218B938;
constexpr uint32_t kEffectPresetSize = 48;
constexpr uint32_t kNotificationCallback = 0x8273A9F8;

// The effect chain of the effect mix voice: a count byte, the address of the
// ten pointer slots, and the slots.
constexpr uint32_t kEffectChain = 0x83DC8CE4;
constexpr uint32_t kEffectChainSlots = 0x83DC8CBC;
constexpr uint32_t kEffectChainCapacity = 10;

constexpr uint32_t kPositionalBlock = 0x83983C30;
constexpr uint32_t kMonoCalculatorObject = 0x82E54FE0;
constexpr uint32_t kStereoCalculatorObject = 0x82E54FE4;

constexpr uint32_t kSlotPoolClass = 0x823E9630;

// Voice words of the device.
enum Voice : uint32_t {
  kMainMix = 304,
  kDownmix = 308,
  kEffectMix = 312,
  kEffectSend = 340,
  kStereoEffect = 344,
};
// Teardown order of the twelve voices.
constexpr uint32_t kReleaseOrder[12] = {332, 320, 340, 344, 312, 348, 324, 336, 328, 316, 304, 308};

uint32_t device_address(uint8_t* base) { return kAudioDevicePointer(base); }
AudioDevice& device_at(uint8_t* base, uint32_t d) { return guest::at<AudioDevice>(base, d); }
bool failed(uint64_t r3) { return static_cast<int32_t>(r32(r3)) < 0; }

using guest::SectionLock;
using velra::platform::audio::kVoiceEngineLock;

// Runs an owned static object's destructor (class slot 0) without freeing
// it, and clears the word that held it.
void destroy_owned(PPCContext& ctx, uint8_t* base, uint32_t word) {
  const uint32_t object = guest::load_u32(base, word);
  if (object == 0) return;
  guest::store_u32(base, word, 0);
  ctx.r4 = 0;
  guest::call_virtual(ctx, base, object, 0);
}

// Destroys the device through its class slot 0.
void destroy_device(PPCContext& ctx, uint8_t* base, uint32_t device) {
  ctx.r4 = 1;
  guest::call_virtual(ctx, base, device, 0);
}

void release_cue_engine(PPCContext& ctx, uint8_t* base) {
  if (const uint32_t engine = kCueEngine(base)) guest::call_virtual(ctx, base, engine, 3);
}

// One output of a voice: destination (0 = the default output) and its
// channel map {input, output, level constant}.
struct MapEntry {
  uint8_t input, output;
  uint32_t level;
};
struct Output {
  uint32_t destination_word;  // device field of the destination voice, 0 = default
  std::vector<MapEntry> map;
};

std::vector<MapEntry> identity(uint32_t level) {
  std::vector<MapEntry> map;
  for (uint8_t k = 0; k < 6; ++k) map.push_back({k, k, level});
  return map;
}

// A voice of the graph.
struct VoiceDesc {
  uint32_t word;
  uint8_t channels, outputs_byte, stage;
  uint32_t chain;
  std::vector<Output> outputs;
};

// Builds the creation block and its output list in the frame and creates the
// voice into its device word: through the locking creation routine, or with
// the lock taken around the creation routine that expects it held.
bool create_voice(PPCContext& ctx, uint8_t* base, uint32_t device, const VoiceDesc& v,
                  bool take_lock) {
  guest::Frame frame(ctx, base, 0x2A0);
  const uint32_t block = frame.local(0x50), list = frame.local(0x70), entries = frame.local(0x78),
                 maps = frame.local(0x90), levels = frame.local(0xA8);
  for (uint32_t o = 0; o < 28; ++o) guest::store_u8(base, block + o, 0);
  guest::store_u8(base, block + 1, v.channels);
  guest::store_u8(base, block + 8, v.outputs_byte);
  guest::store_u8(base, block + 9, 6);
  guest::store_u8(base, block + 10, v.stage);
  guest::store_u32(base, block + 12, v.chain);
  guest::store_u32(base, block + 16, list);
  guest::store_u8(base, list, static_cast<uint8_t>(v.outputs.size()));
  guest::store_u32(base, list + 4, entries);
  uint32_t level_at = levels;
  for (uint32_t i = 0; i < v.outputs.size(); ++i) {
    const Output& out = v.outputs[i];
    const uint32_t map = maps + 8 * i;
    guest::store_u32(
        base, entries + 8 * i,
        out.destination_word ? guest::load_u32(base, device + out.destination_word) : 0u);
    guest::store_u32(base, entries + 8 * i + 4, map);
    guest::store_u8(base, map, static_cast<uint8_t>(out.map.size()));
    guest::store_u32(base, map + 4, level_at);
    for (const MapEntry& e : out.map) {
      guest::store_u8(base, level_at, e.input);
      guest::store_u8(base, level_at + 1, e.output);
      guest::store_f32(base, level_at + 4, guest::load_f32(base, e.level));
      level_at += 8;
    }
  }
  ctx.r3 = block;
  if (take_lock) {
    uint64_t result;
    {
      SectionLock locked(ctx, base, kVoiceEngineLock);
      ctx.r3 = block;
      ctx.r4 = 0;
      ctx.r5 = device + v.word;
      sub_8271A090(ctx, base);
      result = ctx.r3;
    }
    return !failed(result);
  }
  ctx.r4 = device + v.word;
  sub_82714350(ctx, base);
  return !failed(ctx.r3);
}

// Registers each effect descriptor that is not registered yet and marks them
// all registered.
void register_effects(PPCContext& ctx, uint8_t* base, uint32_t device) {
  const uint32_t count = std::min<uint32_t>(device_at(base, device).descriptor_count, 10);
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t x = device_at(base, device).descriptors[k];
    auto& descriptor = guest::at<EffectDescriptor>(base, x);
    if (descriptor.registered != 1u) {
      guest::Frame frame(ctx, base, 0x80);
      const uint32_t block = frame.local(0x50), entry = frame.local(0x58);
      guest::store_u8(base, block, 1);
      for (uint32_t o = 1; o < 4; ++o) guest::store_u8(base, block + o, 0);
      guest::store_u32(base, block + 4, entry);
      guest::store_u32(base, entry + 4, descriptor.entry_point);
      guest::store_u32(base, entry + 8, descriptor.create_entry_point);
      {
        SectionLock locked(ctx, base, kVoiceEngineLock);
        const uint32_t engine = velra::platform::audio::kVoiceEngineObject(base);
        const uint32_t link = engine ? guest::load_u32(base, engine + 60) : 0u;
        if (engine != 0 && link != 0) {
          ctx.r4 = block;
          guest::call_virtual(ctx, base, link - 8, 7);
        }
      }
      descriptor.effect_id = guest::load_u8(base, entry);
    }
    descriptor.registered = 1;
    descriptor.word132 = 1;
  }
}

// The effect mix voice's chain: one record {effect id, 0} per registered
// descriptor, in list order, in the caller's frame; the pointers and the count
// go to the chain descriptor.
void build_effect_chain(uint8_t* base, uint32_t device, uint32_t records) {
  const uint32_t count =
      std::min<uint32_t>(device_at(base, device).descriptor_count, kEffectChainCapacity);
  uint32_t n = 0;
  for (uint32_t k = 0; k < count; ++k) {
    const auto& descriptor =
        guest::at<EffectDescriptor>(base, device_at(base, device).descriptors[k]);
    if (descriptor.registered == 0u) continue;
    const uint32_t record = records + 8 * n;
    guest::store_u8(base, record, static_cast<uint8_t>(descriptor.effect_id));
    guest::store_u32(base, record + 4, 0);
    guest::store_u32(base, kEffectChainSlots + 4 * n, record);
    ++n;
  }
  guest::store_u8(base, kEffectChain, static_cast<uint8_t>(n));
  guest::store_u32(base, kEffectChain + 4, kEffectChainSlots);
}

// Applies the selected effect preset to the stereo effect voice and keeps a
// copy of it in the device.
void apply_effect_preset(PPCContext& ctx, uint8_t* base, uint32_t device) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t parameters = frame.local(0x50);
  const uint32_t preset = kEffectPresets + kEffectPresetSize * kStereoEffectPreset(base);
  guest::store_u32(base, parameters, preset);
  guest::store_u32(base, parameters + 4, kEffectPresetSize);
  {
    SectionLock locked(ctx, base, kVoiceEngineLock);
    ctx.r4 = 0;
    ctx.r5 = 1;
    ctx.r6 = 3;
    ctx.r7 = parameters;
    guest::call_virtual(ctx, base, device_at(base, device).voices[(kStereoEffect - kMainMix) / 4],
                        8);
  }
  ctx.r3 = device + offsetof(AudioDevice, effect_preset);
  ctx.r4 = preset;
  ctx.r5 = kEffectPresetSize;
  sub_829EFE60(ctx, base);
  device_at(base, device).effect_ready = 1;
}

// The voice graph, in creation order. Each voice is created only when every
// one before it was; false at the first failure.
bool create_voice_graph(PPCContext& ctx, uint8_t* base, uint32_t device) {
  const uint32_t A = kLevelFull, Z = kLevelRest, C = kLevelDownmixSide, D = kLevelDownmixCentre,
                 E = kLevelStereoEffect, G = kLevelHalf;
  const std::vector<VoiceDesc> locking = {
      {kDownmix,
       6,
       3,
       6,
       0,
       {{0, {{0, 0, C}, {1, 1, C}}}, {0, {{2, 0, D}, {2, 1, D}}}, {0, {{4, 0, C}, {5, 1, C}}}}},
      {kMainMix, 6, 2, 5, 0, {{0, identity(A)}, {kDownmix, identity(Z)}}},
  };
  for (const VoiceDesc& v : locking) {
    if (!create_voice(ctx, base, device, v, false)) return false;
  }
  {
    guest::Frame frame(ctx, base, 0xB0);
    build_effect_chain(base, device, frame.local(0x50));
    if (!create_voice(ctx, base, device,
                      {kEffectMix, 6, 0, 4, kEffectChain, {{kMainMix, identity(A)}}}, false)) {
      return false;
    }
  }
  const std::vector<VoiceDesc> inputs = {
      {316, 6, 0, 1, 0, {{kEffectMix, identity(A)}}},
      {328, 6, 0, 1, 0, {{kEffectMix, identity(A)}}},
      {324, 6, 0, 1, 0, {{kMainMix, identity(A)}}},
      {336, 6, 0, 1, 0, {{kMainMix, identity(A)}}},
      {348, 6, 0, 1, 0, {{kMainMix, identity(A)}}},
      {kStereoEffect,
       2,
       2,
       3,
       kStereoEffectChain,
       {{kEffectMix, {{0, 0, E}, {0, 1, Z}, {0, 2, E}, {0, 3, Z}, {0, 4, E}, {0, 5, Z}}},
        {kEffectMix, {{1, 0, Z}, {1, 1, E}, {1, 2, E}, {1, 3, Z}, {1, 4, Z}, {1, 5, E}}}}},
  };
  for (const VoiceDesc& v : inputs) {
    if (!create_voice(ctx, base, device, v, true)) return false;
  }
  apply_effect_preset(ctx, base, device);
  const std::vector<VoiceDesc> sends = {
      {kEffectSend,
       6,
       3,
       2,
       0,
       {{kStereoEffect, {{0, 0, A}, {1, 1, A}}},
        {kStereoEffect, {{2, 0, G}, {2, 1, G}}},
        {kStereoEffect, {{4, 0, A}, {5, 1, A}}}}},
      {320, 6, 0, 1, 0, {{kEffectSend, identity(A)}}},
      {332, 6, 0, 1, 0, {{kEffectSend, identity(A)}}},
  };
  for (const VoiceDesc& v : sends) {
    if (!create_voice(ctx, base, device, v, true)) return false;
  }
  return true;
}

void fill_listener(uint8_t* base, ListenerRecord& l) {
  const float a = guest::load_f32(base, kLevelFull), z = guest::load_f32(base, kLevelRest);
  const float values[13] = {z, z, a, z, a, z, z, z, z, z, z, z, z};
  for (int i = 0; i < 3; ++i) {
    l.front[i] = values[i];
    l.top[i] = values[3 + i];
    l.position[i] = values[6 + i];
    l.velocity[i] = values[9 + i];
  }
  l.scalar = values[12];
}

// Gives the buffer at +232 back to the heap unless it is the object's own
// inline storage at +280.
void free_buffer(PPCContext& ctx, uint8_t* base, uint32_t object) {
  const uint32_t buffer = guest::load_u32(base, object + offsetof(AudioDevice, buffer));
  if (buffer == 0 || buffer == object + offsetof(AudioDevice, inline_buffer)) return;
  ctx.r3 = buffer;
  sub_829EE200(ctx, base);
}

}  // namespace

// Creates the audio device: r3 = the memory block of the sound instance heap
// (r4, its size, is not read: the heap is 0x2F000 bytes). 0, or 0x80004005
// with everything built so far taken down again. A failed creation leaves no
// device and no cue engine in the globals, so that nothing reaches the
// destroyed objects.
PPC_FUNC_IMPL(__imp__sub_8273AA20) {
  const uint32_t block = r32(ctx.r3);
  if (device_address(base) != 0) {
    ctx.r3 = kFail;
    return;
  }
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t engine_block = frame.local(0x50), init = frame.local(0x60);
  guest::store_u8(base, engine_block, 0);
  guest::store_u8(base, engine_block + 1, 7);
  guest::store_u8(base, engine_block + 2, 48);
  guest::store_u8(base, engine_block + 3, 0);
  guest::store_u32(base, engine_block + 4, kVoiceEngineTable);
  guest::store_u32(base, engine_block + 8, 0);
  ctx.r3 = engine_block;
  ctx.r4 = 0;
  sub_827140E0(ctx, base);
  if (failed(ctx.r3)) {
    sub_827141F0(ctx, base);
    ctx.r3 = kFail;
    return;
  }
  if (device_address(base) == 0) {
    ctx.r3 = kAudioDevice;
    sub_82739AE8(ctx, base);
    kAudioDevicePointer(base) = r32(ctx.r3);
  }
  for (uint32_t o = 0; o < 32; o += 4) guest::store_u32(base, init + o, 0);
  if (const uint32_t extra = kCueEngineExtra0(base)) {
    guest::store_u32(base, init + 4, extra);
    guest::store_u32(base, init + 8, kCueEngineExtra1(base));
  }
  guest::store_u32(base, init + 28, kNotificationCallback);
  ctx.r3 = 0;
  ctx.r4 = kCueEngine.address;
  sub_827665C0(ctx, base);
  uint64_t result = kFail;
  if (const uint32_t engine = kCueEngine(base)) {
    ctx.r4 = init;
    guest::call_virtual(ctx, base, engine, 2);
    result = ctx.r3;
  }
  const uint32_t device = device_address(base);
  if (!failed(result) && device != 0) {
    ctx.r3 = device;
    ctx.r4 = block;
    ctx.r5 = kHeapBlockSize;
    sub_82739C58(ctx, base);
    result = ctx.r3;
    if (!failed(result)) {
      ctx.r3 = 0;
      return;
    }
  }
  if (device != 0) destroy_device(ctx, base, device);
  release_cue_engine(ctx, base);
  sub_827141F0(ctx, base);
  kAudioDevicePointer(base) = 0;
  kCueEngine(base) = 0;
  ctx.r3 = kFail;
}

// Constructor: r3 = the device's storage; the device's fields, its time
// origin and its effect descriptors. Result r3 = the device.
PPC_FUNC_IMPL(__imp__sub_82739AE8) {
  const uint32_t d = r32(ctx.r3);
  auto& device = device_at(base, d);
  const float a = guest::load_f32(base, kLevelFull);
  device.vtable = kAudioDeviceBaseClass;
  device.member48 = kAudioDeviceMemberClass;
  device.time_origin = 0;
  device.member64 = kEngineObjectClass;
  device.word72 = 0;
  device.word80 = 0;
  device.byte88 = 0;
  device.level = a;
  device.level2 = a;
  device.position_source[0] = 0;
  device.position_source[1] = 0;
  device.orientation_source[0] = 0;
  device.orientation_source[1] = 0;
  device.scalar_source[0] = 0;
  device.scalar_source[1] = 0;
  guest::Frame frame(ctx, base, 0x60);
  ctx.r3 = d + offsetof(AudioDevice, time_origin);
  sub_82782470(ctx, base);
  device.ticks_at_last_pass = 0;
  device.paused = 0;
  device.output_mode = 0;
  device.vtable = kAudioDeviceClass;
  ctx.r3 = d + offsetof(AudioDevice, descriptors);
  sub_827515E0(ctx, base);
  ctx.r3 = d;
}

// Set-up: r4 = the memory block of the sound instance heap; works on the
// device in 0x8398A3F4 (r3 and r5 are not read). 0, or 0x80004005.
PPC_FUNC_IMPL(__imp__sub_82739C58) {
  const uint32_t block = r32(ctx.r4);
  const uint32_t d = device_address(base);
  guest::Frame frame(ctx, base, 0x70);

  ctx.r3 = block;
  ctx.r4 = kHeapBlockSize;
  sub_82751760(ctx, base);
  device_at(base, d).instance_list = r32(ctx.r3);
  if (device_at(base, d).instance_list == 0u) {
    ctx.r3 = kFail;
    return;
  }
  ctx.r3 = kWavePlayer;
  sub_8274EE58(ctx, base);
  device_at(base, d).wave_player = r32(ctx.r3);
  if (device_at(base, d).wave_player == 0u) {
    destroy_owned(ctx, base, d + offsetof(AudioDevice, instance_list));
    ctx.r3 = kFail;
    return;
  }

  const uint32_t pool = kWaveSlotPool;
  auto& slots = guest::at<WaveSlotPool>(base, pool);
  slots.vtable = kSlotPoolClass;
  slots.next_handle = 0u;
  slots.word8 = 0u;
  for (uint32_t k = 0; k < kWaveSlotCount; ++k) {
    ctx.r3 = wave_slot(pool, k);
    sub_82755B08(ctx, base);
  }
  ctx.r3 = pool + offsetof(WaveSlotPool, lock);
  RtlInitializeCriticalSection(ctx, base);
  for (uint32_t k = 0; k < kWaveSlotCount; ++k)
    guest::call_virtual(ctx, base, wave_slot(pool, k), 3);
  slots.completed = 0u;
  device_at(base, d).slot_pool = pool;

  ctx.r3 = kMusicController;
  sub_827445C0(ctx, base);
  device_at(base, d).music_controller = kMusicController;

  if (kCategoryLevels(base) == 0u) {
    const float a = guest::load_f32(base, kLevelFull), z = guest::load_f32(base, kLevelRest),
                c = guest::load_f32(base, kLevelCategoryTarget);
    for (uint32_t i = 0; i < 5; ++i) {
      auto& level = guest::at<CategoryLevel>(base, kDefaultCategoryLevels + 16 * i);
      level.current = a;
      level.target = i == 3 ? a : c;
      level.step = z;
      level.frames_left = 0;
    }
    kCategoryLevels(base) = kDefaultCategoryLevels;
  }

  fill_listener(base, device_at(base, d).listeners[0]);
  fill_listener(base, device_at(base, d).listeners[1]);
  device_at(base, d).buffer = d + offsetof(AudioDevice, inline_buffer);
  device_at(base, d).word240 = 1;
  device_at(base, d).word244 = 6;

  register_effects(ctx, base, d);
  if (!create_voice_graph(ctx, base, d)) {
    ctx.r3 = d;
    sub_8273A8A8(ctx, base);
    ctx.r3 = kFail;
    return;
  }

  auto& device = device_at(base, d);
  device.effect_path_level = guest::load_f32(base, kLevelFull);
  device.word456 = 0;
  for (auto& w : device.cleared460) w = 0;
  if (kAudioWord41C(base) == 0u) kAudioWord41C(base) = kPositionalBlock;
  kMonoCalculator(base) = kMonoCalculatorObject;
  kStereoCalculator(base) = kStereoCalculatorObject;
  ctx.r3 = 0;
}

// Deleting destructor (class slot 0): r3 = device, r4 = flags. The sound
// instance list goes first; the static device itself is never freed. Result
// r3 = the device.
PPC_FUNC_IMPL(__imp__sub_82739BC0) {
  const uint32_t d = r32(ctx.r3);
  const uint32_t flags = r32(ctx.r4);
  guest::Frame frame(ctx, base, 0x60);
  device_at(base, d).vtable = kAudioDeviceClass;
  destroy_owned(ctx, base, d + offsetof(AudioDevice, instance_list));
  device_at(base, d).vtable = kAudioDeviceBaseClass;
  device_at(base, d).member64 = kEngineObjectClass;
  device_at(base, d).member48 = kEngineObjectClass;
  if ((flags & 1) != 0 && d != kAudioDevice) {
    ctx.r3 = d;
    sub_829EE200(ctx, base);
  }
  ctx.r3 = d;
}

// Voice-graph teardown: r3 = device. Releases the twelve voices (their words
// keep their values), destroys the owned objects and gives back the buffer at
// +232 unless it is the device's own storage.
PPC_FUNC_IMPL(__imp__sub_8273A8A8) {
  const uint32_t d = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x60);
  for (uint32_t word : kReleaseOrder) {
    if (const uint32_t voice = guest::load_u32(base, d + word)) {
      ctx.r3 = voice;
      sub_82713BF8(ctx, base);
    }
  }
  destroy_owned(ctx, base, d + offsetof(AudioDevice, instance_list));
  destroy_owned(ctx, base, d + offsetof(AudioDevice, wave_player));
  destroy_owned(ctx, base, d + offsetof(AudioDevice, slot_pool));
  free_buffer(ctx, base, d);
}

// Shutdown: r3 = an object whose word +232 holds a block to give back (not
// when it is the object's own storage at +280); then the device is destroyed
// and the cue engine released.
PPC_FUNC_IMPL(__imp__sub_8273AC60) {
  const uint32_t object = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x60);
  free_buffer(ctx, base, object);
  if (const uint32_t device = device_address(base)) destroy_device(ctx, base, device);
  release_cue_engine(ctx, base);
}

// Notification callback of the cue engine: r3 = packed record {byte type,
// word +1 value, word +5 context}; a non-zero context is the event to set.
PPC_FUNC_IMPL(__imp__sub_8273A9F8) {
  const uint32_t record = r32(ctx.r3);
  if (record == 0) return;
  const uint32_t event = guest::load_u32(base, record + 5);
  if (event == 0) return;
  ctx.r3 = event;
  ctx.r4 = 0;
  ctx.r5 = 0;
  KeSetEvent(ctx, base);
}

// An empty method of the device's class family.
PPC_FUNC_IMPL(__imp__sub_8273AA18) {}
