// Records of the minigame frame around each match: the player slots and their
// input records, the event entry table, the session block with its four
// participants, the end menu and the online finish. All of it runs on the
// guest main thread (the frame and its script fibers), so nothing is locked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/main_loop/main_loop.h"
#include "guest.h"

namespace velra::game::minigame {

using guest::be;
using guest::Global;

// ---- Player slots and input records ----

constexpr uint32_t kSlotCount = 4;
constexpr uint32_t kCombinedSlot = 4;                 // the OR of the bound slots
constexpr uint32_t kSlotOwnerTable = 0x83426228;      // u32 per slot, 255 = empty
constexpr uint32_t kSlotInputActive = 0x83426238;     // u32 per slot, non-zero = bound
constexpr uint32_t kSlotInputIndex = 0x83426248;      // u32 per slot: the bound record
constexpr uint32_t kDefaultInputRecord = 0x839848D8;  // stands for no input
constexpr uint32_t kCombinedInputRecord = 0x8342050C;
constexpr uint32_t kCastRecordSize = sizeof(CastRecord);
constexpr uint32_t kRemoteRecordBase = 5;  // record 5 + c: remote player c
constexpr uint32_t kNoSlot = 255;
constexpr uint32_t kConfirmMask = 0x110;

inline uint32_t cast_record_address(uint32_t index) {
  return kCastRecords + kCastRecordSize * index;
}

// The online exchange of input records.
constexpr uint32_t kLocalRecordQuery = 0x822001A8;  // guest address of the index query
constexpr uint32_t kStickVector = 0x839BC0F0 + 448;
constexpr uint32_t kStickScale = 0x823EB94C;
constexpr uint32_t kRemoteExtraWords = 0x83952908;  // 16 bytes per entry
constexpr uint32_t kRemoteExtraIndex = 0x83420D28;  // u32 per remote player
constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterStateSize = 152;

inline uint32_t character_state(uint32_t index) {
  return kCharacterStates + kCharacterStateSize * index;
}

// ---- Events ----

constexpr uint32_t kEventEntryTable = 0x82BF5FD8;  // 8 entries {init, start, end, follow-up}
constexpr uint32_t kEventCount = 8;
constexpr uint32_t kEventStartSlot = 4;
constexpr Global<be<uint32_t>> kCurrentEvent{0x833B7454};
constexpr Global<be<uint32_t>> kEventActive{0x834204BC};
constexpr Global<uint8_t> kEventFollowUpDone{0x833B74B3};
constexpr Global<be<uint32_t>> kPadMode{0x82BE4A90};
constexpr Global<uint8_t> kPauseMenuState{0x833B8515};
constexpr Global<uint8_t> kCurrentLocationSlot{0x833B745F};

// ---- Session ----

struct MinigameParticipant {
  uint8_t code;  // 0xFF = no participant
  uint8_t costume;
  be<uint16_t> item;
  uint8_t channel;
  uint8_t unused_5[3];
  be<uint32_t> parameter;  // non-zero asks for the character's extra asset
};
static_assert(sizeof(MinigameParticipant) == 12);

struct MinigameSession {
  uint8_t id;
  uint8_t unused_1[3];
  be<uint32_t> tasks_suspended;  // +0x04
  be<uint32_t> first_play;       // +0x08
  be<uint32_t> intro_frames;     // +0x0C
  MinigameParticipant participants[4];
  uint8_t locations[2];  // +0x40, 0xFF = none
  uint8_t unused_42[2];
  be<uint32_t> finish_state;      // +0x44
  be<uint32_t> finish_sub_state;  // +0x48
};
static_assert(sizeof(MinigameSession) == 0x4C);
static_assert(offsetof(MinigameSession, participants) == 0x10 &&
              offsetof(MinigameSession, locations) == 0x40);
constexpr Global<MinigameSession> kSession{0x834204C0};
static_assert(0x834204C0 + sizeof(MinigameSession) == kCombinedInputRecord);

constexpr Global<be<uint32_t>> kPopupPending{0x834204B8};
constexpr Global<be<uint32_t>> kPopupStep{0x83420434};
constexpr Global<be<uint32_t>> kOverrideWord{0x833B7458};
constexpr Global<uint8_t> kPlayedMinigames{0x8398A38A};
constexpr Global<uint8_t> kSessionByte{0x833B8514};
constexpr uint32_t kProfileIndexTable = 0x82BE4B58;  // byte per character code
constexpr uint32_t kConstZero = 0x823E9434;
constexpr uint32_t kConstOne = 0x82063DE0;

// ---- Intro and exit ----

constexpr uint32_t kSuspendList = 0x82BF606C;     // task slots ended by 0xFF
constexpr uint32_t kAssetPairTable = 0x82BF605C;  // {asset set, sound resource} per id
constexpr uint8_t kNoAssetSet = 7;
constexpr uint8_t kNoSoundResource = 9;
constexpr Global<uint8_t> kIntroFlag{0x833B74B1};
constexpr Global<be<uint32_t>> kOnlineMode{0x83985094};
constexpr Global<uint8_t> kStreamingBusy{0x839472D8};
constexpr Global<be<uint32_t>> kStreamingProgressWord{0x8394720C};
constexpr uint32_t kLoadingText = 0x83DC9300;  // 40-byte text parameter block
constexpr uint32_t kIntroFrameLimit = 299;     // the intro may end once the count exceeds it
constexpr Global<be<uint32_t>> kExitFlag{0x82E2DD28};
constexpr Global<uint8_t> kSceneRegistryKeep{0x833B4C68};

// Fills the loading text's 40-byte parameter block and draws it; shown while
// the streaming manager reports progress.
void draw_loading_text(PPCContext& ctx, uint8_t* base);

// ---- End menu ----

struct EndMenuState {
  uint8_t columns;
  uint8_t rows;
  int8_t cursor;  // row x columns + column
  uint8_t state;  // 0 choosing, 1 confirmed, 3 done
  be<uint32_t> held;
  be<uint32_t> repeat;
  be<uint32_t> frames;
  be<uint32_t> options;  // one option byte per cursor position
};
static_assert(sizeof(EndMenuState) == 20);
constexpr Global<EndMenuState> kEndMenu{0x8341FA7C};
constexpr Global<uint8_t> kOutcome{0x833B851E};

// ---- Online finish ----

constexpr uint32_t kMessageBlock = 0x8342D6D8;
constexpr Global<be<uint32_t>> kMessageState{0x8342D6D8};
constexpr Global<be<uint32_t>> kMessageProgress{0x8342D718};
constexpr Global<be<uint32_t>> kMessageActive{0x834317A4};
constexpr Global<be<uint32_t>> kSessionFlags{0x8342D690};
constexpr uint32_t kSessionStopBits = 0x80000001;
constexpr uint32_t kNetworkSession = 0x83C136C8;
constexpr Global<be<uint32_t>> kSessionMode{kNetworkSession + 0x4F8};
constexpr Global<be<uint32_t>> kSessionSecondMode{kNetworkSession + 0x4FC};
constexpr Global<be<uint32_t>> kSessionObject{kNetworkSession + 0x500};
constexpr Global<be<uint32_t>> kResultState{0x833B84C8};
constexpr Global<be<uint32_t>> kOnlineSessionRecord{0x82E27BD8};
constexpr uint32_t kPausableTasks = 0x82BE4BE4;

}  // namespace velra::game::minigame
