// Records of character motion control: the per-slot motion controller, the
// motion tables of the two banks and the channel cursors that walk the key
// streams of a motion's curves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::character_motion {

using guest::be;
using guest::Global;

// ---- Character slots ----

constexpr uint32_t kSlotCount = 4;
// The cast records of the four character slots (152 bytes each).
constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kCharacterId = 1;    // u8, 0xFF = none
constexpr uint32_t kAssetSlot = 4;      // u8, asset slot of the first-bank table
constexpr uint32_t kPresent = 10;       // u8, 0 = empty slot
constexpr uint32_t kFacing = 24;        // s32, 16-bit angle units
constexpr uint32_t kMotionFacing = 28;  // s32, facing + controller facing offset
constexpr uint32_t kLayer0Motion = 52;  // u16, first bank below kSecondBankMotion
inline uint32_t character_state(uint32_t slot) {
  return kCharacterStates + kCharacterStateSize * slot;
}

// ---- Motion controller ----

// Per-slot state of the motion pipeline: root step, cross-fade, the motions
// and actions last started and the bytes motion scripts write.
struct MotionController {
  be<float> rootStep[3];  // consumed and cleared by the root-motion step
  be<float> pendingStep[3];
  be<uint32_t> outputPose;    // PoseBlock
  be<uint32_t> fadeSnapshot;  // PoseBlock, 0 while no cross-fade runs
  be<float> fadeProgress;     // 0 to 1
  be<float> layerWeights[2];
  be<uint16_t> fadeLength;
  be<uint16_t> fadeFrame;
  uint8_t fadeRunning;
  uint8_t fadeArm;
  uint8_t layerMix;
  uint8_t pad51[5];
  be<float> previousFadeChannel;
  be<uint16_t> framesSinceStart;  // 1 on the frame of a start
  be<uint16_t> lastMotion[2];     // 0x0FFF after a reset
  be<uint16_t> lastAction;
  uint8_t lastActionClass;
  uint8_t pad69;
  be<uint16_t> requestedFadeLength;
  uint8_t useRequestedLength;
  uint8_t startByte73;
  int8_t contactSoundRequest;
  int8_t contactSoundState;
  uint8_t startByte76;
  uint8_t startByte77;
  int8_t fadeKindIndex;
  uint8_t startByte79;
  int8_t fadeKind;
  uint8_t fadeKindLow;
  uint8_t rootStepDelay;
  uint8_t firstStart;
  uint8_t firstStartResult;
  uint8_t pad85;
  be<uint16_t> command21Word;
  uint8_t command21Bytes[2];
  uint8_t pad90;
  uint8_t restartMarker;
  uint8_t secondaryMotion[2];
  be<uint16_t> recordedMotion;
  be<uint16_t> countdown;     // frames during which commands 14 and 15 hold off
  be<uint16_t> facingOffset;  // added to the facing to give the motion facing
  uint8_t command64Byte;
  uint8_t startedLayers;
  uint8_t pad102[2];
  be<float> resetWord104;
  uint8_t pad108[4];
  be<float> resetWord112;
};
static_assert(sizeof(MotionController) == 116);
static_assert(offsetof(MotionController, fadeLength) == 44);
static_assert(offsetof(MotionController, previousFadeChannel) == 56);
static_assert(offsetof(MotionController, lastActionClass) == 68);
static_assert(offsetof(MotionController, contactSoundRequest) == 74);
static_assert(offsetof(MotionController, command21Word) == 86);
static_assert(offsetof(MotionController, restartMarker) == 91);
static_assert(offsetof(MotionController, facingOffset) == 98);
static_assert(offsetof(MotionController, startedLayers) == 101);
static_assert(offsetof(MotionController, resetWord112) == 112);

constexpr uint32_t kMotionControllers = 0x83426FD0;
inline uint32_t motion_controller_address(uint32_t slot) { return kMotionControllers + 116 * slot; }
inline MotionController& motion_controller(uint8_t* base, uint32_t slot) {
  return guest::at<MotionController>(base, motion_controller_address(slot));
}
// The controller and the motion player being worked on.
constexpr Global<be<uint32_t>> kCurrentController{0x834262E4};
constexpr Global<be<uint32_t>> kCurrentPlayer{0x83426FCC};

// ---- Motion tables ----

// A motion table: words of motion addresses (offsets before relocation),
// ended by 0. A motion is a chain of chunks, each a header word (bit 31 =
// another chunk follows, bits 24-30 = kind, bits 16-23 = payload words) and
// its payload.
constexpr uint32_t kChunkFollows = 0x80000000u;
constexpr uint32_t kChunkKindMask = 0x7F000000u;
inline uint32_t chunk_payload_words(uint32_t header) { return (header >> 16) & 0xFF; }
inline uint32_t next_chunk(uint32_t chunk, uint32_t header) {
  return chunk + 4 * (chunk_payload_words(header) + 1);
}

constexpr uint32_t kSecondBankMotion = 0x2000;  // motion numbers from here: second bank
constexpr uint32_t kLastMotionIndex = 9999;
constexpr Global<be<uint32_t>> kSecondBankTable{0x833B87B0};
// First-bank table of asset slot n: word +4 of its 64-byte record.
inline uint32_t first_bank_table_word(uint32_t asset_slot) { return 0x833B87BC + 64 * asset_slot; }
// Asset slot records of the streaming manager: +0 = 0xFF when no load runs,
// +6 and +7 = 0xFF when nothing is loaded.
inline uint32_t asset_slot_record(uint32_t asset_slot) { return 0x839473A0 + 16 * asset_slot; }
constexpr Global<uint8_t> kSecondBankState{0x839472DA};  // 0xFF = loaded and idle
constexpr uint8_t kIdle = 0xFF;

// ---- Channel cursors ----

// Cursor over one channel of a motion: a key stream of polynomial spans or a
// plain float array (span length -1).
struct MotionChannel {
  be<uint32_t> next;       // next stream record; raw: the float array
  be<int32_t> spanStart;   // first frame of the current span
  be<uint32_t> spanEnd;    // low 16 bits: end frame of the span; raw: last frame
  be<int32_t> spanLength;  // -1 raw; 0 ended (c0 holds the final value)
  be<float> c[4];          // value = c0 + c1 t + c2 t^2 + c3 t^3, t = frame - spanStart
};
static_assert(sizeof(MotionChannel) == 32);
constexpr int32_t kRawChannel = -1;

// Span kinds: record decoder and size in entry k (8 bytes) of this table.
constexpr uint32_t kSpanHandlers = 0x82BE4098;

}  // namespace velra::game::character_motion
