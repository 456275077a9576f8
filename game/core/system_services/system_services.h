// Records and globals shared by the core system services: the save data and
// its player slots, the save request queue, the console language bytes, the
// background file job and the matrix stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "guest.h"
#include "ppc/records/game_state_block.h"

namespace velra::game::services {

using guest::be;
using guest::Global;

using guest::copy_guest;
using guest::r32;

// Runs a job object of the storage and save code: its class table's first
// routine with the object as r3.
inline void run_job(PPCContext& ctx, uint8_t* base, uint32_t job) {
  guest::call_virtual(ctx, base, job, 0);
}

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
using records::kGameStateBlock;                    // live GameStateBlock
using records::kGameStateSize;
constexpr uint32_t kSecondBlock = 0x83977EA8;  // live second game block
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
  be<uint32_t> size;                   // +28 record size, 50,104
  be<uint32_t> play_time;              // +32 milliseconds, saturating
  be<uint32_t> device_id;              // +36 storage device of the save
  uint8_t bytes40[4];                  // +40
  uint8_t list1[kEntryListBytes + 1];  // +44, count at +4044
  uint8_t list2[kEntryListBytes + 1];  // +4045, count at +8045
  uint8_t block8046[32];
  uint8_t bytes8078[2];
  uint8_t byte8080;
  PlayerTag tag;  // +8081
  uint8_t byte8115;
  uint8_t block8116[18192];
  uint8_t unused26308[4];
  uint8_t game_state[kGameStateSize];      // +26312
  uint8_t second_block[kSecondBlockSize];  // +40128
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
  be<uint64_t> owner;            // +0 identity of the save's creator
  be<uint16_t> name[16];         // +8
  be<uint16_t> second_name[16];  // +40
  uint8_t byte72;
  uint8_t byte73;
  uint8_t pad74[6];
  SaveDataRecord data;           // +80
  be<uint32_t> play_time_stamp;  // +50184 tick count of the last update
  uint8_t data_loaded;           // +50188
  uint8_t slot_active;           // +50189
  uint8_t slot_state;            // +50190
  uint8_t byte50191;
};
static_assert(sizeof(UserSaveSlot) == kUserSaveSlotSize);
static_assert(offsetof(UserSaveSlot, data) == 80);
static_assert(offsetof(UserSaveSlot, play_time_stamp) == 50184);
static_assert(offsetof(UserSaveSlot, data_loaded) == 50188);

inline uint32_t user_slot_address(uint32_t player) {
  return kUserSaveSlots + kUserSaveSlotSize * player;
}
inline UserSaveSlot& user_slot(uint8_t* base, uint32_t player) {
  return guest::at<UserSaveSlot>(base, user_slot_address(player));
}

// ---- Save request queue ----
constexpr uint32_t kSaveQueue = 0x839BB5D0;  // 8 words, 0 = free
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

// Whether the player's main save is held: the last load found a main save
// file it could neither take nor keep aside, so the slot has no data and
// nothing is written to its packages until the next load. A save asked for
// then is refused with the failed-save notice.
bool main_save_held(uint8_t* base, uint32_t player);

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
// Whether the job last polled to a failure may succeed when run again: its
// file did not open (other than for not being there), its transfer failed or
// no worker thread could be made. A file that is missing, or that read whole
// but held fewer bytes than asked for (a cut file), fails the same again.
bool file_job_failure_may_pass();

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

// ---- Content contexts as the storage code sees them ----
// The engine's content context: a status word of eight 4-bit request states
// and the platform's bookkeeping of one user's storage requests.
struct ContentData {
  be<uint32_t> device_id;
  be<uint32_t> content_type;
  be<uint16_t> display_name[128];
  char file_name[42];
  uint8_t pad[2];
};
static_assert(sizeof(ContentData) == 308);
static_assert(offsetof(ContentData, file_name) == 264);

struct ContentContextView {
  be<uint32_t> status;  // 0 closed
  be<uint32_t> listener;
  be<uint32_t> user;         // 0-3, 254 any
  be<int32_t> pane_index;    // +12
  be<uint32_t> any_user;     // +16
  be<uint32_t> device_id;    // +20
  uint8_t overlapped_a[28];  // +24
  uint8_t overlapped_b[28];  // +52
  uint8_t overlapped_c[28];  // +80
  uint8_t pad108[4];
  be<uint64_t> creator;          // +112
  be<uint32_t> system_ui;        // +120
  be<uint32_t> last_result;      // +124
  ContentData content;           // +128
  be<uint16_t> device_name[27];  // +436
  char root_name[14];            // +490
  be<uint32_t> enum_handle;      // +504
  uint8_t enum_overlapped[28];   // +508
  be<uint32_t> enum_returned;    // +536
  be<uint32_t> enum_busy;        // +540
};
static_assert(sizeof(ContentContextView) == 544);
static_assert(offsetof(ContentContextView, creator) == 112);
static_assert(offsetof(ContentContextView, device_name) == 436);
static_assert(offsetof(ContentContextView, enum_handle) == 504);
static_assert(offsetof(ContentContextView, enum_returned) == 536);
constexpr uint32_t kEnumerationOp = 504;

// Shifts of the status word's request states.
enum StatusField : uint32_t {
  kUserState = 0,
  kDeviceState = 4,
  kEnumState = 8,
  kDeleteState = 12,
  kOpenState = 16,
  kCreateState = 20,
  kThumbnailState = 24,
  kCreatorState = 28,
};
inline uint32_t field(uint32_t status, StatusField shift) { return (status >> shift) & 0xF; }
inline uint32_t with_field(uint32_t status, StatusField shift, uint32_t value) {
  return (status & ~(0xFu << shift)) | ((value & 0xF) << shift);
}

// A system message box request: pressed button, overlapped block, busy word,
// and (two-button boxes) the button order word copied from the message.
struct MessageBoxOp {
  be<uint32_t> pressed;
  be<uint32_t> pad4;
  uint8_t overlapped[28];  // +8
  be<uint32_t> busy;       // +36
};
static_assert(sizeof(MessageBoxOp) == 40);
constexpr uint32_t kBoxNone = 4, kBoxPending = 5, kBoxClosed = 3, kBoxFailed = 6;

// The game-wide storage operation.
constexpr uint32_t kStorageOperation = 0x82E1D0E8;
struct StorageOperation {
  ContentContextView context;
  MessageBoxOp box_a;      // +544
  be<uint32_t> order_a;    // +584
  MessageBoxOp box_b;      // +588
  be<uint32_t> list_kind;  // +628
  be<uint32_t> state;      // +632, 7 idle
  uint8_t pad636[4];
};
static_assert(sizeof(StorageOperation) == 640);
static_assert(offsetof(StorageOperation, order_a) == 584);
static_assert(offsetof(StorageOperation, state) == 632);
constexpr uint32_t kStorageIdle = 7;

constexpr uint32_t kSystemListManager = 0x82E1CF90;
struct SystemListManager {
  be<uint32_t> context;
  be<uint32_t> count;
  be<uint32_t> content_type;
  be<uint32_t> flag;
};
static_assert(sizeof(SystemListManager) == 16);

constexpr uint32_t kContentList = 0x83296DB8;  // 512 ContentData records
constexpr uint32_t kContentListCapacity = 512;
constexpr uint32_t kTwoButtonMessages = 0x82D9C1BC;
constexpr uint32_t kOneButtonMessages = 0x82D9C234;
constexpr uint32_t kExtensionTable = 0x82D9CAD4;
constexpr uint32_t kSigninJobTable = 0x822A3634;
constexpr uint32_t kDeviceJobTable = 0x822A3638;

// Busy counter of work in flight and its flag.
constexpr uint32_t kBusyCounter = 0x83D9F90C;
constexpr uint32_t kBusyFlag = 0x83CAF8A4;
void raise_busy(uint8_t* base);
void release_busy(uint8_t* base);

// Result codes kept by the storage code.
constexpr uint32_t kResultDamaged = 0x80070570u;
constexpr uint32_t kResultCancelled = 1223;
constexpr uint32_t kResultSignedOut = 1245;
constexpr uint32_t kResultDeviceRemoved = 1167;

// ---- Per-user save contexts ----
constexpr uint32_t kSaveContextBase = 0x82E1D368;
constexpr uint32_t kSaveContextBytes = 1296;
inline uint32_t save_context_address(uint32_t player, uint32_t kind) {
  return kSaveContextBase + (4 * kind + player) * kSaveContextBytes;
}
struct SaveContext {
  ContentContextView context;
  be<uint32_t> signin_asked;      // +544
  be<uint32_t> device_confirmed;  // +548
  be<uint32_t> device_asked;      // +552
  be<uint32_t> primary_player;    // +556
  be<int32_t> files_found;        // +560
  MessageBoxOp question;          // +564
  be<uint32_t> question_order;    // +604
  MessageBoxOp notice;            // +608
  ContentData copy_a;             // +648
  ContentData copy_b;             // +956
  be<uint32_t> copy_a_address;    // +1264
  be<uint32_t> copy_b_address;    // +1268
  be<uint32_t> copy_in_use;       // +1272
  be<uint32_t> kind_word;         // +1276
  be<uint32_t> thumbnail;         // +1280
  uint8_t warning;                // +1284
  uint8_t pad1285[3];
  be<uint32_t> state;  // +1288, 6 idle
  uint8_t pad1292[4];
};
static_assert(sizeof(SaveContext) == kSaveContextBytes);
static_assert(offsetof(SaveContext, question) == 564);
static_assert(offsetof(SaveContext, copy_a) == 648);
static_assert(offsetof(SaveContext, copy_b) == 956);
static_assert(offsetof(SaveContext, warning) == 1284);
static_assert(offsetof(SaveContext, state) == 1288);
constexpr uint32_t kSaveContextIdle = 6;

constexpr uint32_t kSaveListManager = 0x82E1CFA0;
struct SaveListManager {
  be<uint32_t> context;
  be<uint32_t> count;
  ContentData last_match;     // +8
  be<uint32_t> content_type;  // +316
  be<uint32_t> flag;          // +320
  be<uint32_t> item_count;    // +324
};
static_assert(sizeof(SaveListManager) == 328);

constexpr uint32_t kFileANames = 0x82E1CD48;
constexpr uint32_t kFileBNames = 0x82E1CD50;
constexpr uint32_t kFilePrefixes = 0x82E1CD58;
constexpr uint32_t kRootNames = 0x82E1CD60;
inline uint32_t root_name_slot(uint32_t player, uint32_t kind) {
  return kRootNames + 4 * (4 * kind + player);
}
constexpr uint32_t kCharacterImages = 0x82E71890;
constexpr uint32_t kKindImage = 0x82E718B8;
constexpr uint32_t kDisplayNames = 0x82E71880;
constexpr uint32_t kPlayerTextFormat = 0x822A362C;
constexpr uint32_t kCopySelector = 0x83296DB4;

// vsprintf_s into the buffer r3 of `size` bytes with the format r4; the
// values in r5..r10 go to their slots of the caller's parameter area, which
// the formatter reads as the argument list. r3 = the formatter's result.
void format_sized(PPCContext& ctx, uint8_t* base, uint32_t size);

}  // namespace velra::game::services
