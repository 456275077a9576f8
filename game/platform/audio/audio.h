// The console's audio libraries as the game's audio layer reaches them: the
// voice engine (engine object, voices, effect registration) and the cue engine
// (engine object, wave banks, sound banks, cues and waves, notifications, the
// end events the game waits on).
//
// No sound is produced here (the runtime's audio system plays only the
// title playlist). Every object is a guest record with a class table of its
// own inside the record, whose slots name the library's methods below, so
// that the game calls them as it calls any class-table slot. What was asked of
// a voice (input channels, outputs with their channel maps, effect chain,
// levels) is kept in the voice store; the cue engine's objects keep their
// state word in their guest record and move along on the engine's clock: one
// tick per call of the engine's per-frame work. Every routine and method
// appends to the call log, which tests and diagnostics read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <source_location>
#include <string_view>
#include <vector>

#include "guest.h"
#include "orun/host_sync.h"
#include "platform/d3d/d3d.h"

namespace velra::platform::audio {

using guest::be;

// ---- Call log ----

// The records and the store are those of the Direct3D log: routine address,
// name and arguments (floats as their double bit patterns).
using CallRecord = d3d::CallRecord;
using CallLogStore = d3d::CallLogStore;
CallLogStore& CallLog();
void record_call(uint32_t address, std::string_view name, std::vector<uint64_t> args);
// An error on the "audio" category, logged once per text and call site and then
// counted.
void log_error(std::string_view text, std::source_location where = std::source_location::current());

// Results the libraries answer.
constexpr uint32_t kResultOk = 0;
constexpr uint32_t kResultFail = 0x80004005;
constexpr uint32_t kResultOutOfMemory = 0x8007000E;
constexpr uint32_t kResultInvalidArgument = 0x80070057;

// ---- Voice engine ----

// The library lock of the voice engine, a guest critical section.
constexpr uint32_t kVoiceEngineLock = 0x82E54B0C;
// The library's global that holds the engine object while it exists.
constexpr guest::Global<be<uint32_t>> kVoiceEngineObject{0x8398A3B0};

// Method addresses of the voice engine's class tables.
constexpr uint32_t kRegisterEffectsMethod = 0x8271B000;
constexpr uint32_t kVoiceEffectParametersMethod = 0x8271B100;  // voice slot 8
constexpr uint32_t kVoiceOutputLevelsMethod = 0x8271B110;      // voice slot 10
constexpr uint32_t kVoiceVolumeMethod = 0x8271B120;            // voice slot 23

// The engine object: its reference count, the next effect id it hands out and
// the effect registry, an object whose class-table slot 7 registers effects;
// word +60 addresses that registry plus 8, as the game expects.
struct VoiceEngineRecord {
  be<uint32_t> vtable;  // 0: the game calls no method of the engine itself
  be<uint32_t> marker;
  be<uint32_t> references;
  be<uint32_t> next_effect_id;
  uint8_t block[12];  // copy of the creation block
  uint8_t pad28[32];
  be<uint32_t> registry_link;    // +60: address of the registry + 8
  be<uint32_t> registry_vtable;  // +64: the registry object
  uint8_t pad68[28];
  be<uint32_t> registry_table[8];  // +96
};
static_assert(offsetof(VoiceEngineRecord, registry_link) == 60);
static_assert(offsetof(VoiceEngineRecord, registry_vtable) == 64);
static_assert(offsetof(VoiceEngineRecord, registry_table) == 96);
static_assert(sizeof(VoiceEngineRecord) == 128);
constexpr uint32_t kVoiceEngineMarker = 0x58413245;  // "XA2E"

struct ChannelLevel {
  uint8_t source = 0;
  uint8_t destination = 0;
  float level = 0.0f;
};
struct Send {
  uint32_t destination = 0;  // the voice it sends to (0: the default output)
  std::vector<ChannelLevel> map;
};
// An effect-parameter call (voice slot 8): the effect's place in the chain,
// the two flag arguments and a copy of the parameter block.
struct EffectParameters {
  uint32_t effect = 0;
  uint32_t flags0 = 0, flags1 = 0;
  uint32_t data = 0;  // guest address of the parameters
  std::vector<uint8_t> bytes;
};
// A buffer handed to a source voice: its audio data, byte length and the
// context word of its submission record.
struct QueuedBuffer {
  uint32_t data = 0;
  uint32_t length = 0;
  uint32_t context = 0;
};
// Most buffers a source voice holds queued; a submission beyond it is refused.
constexpr uint32_t kMostQueuedBuffers = 128;

struct VoiceInfo {
  uint32_t address = 0;     // the voice's guest record
  uint32_t created_by = 0;  // guest address of the creation routine
  uint8_t input_channels = 0;
  uint8_t layout = 0;  // byte 8 of the creation block: 2 for a stereo source
  uint8_t output_channels = 0;
  uint8_t stage = 0;             // processing stage (byte 10)
  uint32_t sample_rate = 0;      // source voices only
  std::vector<uint8_t> effects;  // effect ids of the chain, in order
  std::vector<Send> sends;
  std::vector<EffectParameters> effect_parameters;
  float volume = 1.0f;
  uint32_t level_calls = 0;  // output-level calls (slot 10) applied
  bool started = false;
  bool released = false;  // given back through the release wrapper
  // Source voices: the buffers queued and not yet finished, how many were
  // ever submitted and finished, the pitch value and the matrix levels last
  // set (one entry per matrix index), and how often each call came.
  std::vector<QueuedBuffer> queue;
  uint64_t buffers_submitted = 0;
  uint64_t buffers_finished = 0;
  uint32_t played = 0;  // bytes played of the first queued buffer
  float pitch = 0.0f;
  uint32_t pitch_calls = 0;
  std::vector<ChannelLevel> matrix;
  uint32_t matrix_calls = 0;
  uint32_t stop_calls = 0;
  uint32_t flush_calls = 0;
};

// Record of a created voice: its class table (inside the record, at
// +table), the library's marker, its index in the store, the started word and
// the volume word +140 that the game writes next to the volume call. A source
// voice keeps the context word of its parameter block at +16 (the buffer-end
// routine receives its address) and that routine at +20.
struct VoiceRecord {
  be<uint32_t> vtable;
  be<uint32_t> marker;
  be<uint32_t> index;
  be<uint32_t> started;
  be<uint32_t> context;     // +16
  be<uint32_t> buffer_end;  // +20 guest routine, 0 = none
  uint8_t reserved24[116];
  be<float> volume;  // +140
  uint8_t reserved144[16];
  be<uint32_t> table[24];  // +160
};
static_assert(offsetof(VoiceRecord, context) == 16);
static_assert(offsetof(VoiceRecord, volume) == 140);
static_assert(offsetof(VoiceRecord, table) == 160);
static_assert(sizeof(VoiceRecord) == 256);
constexpr uint32_t kVoiceMarker = 0x564F4943;  // "VOIC"

class VoiceStore {
 public:
  uint32_t add(VoiceInfo info);
  std::optional<VoiceInfo> find(uint32_t address) const;
  // Runs fn on the live voice at the address; false when there is none.
  bool update(uint32_t address, const std::function<void(VoiceInfo&)>& fn);
  // Marks the live voice at the address released; false when there is none.
  bool release(uint32_t address);
  std::vector<VoiceInfo> voices() const;
  void clear();

 private:
  mutable orun::HostMutex mutex_;
  std::vector<VoiceInfo> voices_;
};
VoiceStore& Voices();

// Reads a send list {byte count, word +4 entries} of a creation block or an
// output list: entries {word voice, word map descriptor {byte count, word +4
// map of {byte source, byte destination, 2 bytes, float level}}}.
std::vector<Send> read_send_list(const uint8_t* base, uint32_t list);

// True when the address holds a live voice record of this layer.
bool is_voice(const uint8_t* base, uint32_t address);

// The stop and the flush of a source voice, which the streaming library calls
// by role (their place in the image is not known here):
//   StopVoice   r3 = voice, r4 = flags: the voice stops taking buffers off
//               its queue; 0, or 0x80070057 for no voice
//   FlushVoice  r3 = voice: the queued buffers are dropped without their
//               buffer-end calls; 0, or 0x80070057 for no voice
//   VoiceStatus r3 = voice, r4 = a 4-byte status record: byte 0 gets
//               kStatusRunning while the voice is started and
//               kStatusAcceptsBuffer while its queue has room, bytes 1 to 3
//               are cleared; 0, or 0x80070057 (record left alone) for no
//               voice or no record
void StopVoice(PPCContext& ctx, uint8_t* base);
void FlushVoice(PPCContext& ctx, uint8_t* base);
void VoiceStatus(PPCContext& ctx, uint8_t* base);
constexpr uint8_t kStatusRunning = 0x01;
constexpr uint8_t kStatusAcceptsBuffer = 0x20;

// ---- Cue engine ----

// Method addresses of the cue engine's class tables.
constexpr uint32_t kCueEngineInitialize = 0x82767000;    // engine slot 2
constexpr uint32_t kCueEngineRelease = 0x82767010;       // slot 3
constexpr uint32_t kCueEngineWork = 0x82767020;          // slot 4
constexpr uint32_t kCueEngineSoundBank = 0x82767030;     // slot 5
constexpr uint32_t kCueEngineWaveBank = 0x82767040;      // slot 7
constexpr uint32_t kCueEngineRegister = 0x82767050;      // slot 8
constexpr uint32_t kCueEngineUnregister = 0x82767060;    // slot 9
constexpr uint32_t kCueEngineCategory = 0x82767070;      // slot 10
constexpr uint32_t kCueEnginePause = 0x82767080;         // slot 13
constexpr uint32_t kWaveBankDestroy = 0x82767100;        // wave bank slot 0
constexpr uint32_t kWaveBankState = 0x82767110;          // slot 1
constexpr uint32_t kSoundBankPrepare = 0x82767200;       // sound bank slot 1
constexpr uint32_t kSoundBankDestroy = 0x82767210;       // slot 4
constexpr uint32_t kPlayablePlay = 0x82767300;           // cue or wave slot 0
constexpr uint32_t kPlayableStop = 0x82767310;           // slot 1
constexpr uint32_t kPlayableState = 0x82767320;          // slot 2
constexpr uint32_t kPlayableDestroy = 0x82767330;        // slot 3
constexpr uint32_t kPlayableVariableIndex = 0x82767340;  // slot 9
constexpr uint32_t kPlayableSetVariable = 0x82767350;    // slot 10
constexpr uint32_t kPlayableOutputs = 0x82767360;        // slot 13

// State bits of wave banks and of cues and waves.
constexpr uint32_t kBankPreparing = 0x1;
constexpr uint32_t kBankPrepared = 0x2;
constexpr uint32_t kPlayablePreparing = 0x2;
constexpr uint32_t kPlayablePrepared = 0x4;
constexpr uint32_t kPlayablePlaying = 0x8;
constexpr uint32_t kPlayableStopping = 0x10;
constexpr uint32_t kPlayableStopped = 0x20;

// Notification type the game registers for a cue or wave: its stop.
constexpr uint8_t kNotifyStopped = 3;

constexpr uint32_t kCategoryNames = 8;
constexpr uint32_t kCategoryNameLength = 32;

struct CueEngineRecord {
  be<uint32_t> vtable;
  be<uint32_t> marker;
  be<uint32_t> initialized;
  be<uint32_t> released;
  be<uint32_t> callback;  // notification callback of the initialisation block
  be<uint32_t> extra[2];  // words +4 and +8 of the initialisation block
  be<uint32_t> objects;   // first object of the engine's list
  be<uint32_t> ticks;     // per-frame work calls so far
  be<uint32_t> paused;    // bit n: category n paused
  be<uint32_t> category_count;
  uint8_t pad44[20];
  be<uint32_t> table[16];                                    // +64
  char category_names[kCategoryNames][kCategoryNameLength];  // +128
};
static_assert(offsetof(CueEngineRecord, table) == 64);
static_assert(offsetof(CueEngineRecord, category_names) == 128);
static_assert(sizeof(CueEngineRecord) == 384);
constexpr uint32_t kCueEngineMarker = 0x58414345;  // "XACE"

enum class CueObjectKind : uint32_t { kWaveBank = 1, kSoundBank = 2, kPlayable = 3 };

// A wave bank, sound bank, cue or wave of the cue engine.
struct CueObjectRecord {
  be<uint32_t> vtable;
  be<uint32_t> marker;
  be<uint32_t> kind;
  be<uint32_t> state;       // the state word the game reads back
  be<uint32_t> engine;      // 0 once the engine is released
  be<uint32_t> next;        // next object of the engine's list
  be<uint32_t> ticks_left;  // of the play time; 0 = until stopped
  be<uint32_t> notify;      // 1 while a stop notification is registered
  be<uint32_t> notify_type;
  be<uint32_t> notify_context;  // word +16 of the registered block (the end event)
  be<uint32_t> owner;           // sound bank of a cue or wave; image of a sound bank
  be<uint32_t> index;           // cue or wave index; file handle of a wave bank
  be<uint32_t> outputs[2];      // voices of the last output list
  be<uint32_t> output_count;
  be<uint32_t> size;       // image size of a sound bank
  be<uint32_t> table[16];  // +64
};
static_assert(offsetof(CueObjectRecord, table) == 64);
static_assert(sizeof(CueObjectRecord) == 128);
constexpr uint32_t kCueObjectMarker = 0x5841434F;  // "XACO"

// Engine ticks a started cue or wave plays before it ends by itself (the
// libraries read no wave data here, so no length is known); 0 plays until
// stopped.
void set_play_ticks(uint32_t ticks);
uint32_t play_ticks();
constexpr uint32_t kDefaultPlayTicks = 300;

}  // namespace velra::platform::audio
