// The library's sound output: the `StreamVoice` record (one platform source
// voice with a ring of 128 sample slots), the sound-output module's global
// words and settings, the read-only constants of the level and pitch
// conversions and the fixed texts of the voice routines. Records live in
// guest memory, big-endian; offsets and addresses are named here.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::streaming {

// ---- StreamVoice (131,256 bytes) -------------------------------------------

struct StreamVoice {
  static constexpr uint32_t kSize = 131256;
  static constexpr uint32_t kLive = 0;             // word, non-zero while in use
  static constexpr uint32_t kState = 4;            // word: 0 stopped .. 3 drained
  static constexpr uint32_t kSlots = 8;            // 128 slots of 1,024 bytes
  static constexpr uint32_t kVoice = 0x20008;      // the platform source voice
  static constexpr uint32_t kRate = 0x2000C;       // s32 rate applied
  static constexpr uint32_t kPitch = 0x20010;      // float pitch applied
  static constexpr uint32_t kWord14 = 0x20014;     // set at creation, never read
  static constexpr uint32_t kSubmitted = 0x20018;  // s64 buffers submitted
  static constexpr uint32_t kCompleted = 0x20020;  // s64 buffers finished
  static constexpr uint32_t kRecycled = 0x20028;   // s64 submitted after the first 128
  static constexpr uint32_t kSources = 0x20030;    // 2 words: channel sources
  static constexpr uint32_t kChannels = 0x20038;   // s32 1 or 2
  static constexpr uint32_t kReadLimit = 0x2003C;  // s32 most bytes per source and pass
  static constexpr uint32_t kFramesPerSlot = 0x20040;
  static constexpr uint32_t kRequestedRate = 0x20044;   // s32
  static constexpr uint32_t kRequestedPitch = 0x20048;  // float
  static constexpr uint32_t kMatrix = 0x2004C;          // 12 x {byte index, 3 bytes, float level}
  static constexpr uint32_t kPaused = 0x200AC;
  static constexpr uint32_t kEndOfData = 0x200B0;

  static constexpr uint32_t kSlotCount = 128;
  static constexpr uint32_t kSlotBytes = 1024;
  static constexpr uint32_t kMatrixEntries = 12;
  static constexpr uint32_t kMatrixSize = kMatrixEntries * 8;
  static constexpr uint32_t kOutputs = 6;  // outputs per source channel

  static constexpr uint32_t slot(uint32_t record, uint32_t n) {
    return record + kSlots + kSlotBytes * n;
  }
  // The level of matrix index i in the record's copy.
  static constexpr uint32_t matrix_level(uint32_t record, uint32_t i) {
    return record + kMatrix + 4 + 8 * i;
  }
};

constexpr uint32_t kDefaultRate = 48000;
constexpr uint32_t kDefaultFramesPerSlot = 256;
constexpr uint32_t kDefaultChannels = 2;
constexpr uint32_t kCreationWord14 = 16;

// ---- Sound-output module ---------------------------------------------------

constexpr uint32_t kOutputLockMemory = 0x82E7CAF8;  // 32 bytes
constexpr uint32_t kOutputMessage = 0x82E7CB18;     // 256-byte formatted texts
constexpr uint32_t kOutputMessageSize = 256;
constexpr uint32_t kOutputCount = 0x82E7CC18;     // s32 start count
constexpr uint32_t kOutputLock = 0x82E7CC1C;      // the section's address, 0 = down
constexpr uint32_t kOutputHeap = 0x82E7CC20;      // process heap, fetched on first use
constexpr uint32_t kVoiceSetting56 = 0x82E7CC24;  // byte
constexpr uint32_t kVoiceSetting68 = 0x82E7CC28;  // word
constexpr uint32_t kVoiceSetting60 = 0x82E7CC2C;  // float
constexpr uint32_t kAllocCallback = 0x82E7CC30;   // guest routine, 0 = the process heap
constexpr uint32_t kAllocUser = 0x82E7CC34;
constexpr uint32_t kOutputSetting57 = 0x82AA2AA8;   // byte
constexpr uint32_t kOutputSetting58 = 0x82AA2AA9;   // byte: also the level-table count
constexpr uint32_t kInitialLevels = 0x82048930;     // 12 entries of 8 bytes
constexpr uint32_t kBufferEndRoutine = 0x829ACA38;  // the platform's buffer-end call

// Sizes of what creation builds on its stack.
constexpr uint32_t kVoiceDescriptionSize = 92;
constexpr uint32_t kBufferRecordSize = 88;

// ---- Read-only constants of the conversions --------------------------------

constexpr uint32_t kLevelBase = 0x823EB850;     // double B
constexpr uint32_t kLevelScale = 0x823EB8F0;    // double S
constexpr uint32_t kLevelFloor = 0x82048998;    // float T
constexpr uint32_t kFloorGain = 0x8200084C;     // float K
constexpr uint32_t kRateScale = 0x82048990;     // double R
constexpr uint32_t kPitchLogBase = 0x823EBA28;  // double L

// ---- Fixed texts -----------------------------------------------------------

constexpr uint32_t kTextOutputLockFailed = 0x8204899C;
constexpr uint32_t kTextCreateNoOut = 0x82048F70;
constexpr uint32_t kTextCreateNoMemory = 0x82048F48;
constexpr uint32_t kFormatCreateVoiceFailed = 0x82048F08;
constexpr uint32_t kFormatSubmitFailed = 0x82048B10;
constexpr uint32_t kTextPositionNull = 0x82048C70;
constexpr uint32_t kTextPositionDead = 0x82048C48;
constexpr uint32_t kTextLevelNull = 0x82048E58;
constexpr uint32_t kTextLevelDead = 0x82048E30;
constexpr uint32_t kTextLevelRange = 0x82048E04;

// ---- Shared steps ----------------------------------------------------------

// Formats the text at format with one signed argument into the output
// module's message buffer, cut to its size, and passes it to the message hook.
void report_output_result(PPCContext& ctx, uint8_t* base, uint32_t format, int32_t value);

// The gain of a level on the logarithmic scale: pow(B, S x level) rounded to
// single precision above T, else K.
float level_gain(const uint8_t* base, double level);

}  // namespace velra::game::streaming
