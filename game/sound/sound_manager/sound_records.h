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

// The audio system object of the engine (its address is the word below) and
// the fields the sound manager reaches in it and in its engine object.
constexpr uint32_t kAudioSystemWord = 0x8398A3F4;
constexpr uint32_t kAudioEngineOffset = 112;  // audio system +112: the engine object
constexpr uint32_t kAudioOutputVoice = 344;   // audio system +344: the output voice
constexpr uint32_t kAudioOutputParams = 360;  // audio system +360: 48-byte parameter copy
constexpr uint32_t kOutputParamsSize = 48;
constexpr uint32_t kEngineFirstSound = 12;          // engine +12: first engine sound record
constexpr uint32_t kEngineLock = 16;                // engine +16: its recursive critical section
constexpr uint32_t kEngineSoundNext = 952;          // engine sound +952: next record, 0 ends
constexpr uint32_t kEngineSoundBank = 980;          // engine sound +980: first sound bank
constexpr uint32_t kEngineSoundBankRef = 988;       // engine sound +988: reference into the bank
constexpr uint32_t kEngineSelectionCapacity = 256;  // entries of a selection list

// Script: a command's opcode is the 16-bit word at command +2; its length in
// words is at +4. Opcodes 1 to 32 run; 0 and 33 or more end the script.
constexpr uint32_t kLastOpcode = 32;
constexpr uint32_t kScriptStepLimit = 512;       // handler calls of one voice in one frame
constexpr uint32_t kWaitThreshold = 0x823E9434;  // float W: a wait above it holds the script
constexpr uint32_t kFrameTime = 0x833B84CC;      // float: the frame's time step

// Command-handler objects: 4 bytes, the address of their method table. Opcode
// k (1 to 29) uses the table at kHandlerTables + 12 (k - 1); 30, 31 and 33
// share kSharedHandlerTable, 32 uses kHandler32Table.
constexpr uint32_t kHandlerTables = 0x823C23C8;
constexpr uint32_t kHandlerTableStride = 12;
constexpr uint32_t kSharedHandlerTable = 0x823C2530;
constexpr uint32_t kHandler32Table = 0x823C2524;
constexpr uint32_t kHeapFreeHeaderSize = kSoundHeapSize - 16;  // 0x0003FFF0

// Event resolution: the unit scale of a raw word and the percent scale.
constexpr uint32_t kUnitScale = 0x823EC090;     // float C1
constexpr uint32_t kPercentScale = 0x823E9438;  // float C2
constexpr uint32_t kMtRandomSize = 2532;

// Listener list (a SoundList whose nodes carry an id at +8 and a position at
// +32) and the 3-D parameter blocks handed to the audio system.
constexpr uint32_t kListenerList = 0x82E53A60;
constexpr uint32_t kListenerId = 8;

// Frees a sound heap block as the manager does: a header whose in-use word is
// 1 becomes free and its size is raised to a multiple of 16; any other header
// is left alone.
inline void free_heap_block(uint8_t* base, uint32_t block) {
  auto& header = guest::at<SoundHeapHeader>(base, block - 16);
  if (header.in_use != 1) return;
  header.in_use = 0;
  header.size = (header.size + 15u) & ~15u;
}

// Makes a SoundList empty: count 0, both sentinel words at list + 8.
// Erases `node` from the SoundList at `list`: unlinks it, hands it to
// `release` (r3 = the address of the list's heap word, r4 = the node), then
// lowers the count. Returns the node that followed it.
inline uint32_t erase_list_node(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t node,
                                void (*release)(PPCContext&, uint8_t*)) {
  auto& n = guest::at<SoundNode>(base, node);
  const uint32_t next = n.next, prev = n.prev;
  guest::at<SoundNode>(base, prev).next = next;
  guest::at<SoundNode>(base, next).prev = prev;
  ctx.r3 = list + offsetof(SoundList, heap);
  ctx.r4 = node;
  release(ctx, base);
  auto& l = guest::at<SoundList>(base, list);
  l.count = l.count - 1;
  return next;
}

inline void make_list_empty(SoundList& list, uint32_t address) {
  list.count = 0;
  list.sentinel_next = address + 8;
  list.sentinel_prev = address + 8;
}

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
constexpr uint32_t kAudioObjectWord = kAudioSystemWord;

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

// A command of a voice script: opcode in the low 16 bits of +0, length in
// words at +4, operands from +8.
constexpr uint32_t kCommandLength = 4;
constexpr uint32_t kCommandOperands = 8;

// Slot 1 of every handler's method table moves the script past the command.
constexpr uint32_t kHandlerAdvanceSlot = 1;

// The conditional-block stack of a voice: four levels, skip word of level d at
// +176 + 4d, state word at +192 + 4d, depth at +104 (-1 = none).
constexpr int32_t kBlockLevels = 4;
constexpr uint32_t kBlockStateWaiting = 1;  // no branch taken yet
constexpr uint32_t kBlockStateRunning = 2;  // the current branch runs
constexpr uint32_t kBlockStateDone = 3;     // a branch has run
constexpr uint32_t kBlockStateDead = 4;     // opened inside a skipped branch
constexpr uint32_t kBlockSkip = 2;

// Script variables: integers 2 to 5 at voice + 136 + 4i, floats 7 to 10 at
// voice + 132 + 4i.
inline bool is_int_variable(uint32_t index) { return index >= 2 && index <= 5; }
inline bool is_float_variable(uint32_t index) { return index >= 7 && index <= 10; }
inline uint32_t int_variable_address(uint32_t voice, uint32_t index) {
  return voice + 136 + 4 * index;
}
inline uint32_t float_variable_address(uint32_t voice, uint32_t index) {
  return voice + 132 + 4 * index;
}

// The skip rule every handler applies first: inside a skipped block (the
// skip word of the current level is not 0) a command has no effect.
inline bool script_skipping(uint8_t* base, uint32_t voice) {
  const int32_t depth = voice_at(base, voice).block_depth;
  if (depth < 0 || depth >= kBlockLevels) return false;
  return voice_at(base, voice).block_words[depth] != 0;
}

// Ends a command: slot 1 of the handler's own method table moves the voice's
// script past it; every handler then answers r3 = 1.
inline void finish_command(PPCContext& ctx, uint8_t* base, uint32_t handler, uint32_t voice) {
  ctx.r3 = handler;
  ctx.r4 = voice;
  guest::call_table_slot(ctx, base, guest::load_u32(base, handler), kHandlerAdvanceSlot);
  ctx.r3 = 1;
}

// Opens a conditional block one level deeper with the given state and skip
// words. The stack has four levels: a deeper level would overwrite level 0's
// state word and the instance list's count, so at level 3 nothing is opened.
inline void open_block(uint8_t* base, uint32_t voice, uint32_t state, uint32_t skip) {
  auto& v = voice_at(base, voice);
  const int32_t depth = v.block_depth + 1;
  if (depth < 0 || depth >= kBlockLevels) return;
  v.block_depth = depth;
  v.block_words[depth] = skip;
  v.block_words[kBlockLevels + depth] = state;
}

// Timed-start node of a voice's third list (28 bytes from the sound heap).
struct TimedStartNode {
  be<uint32_t> next;    // +0
  be<uint32_t> prev;    // +4
  be<uint32_t> timing;  // +8 timing record (its first word: frames to wait)
  be<uint32_t> sound;   // +12 sound id
  be<uint32_t> engine;  // +16 engine word for the start
  be<uint32_t> frames;  // +20 frame counter
  be<uint32_t> word24;  // +24
};
static_assert(sizeof(TimedStartNode) == 28);
constexpr uint32_t kTimingRecords = 0x82B37174;  // words: timing record by index
constexpr uint32_t kPositionBound = 0x821CB0B8;  // float: in-range bound of a position

// Game values a script condition asks for.
constexpr uint32_t kGameValueKinds = 10;
constexpr uint32_t kGameValueInteger = 2;
constexpr uint32_t kGameValueFloat = 3;
constexpr uint32_t kEventActive = 0x834204BC;      // s32: > 0 while a scene event runs
constexpr uint32_t kCurrentEvent = 0x833B7454;     // the running event's id
constexpr uint32_t kSaveDataWord = 0x82E95C64;     // word: the save-data record
constexpr uint32_t kCharacterCodes = 0x82BE4B58;   // bytes: character code by index
constexpr uint32_t kCharacterStates = 0x833B8520;  // 152-byte CharacterState records
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kGameModeWord = 0x833B84C8;
constexpr uint32_t kRandomUnitScale = 0x823EC090;  // float: raw word to the unit interval

// ---- Categories, volumes, music overlay and audio links --------------------
// (records added by the category, volume, music and audio-link code)

constexpr uint32_t kAudioEngineField = 112;      // audio system +112: the engine object
constexpr uint32_t kMusicControllerField = 124;  // audio system +124: the music controller
constexpr uint32_t kEngineLockField = 16;        // engine +16: its critical section
constexpr uint32_t kEngineSoundSource = 448;     // engine sound: position source (0 = none)
constexpr uint32_t kEngineSoundPosition = 464;   // engine sound: own position, 16 bytes
constexpr uint32_t kSelectionCapacity = 256;     // engine sounds a selection list holds

// Walks the nodes of the SoundList at `list` in order. The next link is read
// before `visit` runs, so a visit may unlink its node. A list whose links never
// lead back to the sentinel ends after as many nodes as the sound heap could
// hold, and a zero link ends it at once.
constexpr uint32_t kListWalkLimit = kSoundHeapSize / 16;
template <typename Visit>
inline void for_each_node(uint8_t* base, uint32_t list, Visit&& visit) {
  const uint32_t sentinel = list + 8;
  uint32_t node = guest::load_u32(base, sentinel);
  for (uint32_t n = 0; node != sentinel && node != 0 && n < kListWalkLimit; ++n) {
    const uint32_t next = guest::load_u32(base, node);
    if (!visit(node)) return;
    node = next;
  }
}

constexpr uint32_t kCategoryFallbackVolume = 0x821CB62C;  // float: volume without a category
constexpr uint32_t kCategoryLookupLimit = 13;             // ids 0 to 11 and the end record 12

// The three volume options: step x S (0x821CB0B8) in [min, max] is stored
// relative to the option's default in the defaults block (word 0x8398A414).
constexpr uint32_t kVolumeDefaultsWord = 0x8398A414;
constexpr uint32_t kVolumeStepScale = 0x821CB0B8;
constexpr uint32_t kVolumeMaximum = 0x821CE354;
constexpr uint32_t kVolumeMinimum = 0x823E9434;

// Background-music controller fields (the object at audio system +124).
constexpr uint32_t kMusicSlotSize = 912;  // six playlist slots at the start
constexpr uint32_t kMusicSlots = 6;
constexpr uint32_t kMusicDescriptorSize = 820;
constexpr uint32_t kMusicState = 6480;         // the overlay acts in state 5
constexpr uint32_t kMusicDisplayCount = 6488;  // frames since the track started
constexpr uint32_t kMusicPlayerOptionField = 6496;
constexpr uint32_t kMusicRequestBlock = 6500;
constexpr uint32_t kMusicSkipResult = 6528;
constexpr uint32_t kMusicTextsHidden = 6592;  // 0 lets the track texts show
constexpr uint32_t kMusicWasPlaying = 8488;
constexpr uint32_t kMusicStateShowing = 5;
constexpr uint32_t kMusicStateSkipping = 4;

// Soundtrack choices and track tables, and where the settings block keeps them.
constexpr uint32_t kSlotChoices = 0x838FAA58;  // three 828-byte choice records
constexpr uint32_t kSlotChoiceSize = 828;
constexpr uint32_t kChoiceNameOffset = 580;  // 40 wide characters
constexpr uint32_t kChoiceDescriptorOffset = 8;
constexpr uint32_t kTrackTables = 0x838FB410;  // three 144-byte track tables
constexpr uint32_t kTrackTableSize = 144;      // 18 pairs {track id, enabled}
constexpr uint32_t kTrackPairs = 18;
constexpr uint32_t kSoundSettingsWord = 0x832BD5BC;  // word: the sound settings block
constexpr uint32_t kSettingsTracks = 4968;
constexpr uint32_t kSettingsPlayerOption = 5400;
constexpr uint32_t kSettingsTitleOption = 5404;
constexpr uint32_t kMusicSetValues = 0x82E5ED6C;  // words: value by save-data byte +4
constexpr uint32_t kDefaultText = 0x822A761C;     // the empty wide text

// The music-set value handed to the controller with a playlist: the word of
// the table 0x82E5ED6C indexed by the save data's byte +4 (0 without save data).
inline uint32_t music_set_value(uint8_t* base) {
  const uint32_t save = guest::load_u32(base, kSaveDataWord);
  const uint32_t index = save == 0 ? 0 : guest::load_u8(base, save + 4);
  return guest::load_u32(base, kMusicSetValues + 4 * index);
}
inline uint32_t music_controller(uint8_t* base) {
  return guest::load_u32(base, guest::load_u32(base, kAudioSystemWord) + kMusicControllerField);
}

// ---- Load-request queue, loaded-resource table, asset streaming ------------
// (records added by the load queue and the asset streaming manager)

// One load request: kept sorted by priority, highest first, equal priorities
// in the order queued; free records (priority -128, state 255) at the end.
struct LoadRequest {
  int8_t priority;           // +0, -128 free
  uint8_t state;             // +1 255 free, 254 queued, else the read slot
  be<uint16_t> resource_id;  // +2 0xFFFF none
  be<uint32_t> buffer;       // +4 0xFFFFFFFF none
  be<uint32_t> byte_size;    // +8 written when the read starts
  be<uint32_t> parameter;    // +12 carried into the read slot
};
static_assert(sizeof(LoadRequest) == 16);

constexpr uint32_t kLoadRequestCount = 128;
struct ResourceLoadQueue {
  uint8_t busy_now;     // +0
  uint8_t busy_before;  // +1
  uint8_t read_limit;   // +2
  uint8_t pad3;         // +3
  LoadRequest requests[kLoadRequestCount];
};
static_assert(offsetof(ResourceLoadQueue, requests) == 4);

constexpr int8_t kFreePriority = -128;
constexpr uint8_t kRequestFree = 255;
constexpr uint8_t kRequestQueued = 254;
constexpr uint16_t kNoResource = 0xFFFF;
constexpr uint32_t kNoBuffer = 0xFFFFFFFF;

// Whether the queue took a load: `answer` is r3 after sub_82669FF8 for
// resource `id`. The queue answers -1 when it is full and 0 for id 0xFFFF,
// which it never queues; a load it refused never arrives, so nobody waits
// for it.
constexpr bool load_accepted(uint32_t id, uint64_t answer) {
  return (id & 0xFFFF) != kNoResource && static_cast<uint32_t>(answer) == 0;
}

// One loaded resource: sorted by buffer (unsigned), free records last; no
// two records cover overlapping memory.
struct LoadedResource {
  be<uint16_t> resource_id;  // +0 0xFFFF none
  uint8_t pad2[2];           //
  be<uint32_t> buffer;       // +4 0xFFFFFFFF free
  be<uint32_t> byte_size;    // +8 non-zero: loaded
};
static_assert(sizeof(LoadedResource) == 12);
constexpr uint32_t kLoadedResourceCount = 256;

// The one archive read the queue service runs at a time.
struct ResourceReadSlot {
  be<uint32_t> word0;        // +0
  uint8_t pad4[4];           //
  uint8_t byte8;             // +8
  uint8_t pad9;              //
  be<uint16_t> resource_id;  // +10 0xFFFF idle
  be<uint16_t> poll_count;   // +12
  uint8_t pad14[2];          //
  be<uint32_t> buffer;       // +16 0xFFFFFFFF idle
  be<uint32_t> byte_size;    // +20
  be<uint32_t> parameter;    // +24
  be<uint32_t> retry_count;  // +28
  be<uint32_t> file_handle;  // +32 0 = the slot is free
};
static_assert(sizeof(ResourceReadSlot) == 36);

constexpr uint32_t kLoadQueue = 0x838FB668;
constexpr uint32_t kLoadTable = 0x838FBE6C;
constexpr uint32_t kReadSlot = 0x838FCA6C;
constexpr uint32_t kReadStartTick = 0x839427B0;
constexpr uint32_t kResourceFileTable = 0x82B855D8;  // {u8 archive, u8, u16 entry} per id
constexpr uint32_t kSectorSize = 2048;

inline ResourceLoadQueue& load_queue(uint8_t* base) {
  return guest::at<ResourceLoadQueue>(base, kLoadQueue);
}
inline LoadedResource& loaded_resource(uint8_t* base, uint32_t i) {
  return guest::at<LoadedResource>(base, kLoadTable + 12 * i);
}
inline ResourceReadSlot& read_slot(uint8_t* base) {
  return guest::at<ResourceReadSlot>(base, kReadSlot);
}

// ---- Asset streaming manager: slot records ----

struct CharacterSlot {
  uint8_t state;              // +0 0xFF idle, 0 to 11 its load
  uint8_t byte1;              // +1
  uint8_t held;               // +2
  uint8_t requested_asset;    // +3
  uint8_t requested_variant;  // +4
  uint8_t current_asset;      // +5
  uint8_t current_variant;    // +6
  uint8_t pad7;               //
  be<uint32_t> room_a;        // +8 room of file A0 (offset of B0 in the large buffer)
  be<uint32_t> room_b;        // +12 room of file A1 (offset of B1 in the small buffer)
  be<uint32_t> cell_a;        // +16 model cell of pair A, 0 none
  be<uint32_t> cell_b;        // +20 model cell of pair B, 0 none
  be<uint32_t> load_mask;     // +24 pairs handed to the deformation set-up
  uint8_t reload;             // +28 bit 0 pair A, bit 1 pair B
  uint8_t pad29[3];           //
  be<uint32_t> descriptor;    // +32 current model descriptor, 0 none
  be<int32_t> create_a;       // +36 creation queue index of pair A, -1 none
  be<int32_t> create_b;       // +40 creation queue index of pair B, -1 none
  uint8_t pad44[4];           //
};
static_assert(sizeof(CharacterSlot) == 48);
static_assert(offsetof(CharacterSlot, create_b) == 40);

struct MotionDataSlot {
  uint8_t state;              // +0 0xFF idle, 0 queue, 1 wait, 2 finish
  int8_t priority;            // +1
  uint8_t held;               // +2
  uint8_t requested_asset;    // +3
  uint8_t requested_variant;  // +4
  uint8_t byte5;              // +5
  uint8_t current_asset;      // +6
  uint8_t current_variant;    // +7
  uint8_t byte8;              // +8
  uint8_t pad9[7];            //
};
static_assert(sizeof(MotionDataSlot) == 16);

struct ModelSlot {
  uint8_t state;              // +0 0xFF idle, 0 to 6 its steps
  int8_t priority;            // +1
  be<uint16_t> requested_id;  // +2 0xFFFF none
  be<uint16_t> current_id;    // +4 0xFFFF none
  uint8_t character;          // +6 25 after a reset
  uint8_t held;               // +7 character model slots only
  be<uint32_t> holder;        // +8 0 none
  be<int32_t> ring_entry;     // +12 -1 none
  uint8_t pad16[4];           //
};
static_assert(sizeof(ModelSlot) == 20);

struct CommonResourceSlot {
  uint8_t state;              // +0 0xFF idle, 0 queue, 1 wait
  int8_t priority;            // +1
  be<uint16_t> resource_id;   // +2
  be<int32_t> current_index;  // +4 -1 none
  be<uint32_t> buffer;        // +8
};
static_assert(sizeof(CommonResourceSlot) == 12);

struct LocationSlot {
  uint8_t state;               // +0 0xFF idle
  int8_t priority;             // +1
  uint8_t requested_location;  // +2 0xFF none
  uint8_t current_location;    // +3 0xFF none
  be<uint32_t> holder;         // +4
  be<int32_t> ring_entry;      // +8
  uint8_t pad12[4];            //
};
static_assert(sizeof(LocationSlot) == 16);

struct SoundBankRecord {
  uint8_t state;                     // +0 0xFF idle
  uint8_t byte1;                     // +1
  int8_t priority;                   // +2
  uint8_t requested_group;           // +3 0xFF none
  uint8_t current_group;             // +4 0xFF none
  uint8_t frames;                    // +5
  be<uint16_t> requested_id;         // +6 0xFFFF none
  be<uint16_t> current_id;           // +8 0xFFFF none
  be<uint16_t> requested_second_id;  // +10
  be<uint16_t> current_second_id;    // +12
  uint8_t pad14[2];                  //
  be<uint32_t> sound_bank_a;         // +16
  be<uint32_t> sound_bank_b;         // +20
};
static_assert(sizeof(SoundBankRecord) == 24);

struct LobbyCharacterSlot {
  uint8_t state;              // +0 0xFF idle
  uint8_t byte1;              // +1
  uint8_t byte2;              // +2
  uint8_t byte3;              // +3
  be<uint32_t> holder;        // +4
  be<uint32_t> sound_bank_a;  // +8
  be<uint32_t> sound_bank_b;  // +12
};
static_assert(sizeof(LobbyCharacterSlot) == 16);

struct ResourceObjectSlot {
  uint8_t state;                 // +0 0xFF idle, 0 to 5 its steps, 6 finishes
  int8_t priority;               // +1
  be<uint16_t> requested_index;  // +2 255 none
  be<uint16_t> current_index;    // +4 255 none
  uint8_t pad6[2];               //
  be<uint32_t> buffer;           // +8
  be<uint32_t> byte_size;        // +12
  be<uint32_t> holder;           // +16
};
static_assert(sizeof(ResourceObjectSlot) == 20);

struct BundleSlot {
  uint8_t state;            // +0 0xFF idle
  uint8_t byte1;            // +1
  uint8_t requested_asset;  // +2 0xFF none
  uint8_t byte3;            // +3
  be<uint32_t> holder;      // +4
  be<int32_t> ring_entry;   // +8
  uint8_t pad12[4];         //
};
static_assert(sizeof(BundleSlot) == 16);

constexpr uint32_t kCharacterSlotCount = 4;
constexpr uint32_t kLocationSlotCount = 2;
constexpr uint32_t kSoundBankRecordCount = 16;
constexpr uint32_t kLobbyCharacterSlotCount = 17;
constexpr uint32_t kBundleSlotCount = 4;
constexpr uint32_t kObjectModelSlotCount = 17;

struct AssetStreamManager {
  uint8_t work_pending;       // +0x000
  uint8_t work_pending_copy;  // +0x001
  uint8_t set_state;          // +0x002 the four-step machine, 0xFF idle
  uint8_t byte3;              //
  uint8_t byte4;              // +0x004
  uint8_t pad5[3];            //
  CharacterSlot characters[kCharacterSlotCount];
  MotionDataSlot motion[kCharacterSlotCount];
  ModelSlot character_models[kCharacterSlotCount];
  CommonResourceSlot common;
  LocationSlot locations[kLocationSlotCount];
  SoundBankRecord sound_banks[kSoundBankRecordCount];
  LobbyCharacterSlot lobby[kLobbyCharacterSlotCount];
  ResourceObjectSlot resource_object;
  BundleSlot bundles[kBundleSlotCount];
  ModelSlot object_models[kObjectModelSlotCount];
};
static_assert(offsetof(AssetStreamManager, characters) == 0x008);
static_assert(offsetof(AssetStreamManager, motion) == 0x0C8);
static_assert(offsetof(AssetStreamManager, character_models) == 0x108);
static_assert(offsetof(AssetStreamManager, common) == 0x158);
static_assert(offsetof(AssetStreamManager, locations) == 0x164);
static_assert(offsetof(AssetStreamManager, sound_banks) == 0x184);
static_assert(offsetof(AssetStreamManager, lobby) == 0x304);
static_assert(offsetof(AssetStreamManager, resource_object) == 0x414);
static_assert(offsetof(AssetStreamManager, bundles) == 0x428);
static_assert(offsetof(AssetStreamManager, object_models) == 0x468);
static_assert(sizeof(AssetStreamManager) == 0x5BC);

constexpr uint32_t kAssetStreamManager = 0x839472D8;
inline AssetStreamManager& asset_manager(uint8_t* base) {
  return guest::at<AssetStreamManager>(base, kAssetStreamManager);
}

// One entry of the creation ring: a loaded buffer waiting to become a
// resource object in its holder.
struct CreateRingEntry {
  be<uint32_t> state;   // 0 free, 1 queued, 2 being created, 3 created
  be<uint32_t> holder;  //
  be<uint32_t> buffer;  //
};
static_assert(sizeof(CreateRingEntry) == 12);
constexpr uint32_t kCreateRingCount = 16;
constexpr uint32_t kCreateRingIndex = 0x83947210;
constexpr uint32_t kCreateRing = 0x83947214;

// Words outside the block that belong to it.
constexpr uint32_t kLobbyCharacterWords = 0x839471B8;    // 17
constexpr uint32_t kBundleWords = 0x839471FC;            // 4
constexpr uint32_t kManagerExtraWords = 0x83947200;      // 3
constexpr uint32_t kLocationHolders = 0x839478A0;        // 2 published holders
constexpr uint32_t kObjectModelHolders = 0x834262E8;     // 17 published holders
constexpr uint32_t kCharacterModelHolders = 0x8342632C;  // 4 published holders
constexpr uint32_t kResourceObjectHolder = 0x839427B4;

// The buffer-plan block of the game mode: buffers and slot counts.
constexpr uint32_t kBufferPlan = 0x833B87A8;
constexpr uint32_t kPlanCharacterCount = 0x5E8;
constexpr uint32_t kPlanLocationCount = 0x5EC;
constexpr uint32_t kPlanObjectModelCount = 0x5F0;
constexpr uint32_t kPlanGroup6Count = 0x5FC;
constexpr uint32_t kPlanGroup5Record10 = 0x600;
inline uint32_t plan_word(const uint8_t* base, uint32_t offset) {
  return guest::load_u32(base, kBufferPlan + offset);
}

constexpr uint8_t kSlotIdle = 0xFF;
constexpr uint8_t kResetCharacter = 25;
constexpr uint32_t kCharacterCodeMap = 0x82BE4B58;
constexpr uint32_t kCurrentLocationSlot = 0x833B745F;
constexpr uint32_t kSlotLocationIds = 0x833B851C;

// ---- Script command arguments and register values --------------------------
// (records added by the block, register, wait and voice script commands)

constexpr uint32_t kLastCompare = 6;         // compare operators 0 to 6
constexpr uint32_t kInstanceTarget = 64;     // SoundInstance +64: movement target, 4 floats
constexpr uint32_t kMoveScale = 0x821CB0B8;  // float: script position units to world units

inline bool is_register(uint32_t index) {
  return is_int_variable(index) || is_float_variable(index);
}

// A script register's value as a single: integers converted, floats as they are.
inline float register_as_float(const uint8_t* base, uint32_t voice, uint32_t index) {
  if (is_int_variable(index)) {
    return static_cast<float>(
        static_cast<int32_t>(guest::load_u32(base, int_variable_address(voice, index))));
  }
  return guest::load_f32(base, float_variable_address(voice, index));
}
// ---- Instance set-up, voice creation and scheduled starts -----------------
// (records added by the instance set-up and the voice creation)

// Links `node` at the tail of the SoundList at `list` and counts it.
inline void link_tail(uint8_t* base, uint32_t list, uint32_t node) {
  auto& l = guest::at<SoundList>(base, list);
  const uint32_t sentinel = list + 8;
  const uint32_t tail = l.sentinel_prev;
  guest::store_u32(base, node, sentinel);
  guest::store_u32(base, node + 4, tail);
  guest::store_u32(base, tail, node);
  l.sentinel_prev = node;
  l.count = l.count + 1;
}

// The sound record table: the word holds its start; 8-byte entries whose
// first word is a record's offset from that start. At most this many are
// searched.
constexpr uint32_t kSoundRecordTableWord = kOutputLevelFileWord;
constexpr uint32_t kSoundRecordEntries = 9727;
// Address of the sound record with id `id`, 0 when none of the searched
// entries carries it.
uint32_t find_sound_record(const uint8_t* base, uint32_t id);
// Scheduled starts wait while this byte is 1, except for records started by
// the unpaused play.
constexpr uint32_t kScheduleHoldByte = 0x833B8515;

// ---- Bank asset slots and packed resource slots ---------------------------
// (records added by the bank asset slot and packed resource slot steps)

// The sections of a bank asset slot's packed file as its step records them
// for the online lobby: 36 bytes per slot at buffer plan +852. Word +0 is
// the slot's file buffer, set up with the plan.
struct BankAssetSections {
  be<uint32_t> file;             // +0 the file buffer
  be<uint32_t> section4;         // +4
  be<uint32_t> section2;         // +8
  be<uint32_t> model_data;       // +12 section 5: the model's data
  be<uint32_t> section3;         // +16
  be<uint32_t> second_area_end;  // +20
  be<uint32_t> model_data_end;   // +24 end of section 5's data, up to 4096
  be<uint32_t> section1;         // +28
  be<uint32_t> section0;         // +32
};
static_assert(sizeof(BankAssetSections) == 36);
static_assert(offsetof(BankAssetSections, section0) == 32);
constexpr uint32_t kPlanBankAssetSections = 852;
inline BankAssetSections& bank_asset_sections(uint8_t* base, uint32_t slot) {
  return guest::at<BankAssetSections>(base, kBufferPlan + kPlanBankAssetSections + 36 * slot);
}
constexpr uint32_t kBankAssetFileIds = 0x82B2B038;   // u16 file id per item
constexpr uint32_t kBankAssetFileName = 0x823E5854;  // 8 characters: the file's tag

// Packed resource slots: buffer plan +544 + 8 * slot holds {model file
// buffer, bundle buffer}; item i's files are {u16 model, u16 bundle} at
// 0x82B2AEB8 + 4 * i.
constexpr uint32_t kPlanPackedBuffers = 544;
constexpr uint32_t kPackedFileIds = 0x82B2AEB8;

}  // namespace velra::game::sound_manager
