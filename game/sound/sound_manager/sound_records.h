// Records of the game's sound manager and asset streaming manager: the static
// SoundManager, its voices (SoundVoice) with their engine-level sounds
// (SoundInstance), the lists they sit in, the sound heap's block header, the
// loaded event index, the static random-event and category tables, and the
// manager's global words. All of them live in guest memory, big-endian, at the
// addresses below, because the translated code of the whole game reads them
// there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"

namespace velra::game::sound_manager {

using guest::be;

// ---- Global words of the sound manager -------------------------------------

constexpr uint32_t kVolumeChanged0 = 0x8398665C;  // 1 after a valid set of option 0
constexpr uint32_t kVolumeChanged1 = 0x83986660;
constexpr uint32_t kVolumeChanged2 = 0x83986664;
constexpr uint32_t kVolumeLevel0 = 0x83986670;  // float, relative to its default
constexpr uint32_t kVolumeLevel1 = 0x83986674;
constexpr uint32_t kVolumeLevel2 = 0x83986678;
constexpr uint32_t kMusicPlayerOption = 0x83986684;
constexpr uint32_t kTrackTitleOption = 0x83986688;
constexpr uint32_t kTrackStartCountdown = 0x8398668C;
constexpr uint32_t kMusicHold = 0x83986690;
constexpr uint32_t kCategoryDescriptor = 0x83986694;   // word: address of the descriptor
constexpr uint32_t kSoundManagerWord = 0x83986698;     // word: address of the manager
constexpr uint32_t kEventTableWord = 0x8398669C;       // word: address of the event table
constexpr uint32_t kOutputLevelFileWord = 0x83CAB72C;  // word: output-level sound data file
constexpr uint32_t kSoundRandom = 0x83CAACD0;          // the shared MtRandom
constexpr uint32_t kSoundRandomLock = 0x83CAB698;      // its critical section

constexpr uint32_t kSoundManager = 0x838FCB10;  // the one static manager
constexpr uint32_t kPauseByte = 0x833B74B1;     // the game's pause byte

// Sound handles run 0 to 0xFFFFFFFD and wrap to 0; -1 is no sound.
constexpr uint32_t kLastHandle = 0xFFFFFFFD;
constexpr uint32_t kNoSound = 0xFFFFFFFF;
constexpr uint32_t kNoVoice = 0x80004005;  // no voice could be allocated

// ---- Lists -----------------------------------------------------------------

// A circular doubly linked list through the 8-byte sentinel at +8: an empty
// list has both sentinel words pointing at list + 8. Every node begins with
// next (+0) and prev (+4).
struct SoundList {
  be<uint32_t> count;          // +0
  be<uint32_t> heap;           // +4 the owning heap (the manager's +664)
  be<uint32_t> sentinel_next;  // +8
  be<uint32_t> sentinel_prev;  // +12
};
static_assert(sizeof(SoundList) == 16);

struct SoundNode {
  be<uint32_t> next;  // +0
  be<uint32_t> prev;  // +4
};
static_assert(sizeof(SoundNode) == 8);

// ---- The manager -----------------------------------------------------------

constexpr uint32_t kHandlerOpcodes = 34;  // opcodes 0 to 33; word 0 is never written

struct SoundManager {
  uint8_t lock[28];                        // +0 critical section
  SoundList voices;                        // +28 SoundVoice records in start order
  uint8_t pad44[472];                      //
  be<uint32_t> handle_counter;             // +516
  be<uint32_t> handlers[kHandlerOpcodes];  // +520 handler object of opcode k
  be<uint32_t> update_enable;              // +656 the voice update idles at 0
  be<uint32_t> ready;                      // +660 0 refuses every play request
  be<uint32_t> heap_block;                 // +664 address of the 256-KiB block
  be<uint32_t> heap_word;                  // +668 set to 1
};
static_assert(offsetof(SoundManager, voices) == 28);
static_assert(offsetof(SoundManager, handle_counter) == 516);
static_assert(offsetof(SoundManager, handlers) == 520);
static_assert(offsetof(SoundManager, update_enable) == 656);
static_assert(offsetof(SoundManager, ready) == 660);
static_assert(offsetof(SoundManager, heap_block) == 664);
static_assert(sizeof(SoundManager) == 672);

constexpr uint32_t kSoundHeapOffset = 664;  // manager + 664: the heap the lists own
constexpr uint32_t kSoundHeapSize = 0x40000;

// Sound heap blocks: a 16-byte header in front of each block.
struct SoundHeapHeader {
  be<uint32_t> size;    // +0 block size
  be<uint32_t> in_use;  // +4 1 = in use
  be<uint32_t> last;    // +8 1 = the last block
  be<uint32_t> word12;  // +12
};
static_assert(sizeof(SoundHeapHeader) == 16);

// ---- Voices ----------------------------------------------------------------

struct SoundVoice {
  be<uint32_t> next;              // +0
  be<uint32_t> prev;              // +4
  be<uint32_t> script;            // +8 next command, 0 = no script
  be<uint32_t> definition;        // +12 the cue's event definition
  be<uint32_t> handle;            // +16
  be<int32_t> cue;                // +20 cue id played, -1 preset
  be<uint32_t> run_while_paused;  // +24
  be<uint32_t> word28;            // +28
  be<float> value32;              // +32
  be<float> wait_time;            // +36 script wait time
  be<uint32_t> hold;              // +40 the script waits while not 0
  be<uint32_t> script_end;        // +44 1 stops the script
  be<float> volume;               // +48
  be<int32_t> engine_word;        // +52 -1 = none
  uint8_t pad56[8];               //
  be<float> position[4];          // +64
  be<float> second[4];            // +80
  be<int32_t> key;                // +96 the caller's key, -1 preset
  be<int32_t> removal_countdown;  // +100 frames, -1 = none
  be<int32_t> block_depth;        // +104 open conditional blocks, -1 = none
  be<uint32_t> words108[9];       // +108
  be<int32_t> int_vars[4];        // +144 integer script variables
  be<float> float_vars[4];        // +160 float script variables
  be<uint32_t> block_words[8];    // +176 skip and state words of four levels
  SoundList instances;            // +208 SoundInstance nodes
  uint8_t pad224[184];            //
  SoundList params;               // +408 SoundParam nodes
  uint8_t pad424[8];              //
  SoundList timed_starts;         // +432 28-byte timed-start nodes
  uint8_t pad448[32];             //
};
static_assert(offsetof(SoundVoice, script) == 8);
static_assert(offsetof(SoundVoice, volume) == 48);
static_assert(offsetof(SoundVoice, position) == 64);
static_assert(offsetof(SoundVoice, key) == 96);
static_assert(offsetof(SoundVoice, removal_countdown) == 100);
static_assert(offsetof(SoundVoice, block_depth) == 104);
static_assert(offsetof(SoundVoice, int_vars) == 144);
static_assert(offsetof(SoundVoice, float_vars) == 160);
static_assert(offsetof(SoundVoice, block_words) == 176);
static_assert(offsetof(SoundVoice, instances) == 208);
static_assert(offsetof(SoundVoice, params) == 408);
static_assert(offsetof(SoundVoice, timed_starts) == 432);
static_assert(sizeof(SoundVoice) == 480);

// Presets of a started voice (guest .rdata floats).
constexpr uint32_t kVoiceValuePreset = 0x823E9434;  // +32 and the float variables
constexpr uint32_t kVoiceWaitPreset = 0x8228B9B0;   // +36
constexpr uint32_t kDefaultVolume = 0x82063DE0;     // +48

// An engine-level sound of a voice.
struct SoundInstance {
  be<uint32_t> next;          // +0
  be<uint32_t> prev;          // +4
  uint8_t pad8[8];            //
  be<float> position[4];      // +16
  be<float> second[4];        // +32
  be<float> gain;             // +48 base gain x distance gain, every frame
  be<int32_t> engine_handle;  // +52 -1 = none
  be<float> factor;           // +56
  uint8_t pad60[52];          //
  be<float> params[6];        // +112 parameter block of a play entry
  uint8_t pad136[8];          //
  be<float> velocity[4];      // +144
  be<uint32_t> steps_left;    // +160 remaining movement steps
  be<uint32_t> release;       // +164 1 = remove at the next update
  be<uint32_t> stop_issued;   // +168 1 once the engine sound was stopped
  be<uint32_t> start_state;   // +172 1 once a stream became current
  be<uint32_t> entry;         // +176 the instance's sound entry
  uint8_t pad180[12];         //
};
static_assert(offsetof(SoundInstance, gain) == 48);
static_assert(offsetof(SoundInstance, params) == 112);
static_assert(offsetof(SoundInstance, velocity) == 144);
static_assert(offsetof(SoundInstance, entry) == 176);
static_assert(sizeof(SoundInstance) == 192);

// A sound entry of the loaded sound data (reached through instance +176).
struct SoundEntry {
  be<uint32_t> sound_id;      // +0
  be<uint32_t> stop_kind_id;  // +4
  be<uint32_t> engine_id;     // +8 a playing stream's id is this + 0x10000
  be<uint32_t> category;      // +12
  uint8_t pad16[32];          //
  be<float> factor;           // +48
  be<float> base_gain;        // +52
  uint8_t pad56[4];           //
  be<uint32_t> volume_mode;   // +60 1 = the category's volume and level record
  uint8_t pad64[8];           //
  be<float> own_volume;       // +72
  be<uint32_t> level_offset;  // +76 own output-level record in the level file
};
static_assert(offsetof(SoundEntry, factor) == 48);
static_assert(offsetof(SoundEntry, volume_mode) == 60);
static_assert(offsetof(SoundEntry, level_offset) == 76);

struct SoundParam {
  be<uint32_t> next;  // +0
  be<uint32_t> prev;  // +4
  be<uint32_t> key;   // +8
  be<float> value;    // +12
};
static_assert(sizeof(SoundParam) == 16);

// ---- Event, random-event and category tables -------------------------------

struct SoundEventRecord {
  be<uint32_t> event_id;  // +0, 0xFFFFFFFE ends the array
  be<uint32_t> offset;    // +4 of the definition from the array's start
  be<uint32_t> word8;     // +8
  be<uint32_t> word12;    // +12
};
static_assert(sizeof(SoundEventRecord) == 16);
constexpr uint32_t kEventTableEnd = 0xFFFFFFFE;
constexpr uint32_t kEventSearchLimit = 5992;
constexpr uint32_t kBuiltInEvent = 0x10000000;  // never looked up
constexpr uint32_t kBuiltInDefinition = 0x82B36D40;

struct RandomEventRecord {
  be<uint32_t> event_id;  // +0
  be<uint32_t> variants;  // +4 guest address of the SoundVariant list
  be<uint32_t> chance;    // +8 percent, 100 = always
  be<uint32_t> word12;    // +12
};
static_assert(sizeof(RandomEventRecord) == 16);
constexpr uint32_t kRandomEvents = 0x82B41CD8;
constexpr uint32_t kRandomEventCount = 911;

struct SoundVariant {
  be<int32_t> cue;      // +0, -1 ends the list
  be<uint32_t> weight;  // +4
  be<uint32_t> played;  // +8 1 = played in the current round
};
static_assert(sizeof(SoundVariant) == 12);

struct SoundCategory {
  be<uint32_t> id;            // +0, 12 ends the table
  uint8_t pad4[4];            //
  be<float> factor;           // +8
  uint8_t pad12[12];          //
  be<float> volume;           // +24
  be<uint32_t> level_record;  // +28 the category's output-level record
  uint8_t pad32[8];           //
};
static_assert(offsetof(SoundCategory, volume) == 24);
static_assert(sizeof(SoundCategory) == 40);
constexpr uint32_t kCategoryTableEnd = 12;

inline SoundManager& manager_at(uint8_t* base, uint32_t address) {
  return guest::at<SoundManager>(base, address);
}
inline SoundVoice& voice_at(uint8_t* base, uint32_t address) {
  return guest::at<SoundVoice>(base, address);
}

// ---- Voice start, lists and script records ---------------------------------
// (records added by the voice start, script runner and update code)

// ---- Play entries, stops and queries ---------------------------------------
// (records added by the play entries, stop routines and per-frame update)

// Suppression list: three entries that refuse a play of {event, key} while
// their countdown runs; the sound initialisation sets every word to -1.
struct SoundSuppressEntry {
  be<uint32_t> event_id;  // +0
  be<uint32_t> key;       // +4
  be<int32_t> countdown;  // +8 frames
};
static_assert(sizeof(SoundSuppressEntry) == 12);
constexpr uint32_t kSoundSuppressList = 0x838FAA24;
constexpr uint32_t kSoundSuppressCount = 3;

constexpr uint32_t kVoiceBlockSize = 480;  // a SoundVoice from the sound heap
constexpr uint32_t kNoEvent = 0xFFFFFFFF;
constexpr uint32_t kEveryEvent = 0xFFFFFFFE;  // selects every voice in the queries
constexpr uint32_t kEveryKey = 0xFFFFFFFF;

// The audio system object (its word +112 is the engine object).
constexpr uint32_t kAudioObjectWord = 0x8398A3F4;
constexpr uint32_t kAudioEngineOffset = 112;

// Stop-kind tables: 16-byte records whose first word is a sound entry's stop
// id; a record with id 302 ends each table. The first table's second word is
// the stop mode.
struct StopKindRecord {
  be<uint32_t> id;    // +0
  be<uint32_t> mode;  // +4
  be<uint32_t> word8;
  be<uint32_t> word12;
};
static_assert(sizeof(StopKindRecord) == 16);
constexpr uint32_t kStopKindModes = 0x82E71618;
constexpr uint32_t kStopKindEngine = 0x82B47108;
constexpr uint32_t kStopKindEnd = 302;

// How an instance's engine sound is stopped.
enum StopKind : uint32_t {
  kStopEngine = 0,  // the audio engine's sounds
  kStopStream = 1,  // the streamed sound of the audio system
  kStopSystem = 2,  // the audio system object's own sounds
  kStopNone = 3,    // removed on request only
};

// True while a walk from a list's sentinel has not come back to it. A list
// that was never set up (a manager not built yet reads as zeros) ends at a
// null node instead of walking address 0 for ever.
constexpr bool in_list(uint32_t node, uint32_t sentinel) { return node != sentinel && node != 0; }

// The sentinel of the manager's voice list (its first voice is the word there).
constexpr uint32_t voice_list_sentinel(uint32_t manager) {
  return manager + offsetof(SoundManager, voices) + offsetof(SoundList, sentinel_next);
}

// ---- Script command handlers -----------------------------------------------
// (records added by the command handlers of sounds, sub-events, variables)

// ---- Categories, volumes, music overlay and audio links --------------------
// (records added by the category, volume, music and audio-link code)

// ---- Load-request queue, loaded-resource table, asset streaming ------------
// (records added by the load queue and the asset streaming manager)

}  // namespace velra::game::sound_manager
