// The interleaved container reader: it takes container bytes from one source
// buffer object and distributes the payload of each data chunk ("AIXP") into
// the output buffer object of its track, until an end chunk ("AIXE"). Four
// records of 6,500 bytes live in guest memory, big-endian, at the address
// below; fields are byte offsets from the record.
#pragma once

#include <cstdint>

namespace velra::game::stream_layer {

struct ContainerReader {
  static constexpr uint32_t kSize = 6500;
  static constexpr uint32_t kInUse = 0;     // u8
  static constexpr uint32_t kState = 1;     // u8 ContainerState
  static constexpr uint32_t kTracks = 2;    // s8 output tracks given at creation
  static constexpr uint32_t kPaused = 3;    // u8 non-zero stops the running step
  static constexpr uint32_t kGoOn = 4;      // u8 non-zero: data after an end chunk is read
  static constexpr uint32_t kConsumed = 8;  // u32 bytes of data chunks consumed
  static constexpr uint32_t kHeaderWord12 = 12;
  static constexpr uint32_t kHeaderWord16 = 16;
  static constexpr uint32_t kSource = 28;      // source buffer object
  static constexpr uint32_t kOutputs = 32;     // u32 per track
  static constexpr uint32_t kAnnounced = 172;  // s8 tracks announced by the stream header
  static constexpr uint32_t kTrackInfo = 176;  // 16 bytes per announced track
  static constexpr uint32_t kSegmentCount = 688;
  static constexpr uint32_t kSegments = 692;  // 16 bytes each: start, length, 8 more
  static constexpr uint32_t kSegmentSize = 16;
  static constexpr uint32_t kHeaderInfo = 160;       // ContainerHeaderInfo, 6,328 bytes
  static constexpr uint32_t kMode = 6488;            // u32 0 chunk scan, 1 the other running step
  static constexpr uint32_t kLayoutCallback = 6492;  // guest function, 0 = none
  static constexpr uint32_t kLayoutUser = 6496;      // its r3; r4 = the header information
  // Output objects the record has room for before +172.
  static constexpr uint32_t kMaxTracks = (kAnnounced - kOutputs) / 4;
  // Segment entries that lie inside the record.
  static constexpr uint32_t kMaxSegments = (kSize - kSegments) / kSegmentSize;
};

// The container's header as the header step stores it, at reader +160.
struct ContainerHeaderInfo {
  static constexpr uint32_t kSize = 6328;
  static constexpr uint32_t kByte8 = 0;           // u8 header byte 8
  static constexpr uint32_t kByte9 = 1;           // u8 header byte 9
  static constexpr uint32_t kWord12 = 4;          // u32 header word 12
  static constexpr uint32_t kValue10 = 8;         // f32 header u16 at 10
  static constexpr uint32_t kTracks = 12;         // s8 T
  static constexpr uint32_t kTrackChannels = 16;  // u8, per track
  static constexpr uint32_t kTrackRate = 20;      // u32, per track
  static constexpr uint32_t kTrackSize = 16;
  static constexpr uint32_t kSegmentCount = 528;  // u32 N
  static constexpr uint32_t kSegments = 532;      // 4 x u32 each
  static constexpr uint32_t kSegmentSize = 16;
  static constexpr uint32_t kSampleCount = 8;    // within a segment
  static constexpr uint32_t kEntryCount = 6292;  // s32 M
  static constexpr uint32_t kEntries = 6296;     // 4 x s16 each
  static constexpr uint32_t kEntrySize = 8;
  static constexpr uint32_t kMaxTracks = 32;
  static constexpr uint32_t kMaxSegments = 360;
  static constexpr uint32_t kMaxEntries = 4;
};
static_assert(ContainerReader::kHeaderInfo + ContainerHeaderInfo::kTracks ==
              ContainerReader::kAnnounced);
static_assert(ContainerReader::kHeaderInfo + ContainerHeaderInfo::kSegments ==
              ContainerReader::kSegments);
static_assert(ContainerReader::kHeaderInfo + ContainerHeaderInfo::kSize == ContainerReader::kMode);

// The interleaved container's header chunk: exactly three sectors.
constexpr uint32_t kTagHeader = 0x41495846;  // "AIXF"
constexpr uint32_t kHeaderChunkBytes = 6144;
constexpr uint32_t kHeaderTailBytes = 6;      // fixed text that ends the chunk
constexpr uint32_t kHeaderTail = 0x82050034;  // the image's copy it is compared with

// Running modes (+6488): the chunk scan of an interleaved container, or the
// pass-through copy of a plain stream.
constexpr uint32_t kRunChunkScan = 0;
constexpr uint32_t kRunWhole = 1;

enum ContainerState : uint8_t {
  kContainerStopped = 0,
  kContainerHeader = 1,
  kContainerRunning = 2,
  kContainerEnded = 3,
  kContainerFailed = 4,
};

constexpr uint32_t kContainerReaders = 0x83DCBD00;
constexpr uint32_t kContainerReaderCount = 4;
constexpr uint32_t container_reader(uint32_t index) {
  return kContainerReaders + ContainerReader::kSize * index;
}

// The 16-byte chunk header, in the container and in the copy the header
// reader fills.
struct ContainerChunk {
  static constexpr uint32_t kTag = 0;       // u32
  static constexpr uint32_t kSize = 4;      // u32 bytes after this field
  static constexpr uint32_t kTrack = 8;     // u8
  static constexpr uint32_t kByte9 = 9;     // u8
  static constexpr uint32_t kPayload = 10;  // s16 payload bytes for the track
  static constexpr uint32_t kValue = 12;    // u32 chunk value
  static constexpr uint32_t kHeaderSize = 16;
};

constexpr uint32_t kTagData = 0x41495850;  // "AIXP"
constexpr uint32_t kTagEnd = 0x41495845;   // "AIXE"

// Fixed texts of the chunk scan's error reports.
constexpr uint32_t kTextBadTrack = 0x8204FF28;
constexpr uint32_t kTextShortPayload = 0x8204FF04;
// ... and of the header step and the single-stream header reader.
constexpr uint32_t kTextHeaderSize = 0x8204FF4C;
constexpr uint32_t kTextSingleStreamRefused = 0x8204FF70;
constexpr uint32_t kTextStreamHeaderNull = 0x8205003C;
constexpr uint32_t kTextStreamHeaderSignature = 0x82050064;
constexpr uint32_t kTextStreamHeaderMalformed = 0x8205008C;

// Parse-state area: start count of the four records.
constexpr uint32_t kContainerReaderStarts = 0x82E95C48;

}  // namespace velra::game::stream_layer
