// Records of the decoder instance's video component: the picture store the
// component keeps inside the instance (its address is the component's state
// word, instance +8240), the sixteen picture entries in it, the frame slots
// of the instance that the movie layer reads a handed-out picture from, the
// header results the decoder core writes for each unit and the user-data
// buffer table. Guest memory, big-endian, at the offsets below.
#pragma once

#include <cstdint>

namespace velra::game::movie_player {

// The instance word that holds the address of its picture store.
constexpr uint32_t kInstancePictureStore = 8240;

// Header results of the unit just decoded (128 bytes), written by the core
// into the store at +140 and copied into an entry at +92.
struct HeaderResults {
  static constexpr uint32_t kSize = 128;
  static constexpr uint32_t kWidth = 0;
  static constexpr uint32_t kHeight = 4;
  static constexpr uint32_t kRateIndex = 16;
  static constexpr uint32_t kTemporalReference = 20;
  static constexpr uint32_t kCodingType = 24;  // 1 I, 2 P, 3 B
  static constexpr uint32_t kDropFrame = 28;
  static constexpr uint32_t kGroupWord = 48;
  static constexpr uint32_t kStructure = 56;         // 3 = frame picture
  static constexpr uint32_t kDurationByte = 84;      // s8
  static constexpr uint32_t kBaseAtOnce = 87;        // u8
  static constexpr uint32_t kSecondField = 88;       // byte: non-zero for a second field
  static constexpr uint32_t kWordCount = kSize / 4;  // filled with -1 when cleared
};
constexpr int32_t kPictureI = 1;
constexpr int32_t kPictureP = 2;
constexpr int32_t kPictureB = 3;
constexpr int32_t kFramePicture = 3;

// PictureBuffer: one decoded or pending picture (232 bytes), in the store
// at +384 or handed a fixed frame buffer in the pooled mode. Its frame is
// the luma plane, then Cb, then Cr (see FrameLayout).
struct PictureBuffer {
  static constexpr uint32_t kSize = 232;
  static constexpr uint32_t kState = 0;  // PictureState
  static constexpr uint32_t kBusy = 4;   // must be 0 to take the entry
  static constexpr uint32_t kFrameBuffer = 8;
  static constexpr uint32_t kTimeRecord = 12;   // 44-byte time record
  static constexpr uint32_t kRecordTicks = 48;  // the time record's ticks and rate
  static constexpr uint32_t kRecordRate = 52;
  static constexpr uint32_t kPosition = 46;  // u16, inside the record's time code
  static constexpr uint32_t kFrameWord0 = 56;
  static constexpr uint32_t kFrameWord1 = 60;
  static constexpr uint32_t kPosition0 = 64;  // data position words
  static constexpr uint32_t kPosition1 = 68;
  static constexpr uint32_t kSequence = 72;  // first display-order key
  static constexpr uint32_t kWord76 = 76;
  static constexpr uint32_t kWord80 = 80;
  static constexpr uint32_t kUserDataSlot = 84;  // address of a {address, length} slot
  static constexpr uint32_t kOutputNumber = 88;  // -1 = not handed out
  static constexpr uint32_t kHeader = 92;        // HeaderResults copy
  static constexpr uint32_t kKey1 = 144;         // the further display-order keys
  static constexpr uint32_t kKey2 = 140;
  static constexpr uint32_t kKey3 = 196;
  static constexpr uint32_t kPictureTime = 224;  // u64
  static constexpr uint32_t kTemporalReference = kHeader + HeaderResults::kTemporalReference;
};
enum PictureState : uint32_t {
  kPictureFree = 0,
  kPictureTaken = 1,
  kPictureDecoded = 2,
  kPictureReleasedReference = 3,
  kPictureHeldReference = 4,
};

// The user-data buffer table at store +4096: the block cut into equal
// buffers, buffer 0 the decode scratch, buffer i + 1 tied to entry i.
struct UserDataTable {
  static constexpr uint32_t kBlock = 0;
  static constexpr uint32_t kCount = 4;
  static constexpr uint32_t kBufferSize = 8;
  static constexpr uint32_t kScratch = 12;  // {address, length}
  static constexpr uint32_t kBuffers = 20;  // 16 x {address, length}
  static constexpr uint32_t kSize = kBuffers + 16 * 8;
};

// PictureStore: the video component's bookkeeping inside the instance.
struct PictureStore {
  static constexpr uint32_t kInstanceOffset = 9240;
  static constexpr uint32_t kCore = 0;
  static constexpr uint32_t kConfig = 4;  // nine words of the module configuration
  static constexpr uint32_t kConfigSize = 36;
  static constexpr uint32_t kMaxWidth = 12;  // inside the configuration copy
  static constexpr uint32_t kMaxHeight = 16;
  static constexpr uint32_t kBufferCount = 32;   // individual frame buffers, 1..16
  static constexpr uint32_t kFixedBuffers = 40;  // two words
  static constexpr uint32_t kFrameBuffers = 48;  // 16 words
  static constexpr uint32_t kFrameBuffersSize = 64;
  static constexpr uint32_t kHandedOut = 112;
  static constexpr uint32_t kDecodeState = 116;
  static constexpr uint32_t kAcceptedClasses = 120;
  static constexpr uint32_t kEndFlag = 124;
  static constexpr uint32_t kHeaderSeen = 128;
  static constexpr uint32_t kLateSkips = 132;
  static constexpr uint32_t kSequenceEnds = 136;
  static constexpr uint32_t kHeader = 140;  // HeaderResults
  static constexpr uint32_t kLastGroup = 268;
  static constexpr uint32_t kNewGroup = 272;
  static constexpr uint32_t kInputThreshold = 276;
  static constexpr uint32_t kRecord280 = 280;         // LastTimeStamp
  static constexpr uint32_t kForwardSelector = 312;   // 0/1: fixed descriptor of the forward
  static constexpr uint32_t kBackwardSelector = 316;  // and of the backward reference
  static constexpr uint32_t kFixedDescriptors = 320;  // 2 x ReferenceDescriptor
  static constexpr uint32_t kOlderReference = 352;
  static constexpr uint32_t kNewerReference = 356;
  static constexpr uint32_t kPendingField = 360;
  static constexpr uint32_t kFirstFieldSkipped = 364;
  static constexpr uint32_t kDecoding = 368;
  static constexpr uint32_t kOrderWord = 372;
  static constexpr uint32_t kTableCount = 376;
  static constexpr uint32_t kEntries = 384;
  static constexpr uint32_t kEntryCount = 16;
  static constexpr uint32_t kUserData = 4096;  // UserDataTable
  static constexpr uint32_t kPictureTime = 4248;
};

// Entries of the pooled mode beside the two fixed buffers.
constexpr uint32_t kPooledBuffers = 14;
constexpr uint32_t kPooledFixedEntries = 2;

// The last time stamp a picture time was derived from (32 bytes at store
// +280): the picture counter when it arrived, the pictures of earlier groups
// since, the largest counter distance seen since, and the 16-byte time-stamp
// entry itself {s64 90 kHz time, u32 position, u32 length}.
struct LastTimeStamp {
  static constexpr uint32_t kCounter = 0;
  static constexpr uint32_t kCarried = 4;
  static constexpr uint32_t kSpread = 8;
  static constexpr uint32_t kEntry = 16;
  static constexpr uint32_t kEntrySize = 16;
  static constexpr uint32_t kSize = 32;
};

// A reference frame as the decoder reads it (16 bytes): plane addresses and
// pitches.
struct ReferenceDescriptor {
  static constexpr uint32_t kSize = 16;
  static constexpr uint32_t kCb = 0;
  static constexpr uint32_t kCr = 4;
  static constexpr uint32_t kY = 8;
  static constexpr uint32_t kChromaPitch = 12;  // u16
  static constexpr uint32_t kLumaPitch = 14;    // u16
};

// The decode-target descriptor handed to the decoder (64 bytes): forward and
// backward references, the target frame and its picture information copy.
struct TargetDescriptor {
  static constexpr uint32_t kSize = 64;
  static constexpr uint32_t kForward = 0;    // ReferenceDescriptor
  static constexpr uint32_t kBackward = 16;  // ReferenceDescriptor
  static constexpr uint32_t kFrame = 48;
  static constexpr uint32_t kInfo = 52;
  static constexpr uint32_t kCount0 = 56;  // added to the player's totals after decoding
  static constexpr uint32_t kCount1 = 60;
};

// Decode states of the store (+116): which picture types may be decoded
// while references are missing.
constexpr int32_t kDecodeAll = 5;
constexpr int32_t kSkipP = 2;
constexpr int32_t kSkipB = 3;
constexpr uint32_t kClassesSequenceStart = 0xC0;

// Frame slots of the instance: one per entry; the picture information record
// handed to the movie layer lies at slot +8.
struct FrameSlot {
  static constexpr uint32_t kFirst = 5920;
  static constexpr uint32_t kSize = 136;
  static constexpr uint32_t kInUse = 0;
  static constexpr uint32_t kInfo = 8;
};

// Picture information record at slot +8.
struct PictureInfo {
  static constexpr uint32_t kCodingType = 16;
  static constexpr uint32_t kFrameWord0 = 20;
  static constexpr uint32_t kFrameWord1 = 24;
  static constexpr uint32_t kMode = 28;
  static constexpr uint32_t kFrameBuffer = 32;
  static constexpr uint32_t kPosition0 = 36;
  static constexpr uint32_t kSequence = 44;
  static constexpr uint32_t kUserDataSlot = 56;
  static constexpr uint32_t kKind = 72;
  static constexpr uint32_t kPictureTime = 80;
};

// The module configuration the stores start from; the release of an
// instance's core saves that store's configuration back.
constexpr uint32_t kVideoFixedBuffers = 0x82E8FC78;  // 64-bit
constexpr uint32_t kVideoConfig = 0x82E8FC80;        // nine words
constexpr uint32_t kVideoConfigWord90 = 0x82E8FC90;
constexpr uint32_t kVideoFrameBufferCount = 0x82E8FC9C;
constexpr uint32_t kVideoConfigWordA0 = 0x82E8FCA0;
constexpr uint32_t kVideoFrameBuffers = 0x82E7DBB0;    // 16 words
constexpr uint32_t kModuleUserDataCount = 0x82E8FCA4;  // store +4100
constexpr uint32_t kModuleUserDataBlock = 0x82E7DBF0;  // store +4096
constexpr uint32_t kModuleUserDataSize = 0x82E7DBF4;   // store +4104
constexpr uint32_t kCoreLibraryWork = 0x82E7DBF8;      // handed to the core library
constexpr uint32_t kModuleWord0A4 = 0x83DEF0A4;        // cleared at start-up
constexpr uint32_t kCoreLibraryInstances = 8;

// Interface table of the audio-clock component 3.
constexpr uint32_t kAudioClockComponentTable = 0x8204D10C;

// ---- Error codes -----------------------------------------------------------------

constexpr uint32_t kCoreStartRefused = 0xFF03FF05;
constexpr uint32_t kErrCoreStartRefused = 0xFF000F13;
constexpr uint32_t kErrCoreStartFailed = 0xFF000F01;
constexpr uint32_t kErrCoreRelease = 0xFF000F0C;
constexpr uint32_t kErrUnsupported = 0xFF000F0D;
constexpr uint32_t kErrSliceDecode = 0xFF000F06;
constexpr uint32_t kErrSlicePass = 0xFF000F07;
constexpr uint32_t kErrNotHandedOut = 0xFF000F0E;
constexpr uint32_t kErrNotLastHandedOut = 0xFF000F0F;
constexpr uint32_t kErrVideoConfig = 0xFF000F15;
constexpr uint32_t kErrTooFewBuffers = 0xFF000F1D;
constexpr uint32_t kErrNoSuchOutput = 0xFF000F1F;
constexpr uint32_t kErrBuffersCheck = 0xFF000185;
constexpr uint32_t kErrNoDecoder = 0xFF000F0A;
constexpr uint32_t kErrCallbackRefused = 0xFF000F0B;
constexpr uint32_t kErrFrameTooLarge = 0xFF000F17;
constexpr uint32_t kErrSavedHeader = 0xFF000F1B;

}  // namespace velra::game::movie_player
