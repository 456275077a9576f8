// Words of the race's flow: what the race loop fiber, its start-up, the racer
// state machines, the control step, the exit and the physics worker read and
// write besides the race records. All of it lives at fixed guest addresses;
// the race loop runs on the guest main thread, the worker only between the
// main thread's script-fiber pass and the render root, so nothing is locked.
#pragma once

#include <cstdint>

#include "minigames/watercraft_race/race_records.h"

namespace velra::game::watercraft {

// ---- Race loop and start-up ----

constexpr uint32_t kRaceFiberSlot = 4;
constexpr uint32_t kHeldFiberSlot = 9;  // a game-flow fiber held while the start-up waits
constexpr Global<be<uint32_t>> kRestartRequest{0x834D9964};
constexpr Global<uint8_t> kRaceReady{0x8342D1F7};  // gates the physics worker
constexpr Global<be<uint32_t>> kRaceActive{0x83CA4FE4};
constexpr Global<be<int32_t>> kRaceLaps{0x83CA4FE0};
constexpr Global<be<uint32_t>> kSessionRecord{0x82E27BD8};  // pointer to the online session
constexpr uint32_t kSessionLeaveWord = 7320;  // u64: the session asks this console to leave
constexpr uint32_t kSessionHostWord = 280;
constexpr Global<uint8_t> kSceneStateByte{0x833B745D};  // 0 during the start-up, 3 after
// 1: all four racers take part and the race manages its own fibers.
constexpr Global<uint8_t> kFixedCastByte{0x833B4C68};
constexpr Global<uint8_t> kGameEndByte{0x833B74B3};
constexpr Global<uint8_t> kOutcomeByte{0x833B851E};
constexpr Global<uint8_t> kSessionByte{0x833B8514};
constexpr uint32_t kRaceStartList = 0x82B49168;  // {u8 slot, u32 entry}, slot 0xFF ends
// The start list is read no further than this many entries, and an entry
// whose slot byte names no fiber slot is passed over.
constexpr uint32_t kStartListLimit = 256;
constexpr uint32_t kFiberSlotCount = 24;
constexpr uint32_t kUnmanagedFiberEntry = 0x82511BB8;
constexpr uint32_t kRaceHudBlock = 0x834D8BE0;
constexpr uint32_t kRaceHudWindowSlot = 10;

// Character records of the four participants and the character codes that
// ride a watercraft.
constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterStateSize = 152;
inline uint32_t character_state(uint32_t k) { return kCharacterStates + kCharacterStateSize * k; }
inline bool riding_character(uint8_t code) {
  switch (code) {
    case 1:
    case 5:
    case 7:
    case 10:
    case 12:
    case 13:
    case 15:
    case 20:
    case 21: return true;
    default: return false;
  }
}

// ---- Course choice ----

constexpr uint32_t kCourseCount = 19;  // courses 0..18 of the per-course tables
constexpr Global<uint8_t> kTimeSlotByte{0x83989EA7};
constexpr uint32_t kLevelBytes = 0x83989EF8;         // one per time slot
constexpr uint32_t kCourseChoiceTable = 0x82B49338;  // 3 rows of 4 course bytes
constexpr uint32_t kWaterSelectors = 0x82B498D8;     // 4 bytes per course, byte +0
constexpr uint32_t kWaterLevels = 0x82E71D74;        // 4 floats
constexpr Global<be<float>> kWaterLevel{0x834F7ECC};
constexpr uint32_t kCoursePlacements = 0x82B49360;  // 48 bytes per course
constexpr uint32_t kCoursePlacementSize = 48;
constexpr uint32_t kCourseScale = 0x82B48564;  // two floats from the placement entry
constexpr int32_t kSpecialTimeSlotAnswer = 5;

// The course number as an index of the per-course tables.
inline uint32_t course_row(int32_t course) {
  return static_cast<uint32_t>(course < 0 ? 0 : (course > 18 ? 18 : course));
}

// ---- Race states ----

constexpr uint32_t kCameraIndexWord = 0x839BC4B8;  // current camera track slot, -1 none
constexpr uint32_t kCameraSlotsWord = 0x839BC490;  // address of eight 4144-byte slots
constexpr uint32_t kCameraSlotSize = 4144;
constexpr uint32_t kCameraSlotCount = 8;
constexpr uint32_t kCameraSlotActive = 3620;
constexpr uint32_t kPayoutState = 0x8341F9A8;      // `PayoutRecord` +32, 2 = credited
constexpr uint32_t kPayoutStartByte = 0x8341F9A5;  // `PayoutRecord` +29
constexpr uint32_t kPayoutPhase = 0x8341F9F8;      // 1 pay now, 2 credited, 4 done
constexpr uint32_t kPayoutHold = 0x8341F984;
constexpr uint32_t kConfirmButtons = 0x110;
constexpr uint32_t kCombinedPadWord = 0x83420514;  // pad word of participant slot 4
constexpr uint32_t kOnlineWaitSteps = 0x821CE2D0;  // three step counts
constexpr Global<be<uint32_t>> kSessionFlags{0x8342D690};
constexpr uint32_t kCharacterNumberTable = 0x82BE4B58;  // byte per character code
constexpr uint32_t kGirlProfiles = 0x83988058;          // 312 bytes per character
constexpr uint32_t kGirlProfileSize = 312;
constexpr uint32_t kGirlRaceMark = 276;

// ---- Control step ----

constexpr uint32_t kOnlinePlayerIds = 0x8342D698;  // four u64
constexpr uint32_t kPeerTable = 0x83C118A0;
constexpr uint32_t kSessionIdList = 0x83C13C12;
constexpr Global<be<uint32_t>> kFinishSequenceState{0x83420504};

// ---- Windows ----

constexpr Global<be<int32_t>> kResultWindowWord{0x82E253F4};

}  // namespace velra::game::watercraft
