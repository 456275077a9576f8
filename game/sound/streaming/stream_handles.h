// The stream handle: one of 32 fixed 196-byte records that play one sound
// stream from its audio stream through an output slot's voice. The handle
// layer's library words and the fixed texts its operations report live here
// too. All of it is guest memory, big-endian, at the addresses below; fields
// are byte offsets from the record.
#pragma once

#include <cstdint>

namespace velra::game::streaming {

struct StreamHandle {
  static constexpr uint32_t kSize = 196;
  static constexpr uint32_t kInUse = 0;            // u8: 1 while open
  static constexpr uint32_t kState = 1;            // u8: kHandleIdle..kHandleFailed
  static constexpr uint32_t kKind = 2;             // u8
  static constexpr uint32_t kChannels = 3;         // u8: length of the per-channel arrays
  static constexpr uint32_t kStream = 4;           // AudioStream
  static constexpr uint32_t kReader = 8;           // StreamReader, 0 = none
  static constexpr uint32_t kOutputSlot = 12;      // StreamOutputSlot
  static constexpr uint32_t kRing = 16;            // the handle's own FileReaderObject
  static constexpr uint32_t kInput = 20;           // input buffer object
  static constexpr uint32_t kChannelBuffers = 24;  // u32 x channels
  static constexpr uint32_t kRingArea = 32;
  static constexpr uint32_t kRingSize = 36;
  static constexpr uint32_t kRingExtra = 40;
  static constexpr uint32_t kWorkBase = 44;
  static constexpr uint32_t kChannelData = 48;
  static constexpr uint32_t kChannelArea = 52;
  static constexpr uint32_t kDivisor = 56;      // s32 buffering divisor
  static constexpr uint32_t kRingSectors = 60;  // s16
  static constexpr uint32_t kReadSectors = 62;  // s16
  static constexpr uint32_t kLevel = 64;        // s16
  static constexpr uint32_t kPan = 66;          // s16 x 2, -128 = default
  static constexpr uint32_t kTarget = 72;       // s32 buffering target
  static constexpr uint32_t kAlignSkip = 80;
  static constexpr uint32_t kErrorCode = 96;        // s16, -1 after a failure
  static constexpr uint32_t kLoop = 108;            // u8
  static constexpr uint32_t kOpenByte = 109;        // u8, stored only
  static constexpr uint32_t kStartHold = 112;       // u8
  static constexpr uint32_t kBuffered = 113;        // u8
  static constexpr uint32_t kVoiceHold = 114;       // u8
  static constexpr uint32_t kCompanion = 116;       // 48-byte record, 0 = none
  static constexpr uint32_t kSecondObjects = 120;   // u32 x channels
  static constexpr uint32_t kThirdObjects = 128;    // u32 x channels
  static constexpr uint32_t kPositionOffset = 136;  // s32
  static constexpr uint32_t kFirstSector = 140;
  static constexpr uint32_t kStopValue = 144;
  static constexpr uint32_t kDecoder = 148;      // StreamDecoder
  static constexpr uint32_t kResync = 152;       // u8
  static constexpr uint32_t kSmoothBase = 156;   // s32, time-base units
  static constexpr uint32_t kSmoothClock = 160;  // s32, clock word at the last sync
  static constexpr uint32_t kSkipped = 164;
  static constexpr uint32_t kReopenPending = 168;  // u8
  static constexpr uint32_t kStreamOffsets = 169;  // u8: 1 adds the stream's level and pan
  static constexpr uint32_t kExtraArea = 172;
  static constexpr uint32_t kReopenName = 176;
  static constexpr uint32_t kStopPosition = 192;  // s32, 0 = none
  static constexpr uint32_t kMaxChannels = 2;
};

constexpr uint8_t kHandleIdle = 0;
constexpr uint8_t kHandlePrepare = 1;
constexpr uint8_t kHandleBuffering = 2;
constexpr uint8_t kHandlePlaying = 3;
constexpr uint8_t kHandleDraining = 4;
constexpr uint8_t kHandleEnded = 5;
constexpr uint8_t kHandleFailed = 6;

// Kinds (byte +2).
constexpr uint8_t kHandleOwnsInput = 2;   // the input buffer object is the handle's
constexpr uint8_t kHandleDecoderFed = 4;  // its decoder stops with it

constexpr uint32_t kHandleTable = 0x83DECC40;  // 32 records
constexpr uint32_t kHandleCount = 32;
constexpr uint32_t stream_handle(uint32_t index) {
  return kHandleTable + StreamHandle::kSize * index;
}

// ---- Library words of the handle layer -------------------------------------

constexpr uint32_t kPrePassRoutine = 0x82E7CC50;
constexpr uint32_t kPrePassUser = 0x82E7CC54;
constexpr uint32_t kPostPassRoutine = 0x82E7CC58;
constexpr uint32_t kPostPassUser = 0x82E7CC5C;
constexpr uint32_t kSmoothingSwitch = 0x82E7CC60;
constexpr uint32_t kPassPhase = 0x82E7CC64;  // 0 idle, 1 starting, 2 handles, 3 outputs
constexpr uint32_t kDefaultDivisor = 0x82E7CC68;
constexpr uint32_t kLastDivisor = 0x82E7CC6C;
constexpr uint32_t kCloseCallback = 0x82E7CC70;
constexpr uint32_t kPanToZero = 0x82E73860;  // non-zero: every pan sent is 0
constexpr uint32_t kClockWord = 0x82E73868;  // s32, 100 time-base units per count
constexpr uint32_t kTimeBase = 0x83DE3A24;   // s32, smoothed units per second
constexpr uint32_t kLastDrift = 0x83DE3A20;  // float, for inspection

constexpr uint32_t kPassIdle = 0;
constexpr uint32_t kPassStarting = 1;
constexpr uint32_t kPassHandles = 2;
constexpr uint32_t kPassOutputs = 3;

// Float constants of the image used by the smoothed position.
constexpr uint32_t kDriftStart = 0x8200084C;
constexpr uint32_t kDriftScale = 0x8203C008;
constexpr uint32_t kDriftLow = 0x820490B4;
constexpr uint32_t kDriftHigh = 0x820490B0;

// ---- Fixed texts -----------------------------------------------------------

constexpr uint32_t kTextStopNull = 0x82049038;
constexpr uint32_t kTextReleaseNull = 0x820492F0;
constexpr uint32_t kTextStateNull = 0x82049060;
constexpr uint32_t kTextPositionNull = 0x82049088;
constexpr uint32_t kTextFramesNull = 0x820490B8;
constexpr uint32_t kTextRateNull = 0x820490E4;
constexpr uint32_t kTextChannelsNull = 0x82049110;
constexpr uint32_t kTextPanChannel = 0x8204913C;
constexpr uint32_t kTextSetPanNull = 0x82049168;
constexpr uint32_t kTextPanNull = 0x82049194;
constexpr uint32_t kTextSetLevelNull = 0x820491C0;
constexpr uint32_t kTextLevelNull = 0x820491EC;
constexpr uint32_t kTextDivisorNull = 0x82049218;
constexpr uint32_t kTextErrorCodeNull = 0x82049248;
constexpr uint32_t kTextLoopNull = 0x82049274;
constexpr uint32_t kTextSetPitchNull = 0x820492A0;
constexpr uint32_t kTextPitchNull = 0x820492C8;

}  // namespace velra::game::streaming
