// Time codes and time records of the video component, the timing words of the
// decoder instance that hold them, and the rate and converter tables of the
// decoder module. Guest memory, big-endian, at the offsets and addresses below.
#pragma once

#include <cstdint>

#include "sound/movie_player/movie_player_records.h"

namespace velra::game::movie_player {

// A picture's time code (32 bytes): hours, minutes, seconds and pictures of
// its group, counted at the nominal whole rate of its frame-rate index.
struct TimeCode {
  static constexpr uint32_t kSize = 32;
  static constexpr uint32_t kRateIndex = 0;
  static constexpr uint32_t kDropFrame = 4;  // 0/1
  static constexpr uint32_t kHours = 8;
  static constexpr uint32_t kMinutes = 12;
  static constexpr uint32_t kSeconds = 16;
  static constexpr uint32_t kPictures = 20;
  static constexpr uint32_t kExtra = 24;     // extra picture count (temporal reference)
  static constexpr uint32_t kDuration = 28;  // u16, fields
  static constexpr uint32_t kPosition = 30;  // s16, fields; low byte the field parity
};

// A time code with its time (44 bytes): ticks at 1000 a picture over ticks
// per second, the frame rate in thousandths.
struct TimeRecord {
  static constexpr uint32_t kSize = 44;
  static constexpr uint32_t kValid = 0;
  static constexpr uint32_t kCode = 4;  // TimeCode
  static constexpr uint32_t kTicks = 36;
  static constexpr uint32_t kRate = 40;
};

// Timing words of the MoviePlayer (offsets from the instance): its timing
// record, PlayerTiming, runs from MoviePlayer::kClockBlock (+3464) up to
// +4955 and embeds the presentation clock (+4224) and the display-order
// table (+4672), which their owners set up.
struct InstanceTiming {
  static constexpr uint32_t kEnd = 4956;
  static constexpr uint32_t kPresentationClock = 4224;  // 448-byte clock record
  static constexpr uint32_t kOrderOrigin = 3780;        // s32 taken off a picture's order value
  static constexpr uint32_t kOffsetValue = 3788;        // s32 added to the position at its rate
  static constexpr uint32_t kOffsetRate = 3792;         // s32
  static constexpr uint32_t kStreamBase = 3800;         // s64 90 kHz ticks, -1 = none
  static constexpr uint32_t kTotalCount = 3824;         // s32 totals recorded
  static constexpr uint32_t kHistory = 3828;            // 32 x s32 ring of totals
  static constexpr uint32_t kQueueCompanion = 3956;     // one word shared by the queue's entries
  static constexpr uint32_t kQueueWrite = 3964;         // s32 count of pushes
  static constexpr uint32_t kQueueRead = 3968;          // s32 count of pops
  static constexpr uint32_t kQueueEntries = 3972;       // 32 x u32
  static constexpr uint32_t kSmallestStep = 4136;       // s32, 0x7FFFFFFF = none yet
  static constexpr uint32_t kWord4160 = 4160;           // s32, 1 at set-up

  static constexpr uint32_t kTimeCode = 3492;        // current TimeCode
  static constexpr uint32_t kDuration = 3520;        // u16, current picture
  static constexpr uint32_t kPosition = 3522;        // u16, current picture
  static constexpr uint32_t kStartRecord = 3524;     // TimeRecord
  static constexpr uint32_t kTickBase = 3560;        // s32, subtracted from every tick count
  static constexpr uint32_t kLatestRecord = 3568;    // TimeRecord, only moves forward
  static constexpr uint32_t kCurrentRecord = 3656;   // TimeRecord of the current picture
  static constexpr uint32_t kEarlyRecord = 3700;     // copy while before the first output
  static constexpr uint32_t kFirstOutput = 3744;     // TimeRecord, filled once
  static constexpr uint32_t kTimeBase = 3808;        // s64, 90 kHz; negative = none
  static constexpr uint32_t kIntervalBase = 4124;    // s32 last stepped value, -5 = none yet
  static constexpr uint32_t kIntervalFirst = 4128;   // s32 smoothed step, 0x7FFFFFFF = none yet
  static constexpr uint32_t kIntervalSecond = 4132;  // s32 largest step
  static constexpr uint32_t kDisplayOrder = 4672;    // 64 x {u16 duration, u16 position}
};
constexpr uint32_t kDisplayOrderEntries = 64;
// Entries of the history ring and of the word queue.
constexpr uint32_t kTimingRingEntries = 32;
constexpr uint16_t kDisplayOrderUnset = 0xFFFF;

// Offset of an instance word from the timing block that some routines take.
constexpr uint32_t from_clock_block(uint32_t instance_offset) {
  return instance_offset - MoviePlayer::kClockBlock;
}

// ---- Decoder module constants (read-only image data) ----------------------------

constexpr uint32_t kConverterTable = 0x8204CB30;    // guest routines, entry 2 x index + drop
constexpr uint32_t kNominalRateTable = 0x8204CBB8;  // s32 whole frames per second
constexpr uint32_t kDropTable2997 = 0x8204CBDC;     // DropFrameCounts
constexpr uint32_t kDropTable5994 = 0x8204CBFC;     // DropFrameCounts
// Frame-rate indices the tables hold (0..8); an index from the stream past
// them has no rate and no converter.
constexpr uint32_t kFrameRateIndices = 9;

// Picture counts of drop-frame counting at one rate (eight s32 words).
struct DropFrameCounts {
  static constexpr uint32_t kPerHour = 0;
  static constexpr uint32_t kPerBlock = 4;     // ten minutes
  static constexpr uint32_t kFirstMinute = 8;  // of a block
  static constexpr uint32_t kOtherMinute = 12;
  static constexpr uint32_t kFirstSecond = 16;  // of such another minute
  static constexpr uint32_t kPerSecond = 20;
  static constexpr uint32_t kBlockMinutes = 24;
  static constexpr uint32_t kDropped = 28;  // picture numbers skipped at its start
};

// ---- Module inspection words of the time conversions ----------------------------

constexpr uint32_t kLastTimeBase = 0x83DEF0B0;        // s64
constexpr uint32_t kLastTimeBaseScaled = 0x83DEF0BC;  // s32
constexpr uint32_t kLastFrameNumber = 0x83DEF0B8;     // s32
constexpr uint32_t kLastFrameScaled = 0x83DEF0A8;     // s32

constexpr uint32_t kErrNoConverter = 0xFF000221;
constexpr uint32_t kErrClockStalled = 0xFF000222;

}  // namespace velra::game::movie_player
