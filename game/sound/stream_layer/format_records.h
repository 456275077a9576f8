// The stream format record: the parsed sound format of one audio stream, the
// window of source bytes its conversion step reads, the output planes it
// writes, the callbacks through which it asks for output room and reports
// what it consumed, and the per-format decoding state. 32 records live in
// guest memory, big-endian, at the address below; each AudioStream points to
// one (its word +4).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"

namespace velra::game::stream_layer {

using guest::be;

// Transfer states of a record's source window.
enum TransferState : int32_t {
  kTransferIdle = 0,
  kTransferFilled = 1,     // the stream layer placed a window
  kTransferConverted = 2,  // converted, consumed report due
  kTransferReported = 3,
};

// Format kinds (+152).
enum FormatKind : int16_t {
  kFormatBlocks = 0,  // blocks behind a 0x8000 header
  kFormatTagged = 1,
  kFormatTaggedPcm = 2,
  kFormatAiff = 3,
  kFormatSnd = 4,  // files with the ".snd" magic
  kFormatExternalBlocks = 10,
};

struct StreamFormatRecord {
  be<uint16_t> in_use;             // +0
  be<uint16_t> opened;             // +2 1 once a header open ran
  be<int32_t> transfer;            // +4 TransferState
  be<uint32_t> job;                // +8 the record's DecodeJob
  uint8_t format_code;             // +12 0xFF for the plain sample formats
  uint8_t bits;                    // +13 bits per sample
  uint8_t channels;                // +14 2 = two planes, every other value one
  uint8_t frame_bytes;             // +15 bytes per frame (kind 0: the window's unit)
  be<uint32_t> frames_per_block;   // +16
  be<uint32_t> rate;               // +20 Hz
  be<uint32_t> frame_count;        // +24 frames of the whole stream
  be<uint16_t> word28;             // +28
  uint8_t pad30[2];                //
  be<uint32_t> word32;             // +32
  be<int16_t> block_reading;       // +36 1 or more: sector-aligned block reading
  be<uint16_t> word38;             // +38
  be<uint32_t> stop_value;         // +40
  be<uint32_t> reposition;         // +44
  be<uint32_t> byte_position;      // +48
  be<uint32_t> sector_offset;      // +52
  be<uint32_t> word56;             // +56 channel count given at creation
  be<uint32_t> out_base;           // +60 output buffer base (owner's)
  be<int32_t> out_capacity;        // +64 samples per plane (owner's)
  be<int32_t> out_stride;          // +68 plane stride in samples (owner's)
  be<uint32_t> source;             // +72 window: first source byte
  be<int32_t> source_frames;       // +76 window: frames (kind 0: blocks)
  be<uint32_t> conv_channels;      // +80
  be<uint32_t> conv_frame_bytes;   // +84
  be<uint32_t> conv_frames_block;  // +88
  be<uint32_t> conv_base;          // +92 output base the conversion uses
  be<int32_t> conv_capacity;       // +96
  be<int32_t> conv_stride;         // +100 right plane at base + 2 x stride
  be<int32_t> write_position;      // +104 samples (written by the output query)
  be<int32_t> room;                // +108 frames (written by the output query)
  be<uint32_t> query_third;        // +112
  be<uint32_t> word116;            // +116 cleared with every window
  be<uint32_t> query;              // +120 output query callback
  be<uint32_t> query_user;         // +124
  be<uint32_t> consumed;           // +128 consumed callback
  be<uint32_t> consumed_user;      // +132
  be<int32_t> frames_consumed;     // +136
  be<int32_t> frames_written;      // +140
  be<int32_t> last_frames;         // +144 frames converted by the last conversion
  be<int32_t> last_bytes;          // +148 source bytes of the last conversion
  be<int16_t> kind;                // +152 FormatKind
  be<int16_t> fallback_kind;       // +154
  be<uint16_t> sub_kind;           // +156
  uint8_t pad158[2];               //
  be<int16_t> mask_params[3];      // +160 block decoder's mask-sequence parameters
  be<int16_t> saved_job[3];        // +166
  be<int16_t> history_a[2];        // +172
  be<int16_t> history_b[2];        // +176
  be<uint32_t> external;           // +180 decoder context of kind 10, 0 = none
  be<int32_t> write_limit;         // +184 samples
  be<int32_t> write_limit_96;      // +188 +184 / 96
  be<int32_t> value_count;         // +192
  be<uint32_t> words196[4];        // +196
  be<int16_t> level_offset;        // +212
  be<int16_t> channel_values[2];   // +214 -128 = none
  uint8_t pad218[2];               //
  be<int32_t> reported_bytes;      // +220 +148 at the last progress report
  be<uint32_t> word224;            // +224 cleared with every window
  be<uint32_t> progress;           // +228 progress callback
  be<uint32_t> progress_user;      // +232

  // Byte offsets of the fields above, for the routines that address the
  // record word by word.
  static constexpr uint32_t kOne = 2;                  // opened
  static constexpr uint32_t kDecodeJob = 8;            // job
  static constexpr uint32_t kFormatCode = 12;          // format_code
  static constexpr uint32_t kBits = 13;                // bits
  static constexpr uint32_t kChannels = 14;            // channels
  static constexpr uint32_t kFrameBytes = 15;          // frame_bytes
  static constexpr uint32_t kFramesPerBlock = 16;      // frames_per_block
  static constexpr uint32_t kRate = 20;                // rate
  static constexpr uint32_t kFrames = 24;              // frame_count
  static constexpr uint32_t kOutputPlanes = 60;        // out_base, out_capacity, out_stride
  static constexpr uint32_t kSource = 72;              // source
  static constexpr uint32_t kChannelsCopy = 80;        // conv_channels
  static constexpr uint32_t kFrameBytesCopy = 84;      // conv_frame_bytes
  static constexpr uint32_t kFramesPerBlockCopy = 88;  // conv_frames_block
  static constexpr uint32_t kOutput = 92;              // conv_base, conv_capacity, conv_stride
  static constexpr uint32_t kPlaneSamples = 100;       // conv_stride
  static constexpr uint32_t kOutputPosition = 104;     // write_position
  static constexpr uint32_t kFormatKind = 152;         // kind
  static constexpr uint32_t kSubKind = 156;            // sub_kind
  static constexpr uint32_t kSavedSequence = 166;      // saved_job[0]
  static constexpr uint32_t kSavedMultiplier = 168;    // saved_job[1]
  static constexpr uint32_t kSavedIncrement = 170;     // saved_job[2]
  static constexpr uint32_t kSavedHistoryA = 172;      // history_a
  static constexpr uint32_t kSavedHistoryB = 176;      // history_b
};
static_assert(sizeof(StreamFormatRecord) == 236);
static_assert(offsetof(StreamFormatRecord, frames_per_block) == 16);
static_assert(offsetof(StreamFormatRecord, block_reading) == 36);
static_assert(offsetof(StreamFormatRecord, out_base) == 60);
static_assert(offsetof(StreamFormatRecord, source) == 72);
static_assert(offsetof(StreamFormatRecord, conv_base) == 92);
static_assert(offsetof(StreamFormatRecord, query) == 120);
static_assert(offsetof(StreamFormatRecord, last_bytes) == 148);
static_assert(offsetof(StreamFormatRecord, kind) == 152);
static_assert(offsetof(StreamFormatRecord, sub_kind) == 156);
static_assert(offsetof(StreamFormatRecord, mask_params) == 160);
static_assert(offsetof(StreamFormatRecord, external) == 180);
static_assert(offsetof(StreamFormatRecord, words196) == 196);
static_assert(offsetof(StreamFormatRecord, channel_values) == 214);
static_assert(offsetof(StreamFormatRecord, reported_bytes) == 220);
static_assert(offsetof(StreamFormatRecord, progress) == 228);
#define VELRA_FORMAT_OFFSET(constant, field) \
  static_assert(StreamFormatRecord::constant == offsetof(StreamFormatRecord, field))
VELRA_FORMAT_OFFSET(kOne, opened);
VELRA_FORMAT_OFFSET(kDecodeJob, job);
VELRA_FORMAT_OFFSET(kFormatCode, format_code);
VELRA_FORMAT_OFFSET(kBits, bits);
VELRA_FORMAT_OFFSET(kChannels, channels);
VELRA_FORMAT_OFFSET(kFrameBytes, frame_bytes);
VELRA_FORMAT_OFFSET(kRate, rate);
VELRA_FORMAT_OFFSET(kFrames, frame_count);
VELRA_FORMAT_OFFSET(kOutputPlanes, out_base);
VELRA_FORMAT_OFFSET(kChannelsCopy, conv_channels);
VELRA_FORMAT_OFFSET(kFrameBytesCopy, conv_frame_bytes);
VELRA_FORMAT_OFFSET(kFramesPerBlockCopy, conv_frames_block);
VELRA_FORMAT_OFFSET(kOutput, conv_base);
VELRA_FORMAT_OFFSET(kPlaneSamples, conv_stride);
VELRA_FORMAT_OFFSET(kOutputPosition, write_position);
VELRA_FORMAT_OFFSET(kSavedSequence, saved_job);
VELRA_FORMAT_OFFSET(kSavedHistoryA, history_a);
VELRA_FORMAT_OFFSET(kSavedHistoryB, history_b);
#undef VELRA_FORMAT_OFFSET

constexpr uint32_t kFormatRecordTable = 0x83DD3440;
constexpr uint32_t kFormatRecordCount = 32;
constexpr uint32_t kFormatRecordSize = sizeof(StreamFormatRecord);
constexpr int16_t kNoChannelValue = -128;

// The DecodeJob's state word: 0 = idle.
constexpr uint32_t kJobStateOffset = 12;

// Library hook called with the external decoder context when the buffer
// size changes (word: guest function, 0 = none).
constexpr uint32_t kBufferSizeHook = 0x82E7D850;
// Text reported for a null record asked for its channel count.
constexpr uint32_t kTextNoFormatRecord = 0x8204ADC8;

// The record module's words: its start count, a word cleared at every start,
// and the external decoder's hooks (guest functions, 0 = none): the value
// hook (context, value), the end-of-input hook (context), the decode hook
// (record) and the key hook (context, address of four 16-bit key values).
constexpr uint32_t kFormatModuleStarts = 0x82E7D82C;
constexpr uint32_t kFormatModuleWord = 0x82E7D848;
constexpr uint32_t kExternalValueHook = 0x82E7D84C;
constexpr uint32_t kExternalEndHook = 0x82E7D854;
constexpr uint32_t kExternalDecodeHook = 0x82E7D858;
constexpr uint32_t kExternalKeyHook = 0x82E7D838;
// The two texts of the report for an external-decoder header opened by a
// record without a decoder context.
constexpr uint32_t kTextNoExternalContext = 0x8204AD80;
constexpr uint32_t kTextNoExternalContextDetail = 0x8204ADA0;

// Whether the `count` guest bytes at a and at b are equal (the header probes
// compare a file's tags with the texts in the image).
inline bool same_bytes(const uint8_t* base, uint32_t a, uint32_t b, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (guest::load_u8(base, a + i) != guest::load_u8(base, b + i)) return false;
  }
  return true;
}

// Clears the loop and filter fields of a freshly opened record and copies
// the format and the owner's output description into the conversion's
// words (+80 to +100); the produced and written counts restart at 0. Every
// header open ends with it.
inline void finish_open(StreamFormatRecord& record) {
  record.word28 = 0;
  record.block_reading = 0;
  record.word38 = 0;
  record.word32 = 0;
  record.stop_value = 0;
  record.reposition = 0;
  record.byte_position = 0;
  record.sector_offset = 0;
  record.conv_channels = record.channels;
  record.conv_frame_bytes = record.frame_bytes;
  record.conv_frames_block = record.frames_per_block;
  record.conv_base = record.out_base;
  record.conv_capacity = record.out_capacity;
  record.conv_stride = record.out_stride;
  record.frames_consumed = 0;
  record.frames_written = 0;
}

inline StreamFormatRecord& format_record_at(uint8_t* base, uint32_t record) {
  return guest::at<StreamFormatRecord>(base, record);
}

}  // namespace velra::game::stream_layer
