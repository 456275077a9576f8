// Records and global words of the movie players: the caller's configuration
// record, the player object the library builds in the work area handed to it
// (MoviePlayer), its node and stream-slot records, the option words and the
// decoder library's globals (option defaults, registry, size word). Guest
// memory, big-endian, at the addresses and offsets below.
#pragma once

#include <cstdint>

namespace velra::game::movie_player {

// The configuration a caller hands to the creation (68 bytes).
struct DecoderInstanceConfig {
  static constexpr uint32_t kSize = 68;
  static constexpr uint32_t kComponentTables = 0;  // address of nine table words
  static constexpr uint32_t kSizeWord =
      4;  // slot memory block, rounded up to 128 by the constructor
  static constexpr uint32_t kAreaSizes = 8;       // 8 x s32, one per stream slot, 0 = none
  static constexpr uint32_t kSourceGranule = 40;  // s32: slot 0's ring is whole granules
  static constexpr uint32_t kSlotCount = 8;
  static constexpr uint32_t kWorkArea = 60;
  static constexpr uint32_t kWorkSize = 64;
};

// MoviePlayer: the per-movie player object, 14,032 bytes at the work area
// rounded up to 32.
struct MoviePlayer {
  static constexpr uint32_t kSize = 14032;
  static constexpr uint32_t kAlignment = 32;
  static constexpr uint32_t kMaxWorkSize = 28064;
  static constexpr uint32_t kConfig = 0;          // copy of the DecoderInstanceConfig
  static constexpr uint32_t kMinFreeSpace = 40;   // s32 bytes an incomplete unit needs free
  static constexpr uint32_t kPictureLimit = 44;   // s32 decoded pictures that may wait
  static constexpr uint32_t kReferenceMode = 56;  // s32: 3 = references held in entries
  static constexpr uint32_t kPending = 68;
  static constexpr uint32_t kState = 72;      // s32: 0 not open, 1 idle .. 6 ended, < 0 failed
  static constexpr uint32_t kRequested = 76;  // s32, 3 = preroll, 4 = playing
  static constexpr uint32_t kPause = 80;
  static constexpr uint32_t kPauseCount = 84;  // s32 outstanding pause requests
  static constexpr uint32_t kAccessMode = 88;
  static constexpr uint32_t kOutputNumber = 92;
  static constexpr uint32_t kCallbacksSize = 92;
  static constexpr uint32_t kStopRequest = 96;
  static constexpr uint32_t kBlock120 = 120;
  static constexpr uint32_t kProgressSize = 168;
  static constexpr uint32_t kBlockInputWord = 244;  // block +124: 0 = no more input comes
  static constexpr uint32_t kStreamInfo = 2316;     // 64 bytes
  static constexpr uint32_t kStreamWidth = 2316;    // s32 picture width, 0 = no sequence yet
  static constexpr uint32_t kStreamHeight = 2320;
  static constexpr uint32_t kSizeWordA = 2324;  // stream information words
  static constexpr uint32_t kSizeWordB = 2328;
  static constexpr uint32_t kStreamBitRate = 2332;   // bit-rate field, 0 until the first header
  static constexpr uint32_t kFrameRateIndex = 2336;  // s32: frame_rate_code 1..8, 0 = none yet
  static constexpr uint32_t kProgress = 2384;        // 168 bytes
  static constexpr uint32_t kCompleted = 2384;       // progress A: completed pictures
  static constexpr uint32_t kSkipped = 2388;         // progress B: skipped pictures
  static constexpr uint32_t kCoreStats = 2392;       // two words
  static constexpr uint32_t kRefusedB = 2400;
  static constexpr uint32_t kRefusedP = 2404;
  static constexpr uint32_t kFramesOut = 2408;     // frames handed out
  static constexpr uint32_t kFramesBack = 2412;    // frames given back, never above +2408
  static constexpr uint32_t kHold = 2416;          // 1 while held after an underrun
  static constexpr uint32_t kHoldCount = 2420;     // holds so far
  static constexpr uint32_t kInputStarved = 2424;  // 1 when the next video unit is incomplete
  static constexpr uint32_t kNoFreeBuffer = 2428;  // 1 while no picture buffer could be taken
  static constexpr uint32_t kInputTotal = 2464;    // u64 bytes that entered the video input
  static constexpr uint32_t kDiscarded = 2472;     // u64 bytes discarded or consumed
  static constexpr uint32_t kGarbage = 2480;       // u64 discarded bytes that held data
  static constexpr uint32_t kStreamFlagA = 2592;   // 1 = set; alone it chooses streams 2
  static constexpr uint32_t kStreamFlagB = 2596;   // 1 = set; alone it chooses streams 1
  static constexpr uint32_t kErrorRecord = 2552;   // error callback, then its user word
  static constexpr uint32_t kFrameTotal0 = 2564;
  static constexpr uint32_t kFrameTotal1 = 2568;
  static constexpr uint32_t kOptions = 2572;        // 100 x s32, current
  static constexpr uint32_t kPictureLimit2 = 2664;  // s32 second limit, -1 = none
  static constexpr uint32_t kMaxLateSkips = 2724;
  static constexpr uint32_t kLateAllowance = 2740;  // numerator, then denominator
  static constexpr uint32_t kRetained = 2972;       // 100 x s32, retained copy
  static constexpr uint32_t kCallbacks = 3372;
  static constexpr uint32_t kHeaderCallback = 3372;  // called with (user, block, length)
  static constexpr uint32_t kHeaderCallbackUser = 3376;
  static constexpr uint32_t kSequenceHeaderCallback =
      3412;                                         // guest function, 0 = none; user word +4
  static constexpr uint32_t kProgressHookA = 3420;  // function, then its user word at +3424
  static constexpr uint32_t kProgressHookB = 3428;  // function, then its user word at +3432
  static constexpr uint32_t kSizeCallback = 3436;   // guest function, 0 = none; user word +4
  static constexpr uint32_t kOutputB = 3444;        // output settings kept for the core
  static constexpr uint32_t kOutputC = 3448;
  static constexpr uint32_t kOutputA = 3452;             // output setting A, 0x7FFFFFFF at creation
  static constexpr uint32_t kPresetHeader = 3456;        // guest address, 0 = none
  static constexpr uint32_t kPresetHeaderLength = 3460;  // bytes
  static constexpr uint32_t kClockBlock = 3464;          // 6 x u32 clock-source routines first
  static constexpr uint32_t kSkipCallback = 3488;
  static constexpr uint32_t kStartRecord = 3524;  // 44-byte time records
  static constexpr uint32_t kTickBase = 3560;
  static constexpr uint32_t kAudioTickRate = 3564;
  static constexpr uint32_t kLatestRecord = 3568;
  static constexpr uint32_t kEndTimeRecord = 3612;  // TimeRecord, +36 < 0 = none saved
  static constexpr uint32_t kCurrentRecord = 3656;
  static constexpr uint32_t kFirstOutput = 3744;
  static constexpr uint32_t kDurationSum = 3820;  // s32 running total of the history ring
  static constexpr uint32_t kAudioSamples = 3960;
  static constexpr uint32_t kLastFrameWords = 4100;  // target time {value, rate}, -5 = none
  static constexpr uint32_t kLatestTime = 4108;      // s32 ticks of the latest decoded picture
  static constexpr uint32_t kLatestRate = 4112;      // its tick rate
  // Presentation clock: the last sample (time, rate) and its sources' words.
  static constexpr uint32_t kSampleTime = 4116;
  static constexpr uint32_t kSampleRate = 4120;
  static constexpr uint32_t kDisplayClock = 4144;  // ticks at the display clock rate
  static constexpr uint32_t kSpeed = 4148;         // thousandths, 1000 = normal
  static constexpr uint32_t kClockBlocked = 4152;  // not 0: the preroll is not waited for
  static constexpr uint32_t kLateCount = 4164;     // presentation window memory
  static constexpr uint32_t kLastLate = 4168;
  static constexpr uint32_t kWindowDecision = 4172;
  static constexpr uint32_t kWindowPicture = 4176;
  static constexpr uint32_t kFrameClock = 4180;     // s32 ticks, -1 = not started
  static constexpr uint32_t kReferenceMark = 4184;  // reference clock at the last change
  static constexpr uint32_t kTimeCallback = 4188;   // guest function, 0 = none
  static constexpr uint32_t kTimeCallbackUser = 4192;
  static constexpr uint32_t kCounterCallback = 4196;  // guest function, 0 = none
  static constexpr uint32_t kLastRaw = 4200;          // -5 = no reading yet
  static constexpr uint32_t kCounterClock = 4204;
  static constexpr uint32_t kCounterRate = 4208;
  static constexpr uint32_t kCounterWrap = 4212;  // largest raw value
  static constexpr uint32_t kCounterUser = 4216;
  static constexpr uint32_t kPresentationClock = 4224;  // 448 bytes
  // Frame pacing: m frames per d refreshes.
  static constexpr uint32_t kPaceFrames = 4940;
  static constexpr uint32_t kPaceRefreshes = 4944;  // 0 = pacing off
  static constexpr uint32_t kPaceTaken = 4948;
  static constexpr uint32_t kPacePhase = 4952;      // -1 = restart at the next gate
  static constexpr uint32_t kChannels = 4992;       // 8 x StreamSlot
  static constexpr uint32_t kFrameTable = 5920;     // 16 x 136 bytes, slots 3 and 5
  static constexpr uint32_t kQueueMemory = 5164;    // slot 1's time-stamp queue entries
  static constexpr uint32_t kQueueCapacity = 5168;  // s32, in 16-byte entries
  static constexpr uint32_t kComponents = 8096;     // 9 x PlayerNode
  static constexpr uint32_t kPictureStore = 8240;   // address; its word +0 is the core
  static constexpr uint32_t kInputChannel = 8248;   // video component +16: channel 0..7, 8 = none
  static constexpr uint32_t kOutputChannel = 8252;  // video component +20
  static constexpr uint32_t kInputMark = 8264;      // video component +32: s32, < 0 = not set
  static constexpr uint32_t kBlock13760 = 13760;    // save-area link: its PlayerSaveArea, 0 = none
  static constexpr uint32_t kSeekTarget = 13768;    // numerator, then denominator
  static constexpr uint32_t kStatistics = 13776;    // 224 bytes
};

// The caller's rate settings of the save area a player may be linked to.
struct PlayerSaveArea {
  static constexpr uint32_t kCallerBase = 3524;
  static constexpr uint32_t kCallerDivisor = 3528;
  static constexpr uint32_t kCallerMultiplier = 3532;
  static constexpr uint32_t kForcedRate = 3536;  // used when positive
  static constexpr uint32_t kCallerOffset = 3540;
};

// Instance states the movie player acts on.
constexpr int32_t kInstancePreroll = 3;
constexpr int32_t kInstancePlaying = 4;
constexpr int32_t kInstanceEnded = 6;

struct PlayerNode {
  static constexpr uint32_t kSize = 68;
  static constexpr uint32_t kStatus = 0;          // non-zero: data present at its output
  static constexpr uint32_t kEnded = 4;           // ended flag
  static constexpr uint32_t kContext = 8;         // the class's working record, 0 = none
  static constexpr uint32_t kTable = 12;          // interface table, 0 = absent
  static constexpr uint32_t kChannel = 16;        // index of its StreamSlot
  static constexpr uint32_t kSourceChannel = 20;  // output port 0 (component 0: source channel)
  static constexpr uint32_t kOutputPort1 = 24;    // output ports 1 and 2, 8 = none
  static constexpr uint32_t kOutputPort2 = 28;
  static constexpr uint32_t kMark = 32;  // s32, -1 at set-up (video component: input mark)
};
constexpr uint32_t kComponentCount = 9;
// Component k of an instance.
constexpr uint32_t component_address(uint32_t instance, uint32_t k) {
  return instance + MoviePlayer::kComponents + PlayerNode::kSize * k;
}
// Component 6 hands out the pictures; component 7 is the output that runs
// while the instance plays.
constexpr uint32_t kPictureOutput = 6;
constexpr uint32_t kPlayingOutput = 7;

// StreamSlot: the eight 116-byte stream slots of a player at +4992 (slot s at
// +4992 + 116 s, ending at +5920 where the shared frame-queue table starts);
// index 8 names no slot. Head, then a body from +16 that depends on the type,
// then the producer and consumer node numbers.
struct StreamSlot {
  static constexpr uint32_t kSize = 116;
  static constexpr uint32_t kType = 0;        // s32 1 frame queue .. 5 owned byte stream
  static constexpr uint32_t kHasStorage = 4;  // 1 when the slot holds data of its own
  static constexpr uint32_t kSignal = 8;      // end flag
  static constexpr uint32_t kFinished = 12;   // input-complete flag
  static constexpr uint32_t kBody = 16;
  // Byte-stream body (types 4 and 5): the six words of its reader record, then
  // the mark, the byte totals and the time-stamp queue header.
  static constexpr uint32_t kWord12 = 16;    // mode word, 0 for a slot-owned reader
  static constexpr uint32_t kBuffer = 20;    // reader object
  static constexpr uint32_t kStart = 24;     // ring area address
  static constexpr uint32_t kCapacity = 28;  // s32 ring size in bytes
  static constexpr uint32_t kWord28 = 32;    // s32 tail margin in bytes
  static constexpr uint32_t kWord32 = 36;    // s32, 0
  static constexpr uint32_t kMarkAddress = 40;
  static constexpr uint32_t kMarkValue = 44;
  static constexpr uint32_t kWritten = 48;     // s32 written-bytes total, < 0 = not counted
  static constexpr uint32_t kAmount = 52;      // s32 read-bytes total, < 0 = not counted
  static constexpr uint32_t kTimestamps = 56;  // StreamTimestampQueue, 20 bytes
  // Frame-queue body (type 1) and sample-queue body (type 2).
  static constexpr uint32_t kQueueArea = 16;
  static constexpr uint32_t kQueueAreaSize = 20;
  static constexpr uint32_t kFrameTable = 32;  // the shared 16-entry table
  static constexpr uint32_t kProducer = 76;    // node number, 8 = none
  static constexpr uint32_t kConsumer = 80;    // node number, 8 = none
};
constexpr uint32_t kChannelCount = 8;
constexpr uint32_t kNoChannel = 8;
constexpr uint32_t channel_address(uint32_t instance, uint32_t i) {
  return instance + MoviePlayer::kChannels + StreamSlot::kSize * i;
}
// The shared table of the frame-queue slots 3 and 5: 16 entries of 136 bytes.
constexpr uint32_t kFrameTableEntries = 16;
constexpr uint32_t kFrameTableEntrySize = 136;

// The six-word reader record a byte-stream slot's body starts with, as a
// caller hands it to the attachment: offsets from the record.
struct SlotReaderRecord {
  static constexpr uint32_t kSize = 24;
  static constexpr uint32_t kMode = StreamSlot::kWord12 - StreamSlot::kBody;
  static constexpr uint32_t kReader = StreamSlot::kBuffer - StreamSlot::kBody;
  static constexpr uint32_t kArea = StreamSlot::kStart - StreamSlot::kBody;
  static constexpr uint32_t kRingSize = StreamSlot::kCapacity - StreamSlot::kBody;
  static constexpr uint32_t kMargin = StreamSlot::kWord28 - StreamSlot::kBody;
  static constexpr uint32_t kWord20 = StreamSlot::kWord32 - StreamSlot::kBody;
};

// A time record of the instance (44 bytes); word +36 negative = empty.

// Stream information block (64 bytes) and statistics block (224 bytes).
struct StreamInfoBlock {
  static constexpr uint32_t kSize = 64;
  static constexpr uint32_t kWord28 = 28;  // 1
  static constexpr uint32_t kWord36 = 36;  // -1, as +40 and +44
};
struct StatisticsBlock {
  static constexpr uint32_t kSize = 224;
  static constexpr uint32_t kRecords = 6;  // TimingStats of 32 bytes from +0
  static constexpr uint32_t kRecordSize = 32;
  static constexpr uint32_t kStepTimes = 160;  // record 5: the duration of every step
  static constexpr uint32_t kFirstTime = 192;  // u64: the first frame handed out
  static constexpr uint32_t kEndTime = 200;    // u64: the end of playback
  static constexpr uint32_t kTickRate = 208;   // u64 ticks per second
  static constexpr uint32_t kFrameCount = 216;
  static constexpr uint32_t kFrameRate = 220;  // f32
};
// Average frame rate of the statistics block before any frame was measured.
constexpr float kInitialFrameRate = 0.0f;

// The clock sources, slot k selected by option 15.
constexpr uint32_t kClockSourceCount = 6;
constexpr uint32_t kClockNotActive = 0xFFFFFFFF;  // time of the reading (-1, 1)
constexpr uint32_t kClockNone = 0xFFFFFFFE;       // time of the reading (-2, 1)
constexpr uint32_t kNoRawReading = 0xFFFFFFFB;    // -5

// The 5,632-byte video decoder instance: its settings, the output settings
// kept in it (+464 the callback period, +468 and +472 the callback and its
// word), the table pointers and buffers the block decoders reach, the picture
// planes and the header layer's words.
struct VideoDecoderInstance {
  static constexpr uint32_t kSize = 5632;
  static constexpr uint32_t kState = 392;        // 1 free, 2 in use (0 before the set-up)
  static constexpr uint32_t kOptions = 400;      // s32 option words (the 16 settings)
  static constexpr uint32_t kPictureInfo = 476;  // 128-byte picture information
  // Table pointers of the block decoders: seven code tables from the code
  // table directory, the scan table, the work-area tables, the clip centre.
  static constexpr uint32_t kCodeTables = 16;  // 7 x u32, +16..+40
  static constexpr uint32_t kScanTable = 44;
  static constexpr uint32_t kMaskTable = 48;    // work area B +4352
  static constexpr uint32_t kWorkTable56 = 56;  // work area B +4576
  static constexpr uint32_t kEscapeTable = 60;  // work area B +4608
  static constexpr uint32_t kClipCentre = 64;
  static constexpr uint32_t kCoefBlockJob = 68;      // CoefBlockJob of the block decoders
  static constexpr uint32_t kCoefBlocksWord = 164;   // own +1792
  static constexpr uint32_t kDestTableWord = 168;    // own +904
  static constexpr uint32_t kPredictionWord = 192;   // own +3840
  static constexpr uint32_t kPredictionArgs = 204;   // 16 bytes, and 16 more at +256
  static constexpr uint32_t kReconstruction = 272;   // clip centre, own +1024, +3840, +4224
  static constexpr uint32_t kBlockOutput = 288;      // 52 bytes: mode word, pitch words
  static constexpr uint32_t kPredictionTable = 340;  // mode word, six {address, 8} pairs
  static constexpr uint32_t kWord396 = 396;
  static constexpr uint32_t kHalfpelMode = 412;  // setting 3: 1 takes a diagonal half as vertical
  static constexpr uint32_t kModeSetting = 420;  // setting 5: non-zero selects 4, else -1
  static constexpr uint32_t kHorizontalSize = 476;      // picture information +0
  static constexpr uint32_t kVerticalSize = 480;        // picture information +4
  static constexpr uint32_t kErrorCallback = 604;       // 12-byte error callback record
  static constexpr uint32_t kPictureRequest = 624;      // 64-byte copy of the caller's request
  static constexpr uint32_t kRequestChromaPitch = 652;  // s16, per-picture descriptors
  static constexpr uint32_t kRequestLumaPitch = 654;    // s16
  static constexpr uint32_t kOfferedChromaA = 656;      // plane addresses offered
  static constexpr uint32_t kOfferedChromaB = 660;
  static constexpr uint32_t kOfferedLuma = 664;
  static constexpr uint32_t kOfferedChromaPitch = 668;  // u16
  static constexpr uint32_t kOfferedLumaPitch = 670;    // u16
  static constexpr uint32_t kPackedBuffer = 672;        // one buffer for the packed layout
  static constexpr uint32_t kBwdRef = 640;              // PlaneDescriptor of the backward reference
  static constexpr uint32_t kPlaneChromaA = 688;        // the planes decoded into
  static constexpr uint32_t kPlaneChromaB = 692;
  static constexpr uint32_t kPlaneLuma = 696;
  static constexpr uint32_t kChromaPitch = 700;    // u16
  static constexpr uint32_t kLumaPitch = 702;      // u16
  static constexpr uint32_t kStreamKind = 888;     // 0 unknown, 1 MPEG-1, 2 MPEG-2
  static constexpr uint32_t kOutputBlocks = 904;   // 6 x u32 sample-block addresses
  static constexpr uint32_t kSampleBuffer = 1024;  // six 128-byte blocks
  static constexpr uint32_t kCoefBlocks = 1792;
  static constexpr uint32_t kPredictionA = 3840;
  static constexpr uint32_t kPredictionB = 4224;
  static constexpr uint32_t kResyncPending = 5376;
  static constexpr uint32_t kResyncCount = 5380;
  static constexpr uint32_t kUserDataOption = 5396;
  static constexpr uint32_t kCallbackCountdown = 5412;
  static constexpr uint32_t kWord5424 = 5424;
  static constexpr uint32_t kStopRequest = 5520;
  static constexpr uint32_t kBitRate = 708;        // in 400 bit/s, 0x3FFFF = variable
  static constexpr uint32_t kVbvBufferSize = 712;  // in 2,048-byte units
  static constexpr uint32_t kClosedGop = 720;
  static constexpr uint32_t kBrokenLink = 724;
  static constexpr uint32_t kVbvDelay = 728;  // in 90 kHz ticks
  static constexpr uint32_t kOutputA = 464;
  static constexpr uint32_t kOutputB = 468;
  static constexpr uint32_t kOutputC = 472;
  // Per-picture table choices and the decoding-state block.
  static constexpr uint32_t kFirstKernelTable = 52;
  static constexpr uint32_t kDecodingState = 120;  // 84 bytes
  static constexpr uint32_t kKernelPairA = 740;
  static constexpr uint32_t kKernelPairB = 744;
  static constexpr uint32_t kTransformAll = 768;
  static constexpr uint32_t kTransformCoded = 772;
  static constexpr uint32_t kIntraBlockRoutine = 5400;
  static constexpr uint32_t kCodedBlockRoutine = 5404;
  static constexpr uint32_t kWord5408 = 5408;
  static constexpr uint32_t kDcSizeLuma = 5416;
  static constexpr uint32_t kDcSizeChroma = 5420;
  // Header layer: the header level of the last header (1 sequence, 2 group
  // of pictures, 3 picture), the data window its parsers lock (MemRegion),
  // the user-data consumers of levels 0..3 ({sink port, callback, callback
  // user word}, 0 = none), the picture user-data buffer, and the decoder
  // options that tagged sequence user data carries.
  static constexpr uint32_t kDataWindow = 5384;
  static constexpr uint32_t kHeaderLevel = 5428;
  static constexpr uint32_t kUserDataSinks = 5432;  // 4 x 12 bytes
  static constexpr uint32_t kUserDataSinkSize = 12;
  static constexpr uint32_t kUserDataLevels = 4;
  static constexpr uint32_t kPictureUserData = 5480;  // buffer address, 0 = none
  static constexpr uint32_t kPictureUserDataCapacity = 5484;
  static constexpr uint32_t kPictureUserDataLength = 5488;  // bytes copied for this picture
  static constexpr uint32_t kTagValues = 892;               // 3 x s32 of the second tag
  // Picture being decoded: its size in macroblocks, coding type, planes and
  // line pitches (u16, used rounded down to 4), the skipped-macroblock
  // routine, the motion predictor words it uses, the range of macroblocks
  // the end of a picture fills and the macroblock flags a skip applies.
  static constexpr uint32_t kMbWidth = 484;
  static constexpr uint32_t kMbHeight = 488;
  static constexpr uint32_t kPictureType = 500;  // 1 I, 2 P, 3 B
  static constexpr uint32_t kSkippedRoutine = 736;
  static constexpr uint32_t kMotionWordA = 804;
  static constexpr uint32_t kMotionWordB = 808;
  static constexpr uint32_t kMotionWordC = 840;
  static constexpr uint32_t kMotionWordD = 844;
  static constexpr uint32_t kFillEnd = 852;            // mb_address: gap fills stop before it
  static constexpr uint32_t kMacroblockFlags = 868;    // 8 forward, 4 backward
  static constexpr uint32_t kCodedBlockPattern = 872;  // blocks 0..5 in bits 29..24, Cb Cr in 31 30
  static constexpr uint32_t kDcPredictors = 876;       // 3 x s32: luma, Cb, Cr
  static constexpr uint32_t kLastDecoded = 5500;       // s32, -1 at picture start
  static constexpr uint32_t kPicturesDone = 5504;      // 0 before the first completed picture
  // The header layer's words.
  static constexpr uint32_t kDataEndMode = 404;    // setting 1: 0 = running out gives -2, else -3
  static constexpr uint32_t kOutputRows = 416;     // setting 4: row pair of dispatch table B
  static constexpr uint32_t kDispatchGroup = 424;  // setting 6: 3 = row group 0, else 1
  static constexpr uint32_t kPelAspectRatio = 704;
  static constexpr uint32_t kConstrained = 716;
  static constexpr uint32_t kSliceRoutine = 732;     // per-type word of kPictureTypeWords
  static constexpr uint32_t kRoutineB = 748;         // from dispatch table B
  static constexpr uint32_t kRoutineDCopy = 752;     // the same as +760
  static constexpr uint32_t kRoutineC = 756;         // from dispatch table C
  static constexpr uint32_t kRoutineD = 760;         // from dispatch table D
  static constexpr uint32_t kRoutineE = 764;         // from dispatch table E
  static constexpr uint32_t kForwardMotion = 780;    // MotionCode
  static constexpr uint32_t kBackwardMotion = 816;   // MotionCode
  static constexpr uint32_t kLastMacroblock = 864;   // s32 macroblocks in a picture - 1
  static constexpr uint32_t kIntraMatrix = 3328;     // 64 x f32, block-position order
  static constexpr uint32_t kNonIntraMatrix = 3584;  // 64 x f32, block-position order
  static constexpr uint32_t kReferenceCount = 5508;  // I and P pictures since the last reset
  static constexpr uint32_t kOtherCount = 5512;      // other pictures since the last reference
  // The picture data loop's words.
  static constexpr uint32_t kFirstCount = 616;  // + 1 for every incomplete picture
  static constexpr uint32_t kSecondCount = 620;
  static constexpr uint32_t kPictureRequestSize = 64;
  static constexpr uint32_t kPictureInfoSize = 128;
  static constexpr uint32_t kEndRoutineIndex = 448;  // word of kEndRoutineTable
  static constexpr uint32_t kQuantiserScale = 776;
  static constexpr uint32_t kSliceRow = 856;
  static constexpr uint32_t kSliceStart = 860;  // -1 at slice start, 0 before the end routine
  static constexpr uint32_t kWindowLength = 5388;
  static constexpr uint32_t kMbBitOffset = 5392;    // 0..7 in the first byte of the window
  static constexpr uint32_t kEndRoutine = 5496;     // end-of-picture routine of this picture
  static constexpr uint32_t kPictureAddend = 5516;  // added to kFirstCount per picture
};

// PlaneDescriptor: the 16-byte picture-plane descriptor inside the decoder
// instance (+624 the forward reference, +640 the backward one, +656 the
// output, +688 the picture decoded into). Row r of a plane lies at plane +
// offset + r * pitch, modulo 2^32; both pitches are read sign-extended.
struct PlaneDescriptor {
  static constexpr uint32_t kSize = 16;
  static constexpr uint32_t kCb = 0;            // u32 address of the Cb plane
  static constexpr uint32_t kCr = 4;            // u32 address of the Cr plane
  static constexpr uint32_t kLuma = 8;          // u32 address of the luma plane
  static constexpr uint32_t kChromaPitch = 12;  // s16
  static constexpr uint32_t kLumaPitch = 14;    // s16
};

// Motion-vector parameters, predictors and vectors of one direction (36
// bytes), at instance +780 (forward) and +816 (backward). The predictors are
// in half-sample units before full-pel doubling; the vectors are what the
// prediction uses (doubled when kFullPel is set). The word at +32 is not
// touched by the vector routines.
struct MotionCode {
  static constexpr uint32_t kFullPel = 0;
  static constexpr uint32_t kRSize = 4;        // s32 f_code - 1
  static constexpr uint32_t kShift = 8;        // 28 - f_code
  static constexpr uint32_t kFactor = 12;      // 1 << (f_code - 1), 0 for f_code 0
  static constexpr uint32_t kPredictorH = 16;  // s32
  static constexpr uint32_t kPredictorV = 20;  // s32
  static constexpr uint32_t kVectorH = 24;     // s32
  static constexpr uint32_t kVectorV = 28;     // s32
};

// VideoPictureInfo: the 128-byte picture information at instance +476 that
// the header parsers fill and the player copies out for every picture.
struct VideoPictureInfo {
  static constexpr uint32_t kSize = 128;
  static constexpr uint32_t kHorizontalSize = 0;
  static constexpr uint32_t kVerticalSize = 4;
  static constexpr uint32_t kWidthMacroblocks = 8;    // s32 (horizontal_size + 15) >> 4
  static constexpr uint32_t kHeightMacroblocks = 12;  // s32 (vertical_size + 15) >> 4
  static constexpr uint32_t kPictureRate = 16;        // picture_rate code
  static constexpr uint32_t kTemporalReference = 20;
  static constexpr uint32_t kCodingType = 24;  // 1 I, 2 P, 3 B, 4 D
  static constexpr uint32_t kDropFrame = 28;
  static constexpr uint32_t kHours = 32;
  static constexpr uint32_t kMinutes = 36;
  static constexpr uint32_t kSeconds = 40;
  static constexpr uint32_t kPictures = 44;
  static constexpr uint32_t kGroupCount = 48;     // group headers seen
  static constexpr uint32_t kSequenceCount = 52;  // sequence headers seen
  static constexpr uint32_t kBitRate = 72;
  static constexpr uint32_t kVbvBufferSize = 76;
  static constexpr uint32_t kPelAspectRatio = 89;  // u8
  static constexpr uint32_t kConstrained = 90;     // u8
  static constexpr uint32_t kDisplayKey = 104;     // display order key of the picture
};
// End-of-picture routines, one guest code word per kEndRoutineIndex value.
constexpr uint32_t kEndRoutineTable = 0x8204DB08;

// ---- Option words ---------------------------------------------------------------

constexpr uint32_t kOptionCount = 100;
constexpr uint32_t kOptionDefaults = 0x83DEEE60;  // 100 x s32

// ---- Decoder module globals ------------------------------------------------------

constexpr uint32_t kModuleErrorRecord = 0x83DEEFFC;
constexpr uint32_t kDisplayClockRate = 0x83DEF01C;  // ticks per second
constexpr uint32_t kReinitInstance = 0x83DEF064;
constexpr uint32_t kInstanceRegistry = 0x83DEF06C;  // 8 x u32, 0 = free
constexpr uint32_t kRegistrySize = 8;
constexpr uint32_t kInstanceWorkSize = 0x83DEF0C4;  // 0 until the first construction
constexpr uint32_t kFrameHook = 0x83DEF0C8;         // called after every frame take, 0 = none
constexpr uint32_t kRefreshCount = 0x83DEF010;
constexpr uint32_t kDisplayRefreshRate = 0x83DEF018;  // thousandths of a hertz
constexpr uint32_t kTicksPerRefresh = 0x83DEF020;     // at normal speed
// Frame rate in thousandths by frame_rate_code; codes 1..8 have an entry.
constexpr uint32_t kFrameRateTable = 0x8204CB08;  // s32 thousandths per frame-rate index
constexpr int32_t kFirstFrameRateCode = 1;
constexpr int32_t kLastFrameRateCode = 8;

// ---- Error codes -----------------------------------------------------------------

constexpr uint32_t kErrReinitCheck = 0xFF000133;
constexpr uint32_t kErrRaised = 0xFF000201;
constexpr uint32_t kErrNoSizeWord = 0xFF000204;
constexpr uint32_t kErrWorkTooSmall = 0xFF000205;
constexpr uint32_t kErrRegistryFull = 0xFF000206;
constexpr uint32_t kErrStateCheck = 0xFF000111;
constexpr uint32_t kErrWriteCheck = 0xFF000112;
constexpr uint32_t kErrReadCheck = 0xFF000113;
constexpr uint32_t kErrAccessMode = 0xFF000207;  // recorded on the instance itself

}  // namespace velra::game::movie_player
