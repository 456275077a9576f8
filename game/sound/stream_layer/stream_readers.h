// Records of the stream layer's readers and decoders: the StreamReader that
// moves whole 2048-byte sectors of one file into a buffer object, its pool of
// 80, the StreamDecoder that feeds one reader a queue of up to 16 file
// requests, and the table of 64 decoders. All of them live in guest memory,
// big-endian, at the addresses below; the decoder record is also the file
// queue of the movie player (StreamFileQueue is the same record).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"
#include "sound/streaming/buffer_objects.h"

namespace velra::game::stream_layer {

using guest::be;

constexpr uint32_t kSectorBytes = 2048;
constexpr uint32_t kSectorShift = 11;
// As a sector count: the whole file; as a stop limit: no limit.
constexpr uint32_t kWholeFile = 0xFFFFF;
// The byte size a whole-file sector count gives until the file is sized.
constexpr uint64_t kWholeFileBytes = uint64_t{kWholeFile} * kSectorBytes;

// ---- Buffer objects --------------------------------------------------------
//
// The reader uses four slots of its buffer object's DataBufferInterface:
// acquire, give back and commit of a MemRegion, and the size of a kind. Kind
// 0 is free space for the reader to fill, kind 1 data ready for the consumer.
using streaming::DataBufferInterface;
using streaming::kData;
using streaming::kFreeSpace;
using streaming::MemRegion;

// ---- StreamReader ----------------------------------------------------------

enum ReaderState : uint8_t {
  kReaderFree = 0,
  kReaderReady = 1,
  kReaderReading = 2,
  kReaderFinished = 3,
  kReaderFailed = 4,
};

struct StreamReader {
  uint8_t in_use;             // +0
  uint8_t state;              // +1 ReaderState
  uint8_t read_in_flight;     // +2
  uint8_t first_range;        // +3 1 when taken from the pool's first range
  be<uint32_t> buffer;        // +4 buffer object, 0 = none
  be<uint32_t> request;       // +8 file request, 0 = no file open
  be<int32_t> start_sector;   // +12
  be<int64_t> size_bytes;     // +16
  be<int32_t> size_sectors;   // +24
  be<int32_t> read_size;      // +28 most bytes asked from the buffer per read
  be<int32_t> threshold;      // +32 a read starts only below this many bytes held
  be<int32_t> sectors_asked;  // +36 the read call's result
  MemRegion region;           // +40 region of the read in progress
  be<int32_t> max_sectors;    // +48 most sectors per read
  be<int32_t> marker_sector;  // +52 reads stop at it; the end callback runs there
  be<uint32_t> delivered;     // +56 bytes delivered since the last reset
  be<uint32_t> end_callback;  // +60 guest function, 0 = none
  be<uint32_t> end_user;      // +64 its r3
  be<int32_t> capacity;       // +68 the buffer's kind-0 plus kind-1 size
  uint8_t pause;              // +72 1: no new read starts
  uint8_t open_pending;       // +73
  uint8_t close_pending;      // +74
  uint8_t reset_mark;         // +75
  uint8_t stop_pending;       // +76
  uint8_t file_open;          // +77
  uint8_t pad78[2];           //
  be<uint32_t> errors;        // +80 consecutive read errors, stops at 0x7FFFFFFF
  be<uint32_t> name;          // +84 file name text
  be<uint32_t> open_mode;     // +88 non-zero: a whole file's size is sectors x 2048
  be<int32_t> position;       // +92 sectors read, counted from the start sector
  be<uint32_t> stop_limit;    // +96 sectors delivered since the reset; kWholeFile = none
  uint8_t pad100[4];          //
};
static_assert(sizeof(StreamReader) == 104);
static_assert(offsetof(StreamReader, size_bytes) == 16);
static_assert(offsetof(StreamReader, region) == 40);
static_assert(offsetof(StreamReader, pause) == 72);
static_assert(offsetof(StreamReader, errors) == 80);
static_assert(offsetof(StreamReader, stop_limit) == 96);

constexpr uint32_t kReaderPool = 0x83DD6AA0;
constexpr uint32_t kReaderCount = 80;
constexpr uint32_t kReaderSize = sizeof(StreamReader);
constexpr uint32_t kFirstRangeStart = 0x82E7D638;    // u32 index, image data
constexpr uint32_t kFirstRangeCount = 0x82AA2AC4;    // u32
constexpr uint32_t kSecondRangeStart = 0x82AA2AC8;   // u32
constexpr uint32_t kSecondRangeCount = 0x82AA2ACC;   // u32
constexpr uint32_t kSecondRangeClass = 256;          // size classes from here take range 2
constexpr uint32_t kReadErrorLimit = 0x82E7D640;     // s32, negative = no limit
constexpr uint32_t kNoBufferSteps = 0x82E7D644;      // u32 fill steps without a buffer
constexpr uint32_t kReaderServiceBusy = 0x82E7D63C;  // u32 try-once word of the pass
constexpr uint32_t kDefaultMaxSectors = 512;
constexpr uint32_t kErrorCeiling = 0x7FFFFFFF;
// The waits (set-up, cancel, stop) drive the library's passes on the calling
// thread; a state that never comes (a request that neither completes nor
// fails) is given up after this many rounds, and the caller goes on with the
// reader as it stands.
constexpr uint32_t kWaitPassLimit = 1u << 20;

// Fixed texts of the reader's error reports (followed by the file name).
constexpr uint32_t kTextOpenFailed = 0x8204995C;
constexpr uint32_t kTextRequestFailed = 0x82049930;

inline uint32_t reader_address(uint32_t index) { return kReaderPool + kReaderSize * index; }
inline StreamReader& reader_at(uint8_t* base, uint32_t reader) {
  return guest::at<StreamReader>(base, reader);
}

// The reader the pool's take (sub_829B29B0) would give for size class
// `size_class`: the first free record of its range (below kSecondRangeClass
// the first range, else the second), 0 when the range has none free. It
// only looks; the caller holds the library's lock for the answer to last.
uint32_t free_reader(const uint8_t* base, uint32_t size_class);

// ---- StreamDecoder ---------------------------------------------------------

enum DecoderState : uint8_t {
  kDecoderStopped = 0,
  kDecoderIdle = 1,    // started, queue empty
  kDecoderQueued = 2,  // started, requests queued
  kDecoderFailed = 3,  // the reader failed
};

enum RequestState : int32_t {
  kRequestQueued = 0,
  kRequestReading = 1,
  kRequestDone = 2,
};

struct StreamRequest {
  be<int32_t> id;            // +0 previous slot's id + 1; 0 after 0x7FFFFFFF
  be<uint32_t> name;         // +4 caller's text, unchanged until handed over
  be<uint32_t> name_check;   // +8 byte sum of the name
  be<uint32_t> open_mode;    // +12
  be<int32_t> start_sector;  // +16
  be<int32_t> size_sectors;  // +20
  be<int32_t> state;         // +24 RequestState
  be<int32_t> progress;      // +28 sectors read so far; the size once done
};
static_assert(sizeof(StreamRequest) == 32);

constexpr uint32_t kRequestSlots = 16;

struct StreamDecoder {
  uint8_t in_use;                         // +0
  uint8_t state;                          // +1 DecoderState
  uint8_t reader_running;                 // +2
  uint8_t repeat;                         // +3
  uint8_t hold;                           // +4
  uint8_t pad5[3];                        //
  be<uint32_t> buffer;                    // +8
  uint8_t pad12[8];                       //
  be<int32_t> threshold;                  // +20 refill threshold handed to the reader
  be<int32_t> read_size;                  // +24 read size handed to the reader
  be<int32_t> write_index;                // +28
  be<int32_t> read_index;                 // +32
  be<int32_t> count;                      // +36
  be<uint32_t> reader;                    // +40 attached StreamReader
  be<int32_t> handed_sectors;             // +44 size of the request last handed over
  uint8_t pad48[4];                       //
  be<uint32_t> word52;                    // +52 cleared by stop
  StreamRequest requests[kRequestSlots];  // +56 the ring
};
static_assert(sizeof(StreamDecoder) == 568);
static_assert(offsetof(StreamDecoder, threshold) == 20);
static_assert(offsetof(StreamDecoder, reader) == 40);
static_assert(offsetof(StreamDecoder, word52) == 52);
static_assert(offsetof(StreamDecoder, requests) == 56);

constexpr uint32_t kDecoderTable = 0x83DDA960;
constexpr uint32_t kDecoderCount = 64;
constexpr uint32_t kDecoderSize = sizeof(StreamDecoder);
constexpr uint32_t kDecoderTableBytes = kDecoderCount * kDecoderSize;  // 0x8E00
constexpr uint32_t kDecoderTableStarts = 0x82E7D614;                   // s32 start count

inline uint32_t decoder_address(uint32_t index) { return kDecoderTable + kDecoderSize * index; }
inline StreamDecoder& decoder_at(uint8_t* base, uint32_t decoder) {
  return guest::at<StreamDecoder>(base, decoder);
}
// Slot `index` of the ring; indices run modulo 16, so a damaged index word
// still names a slot of the record.
inline StreamRequest& request_slot(StreamDecoder& decoder, int32_t index) {
  return decoder.requests[static_cast<uint32_t>(index) % kRequestSlots];
}

// The byte sum of a zero-terminated name, each byte 0..255, modulo 2^32.
inline uint32_t name_check(const uint8_t* base, uint32_t name) {
  uint32_t sum = 0;
  for (const char c : guest::read_cstring(base, name)) sum += static_cast<uint8_t>(c);
  return sum;
}

}  // namespace velra::game::stream_layer
