// Records of the program stream parser: the handle pool the caller hands to
// the parser, the 256-byte parser handle, the system header block and the
// packet header block the getters copy out, the system header summary given
// to the system header callback, the unit kind codes and the parser's error
// codes. Guest memory, big-endian words.
#pragma once

#include <cstdint>

namespace velra::game::video_decoder {

// ParserPool: the block handed to the pool set-up; its address is kept in
// kParserPoolWord.
struct ParserPool {
  static constexpr uint32_t kErrorRecord = 0;  // 12 bytes: errors on a null handle
  static constexpr uint32_t kCount = 12;       // s32
  static constexpr uint32_t kHandles = 16;     // count x ParserHandle::kSize
};
constexpr uint32_t kParserPoolWord = 0x83DEE694;
// The handle the last entry point checked.
constexpr uint32_t kCheckedParserWord = 0x82E91E34;
// The parser's identification text, and the word the pool set-up stores it in.
constexpr uint32_t kParserIdentText = 0x8204D578;
constexpr uint32_t kParserIdentWord = 0x82E91E38;

// ParserHandle: 256 bytes.
struct ParserHandle {
  static constexpr uint32_t kSize = 256;
  static constexpr uint32_t kState = 0;               // kHandleFree / kHandleOpen
  static constexpr uint32_t kErrorRecord = 4;         // 12 bytes, last code kept
  static constexpr uint32_t kLengthWidth = 16;        // 2: 16-bit packet_length, else 32-bit
  static constexpr uint32_t kPackClock = 24;          // u64 system_clock_reference
  static constexpr uint32_t kPackMpeg1 = 32;          // 1 when the pack began '00'
  static constexpr uint32_t kPackMuxRate = 36;        // program_mux_rate (22 bits)
  static constexpr uint32_t kSystemHeader = 40;       // current ParserStreamRecord
  static constexpr uint32_t kSystemHeaderSlots = 72;  // 3 x ParserStreamRecord
  static constexpr uint32_t kPacket = 168;            // PesInfo
  static constexpr uint32_t kWord208 = 208;
  static constexpr uint32_t kParseRoutine = 212;      // guest code called by the parse entry
  static constexpr uint32_t kSystemHeaderHook = 228;  // function, then user word
  static constexpr uint32_t kSecondHook = 236;
  static constexpr uint32_t kPacketHook = 244;
};
constexpr uint32_t kHandleFree = 1;
constexpr uint32_t kHandleOpen = 2;
constexpr uint32_t kPackFieldsSize = 16;  // +24..+39
constexpr uint32_t kParseRoutineAddress = 0x829DAEF8;

// System header block (ParserHandle +40 and each of the three slots).
struct ParserStreamRecord {
  static constexpr uint32_t kSize = 32;
  static constexpr uint32_t kHeaderLength = 0;
  static constexpr uint32_t kRateBound = 4;
  static constexpr uint32_t kAudioBound = 8;
  static constexpr uint32_t kVideoBound = 12;
  static constexpr uint32_t kFixedFlag = 16;
  static constexpr uint32_t kCspsFlag = 20;
  static constexpr uint32_t kAudioLock = 24;
  static constexpr uint32_t kVideoLock = 28;
};
constexpr uint32_t kParserStreams = 3;

// Packet header block (ParserHandle +168), 40 bytes.
struct PesInfo {
  static constexpr uint32_t kSize = 40;
  static constexpr uint32_t kTime = 0;          // s64 presentation_time_stamp, all ones = none
  static constexpr uint32_t kDecodingTime = 8;  // s64, all ones = none
  static constexpr uint32_t kStreamId = 16;
  static constexpr uint32_t kStreamType = 20;     // kStreamAudio ... kStreamOther
  static constexpr uint32_t kSubStream = 24;      // stream number
  static constexpr uint32_t kPacketLength = 28;   // packet_length as read
  static constexpr uint32_t kStdBufferSize = 32;  // bytes; written only when present
  static constexpr uint32_t kPayloadLength = 36;  // s32, bytes after the header
};
constexpr uint32_t kStreamAudio = 0;    // 0xC0..0xDF
constexpr uint32_t kStreamVideo = 1;    // 0xE0..0xEF
constexpr uint32_t kStreamPrivate = 2;  // 0xBD, 0xBF
constexpr uint32_t kStreamPadding = 3;  // 0xBE
constexpr uint32_t kStreamOther = 4;

// System header summary handed to the system header callback.
struct SystemHeaderSummary {
  static constexpr uint32_t kRateBound = 0;   // u32
  static constexpr uint32_t kAudioBound = 4;  // u8 from here
  static constexpr uint32_t kFixedFlag = 5;
  static constexpr uint32_t kCspsFlag = 6;
  static constexpr uint32_t kAudioLock = 7;
  static constexpr uint32_t kVideoLock = 8;
  static constexpr uint32_t kVideoBound = 9;
  static constexpr uint32_t kRestrictionFlag = 10;  // top bit of the byte after video_bound
  static constexpr uint32_t kReserved = 11;         // its low 7 bits
  static constexpr uint32_t kEntryCount = 12;       // u32
  static constexpr uint32_t kEntries = 16;          // {u8 stream_id, u8 scale, u16 size bound}
  static constexpr uint32_t kEntrySize = 4;
  static constexpr uint32_t kMaxEntries = 48;
  static constexpr uint32_t kSize = kEntries + kEntrySize * kMaxEntries;
};

// Unit kinds of the four bytes at a position, also the kind bits of a parse.
constexpr uint32_t kClassProgramEnd = 0x80000;
constexpr uint32_t kClassPack = 0x10000;
constexpr uint32_t kClassSystemHeader = 0x20000;
constexpr uint32_t kClassPes = 0x40000;

// Error codes of the parser's entry points (all for a bad handle).
constexpr uint32_t kErrParserSetCallback = 0xFF020101;
constexpr uint32_t kErrParserClose = 0xFF020103;
constexpr uint32_t kErrParserPackValues = 0xFF020201;
constexpr uint32_t kErrParserSystemHeader = 0xFF020202;
constexpr uint32_t kErrParserPacketValues = 0xFF020203;
constexpr uint32_t kErrParserParse = 0xFF020301;

}  // namespace velra::game::video_decoder
