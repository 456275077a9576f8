// The slice loops over the start-up header-code tables and a stream port
// that records its calls: the bit reader's start and its bound to the input
// window, the macroblock header codes (combined increment and type,
// stuffing, escapes, quantiser, coded block pattern), positions, skipped runs
// and gaps, the predictor resets, the B loop's prediction slot 0, the
// callback, the refill margin and the bytes released at the end. The
// instance routines are test functions that record what they see.
#include <algorithm>
#include <string>
#include <vector>

#include "game_test.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/pixel_kernels/bit_reader.h"
#include "sound/streaming/buffer_objects.h"
#include "sound/video_decoder/video_stream_rig.h"

namespace velra::test {
namespace slice_loops_test {
namespace {

using game::movie_player::MotionCode;
using game::pixel_kernels::StateBitReader;
using game::streaming::MemRegion;
using video_stream_rig::Bits;
using VDI = game::movie_player::VideoDecoderInstance;

constexpr uint32_t kState = 0x40400000;
constexpr uint32_t kData = 0x40600001;  // unaligned: the reader's first word starts before it
constexpr uint32_t kPort = 0x40300000;
constexpr uint32_t kPortTable = 0x40300100;
constexpr uint32_t kPortCode = 0x82A79500;  // + slot offset
constexpr uint32_t kCallbackArg = 0x13572468;
constexpr int32_t kMbWidth = 22, kLastMb = 22 * 15 - 1;
constexpr int32_t kSliceRow = 1;  // slice_vertical_position 2

constexpr PPCFunc* kIntraLoop = sub_82A73A00;
constexpr PPCFunc* kPredictedLoop = sub_82A74630;
constexpr PPCFunc* kBidirectionalLoop = sub_82A73FD8;

// The instance routines the loops call, each a test function at its own
// guest address.
struct Slot {
  uint32_t field;
  const char* name;
};
constexpr Slot kSlots[] = {
    {VDI::kSkippedRoutine, "skipped"},   {VDI::kKernelPairA, "intra_blocks"},
    {VDI::kKernelPairB, "coded_blocks"}, {VDI::kRoutineB, "intra_output"},
    {VDI::kRoutineDCopy, "predict0"},    {VDI::kRoutineC, "predict1"},
    {VDI::kRoutineD, "predict2"},        {VDI::kRoutineE, "predict3"},
    {VDI::kEndRoutine, "gap"},           {VDI::kOutputB, "callback"},
};
constexpr uint32_t slot_code(size_t i) { return 0x82A79600 + 8 * static_cast<uint32_t>(i); }

// One call of an instance routine and what it saw.
struct Call {
  std::string name;
  uint32_t r3, r4;
  int32_t address, row, column;
  uint32_t bit;  // bits of the stream read before the call, by the record's reader
  uint32_t type, pattern, quantiser;
  int32_t forward[4], backward[4];  // predictors h, v, vectors h, v
  uint32_t slot0;
};

// A port event: acquire 'a', give back 'g', release 'r', with the region.
struct PortEvent {
  char op;
  uint32_t offset;  // from kData
  int32_t length;
  bool operator==(const PortEvent&) const = default;
};

class SliceLoopsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ctx.r3 = 0;
    sub_829DDA00(ctx, base);  // header-code tables at their static addresses
    install_port();
    for (size_t i = 0; i < std::size(kSlots); ++i) {
      put_u32(kState + kSlots[i].field, slot_code(i));
      fake(slot_code(i), [this, i](PPCContext& c, uint8_t*) { record(kSlots[i].name, c); });
    }
    put_u32(kState + VDI::kOutputC, kCallbackArg);
    put_u32(kState + VDI::kMbWidth, kMbWidth);
    put_u32(kState + VDI::kLastMacroblock, kLastMb);
    at_row_start();
    put_u32(kState + VDI::kOutputA, 0x7FFFFFFF);
    put_u32(kState + VDI::kCallbackCountdown, 0x7FFFFFFF);
    for (uint32_t motion : {VDI::kForwardMotion, VDI::kBackwardMotion}) {
      put_u32(kState + motion + MotionCode::kRSize, 0);  // f_code 1
      put_u32(kState + motion + MotionCode::kShift, 27);
      put_u32(kState + motion + MotionCode::kFactor, 1);
    }
  }

  // The slice header's position for row kSliceRow; the macroblock before
  // the row is the last decoded (no gap before its first macroblock).
  void at_row_start() {
    put_s32(VDI::kFillEnd, kSliceRow * kMbWidth - 1);
    put_s32(VDI::kSliceRow, kSliceRow);
    put_s32(VDI::kSliceStart, -1);
    put_s32(VDI::kLastDecoded, kSliceRow * kMbWidth - 1);
  }
  void put_s32(uint32_t field, int32_t v) { put_u32(kState + field, static_cast<uint32_t>(v)); }
  int32_t s32(uint32_t field) const { return static_cast<int32_t>(u32(kState + field)); }

  // The stream: its bytes at kData, 0xFF around them (a reader that leaves
  // the window would find 1 bits there), the slice starting `bit` bits in.
  void stream(const Bits& bits, uint32_t bit = 0, uint32_t extra_zeros = 0) {
    std::vector<uint8_t> bytes = bits.bytes();
    bytes.resize(bytes.size() + extra_zeros, 0);
    guest::fill_guest(base, kData - 8, 0xFF, 8);
    put_bytes(kData, bytes.data(), bytes.size());
    guest::fill_guest(base, kData + static_cast<uint32_t>(bytes.size()), 0xFF, 16);
    length_ = static_cast<uint32_t>(bytes.size());
    position_ = 0;
    put_u32(kState + VDI::kMbBitOffset, bit);
  }
  uint32_t run(PPCFunc* loop) {
    calls.clear();
    events.clear();
    ctx.r3 = kState;
    ctx.r4 = kPort;
    loop(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.name);
    return out;
  }
  long count(const std::string& name) const {
    return std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.name == name; });
  }
  const Call& first(const std::string& name) const {
    static const Call none{};
    for (const Call& c : calls) {
      if (c.name == name) return c;
    }
    ADD_FAILURE() << "no call of " << name;
    return none;
  }
  // Bits read from the stream's start by the record's reader.
  uint32_t record_bit() const {
    return (u32(kState + 12) - 8 - (kData & ~3u)) * 8 + u32(kState + 8) - 8 * (kData & 3);
  }

  std::vector<Call> calls;
  std::vector<PortEvent> events;

 private:
  void record(const char* name, PPCContext& c) {
    Call call{name,
              guest::r32(c.r3),
              guest::r32(c.r4),
              s32(VDI::kFillEnd),
              s32(VDI::kSliceRow),
              s32(VDI::kSliceStart),
              record_bit(),
              u32(kState + VDI::kMacroblockFlags),
              u32(kState + VDI::kCodedBlockPattern),
              u32(kState + VDI::kQuantiserScale),
              {},
              {},
              u32(kState + VDI::kRoutineDCopy)};
    for (int i = 0; i < 4; ++i) {
      call.forward[i] = s32(VDI::kForwardMotion + MotionCode::kPredictorH + 4 * i);
      call.backward[i] = s32(VDI::kBackwardMotion + MotionCode::kPredictorH + 4 * i);
    }
    calls.push_back(call);
  }
  // A port over [kData, kData + length_): an acquire hands out everything
  // from the read position, a give-back moves the position back to its
  // region.
  void install_port() {
    using I = game::streaming::DataBufferInterface;
    put_u32(kPort, kPortTable);
    for (uint32_t slot : {I::kAcquire, I::kGiveBack, I::kCommit}) {
      put_u32(kPortTable + slot, kPortCode + slot);
    }
    fake(kPortCode + I::kAcquire, [this](PPCContext& c, uint8_t* b) {
      const uint32_t n = std::min(length_ - position_, guest::r32(c.r5));
      auto& out = guest::at<MemRegion>(b, guest::r32(c.r6));
      out.address = kData + position_;
      out.length = static_cast<int32_t>(n);
      events.push_back({'a', position_, static_cast<int32_t>(n)});
      position_ += n;
    });
    fake(kPortCode + I::kGiveBack, [this](PPCContext& c, uint8_t* b) {
      const auto& r = guest::at<MemRegion>(b, guest::r32(c.r5));
      events.push_back({'g', r.address - kData, r.length});
      if (r.length > 0) position_ = r.address - kData;
    });
    fake(kPortCode + I::kCommit, [this](PPCContext& c, uint8_t* b) {
      const auto& r = guest::at<MemRegion>(b, guest::r32(c.r5));
      events.push_back({'r', r.address - kData, r.length});
    });
  }
  uint32_t length_ = 0, position_ = 0;
};

// ---- Bit reader --------------------------------------------------------------

TEST_F(SliceLoopsTest, ReaderStartsAtTheByteAndBitAndReadsAcrossWords) {
  // Region from 0x40600003 ((a & 3) = 3): the bytes before it in the same
  // word are outside it and read as 0.
  put_bytes(0x40600000, {0xFF, 0xFF, 0xFF, 0x01, 0xA5, 0x5A, 0xC3, 0x3C, 0x96, 0x69});
  put_u32(kState + VDI::kDataWindow, 0x40600003);
  put_u32(kState + VDI::kWindowLength, 6);
  StateBitReader bits(base, kState);
  bits.start(0x40600003, 7);
  EXPECT_EQ(bits.position(), 31u);
  EXPECT_EQ(bits.byte_address(), 0x40600003u);
  EXPECT_EQ(bits.peek(9), 0x1A5u);  // the last bit of 0x01, then 0xA5
  bits.skip(1);                     // exactly to the word's end
  EXPECT_EQ(bits.position(), 0u);
  EXPECT_EQ(bits.read(32), 0xA55AC33Cu);
  // 0x96 is the window's last byte; 0x69 and the rest are outside.
  EXPECT_EQ(bits.read(16), 0x9600u);
  EXPECT_EQ(bits.read(32), 0u);

  // The same bytes with the bytes before and after the window inside it.
  put_u32(kState + VDI::kDataWindow, 0x40600000);
  put_u32(kState + VDI::kWindowLength, 10);
  StateBitReader open(base, kState);
  open.start(0x40600003, 7);
  EXPECT_EQ(open.peek(9), 0x1A5u);
  open.skip(1);
  open.skip(32);
  EXPECT_EQ(open.read(16), 0x9669u);
}

// ---- Header codes -------------------------------------------------------------

TEST_F(SliceLoopsTest, HeaderCodesGiveIncrementTypeQuantiserAndPattern) {
  struct Case {
    const char* name;
    PPCFunc* loop;
    const char* bits;
    const char* slot;  // the routine the checks are made at
    uint32_t bit, type_low, pattern;
    uint32_t quantiser;
  };
  const Case cases[] = {
      {"I 1 1: intra", kIntraLoop, "1 1", "intra_blocks", 2, 0x01, 0, 9},
      {"I 1 01: intra with quant", kIntraLoop, "1 01 10110", "intra_blocks", 8, 0x11, 0, 22},
      {"P stuffing, 1 1: forward coded, vectors 0 0, pattern 111", kPredictedLoop,
       "0000 0001 111 11 1 1 111", "coded_blocks", 18, 0x2A, 0x3C000000, 9},
      {"P 1 01: pattern 0101 1", kPredictedLoop, "1 01 0101 1", "coded_blocks", 8, 0x22, 0x41000000,
       9},
      {"P 1 000001: the type read on its own, intra with quant", kPredictedLoop, "1 000001 00111",
       "intra_blocks", 12, 0x11, 0, 7},
      {"B 1 11, four zero vectors, pattern 0011 01 (blocks 4 and 5, copied to bits 31, 30)",
       kBidirectionalLoop, "1 11 1 1 1 1 0011 01", "coded_blocks", 13, 0x2E, 0xC3000000, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bits bits;
    bits.put(c.bits);
    stream(bits);
    put_u32(kState + VDI::kQuantiserScale, 9);
    at_row_start();
    run(c.loop);
    const Call& at = first(c.slot);
    EXPECT_EQ(at.bit, c.bit);
    EXPECT_EQ(at.type & 0x3F, c.type_low);
    EXPECT_EQ(at.pattern, c.pattern);
    EXPECT_EQ(at.quantiser, c.quantiser);
    EXPECT_EQ(at.address, kSliceRow * kMbWidth);
    EXPECT_EQ(at.column, 0);
    EXPECT_EQ(count("gap"), 0);
  }
}

TEST_F(SliceLoopsTest, TwoEscapesAndIncrementOneAdvanceBy67) {
  Bits bits;
  bits.put("101  0000 0001 000  0000 0001 000  1 1");
  stream(bits, 3);
  put_s32(VDI::kLastDecoded, kSliceRow * kMbWidth + 65);  // no gap
  run(kIntraLoop);
  ASSERT_EQ(names(), (std::vector<std::string>{"intra_blocks", "intra_output"}));
  const Call& at = calls[0];
  EXPECT_EQ(at.address, kSliceRow * kMbWidth - 1 + 67);
  // Column -1 + 67 = 66: three rows on, column 0.
  EXPECT_EQ(at.row, kSliceRow + 3);
  EXPECT_EQ(at.column, 0);
  EXPECT_EQ(at.bit, 3u + 24);
}

// ---- Slice loops ----------------------------------------------------------------

TEST_F(SliceLoopsTest, TwentyThreeZeroBitsDecodeNothing) {
  for (PPCFunc* loop : {kIntraLoop, kPredictedLoop, kBidirectionalLoop}) {
    Bits bits;
    bits.put_bytes({0x00, 0x00, 0x01, 0xB7});  // a sequence end start code
    stream(bits);
    EXPECT_EQ(run(loop), 128u) << "the port is left on the sequence end";
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(s32(VDI::kFillEnd), kSliceRow * kMbWidth - 1);
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], (PortEvent{'a', 0, 4}));
    EXPECT_EQ(events[1], (PortEvent{'r', 0, 0}));
    EXPECT_EQ(events[2], (PortEvent{'g', 0, 4}));
  }
}

TEST_F(SliceLoopsTest, TheEndReleasesAPartlyReadByte) {
  // Bit offset 1, then 1 1: the reader stands 3 bits into byte 0.
  Bits bits;
  // Enough bytes after it that no refill comes first.
  bits.put("0 1 1 00000").put_bytes({0, 0, 0, 1, 0xB7});
  stream(bits, 1, 3000);
  run(kIntraLoop);
  EXPECT_EQ(names(), (std::vector<std::string>{"intra_blocks", "intra_output"}));
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[1], (PortEvent{'r', 0, 1}));
  EXPECT_EQ(events[2], (PortEvent{'g', 1, 3005}));
}

TEST_F(SliceLoopsTest, RefillComesAt2048BytesLeftNot2049) {
  for (uint32_t left : {2049u, 2048u}) {
    SCOPED_TRACE(left);
    // One macroblock at bit 0; the block routine moves the reader to byte
    // 10 bit 5, where a second macroblock follows.
    Bits bits;
    bits.put("1 1").align();
    for (int i = 1; i < 10; ++i) bits.put_bytes({0});
    bits.put("00000 1 1").align();
    const uint32_t total = 10 + left;
    stream(bits, 0, total - static_cast<uint32_t>(bits.bytes().size()));
    at_row_start();
    bool moved = false;
    fake(slot_code(1), [&](PPCContext& c, uint8_t* b) {
      if (!moved) {
        StateBitReader r(b, guest::r32(c.r3));
        r.start(kData + 10, 5);
        r.store(b, guest::r32(c.r3));
        moved = true;
      }
      calls.push_back({"intra_blocks"});
    });
    run(kIntraLoop);
    EXPECT_EQ(count("intra_blocks"), 2);
    const bool refilled = events.size() > 1 && events[1] == PortEvent{'r', 0, 10};
    EXPECT_EQ(refilled, left == 2048);
    if (refilled) {
      ASSERT_GE(events.size(), 4u);
      EXPECT_EQ(events[2], (PortEvent{'g', 10, int32_t(left)}));
      EXPECT_EQ(events[3], (PortEvent{'a', 10, int32_t(left)}));
    }
    EXPECT_EQ(s32(VDI::kFillEnd), kSliceRow * kMbWidth + 1);
  }
}

TEST_F(SliceLoopsTest, PNonIntraWithoutForwardPredictsWithZeroVectors) {
  // 1 01: pattern only; pattern 0101 1 (block 5). Then 1 00011: intra.
  Bits bits;
  bits.put("1 01 0101 1  1 00011");
  stream(bits);
  for (uint32_t i = 0; i < 4; ++i) put_u32(kState + VDI::kForwardMotion + 16 + 4 * i, 5 + i);
  for (uint32_t at : {876u, 880u, 884u}) put_u32(kState + at, 77);
  run(kPredictedLoop);
  ASSERT_EQ(names(),
            (std::vector<std::string>{"coded_blocks", "predict2", "intra_blocks", "intra_output"}));
  const Call& predict = calls[1];
  for (int i = 0; i < 4; ++i) EXPECT_EQ(predict.forward[i], 0) << i;
  for (uint32_t at : {876u, 880u, 884u}) EXPECT_EQ(u32(kState + at), 1024u) << "DC reset";
  // The intra macroblock zeroes the forward set too.
  for (uint32_t i = 0; i < 4; ++i) put_u32(kState + VDI::kForwardMotion + 16 + 4 * i, 3);
  bits = Bits();
  bits.put("1 00011");
  stream(bits);
  run(kPredictedLoop);
  EXPECT_EQ(names(), (std::vector<std::string>{"intra_blocks", "intra_output"}));
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u32(kState + VDI::kForwardMotion + 16 + 4 * i), 0u);
}

TEST_F(SliceLoopsTest, BidirectionalThenSkippedRunRepeatsSlot3ThroughSlot0) {
  // 1 10: interpolated, not coded; forward +1, -1; backward 0, +1. Then
  // 010 10: increment 3, interpolated, vectors 0 0 0 0.
  Bits bits;
  bits.put("1 10 010 011 1 010  010 10 1 1 1 1");
  stream(bits);
  run(kBidirectionalLoop);
  ASSERT_EQ(names(), (std::vector<std::string>{"predict3", "skipped", "predict3"}));
  EXPECT_EQ(calls[0].slot0, slot_code(7)) << "slot 0 holds slot 3 before the call";
  const Call& skipped = calls[1];
  EXPECT_EQ(skipped.r4, 3u);
  EXPECT_EQ(skipped.slot0, slot_code(7));
  EXPECT_EQ(std::vector<int32_t>(skipped.forward, skipped.forward + 4),
            (std::vector<int32_t>{1, -1, 1, -1}));
  EXPECT_EQ(std::vector<int32_t>(skipped.backward, skipped.backward + 4),
            (std::vector<int32_t>{0, 1, 0, 1}));
  EXPECT_EQ(skipped.bit, 13u) << "the record's reader still stands before the header";
  EXPECT_EQ(calls[2].address, kSliceRow * kMbWidth + 3);
  EXPECT_EQ(calls[2].column, 3);
}

TEST_F(SliceLoopsTest, BIntraZeroesBothVectorSets) {
  // 1 then 00011 (intra, read on its own).
  Bits bits;
  bits.put("1 00011");
  stream(bits);
  for (uint32_t i = 0; i < 4; ++i) {
    put_u32(kState + VDI::kForwardMotion + 16 + 4 * i, 6);
    put_u32(kState + VDI::kBackwardMotion + 16 + 4 * i, 7);
  }
  put_u32(kState + VDI::kForwardMotion + 32, 0xABCD);
  run(kBidirectionalLoop);
  EXPECT_EQ(names(), (std::vector<std::string>{"intra_blocks", "intra_output"}));
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(u32(kState + VDI::kForwardMotion + 16 + 4 * i), 0u);
    EXPECT_EQ(u32(kState + VDI::kBackwardMotion + 16 + 4 * i), 0u);
  }
  EXPECT_EQ(u32(kState + VDI::kForwardMotion + 32), 0xABCDu);
}

TEST_F(SliceLoopsTest, GapsAndSkippedRunsBeforeTheFirstMacroblock) {
  struct Case {
    const char* name;
    PPCFunc* loop;
    const char* bits;
    int32_t last;  // last_mb_address, relative to the row's first macroblock
    std::vector<std::string> calls;
  };
  // P: 0010 001 = increment 5, forward only, vectors 0 0. I: 0010 1.
  const Case cases[] = {
      {"P, first at increment 5", kPredictedLoop, "0010 001 1 1", -1, {"gap", "predict2"}},
      {"P, increment 5 after the last", kPredictedLoop, "0010 001 1 1", 3, {"predict2"}},
      {"P, lower than the last + 1", kPredictedLoop, "0010 001 1 1", 10, {"predict2"}},
      {"I, first at increment 5",
       kIntraLoop,
       "0010 1",
       -1,
       {"gap", "intra_blocks", "intra_output"}},
      {"I, lower than the last + 1",
       kIntraLoop,
       "0010 1",
       10,
       {"gap", "intra_blocks", "intra_output"}},
      {"P, a second macroblock at increment 5 is a skipped run",
       kPredictedLoop,
       "1 001 1 1 0010 001 1 1",
       -1,
       {"predict2", "skipped", "predict2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bits bits;
    bits.put(c.bits);
    stream(bits);
    at_row_start();
    put_s32(VDI::kLastDecoded, kSliceRow * kMbWidth + c.last);
    run(c.loop);
    EXPECT_EQ(names(), c.calls);
    EXPECT_EQ(s32(VDI::kLastDecoded), s32(VDI::kFillEnd));
  }
}

TEST_F(SliceLoopsTest, PeriodOneCallsBackAfterEveryMacroblock) {
  Bits bits;
  bits.put("11 11 11");
  stream(bits);
  put_u32(kState + VDI::kOutputA, 1);
  put_u32(kState + VDI::kCallbackCountdown, 1);
  run(kIntraLoop);
  EXPECT_EQ(names(), (std::vector<std::string>{"intra_blocks", "intra_output", "callback",
                                               "intra_blocks", "intra_output", "callback",
                                               "intra_blocks", "intra_output", "callback"}));
  EXPECT_EQ(first("callback").r3, kCallbackArg);
  EXPECT_EQ(u32(kState + VDI::kCallbackCountdown), 1u);

  // Without a callback the countdown still restarts; nothing is called.
  put_u32(kState + VDI::kOutputB, 0);
  put_u32(kState + VDI::kCallbackCountdown, 1);
  stream(bits);
  run(kIntraLoop);
  EXPECT_EQ(count("callback"), 0);
  EXPECT_EQ(u32(kState + VDI::kCallbackCountdown), 1u);
  EXPECT_TRUE(log_texts("cpu").empty());
}

TEST_F(SliceLoopsTest, AbortEndsTheSliceBeforeTheMacroblockCounts) {
  Bits bits;
  bits.put("11 11");
  stream(bits);
  fake(slot_code(3), [this](PPCContext& c, uint8_t* b) {
    calls.push_back({"intra_output"});
    guest::store_u32(b, guest::r32(c.r3) + VDI::kStopRequest, 1);
  });
  put_s32(VDI::kLastDecoded, 7);
  run(kIntraLoop);
  EXPECT_EQ(names(), (std::vector<std::string>{"gap", "intra_blocks", "intra_output"}));
  EXPECT_EQ(s32(VDI::kLastDecoded), 7);
}

// ---- The bound ---------------------------------------------------------------------

TEST_F(SliceLoopsTest, AStreamEndingMidSliceEndsTheSlice) {
  // Two bytes of 1 1 codes: eight macroblocks. The 0xFF bytes after the
  // window would be eight more per byte; the window is refilled after every
  // macroblock (fewer than 2,048 bytes left) and the last acquire hands out
  // nothing new.
  Bits bits;
  bits.put_bytes({0xFF, 0xFF});
  stream(bits);
  EXPECT_EQ(run(kIntraLoop), 0u);
  EXPECT_EQ(count("intra_blocks"), 8);
  EXPECT_EQ(s32(VDI::kFillEnd), kSliceRow * kMbWidth + 7);
  EXPECT_TRUE(log_texts("cpu").empty());
}

TEST_F(SliceLoopsTest, EmptySlotsAreNotCalled) {
  for (const Slot& s : kSlots) put_u32(kState + s.field, 0);
  Bits bits;
  // P: forward coded, a skipped run, an intra macroblock, with a gap first.
  bits.put("010 1 1 1 111  0011 1 1 1 111  1 00011");
  stream(bits);
  run(kPredictedLoop);
  EXPECT_EQ(s32(VDI::kLastDecoded), kSliceRow * kMbWidth + 7);
  at_row_start();
  bits = Bits();
  bits.put("010 10 1 1 1 1  0011 10 1 1 1 1  1 00011");
  stream(bits);
  run(kBidirectionalLoop);
  EXPECT_EQ(s32(VDI::kLastDecoded), kSliceRow * kMbWidth + 7);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(log_texts("cpu").empty());
}

}  // namespace
}  // namespace slice_loops_test
}  // namespace velra::test
