// Records and global words of the movie module: the module's one global
// record with its eight movie handles, the movie handle's fields that the
// module's start-up, work memory and destruction use, the creation and
// start-up parameter records the game fills, the external frame-buffer list
// and the module's locks and callback entry words. All of them live in guest
// memory, big-endian, at the addresses below; the fixed texts the module
// reports are data of the guest image, named here by address.
#pragma once

#include <cstdint>
#include <string_view>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"

namespace velra::game::movie_player {

// ---- MovieModuleBlock ------------------------------------------------------

struct MovieModuleBlock {
  static constexpr uint32_t kAddress = 0x83DEF0E0;
  static constexpr uint32_t kSize = 11152;
  static constexpr uint32_t kTimingFigure = 4;      // f32, start-up record +0
  static constexpr uint32_t kFactorA = 8;           // settings +4 (1)
  static constexpr uint32_t kFactorB = 12;          // settings +8 (0)
  static constexpr uint32_t kServerPlacement = 16;  // 1 = the game's thread
  static constexpr uint32_t kDrainFlag = 36;        // 1 while a stop drains a handle
  static constexpr uint32_t kAllocHook = 40;        // hook(user word, size) -> address
  static constexpr uint32_t kReleaseHook = 44;      // hook(user word, address)
  static constexpr uint32_t kHookUser = 48;
  static constexpr uint32_t kStarted = 56;  // 1 after start-up
  static constexpr uint32_t kWord60 = 60;   // 0 after start-up
  // Hooks of the server step: function word, then the user word it is
  // called with; 0 = none.
  static constexpr uint32_t kPrePassHook = 64;
  static constexpr uint32_t kPostPassHook = 72;
  static constexpr uint32_t kIdleHook = 80;
  static constexpr uint32_t kServerBusy = 88;  // entry guard of the server step
  static constexpr uint32_t kTickBusy = 92;    // entry guard of the tick
  static constexpr uint32_t kLastError = 104;  // s32
  static constexpr uint32_t kHandles = 108;    // 8 x MovieHandle
  static constexpr uint32_t kSuspend = 11148;  // 1 = the server step leaves the handles
};

constexpr uint32_t module_word(uint32_t offset) { return MovieModuleBlock::kAddress + offset; }

// ---- MovieHandle -----------------------------------------------------------

struct MovieHandle {
  static constexpr uint32_t kSize = 1380;
  static constexpr uint32_t kInUse = 0;              // 1 = live
  static constexpr uint32_t kState = 4;              // playback state, 1 = starting
  static constexpr uint32_t kParams = 8;             // copy of MovieCreateParams
  static constexpr uint32_t kFrameCount = 24;        // params +16
  static constexpr uint32_t kSourceKind = 40;        // params +32
  static constexpr uint32_t kInstance = 60;          // MoviePlayer
  static constexpr uint32_t kReader = 64;            // StreamReader
  static constexpr uint32_t kFileQueue = 72;         // StreamFileQueue
  static constexpr uint32_t kWord76 = 76;            // non-zero: timed-data lookups are reported
                                                     // and the player arena's mode override
  static constexpr uint32_t kOutputMode = 80;        // mode last taken from the header ring
  static constexpr uint32_t kSkipGuard = 84;         // 0 = late pictures may be skipped
  static constexpr uint32_t kDrainMark = 92;         // 1 while a stop drains this handle
  static constexpr uint32_t kBusy = 96;              // 1 while the server step is inside
  static constexpr uint32_t kDecodingMark = 100;     // 1 around the instance's decoding call
  static constexpr uint32_t kLiveMark = 104;         // 1 when the state was non-zero after it
  static constexpr uint32_t kOption5 = 108;          // decoder option 5 re-applied at a start
  static constexpr uint32_t kOption6 = 112;          // decoder option 6 re-applied at a start
  static constexpr uint32_t kContinuousInput = 116;  // u8, 1 = more sources follow
  static constexpr uint32_t kInputClosing = 117;     // u8
  static constexpr uint32_t kPauseState = 118;       // u8, 1 = paused
  static constexpr uint32_t kWord120 = 120;          // cleared by the stop
  static constexpr uint32_t kHeldPicture = 124;      // picture handed to the game last
  static constexpr uint32_t kHandedOut = 128;        // s32 pictures handed out
  static constexpr uint32_t kGivenBack = 132;        // s32 pictures given back
  static constexpr uint32_t kSkippedPictures = 136;
  // Description of the held picture: words A and B, three bytes as words,
  // switches C and D, then a zero word.
  static constexpr uint32_t kDescriptionA = 140;
  static constexpr uint32_t kDescriptionB = 144;
  static constexpr uint32_t kDescriptionBytes = 148;
  static constexpr uint32_t kDescriptionC = 160;
  static constexpr uint32_t kDescriptionD = 164;
  static constexpr uint32_t kDescriptionEnd = 168;
  static constexpr uint32_t kHeaderCount = 184;  // header blocks seen
  static constexpr uint32_t kHeldHeader = 188;   // s32 header number of the held picture
  static constexpr uint32_t kRingWrite = 192;    // next header-information slot, 0..7
  static constexpr uint32_t kHeaderRing = 196;   // first header-information slot (28 bytes)
  static constexpr uint32_t kStreamTableBuilt = 420;
  static constexpr uint32_t kStreamTable = 424;  // 32 entries of 16 bytes, +0 present
  static constexpr uint32_t kStreamTableEntry = 16;
  static constexpr uint32_t kPlayerArena = 172;
  static constexpr uint32_t kUserDataBlock = 936;
  static constexpr uint32_t kUserDataSize = 940;
  static constexpr uint32_t kUserDataBuffer = 944;  // size of one buffer
  static constexpr uint32_t kUserDataArea = 960;    // address of +936 once set
  static constexpr uint32_t kMemoryReader = 964;
  static constexpr uint32_t kSourceBuffer = 968;  // memory source address, then its size
  static constexpr uint32_t kSourceSize = 972;
  static constexpr uint32_t kChunkCopy = 976;   // 0 = keep the header chunk in place
  static constexpr uint32_t kHeaderSeen = 984;  // s32, -1 after a reset
  static constexpr uint32_t kChunkSearched = 988;
  static constexpr uint32_t kChunkAddress = 992;
  static constexpr uint32_t kChunkLength = 996;
  static constexpr uint32_t kNameBuffer = 1004;
  static constexpr uint32_t kNameCapacity = 1008;  // s32 bytes
  static constexpr uint32_t kOpenRequest = 1012;
  static constexpr uint32_t kOpenMode = 1016;  // words of the requested file start
  static constexpr uint32_t kFirstSector = 1020;
  static constexpr uint32_t kSectorLimit = 1024;
  static constexpr uint32_t kPlayReader = 1028;  // reader object to play from
  static constexpr uint32_t kFileReader = 1032;
  static constexpr uint32_t kReaderWords = 1036;  // 3 creation words of the file reader
  static constexpr uint32_t kSourceMode = 1048;   // 2 after a reader start
  static constexpr uint32_t kSourceWord1052 = 1052;
  static constexpr uint32_t kSourceWord1056 = 1056;
  static constexpr uint32_t kSourceWord1060 = 1060;
  static constexpr uint32_t kBufferObject = 1064;
  // MovieAllocTable
  static constexpr uint32_t kArenaBase = 1076;      // 0 = the module's hooks
  static constexpr uint32_t kArenaCapacity = 1080;  // s32
  static constexpr uint32_t kArenaNext = 1084;
  static constexpr uint32_t kArenaUsed = 1088;   // s32
  static constexpr uint32_t kBlockCount = 1096;  // s32, 0..32
  static constexpr uint32_t kBlocks = 1100;      // 32 x u32
  static constexpr uint32_t kTrackSlot0 = 1228;
  static constexpr uint32_t kTrackSlot1 = 1264;
  static constexpr uint32_t kTimedDataCursor = 1300;  // MovieTimedDataCursor, 12 bytes
  static constexpr uint32_t kAccessMode = 1312;       // 0 = not fixed yet
  // Loop playback: request, recorded source, restart and phase words.
  static constexpr uint32_t kLoopRequested = 1316;
  static constexpr uint32_t kSourceRecorded = 1320;
  static constexpr uint32_t kRestarting = 1324;
  static constexpr uint32_t kLoopSource = 1328;  // 1 named file, 2 archive entry, 3 file range
  static constexpr uint32_t kLoopPhase = 1332;
  static constexpr uint32_t kLoopArchive = 1336;
  static constexpr uint32_t kLoopEntry = 1340;
  static constexpr uint32_t kLoopStart = 1344;
  static constexpr uint32_t kLoopLength = 1348;
  static constexpr uint32_t kEndMark = 1352;  // s32, -1 = none
  static constexpr uint32_t kLoopCount = 1356;
  static constexpr uint32_t kRateChange = 1364;   // 1 = apply the frame rate
  static constexpr uint32_t kStopRequest = 1376;  // 1 = stop as soon as it can be stopped
};

// A handle is live while its in-use word is 1.
inline bool handle_is_live(const uint8_t* base, uint32_t handle) {
  return handle != 0 && guest::load_u32(base, handle + MovieHandle::kInUse) == 1;
}

// Playback states of MovieHandle::kState.
enum MoviePlaybackState : uint32_t {
  kMovieIdle = 0,
  kMovieStarting = 1,
  kMoviePlaying = 2,
  kMovieFinished = 3,
  kMovieFailed = 4,
};

constexpr uint32_t kHandleCount = 8;
constexpr uint32_t kAudioStreamCount = 32;
constexpr uint32_t kMaxBlocks = 32;

constexpr uint32_t movie_handle(uint32_t index) {
  return MovieModuleBlock::kAddress + MovieModuleBlock::kHandles + MovieHandle::kSize * index;
}
static_assert(movie_handle(0) == 0x83DEF14C);
static_assert(movie_handle(kHandleCount) == module_word(MovieModuleBlock::kSuspend));

// ---- Parameter records -----------------------------------------------------

// The game's creation parameters (48 bytes), copied whole to handle +8.
struct MovieCreateParams {
  static constexpr uint32_t kSize = 48;
  static constexpr uint32_t kLayoutMode = 0;  // 2 stream buffer only, 3 + half second
  static constexpr uint32_t kDataRate = 4;    // bits per second
  static constexpr uint32_t kWidth = 8;
  static constexpr uint32_t kHeight = 12;
  static constexpr uint32_t kFrameCount = 16;  // N, at most 14
  static constexpr uint32_t kSeconds = 20;     // below 2 counts as 1
  static constexpr uint32_t kWorkMemory = 24;  // 0 = the module's hooks
  static constexpr uint32_t kWorkSize = 28;
  static constexpr uint32_t kSourceKind = 32;  // 0 and 0x101 need the source area
  static constexpr uint32_t kAudioMode = 36;   // creation takes 0 and 3
};

constexpr int32_t kMaxFrameBuffers = 14;

// The game's start-up record (32 bytes) and the settings record built from it.
struct MovieStartupParams {
  static constexpr uint32_t kTimingFigure = 0;  // f32
  static constexpr uint32_t kServerPlacement = 12;
  static constexpr uint32_t kCarried = 16;  // 4 words into the settings
};
struct MovieModuleSettings {
  static constexpr uint32_t kSize = 32;
  static constexpr uint32_t kTimingFigure = 0;
  static constexpr uint32_t kFactorA = 4;
  static constexpr uint32_t kFactorB = 8;
  static constexpr uint32_t kServerPlacement = 12;
  static constexpr uint32_t kCarried = 16;
};

// ---- External frame buffers (part of the module's MovieMemoryPlan) ----------

constexpr uint32_t kExternalBuffers = 0x82E7D898;  // u32 each: 0, 1 display, 2.. decode
constexpr uint32_t kExternalCount = 0x82E7D8DC;    // s32, 0 = allocate
constexpr uint32_t kExternalSize = 0x82E7D8E0;     // s32 bytes of each

// ---- Module globals ----------------------------------------------------------

constexpr uint32_t kStartCount = 0x82E7DA30;  // s32
constexpr uint32_t kInitialised = 0x82E7DA34;
constexpr uint32_t kModuleLockMemory = 0x82E7DA38;  // 32 bytes
constexpr uint32_t kModuleLock = 0x82E7DB8C;        // 0 = none
constexpr uint32_t kWaitLockMemory = 0x82E7DA5C;    // 32 bytes
constexpr uint32_t kWaitLock = 0x82E7DB88;          // 0 = none
constexpr uint32_t kLockMemorySize = 32;
constexpr uint32_t kTickEntry = 0x82E7DA7C;    // group 2
constexpr uint32_t kMainEntry = 0x82E7DB80;    // group 5
constexpr uint32_t kStreamEntry = 0x82E7DA58;  // group 6
constexpr uint32_t kSpareEntryWord = 0x82E7DB84;
constexpr uint32_t kTickCounterA = 0x82E904B8;
constexpr uint32_t kTickCounterB = 0x83DEF098;
// The handle the server step is decoding (written before each decoding call).
constexpr uint32_t kDecodingHandle = 0x83DEF09C;
// Frame waits a stop drains a busy handle for before it goes on regardless.
constexpr uint32_t kStopDrainPasses = 10;
constexpr uint32_t kReportBuffer = 0x82E7DA80;  // 256 bytes
constexpr uint32_t kReportBufferSize = 256;

// The video library's start-up value is timing figure x scale + offset.
constexpr uint32_t kTimingScale = 0x8203C008;   // f32
constexpr uint32_t kTimingOffset = 0x820021E0;  // f32

// The three server callbacks and their name texts.
constexpr uint32_t kTickGroup = 2, kTickSlot = 2, kMainGroup = 5, kStreamGroup = 6;
constexpr uint32_t kTickCallback = 0x829CE618;
constexpr uint32_t kMainCallback = 0x829CE910;
constexpr uint32_t kStreamCallback = 0x829CE970;
constexpr uint32_t kTextTickName = 0x8204C3F8;
constexpr uint32_t kTextMainName = 0x8204C3E0;
constexpr uint32_t kTextStreamName = 0x8204C3C8;
// The stream layer's error hook the start-up installs.
constexpr uint32_t kErrorForwarder = 0x829C0AC8;

// Enter-and-leave passes of both locks before the last shut-down removes them.
constexpr uint32_t kDrainPasses = 1024;

// ---- Decoder error memory (part of the module's MovieMemoryPlan) ------------

constexpr uint32_t kErrorCodes = 0x82E7D8E8;      // 16 x s32 in arrival order
constexpr uint32_t kErrorCodeCount = 0x82E7D92C;  // s32, 0..15
constexpr uint32_t kErrorCodeLast = 15;           // entry every later code lands in
constexpr uint32_t kErrorText = 0x82E7D930;       // formatted message of the last error
constexpr uint32_t kErrorTextSize = 256;          // up to the start count word
constexpr uint32_t kLastErrorHandle = 0x83DEF0D0;
constexpr uint32_t kLastErrorInstance = 0x83DF1C70;
constexpr uint32_t kErrorCallback = 0x829C0CD8;
constexpr int32_t kLastErrorCallback = -303;
constexpr int32_t kLastErrorRearm = -311;
// Factor of the first read limit (f64).
constexpr uint32_t kReadLimitFactor = 0x8204BD88;

// ---- Fixed texts -------------------------------------------------------------

constexpr uint32_t kTextNullStartup = 0x8204C774;
constexpr uint32_t kTextVideoStartFailed = 0x8204C730;
constexpr uint32_t kTextModuleLockFailed = 0x8204C79C;
constexpr uint32_t kTextNullSizeParams = 0x8204C080;
constexpr uint32_t kTextAudioModeRange = 0x8204BEF0;
constexpr uint32_t kTextAudioModeRefused = 0x8204C05C;
constexpr uint32_t kTextTooManyFrames = 0x8204C030;
constexpr uint32_t kTextTableFull = 0x8204C0B0;
constexpr uint32_t kTextNoUserData = 0x8204BF74;
constexpr uint32_t kTextUserDataShort = 0x8204BF38;
constexpr uint32_t kTextLeak = 0x8204C1AC;
constexpr uint32_t kTextReinitFailed = 0x8204C000;
constexpr uint32_t kTextCallbackFailed = 0x8204BFCC;
constexpr uint32_t kTextErrorStream = 0x8204C538;
constexpr uint32_t kTextErrorC04 = 0x8204C660;
constexpr uint32_t kTextErrorF04 = 0x8204C600;
constexpr uint32_t kTextErrorF15 = 0x8204C590;
constexpr uint32_t kTextErrorPictureSize = 0x8204C470;  // code, width, height
constexpr uint32_t kTextErrorBufferSize = 0x8204C4D8;
constexpr uint32_t kTextErrorF1F = 0x8204C428;
constexpr uint32_t kTextErrorNegative = 0x8204C414;
constexpr uint32_t kTextErrorOther = 0x8204C6E4;
constexpr uint32_t kTextReaderStartDead = 0x8204BE00;
constexpr uint32_t kTextPrepareReset = 0x8204BDD8;
constexpr uint32_t kTextPrepareAttach = 0x8204BDAC;
constexpr uint32_t kTextRearmFailed = 0x8204BCBC;
constexpr uint32_t kTextStopDead = 0x8204BD14;
constexpr uint32_t kTextNameCut = 0x8204BD90;
// Search and stop tags of the header chunk in a memory source (7 characters).
constexpr uint32_t kTagHeaderChunk = 0x8204C89C;
constexpr uint32_t kTagHeaderStop = 0x8204C8A4;

// ---- Sizes -------------------------------------------------------------------

// Bytes of one decoded picture of width w and height h: a luma plane with a
// pitch of whole 128-byte blocks over the height rounded up to 16 lines, two
// chroma planes of half the lines with the half width's pitch, and 128 bytes
// of alignment room. Signed 32-bit arithmetic as the guest's, wrapping.
int32_t frame_buffer_size(int32_t width, int32_t height);

// ---- Server ------------------------------------------------------------------

// The stop-time drain of a busy handle: up to kStopDrainPasses frame waits
// with the drain marks set, ending as soon as the server step has left the
// handle. Answers the number of waits run.
uint32_t drain_busy_handle(PPCContext& ctx, uint8_t* base, uint32_t handle);

// ---- Reports -------------------------------------------------------------------

// Posts the routine's own fixed text through the module's report buffer, as
// the movie error report does with a text that has no values.
void report_text(PPCContext& ctx, uint8_t* base, std::string_view text);

}  // namespace velra::game::movie_player
