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

// ---- Script command handlers -----------------------------------------------
// (records added by the command handlers of sounds, sub-events, variables)

// ---- Categories, volumes, music overlay and audio links --------------------
// (records added by the category, volume, music and audio-link code)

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
  uint8_t pad7[41];           //
};
static_assert(sizeof(CharacterSlot) == 48);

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
constexpr uint32_t kCharacterStates = 0x833B8520;  // 152-byte CharacterState records
constexpr uint32_t kCharacterStateSize = 152;

}  // namespace velra::game::sound_manager
