// The picture data loop and the slice header: a picture whose slices stop
// early gets the end routine once with the previous macroblock one past the
// last, a complete one does not; the counters +616 and +5504; the stop
// request before and between slices; a failed start-code search reported;
// the slice header's row, macroblock address, quantiser scale and the bit
// at which the macroblocks start; a header that runs past its window is
// dropped without leaving the window locked.
#include <vector>

#include "game_test.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/video_decoder/error_records.h"
#include "video_stream_rig.h"

namespace velra::test {
namespace {

using game::movie_player::kEndRoutineTable;
using game::video_decoder::ErrorCallbackRecord;
using video_stream_rig::Bits;
using video_stream_rig::Port;
using video_stream_rig::StartCodeAnswers;
using VDI = game::movie_player::VideoDecoderInstance;

constexpr uint32_t kDecoder = 0x40400000;
constexpr uint32_t kData = 0x40500000;
constexpr uint32_t kSliceRoutine = 0x82A79340;
constexpr uint32_t kEndRoutine = 0x82A79358;
constexpr uint32_t kErrorFunction = 0x82A79370;
constexpr uint32_t kEndIndex = 2;
constexpr int32_t kMbWidth = 22, kMbHeight = 15, kLastMb = 22 * 15 - 1;

// What the slice-data routine saw when it was called.
struct SliceSeen {
  int32_t previous_mb, row, slice_start;
  uint32_t quantiser, bit, position;
  bool operator==(const SliceSeen&) const = default;
};
// What the end routine saw.
struct EndSeen {
  int32_t previous_mb, row, slice_start;
  bool operator==(const EndSeen&) const = default;
};

// Slice start code of row (svp), quantiser 22, `extra` bytes 0xFF of extra
// information, the 0 bit, then a few macroblock bits; padded to a byte.
Bits& slice(Bits& bits, uint8_t svp, int extra = 0) {
  bits.put_bytes({0, 0, 1, svp}).put("10110");
  for (int i = 0; i < extra; ++i) bits.put("1 1111 1111");
  return bits.put("0").put("1011").align();
}

class PictureDataLoopTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    answers.install();
    put_u32(kDecoder + VDI::kState, 2);
    put_u32(kDecoder + VDI::kMbWidth, kMbWidth);
    put_u32(kDecoder + VDI::kMbHeight, kMbHeight);
    put_u32(kDecoder + VDI::kLastMacroblock, kLastMb);
    put_u32(kDecoder + VDI::kEndRoutineIndex, kEndIndex);
    put_u32(kDecoder + VDI::kSliceRoutine, kSliceRoutine);
    put_u32(kDecoder + VDI::kOutputA, 0x5A5A0001);
    put_u32(kDecoder + VDI::kFirstCount, 40);
    put_u32(kDecoder + VDI::kPicturesDone, 6);
    for (uint32_t i = 0; i < 4; ++i) put_u32(kEndRoutineTable + 4 * i, 0x82A79350 + 4 * i);
    put_u32(kDecoder + VDI::kErrorCallback + ErrorCallbackRecord::kFunction, kErrorFunction);
    put_u32(kDecoder + VDI::kErrorCallback + ErrorCallbackRecord::kUserWord, 0x77);
    fake(kErrorFunction, [this](PPCContext& c, uint8_t*) {
      errors.push_back(static_cast<int32_t>(guest::r32(c.r4)));
    });
    fake(kSliceRoutine, [this](PPCContext& c, uint8_t* b) {
      const uint32_t d = guest::r32(c.r3);
      EXPECT_EQ(guest::r32(c.r4), Port::kObject);
      seen.push_back({s32(VDI::kFillEnd), s32(VDI::kSliceRow), s32(VDI::kSliceStart),
                      u32(d + VDI::kQuantiserScale), u32(d + VDI::kMbBitOffset), port.position});
      // The macroblocks reach the next address asked for and take their bytes.
      const size_t k = seen.size() - 1;
      guest::store_u32(b, d + VDI::kFillEnd, k < reach.size() ? reach[k] : 0);
      port.position = k < ends.size() ? ends[k] : port.position;
      if (k == stop_after) guest::store_u32(b, d + VDI::kStopRequest, 1);
      if (addend != 0) guest::store_u32(b, d + VDI::kPictureAddend, addend);
    });
    fake(kEndRoutine, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(guest::r32(c.r3), kDecoder);
      end_seen.push_back({s32(VDI::kFillEnd), s32(VDI::kSliceRow), s32(VDI::kSliceStart)});
    });
  }
  void TearDown() override {
    StartCodeAnswers::remove();
    GameTest::TearDown();
  }
  int32_t s32(uint32_t field) const { return static_cast<int32_t>(u32(kDecoder + field)); }
  void stream(const Bits& bits) {
    put_bytes(kData, bits.bytes().data(), bits.bytes().size());
    port.install(
        [this](uint32_t a, std::function<void(PPCContext&, uint8_t*)> f) { fake(a, std::move(f)); },
        base, kData, static_cast<uint32_t>(bits.bytes().size()));
  }
  int32_t run() {
    ctx.r3 = kDecoder;
    ctx.r4 = Port::kObject;
    sub_829DDD78(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }

  Port port;
  StartCodeAnswers answers{port};
  std::vector<SliceSeen> seen;
  std::vector<EndSeen> end_seen;
  std::vector<int32_t> errors;
  std::vector<uint32_t> reach, ends;  // +852 and port position after slice k
  size_t stop_after = ~size_t{0};
  uint32_t addend = 0;
};

TEST_F(PictureDataLoopTest, StreamEndingAfterFirstSliceRunsTheEndRoutineOnce) {
  Bits bits;
  slice(bits, 1);
  const auto end_code = static_cast<uint32_t>(bits.bytes().size());
  bits.put_bytes({0, 0, 1, 0xB7});
  stream(bits);
  reach = {40};
  ends = {end_code};

  EXPECT_EQ(run(), 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(end_seen, (std::vector<EndSeen>{{kLastMb + 1, kMbHeight, 0}}));
  EXPECT_EQ(u32(kDecoder + VDI::kFirstCount), 41u);
  EXPECT_EQ(u32(kDecoder + VDI::kPicturesDone), 7u);
  EXPECT_EQ(u32(kDecoder + VDI::kEndRoutine), kEndRoutine);
  EXPECT_EQ(s32(VDI::kLastDecoded), -1);
  EXPECT_EQ(u32(kDecoder + VDI::kCallbackCountdown), 0x5A5A0001u);
  EXPECT_EQ(port.position, end_code) << "the sequence end stays in the stream";
  EXPECT_EQ(port.held, 0) << "no window is left locked";
  EXPECT_TRUE(errors.empty());
}

// The counters after a picture: +616 counts an incomplete picture and takes
// the picture's addend +5516; +5504 counts every picture.
TEST_F(PictureDataLoopTest, CountersOfCompleteAndIncompletePictures) {
  struct Case {
    const char* name;
    std::vector<uint32_t> reach;
    uint32_t addend;
    uint32_t resync_after;
    size_t end_calls;
  };
  const Case cases[] = {
      {"last slice ends at the last macroblock", {200, kLastMb}, 0, 40, 0},
      {"complete, with an addend", {200, kLastMb}, 3, 43, 0},
      {"incomplete, with an addend", {200, 300}, 3, 44, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u32(kDecoder + VDI::kFirstCount, 40);
    put_u32(kDecoder + VDI::kPicturesDone, 6);
    Bits bits;
    slice(bits, 1);
    const auto second = static_cast<uint32_t>(bits.bytes().size());
    slice(bits, 10);
    const auto end_code = static_cast<uint32_t>(bits.bytes().size());
    bits.put_bytes({0, 0, 1, 0x00, 0x12, 0x34});
    stream(bits);
    seen.clear();
    end_seen.clear();
    reach = c.reach;
    ends = {second, end_code};
    addend = c.addend;

    EXPECT_EQ(run(), 0);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(end_seen.size(), c.end_calls);
    EXPECT_EQ(u32(kDecoder + VDI::kFirstCount), c.resync_after);
    EXPECT_EQ(u32(kDecoder + VDI::kPicturesDone), 7u);
  }
}

TEST_F(PictureDataLoopTest, StopRequestEndsThePictureWithoutTheEndRoutine) {
  Bits bits;
  slice(bits, 1);
  const auto second = static_cast<uint32_t>(bits.bytes().size());
  slice(bits, 2);
  bits.put_bytes({0, 0, 1, 0xB7});
  stream(bits);
  reach = {21, 43};
  ends = {second};

  // Set before the call: nothing is read, the addend is cleared all the same.
  put_u32(kDecoder + VDI::kStopRequest, 1);
  put_u32(kDecoder + VDI::kPictureAddend, 9);
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(u32(kDecoder + VDI::kPictureAddend), 0u);
  EXPECT_EQ(u32(kDecoder + VDI::kEndRoutine), kEndRoutine);
  EXPECT_EQ(port.locks, 0u);

  // Set during the first slice: the second is not decoded.
  put_u32(kDecoder + VDI::kStopRequest, 0);
  stop_after = 0;
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_TRUE(end_seen.empty());
  EXPECT_EQ(u32(kDecoder + VDI::kPicturesDone), 6u);
  EXPECT_EQ(u32(kDecoder + VDI::kFirstCount), 40u);
}

// No start code before the data ends: the search's code (-2, or -3 with
// setting 1) is reported on the decoder's record and returned.
TEST_F(PictureDataLoopTest, FailedStartCodeSearchIsReportedAndReturned) {
  for (const auto& [setting, code] : {std::pair{0u, -2}, std::pair{1u, -3}}) {
    SCOPED_TRACE(setting);
    errors.clear();
    put_u32(kDecoder + VDI::kOptions + 4, setting);
    stream(Bits().put_bytes({0xAA, 0x00, 0x00, 0x02, 0xAA, 0x00, 0x01}));
    EXPECT_EQ(run(), code);
    EXPECT_EQ(errors, std::vector<int32_t>{code});
    EXPECT_TRUE(end_seen.empty());
    EXPECT_EQ(u32(kDecoder + VDI::kPicturesDone), 6u);
    EXPECT_EQ(u32(kDecoder + VDI::kErrorCallback + ErrorCallbackRecord::kLastCode),
              static_cast<uint32_t>(code));
  }
}

// The slice header: row = slice_vertical_position - 1, the previous address
// one before the row's first macroblock, quantiser 22, each extra
// information byte 9 bits, and the port on the byte of the first macroblock
// bit with +5392 the bit in it.
TEST_F(PictureDataLoopTest, SliceHeaderFields) {
  struct Case {
    uint8_t svp;
    int extra;
    int32_t row, previous_mb;
    uint32_t header_bytes, bit;
  };
  const Case cases[] = {
      {1, 0, 0, -1, 4, 6},  // 38 bits
      {3, 1, 2, 43, 5, 7},  // 47 bits
      {2, 2, 1, 21, 7, 0},  // 56 bits
      {2, 3, 1, 21, 8, 1},  // 65 bits: 27 skipped before the 0 bit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    seen.clear();
    // The predictors the slice start resets: both directions' vectors and
    // predictors, and the three DC predictors.
    guest::fill_guest(base, kDecoder + VDI::kForwardMotion + 16, 0xEE, 16);
    guest::fill_guest(base, kDecoder + VDI::kBackwardMotion + 16, 0xEE, 16);
    guest::fill_guest(base, kDecoder + VDI::kDcPredictors, 0xEE, 12);
    Bits bits;
    slice(bits, c.svp, c.extra);
    bits.put_bytes({0, 0, 1, 0xB7});
    stream(bits);
    reach = {kLastMb};
    ends = {};
    put_u32(kDecoder + VDI::kQuantiserScale, 0);

    EXPECT_EQ(run(), 0);
    EXPECT_EQ(seen,
              (std::vector<SliceSeen>{{c.previous_mb, c.row, -1, 22, c.bit, c.header_bytes}}));
    EXPECT_EQ(bytes(kDecoder + VDI::kForwardMotion + 16, 16), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(bytes(kDecoder + VDI::kBackwardMotion + 16, 16), std::vector<uint8_t>(16, 0));
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(u32(kDecoder + VDI::kDcPredictors + 4 * i), 1024u);
    EXPECT_EQ(port.held, 0);
  }
}

// A slice header whose extra information reaches the end of its window (or
// a window too short for the first flag bit) decodes no macroblock; its
// window is released, so the walk goes on past it and ends.
TEST_F(PictureDataLoopTest, HeaderRunningPastItsWindowIsDroppedAndReleased) {
  const Bits runs_out =
      Bits().put_bytes({0, 0, 1, 1}).put("10110 1 11111111 1 11111111 1 11111111");
  ASSERT_EQ(runs_out.bit_count(), 64u);
  const Bits too_short = Bits().put_bytes({0, 0, 1, 1});
  for (const Bits* bits : {&runs_out, &too_short}) {
    errors.clear();
    stream(*bits);
    EXPECT_EQ(run(), -2);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(end_seen.empty());
    EXPECT_EQ(port.held, 0) << "the dropped header's window was given back";
    EXPECT_EQ(errors, std::vector<int32_t>{-2});
  }
}

// A picture whose slice loop would call a routine that is not installed (0)
// is refused before its slices: they are passed over undecoded, the picture
// counts as incomplete and the end routine, whose fill needs the same
// routines, is not run. Another slice routine than the three loops is only
// refused when it is 0 itself.

TEST_F(PictureDataLoopTest, PictureMissingARoutineOfItsSliceLoopIsRefused) {
  constexpr uint32_t kPredictedLoop = 0x82A74630;
  constexpr uint32_t kLoopSlots[] = {VDI::kSkippedRoutine, VDI::kKernelPairA, VDI::kKernelPairB,
                                     VDI::kRoutineB, VDI::kRoutineD};
  int loop_calls = 0;
  uint32_t end_code = 0;
  fake(kPredictedLoop, [&](PPCContext& c, uint8_t* b) {
    ++loop_calls;
    guest::store_u32(b, guest::r32(c.r3) + VDI::kFillEnd, kLastMb);
    port.position = end_code;
  });
  // -1: every routine installed; -2: the slice routine itself is 0.
  for (int missing = -2; missing < static_cast<int>(std::size(kLoopSlots)); ++missing) {
    SCOPED_TRACE(missing);
    put_u32(kDecoder + VDI::kSliceRoutine, missing == -2 ? 0 : kPredictedLoop);
    for (size_t i = 0; i < std::size(kLoopSlots); ++i) {
      put_u32(kDecoder + kLoopSlots[i], static_cast<int>(i) == missing ? 0 : 0x82A79380 + 4 * i);
    }
    put_u32(kDecoder + VDI::kFirstCount, 40);
    put_u32(kDecoder + VDI::kFillEnd, 100);
    Bits bits;
    slice(bits, 1);
    slice(bits, 2);
    end_code = static_cast<uint32_t>(bits.bytes().size());
    bits.put_bytes({0, 0, 1, 0xB7});
    stream(bits);
    loop_calls = 0;
    end_seen.clear();

    EXPECT_EQ(run(), 0);
    const bool refused = missing != -1;
    EXPECT_EQ(loop_calls, refused ? 0 : 1);
    EXPECT_TRUE(end_seen.empty());
    EXPECT_EQ(u32(kDecoder + VDI::kFirstCount), refused ? 41u : 40u);
    EXPECT_EQ(port.position, end_code) << "the slices are passed over";
    EXPECT_EQ(port.held, 0);
  }
}

}  // namespace
}  // namespace velra::test
