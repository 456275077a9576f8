// Records of the motion scripts: the script banks that the streaming manager
// loads beside the motion tables, the command stream of a script and the
// fields of a motion player that its script reads and writes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::character_motion {

// ---- Script banks ----

// A loaded script bank. Both words are offsets from the bank when it is
// loaded and guest addresses once it is relocated; 0 = none.
struct MotionScriptBank {
  guest::be<uint32_t> scriptList;  // one word per motion index, ended by 0
  guest::be<uint32_t> auxiliary;   // u32 count, u32 array of that many words
};
static_assert(sizeof(MotionScriptBank) == 8);

// First bank of asset slot n: word +0 of its 64-byte record.
inline uint32_t first_script_bank_word(uint32_t asset_slot) { return 0x833B87B8 + 64 * asset_slot; }
constexpr guest::Global<guest::be<uint32_t>> kSecondScriptBank{0x833B87AC};
// The script of the no-motion number, built into the image.
constexpr uint32_t kNoMotionNumber = 0xFFF;
constexpr uint32_t kNoMotionScript = 0x82BDDFF0;

// ---- Command stream ----

// A script is a run of commands: a signed halfword code and as many operand
// halfwords as the command-length table gives for it.
constexpr uint32_t kCommandLengths = 0x82BDDC78;  // image data
constexpr uint32_t kCommandLengthEntries = 106;
constexpr uint32_t kCommandLengthEntrySize = 6;  // +0 s16 code, +2 u8 operand count
inline uint32_t command_operand(uint32_t command, uint32_t n) { return command + 2 * n; }

enum ScriptCode : int16_t {
  kOpenIf = 240,  // block A on a condition code
  kOpenIfNot = 241,
  kCloseIf = 242,
  kElse = 243,
  kOpenIfSet = 244,  // block B on the operand itself
  kOpenIfClear = 245,
  kCloseIfSet = 246,
  kElseSet = 247,
  kNoNext = 254,  // has no following command
  kEndScript = 255,
};

// Class of each character id (image data), tested by conditions 2 to 5.
constexpr uint32_t kCharacterClasses = 0x82C2911C;

// ---- The script's fields of a motion player ----
//
// A motion player (144 bytes, one per slot and layer) runs the script of its
// motion; these are the fields the script step and its commands use.
namespace script_player {
constexpr uint32_t kTurn = 0;             // f32, accumulated turn
constexpr uint32_t kAccumulated = 8;      // f32
constexpr uint32_t kStartTime = 52;       // f32
constexpr uint32_t kStartFrame = 56;      // s32
constexpr uint32_t kScaledValue = 60;     // f32
constexpr uint32_t kPosition = 64;        // u32, address of the next command
constexpr uint32_t kFrame = 72;           // s32, current frame of the motion
constexpr uint32_t kTime = 76;            // f32, current frame
constexpr uint32_t kWaitTarget = 88;      // s32, the script waits while kFrame is below it
constexpr uint32_t kReferenceFrame = 92;  // f32, where the layer re-bases its root values
constexpr uint32_t kLowestStart = 96;     // s16, lowest start frame
constexpr uint32_t kOwnMotion = 108;      // s16
constexpr uint32_t kStartedMotion = 110;  // s16
constexpr uint32_t kValue114 = 114;       // u16
constexpr uint32_t kResumeFrame = 120;    // s16
constexpr uint32_t kRunning = 125;        // u8
constexpr uint32_t kMotionStarted = 128;  // u8
constexpr uint32_t kFrameSync = 129;      // u8, copy kFrame into the start fields
constexpr uint32_t kState = 130;          // u8, kResumed blocks commands 3 and 9
constexpr uint32_t kFlag131 = 131;        // u8
constexpr uint32_t kFlag132 = 132;        // u8
constexpr uint32_t kMirrored = 133;       // u8, left and right swapped
constexpr uint32_t kMirrorDefault = 134;  // u8
constexpr uint32_t kFlag135 = 135;        // u8
constexpr uint32_t kVoiceTextOff = 136;   // u8
constexpr uint32_t kLipLatch = 137;       // u8
// Conditional blocks: A on a condition code, B on an operand.
constexpr uint32_t kBlockASkip = 138;
constexpr uint32_t kBlockATaken = 139;
constexpr uint32_t kBlockBSkip = 140;
constexpr uint32_t kBlockBTaken = 141;

constexpr uint8_t kResumed = 2;  // kState of a resumed layer
}  // namespace script_player

// Carries out the command at guest address `command` of slot `slot` when it
// is one of the commands that only store values into fields of the current
// player, the slot's records or the current controller; false for any other
// command (nothing is written then).
bool run_field_command(uint8_t* base, uint32_t slot, uint32_t command);

}  // namespace velra::game::character_motion
