// Records and globals shared by the core system services: the save data and
// its player slots, the save request queue, the console language bytes, the
// background file job and the matrix stack.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::services {

using guest::be;
using guest::Global;

inline uint32_t r32(uint64_t value) { return static_cast<uint32_t>(value); }

// ---- Console language (the game's text language and its copies) ----
constexpr uint32_t kLanguageByte = 0x82E95C60;        // 0-8
constexpr uint32_t kSaveLanguageByte = 0x82E95C61;    // copy of the save data's +4
constexpr uint32_t kSecondLanguageByte = 0x82E95C62;  // 0-8 or 255

// The 34-byte tag of a player's name and country.
struct PlayerTag {
  be<uint16_t> name[16];  // UTF-16, at most 15 units and a terminator
  uint8_t country;        // bits 2-7 country index
  uint8_t flags;          // bits 5-6 set by the fill-in, bit 7 cleared
};
static_assert(sizeof(PlayerTag) == 34);

// ---- Save data ----
constexpr uint32_t kSaveDataSize = 50104;
constexpr uint32_t kSaveDataPointer = 0x82E95C64;  // current player's SaveDataRecord
constexpr uint32_t kGameStateBlock = 0x83986D98;   // live GameStateBlock
constexpr uint32_t kGameStateSize = 13816;
constexpr uint32_t kSecondBlock = 0x83977EA8;      // live second game block
constexpr uint32_t kSecondBlockSize = 9976;

// A 250-entry list of 16-byte entries with its count byte behind them.
constexpr uint32_t kEntryListBytes = 4000;

// The fields of the save data that these services read and write by name.
// Everything else is copied as bytes.
struct SaveDataRecord {
  uint8_t options[4];        // +0 volume levels 0-2, +3 audio option
  uint8_t language[4];       // +4 language column, +5..+7 derived
  uint8_t settings[16];      // +8 option bytes
  uint8_t brightness;        // +24
  int8_t display_levels[2];  // +25, +26
  uint8_t pad27;
  be<uint32_t> size;         // +28 record size, 50,104
  be<uint32_t> play_time;    // +32 milliseconds, saturating
  be<uint32_t> device_id;    // +36 storage device of the save
  uint8_t bytes40[4];        // +40
  uint8_t list1[kEntryListBytes + 1];  // +44, count at +4044
  uint8_t list2[kEntryListBytes + 1];  // +4045, count at +8045
  uint8_t block8046[32];
  uint8_t bytes8078[2];
  uint8_t byte8080;
  PlayerTag tag;             // +8081
  uint8_t byte8115;
  uint8_t block8116[18192];
  uint8_t unused26308[4];
  uint8_t game_state[kGameStateSize];     // +26312
  uint8_t second_block[kSecondBlockSize]; // +40128
};
static_assert(sizeof(SaveDataRecord) == kSaveDataSize);
static_assert(offsetof(SaveDataRecord, size) == 28);
static_assert(offsetof(SaveDataRecord, list1) == 44);
static_assert(offsetof(SaveDataRecord, list2) == 4045);
static_assert(offsetof(SaveDataRecord, tag) == 8081);
static_assert(offsetof(SaveDataRecord, block8116) == 8116);
static_assert(offsetof(SaveDataRecord, game_state) == 26312);
static_assert(offsetof(SaveDataRecord, second_block) == 40128);

// One controller player's save slot.
constexpr uint32_t kUserSaveSlots = 0x8398A588;
constexpr uint32_t kUserSaveSlotSize = 50192;
struct UserSaveSlot {
  be<uint64_t> owner;             // +0 identity of the save's creator
  be<uint16_t> name[16];          // +8
  be<uint16_t> second_name[16];   // +40
  uint8_t byte72;
  uint8_t byte73;
  uint8_t pad74[6];
  SaveDataRecord data;            // +80
  be<uint32_t> play_time_stamp;   // +50184 tick count of the last update
  uint8_t data_loaded;            // +50188
  uint8_t slot_active;            // +50189
  uint8_t slot_state;             // +50190
  uint8_t byte50191;
};
static_assert(sizeof(UserSaveSlot) == kUserSaveSlotSize);
static_assert(offsetof(UserSaveSlot, data) == 80);
static_assert(offsetof(UserSaveSlot, play_time_stamp) == 50184);
static_assert(offsetof(UserSaveSlot, data_loaded) == 50188);

inline uint32_t user_slot_address(uint32_t player) { return kUserSaveSlots + kUserSaveSlotSize * player; }
inline UserSaveSlot& user_slot(uint8_t* base, uint32_t player) {
  return guest::at<UserSaveSlot>(base, user_slot_address(player));
}

// ---- Save request queue ----
constexpr uint32_t kSaveQueue = 0x839BB5D0;   // 8 words, 0 = free
constexpr uint32_t kSaveQueueHead = 0x839BB5F0;
constexpr uint32_t kRequestSave = 0x10;
constexpr uint32_t kRequestLoad = 0x20;
constexpr uint32_t kRequestDeviceChange = 0x40;
constexpr uint32_t kRequestMainFileOnly = 0x100;
constexpr uint32_t kRequestKind1 = 0x200;

constexpr uint32_t kCurrentPlayer = 0x83983C64;
constexpr uint32_t kDeviceChangeStep = 0x832BD5C4;
constexpr uint32_t kSavePending = 0x832BD5D0;
constexpr uint32_t kRequestPlayer = 0x832BD5D8;
constexpr uint32_t kLoadPending = 0x832BD5DC;

// The empty text the slot's second name is reset from.
constexpr uint32_t kEmptyWideText = 0x822A761C;

// ---- Background file job ----
constexpr uint32_t kFileJob = 0x82E20220;
struct FileJob {
  be<int32_t> status;        // 1 transfer pending, -1 failed
  be<uint32_t> handle;       // 0xFFFFFFFF none
  uint8_t overlapped[20];    // +8 the transfer's overlapped block
  be<uint32_t> thread;       // +28
  char path[260];            // +32
  be<uint32_t> buffer;       // +292
  be<uint32_t> count;        // +296
  be<uint32_t> access;       // +300
  be<uint32_t> disposition;  // +304
};
static_assert(sizeof(FileJob) == 308);
static_assert(offsetof(FileJob, thread) == 28);
static_assert(offsetof(FileJob, buffer) == 292);
static_assert(offsetof(FileJob, disposition) == 304);
constexpr uint32_t kFileJobEntry = 0x8262BF50;

// ---- Matrix stack ----
constexpr uint32_t kCurrentMatrix = 0x834C1230;
constexpr uint32_t kMatrixStackHeader = 0x83986368;
constexpr uint32_t kProductScratch = 0x834C0E30;
constexpr uint32_t kAxisRotationRows = 0x834C0E70;
constexpr uint32_t kBaseMatrix = 0x82B77110;
constexpr uint32_t kAngleUnitToRadians = 0x823EB9AC;
constexpr uint32_t kFloatZ = 0x823E9434;  // filler and length threshold
constexpr uint32_t kFloatK = 0x82063DE0;  // takes the place of one
struct MatrixStackHeader {
  be<uint32_t> base;
  be<uint32_t> capacity;
  be<int32_t> depth;
};
static_assert(sizeof(MatrixStackHeader) == 12);

}  // namespace velra::game::services
