// The video decoder's entry routines and its error callback records: the
// last code kept, a bad or null decoder reported on the default record, the
// decode entry's copies and counter differences (across a wrap), MPEG-2
// refused untouched, resynchronisation on picture-level start codes, the
// stop request and the interface check.
#include <string>
#include <utility>
#include <vector>

#include "game_test.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/video_decoder/decoder_tables.h"
#include "sound/video_decoder/error_records.h"
#include "sound/video_decoder/vlc_tables.h"
#include "video_stream_rig.h"

namespace velra::test {
namespace {

using game::movie_player::kEndRoutineTable;
using game::video_decoder::ErrorCallbackRecord;
using game::video_decoder::kDefaultDecoderRecord;
using video_stream_rig::Bits;
using video_stream_rig::Port;
using video_stream_rig::StartCodeAnswers;
using R = ErrorCallbackRecord;
using VDI = game::movie_player::VideoDecoderInstance;

constexpr uint32_t kDecoder = 0x40400000;
constexpr uint32_t kFreeDecoder = 0x40410000;  // state 1: not in use
constexpr uint32_t kData = 0x40500000;
constexpr uint32_t kRequest = 0x40600000;
constexpr uint32_t kInfoArea = 0x40601000;
constexpr uint32_t kFunction = 0x82A79380;
constexpr uint32_t kEndRoutine = 0x82A79388;
constexpr uint32_t kSliceRoutine = 0x82A7938C;
constexpr uint32_t kVersionText = 0x8204C728;

struct Heard {
  uint32_t user, code;
  bool operator==(const Heard&) const = default;
};

class DecoderEntriesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    answers.install(
        [this](uint32_t address, PPCContext&, uint8_t*) { neighbours.push_back(address); });
    fake(kFunction, [this](PPCContext& c, uint8_t*) {
      heard.push_back({guest::r32(c.r3), guest::r32(c.r4)});
    });
    put_u32(kDecoder + VDI::kState, 2);
    put_u32(kFreeDecoder + VDI::kState, 1);
    put_u32(kDecoder + VDI::kErrorCallback + R::kFunction, kFunction);
    put_u32(kDecoder + VDI::kErrorCallback + R::kUserWord, 0xD1);
    put_u32(kDefaultDecoderRecord + R::kFunction, kFunction);
    put_u32(kDefaultDecoderRecord + R::kUserWord, 0xDF);
  }
  void TearDown() override {
    StartCodeAnswers::remove();
    GameTest::TearDown();
  }
  uint32_t call(PPCFunc* routine, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    routine(ctx, base);
    return guest::r32(ctx.r3);
  }
  void stream(const Bits& bits) {
    put_bytes(kData, bits.bytes().data(), bits.bytes().size());
    port.install(
        [this](uint32_t a, std::function<void(PPCContext&, uint8_t*)> f) { fake(a, std::move(f)); },
        base, kData, static_cast<uint32_t>(bits.bytes().size()));
  }

  Port port;
  StartCodeAnswers answers{port};
  std::vector<uint32_t> neighbours;
  std::vector<Heard> heard;
};

TEST_F(DecoderEntriesTest, ReportsKeepTheLastCodeAndCallTheFunctionForNonZeroCodes) {
  EXPECT_EQ(call(sub_829D9830, kDecoder, 0xFF030305), 0xFF030305u);
  EXPECT_EQ(call(sub_829D9830, kDecoder, 0xFF03020C), 0xFF03020Cu);
  EXPECT_EQ(u32(kDecoder + VDI::kErrorCallback + R::kLastCode), 0xFF03020Cu);
  EXPECT_EQ(call(sub_829D9830, kDecoder, 0), 0u);
  EXPECT_EQ(u32(kDecoder + VDI::kErrorCallback + R::kLastCode), 0u) << "a report of 0 clears it";
  EXPECT_EQ(heard, (std::vector<Heard>{{0xD1, 0xFF030305}, {0xD1, 0xFF03020C}}));

  // Decoder 0 reports on the default record; without a function only the
  // code is kept.
  call(sub_829D98F0, kDefaultDecoderRecord);
  EXPECT_EQ(call(sub_829D9830, 0, 0xFF030209), 0xFF030209u);
  EXPECT_EQ(u32(kDefaultDecoderRecord + R::kLastCode), 0xFF030209u);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(DecoderEntriesTest, RecordSettersAndClears) {
  constexpr uint32_t kRecord = 0x40700000;
  put_u32(kRecord + R::kLastCode, 0x1234);
  call(sub_829D9908, kRecord, kFunction, 0x99);
  EXPECT_EQ(u32(kRecord + R::kFunction), kFunction);
  EXPECT_EQ(u32(kRecord + R::kUserWord), 0x99u);
  EXPECT_EQ(u32(kRecord + R::kLastCode), 0x1234u) << "the last code stays";
  put_u32(kRecord + 12, 0xAAAAAAAA);
  call(sub_829D98F0, kRecord);
  EXPECT_EQ(bytes(kRecord, 12), std::vector<uint8_t>(12, 0));
  EXPECT_EQ(u32(kRecord + 12), 0xAAAAAAAAu);

  // The default block is five words.
  for (uint32_t i = 0; i < 6; ++i) put_u32(kDefaultDecoderRecord + 4 * i, 0x11111111);
  call(sub_829D9820, 0);
  EXPECT_EQ(bytes(kDefaultDecoderRecord, 20), std::vector<uint8_t>(20, 0));
  EXPECT_EQ(u32(kDefaultDecoderRecord + 20), 0x11111111u);

  // The error callback entry: a valid decoder's own record, or the default.
  EXPECT_EQ(call(sub_829D9878, kDecoder, 0x82A79384, 0x42), 0u);
  EXPECT_EQ(u32(kDecoder + VDI::kErrorCallback + R::kFunction), 0x82A79384u);
  EXPECT_EQ(u32(kDecoder + VDI::kErrorCallback + R::kUserWord), 0x42u);
  EXPECT_EQ(call(sub_829D9878, 0, kFunction, 0x43), 0u);
  EXPECT_EQ(u32(kDefaultDecoderRecord + R::kUserWord), 0x43u);
}

// Every entry given a decoder that fails the check (0, or one not in use)
// reports its own code on the default record and returns it.
TEST_F(DecoderEntriesTest, BadDecoderReachesTheDefaultRecord) {
  const std::pair<PPCFunc*, uint32_t> entries[] = {
      {sub_829D95E0, 0xFF030209},
      {sub_829D96D0, 0xFF03020A},
      {sub_829D9780, 0xFF030211},
      {sub_829D9878, 0xFF030203},
  };
  for (uint32_t decoder : {0u, kFreeDecoder}) {
    for (const auto& [routine, code] : entries) {
      SCOPED_TRACE(code);
      heard.clear();
      // sub_829D9878 with decoder 0 is the default record's setter: not a failure.
      if (decoder == 0 && routine == sub_829D9878) continue;
      EXPECT_EQ(call(routine, decoder, kFunction, kRequest), code);
      EXPECT_EQ(heard, (std::vector<Heard>{{0xDF, code}}));
    }
  }
  EXPECT_EQ(u32(kFreeDecoder + VDI::kStopRequest), 0u);
  EXPECT_EQ(u32(kFreeDecoder + VDI::kErrorCallback + R::kFunction), 0u);
}

TEST_F(DecoderEntriesTest, DecodeCopiesTheRequestAndReportsCounterDifferences) {
  for (uint32_t i = 0; i < 16; ++i) put_u32(kRequest + 4 * i, 0xC0DE0000 + i);
  put_u32(kRequest + 52, kInfoArea);
  // Planes and tables are set up for this decoder before its slices: the
  // planes packed into the request's buffer (its offered planes are not
  // aligned) with the pitches of the 352-wide sequence, the mode word of
  // setting 5, the mode-1 kernels and the 7-bit DC-size tables.
  put_u32(kRequest + VDI::kPackedBuffer - VDI::kPictureRequest, 0x40800000);
  for (uint32_t i = 0; i < 32; ++i) put_u32(kDecoder + VDI::kPictureInfo + 4 * i, 0x1F0000 + i);
  put_u32(kInfoArea + 128, 0xEEEEEEEE);
  put_u32(kDecoder + VDI::kHorizontalSize, 352);
  put_u32(kDecoder + VDI::kVerticalSize, 240);
  put_u32(kDecoder + VDI::kModeSetting, 1);
  put_u32(game::video_decoder::VlcTableDirectory::entry(6), 0x82E06000);
  put_u32(game::video_decoder::VlcTableDirectory::entry(14), 0x82E0E000);
  // The counters wrap during the call: +616 by the incomplete picture, +620
  // by the slice-data routine of the one slice.
  put_u32(kDecoder + VDI::kFirstCount, 0xFFFFFFFF);
  put_u32(kDecoder + VDI::kSecondCount, 0xFFFFFFFD);
  put_u32(kDecoder + VDI::kLastMacroblock, 329);
  put_u32(kDecoder + VDI::kSliceRoutine, kSliceRoutine);
  int slices = 0;
  fake(kSliceRoutine, [&](PPCContext& c, uint8_t* b) {
    ++slices;
    const uint32_t d = guest::r32(c.r3);
    guest::store_u32(b, d + VDI::kSecondCount, guest::load_u32(b, d + VDI::kSecondCount) + 5);
  });
  put_u32(kEndRoutineTable, kEndRoutine);
  int end_calls = 0;
  fake(kEndRoutine, [&](PPCContext&, uint8_t*) { ++end_calls; });
  // Slice of row 1 (quantiser 1, no extra information), then sequence end.
  stream(Bits().put_bytes({0, 0, 1, 1}).put("00001 0").align().put_bytes({0, 0, 1, 0xB7}));

  EXPECT_EQ(call(sub_829D95E0, kDecoder, Port::kObject, kRequest), 0u);
  EXPECT_EQ(u32(kDecoder + VDI::kPlaneLuma), 0x40800000u);
  EXPECT_EQ(u32(kDecoder + VDI::kPlaneChromaA), 0x40800000u + 384 * 16 * 15);
  EXPECT_EQ(u32(kDecoder + VDI::kBlockOutput), 4u);
  EXPECT_EQ(u32(kDecoder + VDI::kPredictionTable), 4u);
  EXPECT_EQ(u32(kDecoder + VDI::kTransformCoded), game::video_decoder::kTransformCodedBlocks);
  EXPECT_EQ(u32(kDecoder + VDI::kDcSizeLuma), 0x82E06000u);
  EXPECT_EQ(u32(kDecoder + VDI::kDcSizeChroma), 0x82E0E000u);
  EXPECT_EQ(slices, 1);
  EXPECT_EQ(end_calls, 1);
  EXPECT_EQ(bytes(kDecoder + VDI::kPictureRequest, 56), bytes(kRequest, 56));
  EXPECT_EQ(bytes(kInfoArea, 128), bytes(kDecoder + VDI::kPictureInfo, 128));
  EXPECT_EQ(u32(kInfoArea + 128), 0xEEEEEEEEu);
  EXPECT_EQ(u32(kRequest + 56), 1u);
  EXPECT_EQ(u32(kRequest + 60), 5u);
}

// Offered planes whose pitches are narrower than the 352-wide picture (luma
// under 352, chroma under 176) would take rows that overlap and run past
// their end: the decode is refused (-1) before any slice, and the planes and
// the port stay untouched. Pitches as wide as the picture decode.
TEST_F(DecoderEntriesTest, PlanesNarrowerThanThePictureAreRefused) {
  constexpr uint32_t kLuma = 0x40900000, kCb = 0x40A00000, kCr = 0x40A80000;
  const auto at = [](uint32_t field) { return kRequest + field - VDI::kPictureRequest; };
  put_u32(kDecoder + VDI::kHorizontalSize, 352);
  put_u32(kDecoder + VDI::kVerticalSize, 240);
  put_u32(kDecoder + VDI::kSliceRoutine, kSliceRoutine);
  put_u32(kDecoder + VDI::kLastMacroblock, 329);
  int slices = 0;
  fake(kSliceRoutine, [&](PPCContext&, uint8_t*) { ++slices; });
  put_u32(kEndRoutineTable, kEndRoutine);
  int end_calls = 0;
  fake(kEndRoutine, [&](PPCContext&, uint8_t*) { ++end_calls; });
  struct Row {
    uint16_t luma_pitch, chroma_pitch;
    bool decoded;
  };
  for (const Row& row : {Row{256, 256, false}, Row{384, 128, false}, Row{384, 256, true}}) {
    SCOPED_TRACE(testing::Message() << row.luma_pitch << " / " << row.chroma_pitch);
    stream(Bits().put_bytes({0, 0, 1, 1}).put("00001 0").align().put_bytes({0, 0, 1, 0xB7}));
    for (uint32_t i = 0; i < 16; ++i) put_u32(kRequest + 4 * i, 0);
    put_u32(at(VDI::kOfferedChromaA), kCb);
    put_u32(at(VDI::kOfferedChromaB), kCr);
    put_u32(at(VDI::kOfferedLuma), kLuma);
    put_u16(at(VDI::kOfferedChromaPitch), row.chroma_pitch);
    put_u16(at(VDI::kOfferedLumaPitch), row.luma_pitch);
    put_u32(kRequest + 56, 0xC0DE0038);
    slices = end_calls = 0;
    const uint32_t answer = call(sub_829D95E0, kDecoder, Port::kObject, kRequest);
    EXPECT_EQ(u32(kDecoder + VDI::kPlaneLuma), kLuma) << "the offered planes are used";
    EXPECT_EQ(answer == 0xFFFFFFFFu, !row.decoded);
    EXPECT_EQ(slices, row.decoded ? 1 : 0);
    EXPECT_EQ(end_calls, row.decoded ? 1 : 0);
    EXPECT_EQ(u32(kRequest + 56) == 0xC0DE0038u, !row.decoded) << "counters handed back";
    if (!row.decoded) {
      EXPECT_EQ(port.locks, 0u) << "the stream is not read";
    }
  }
}

TEST_F(DecoderEntriesTest, Mpeg2DecodeIsRefusedUntouched) {
  put_u32(kDecoder + VDI::kStreamKind, 2);
  for (uint32_t i = 0; i < 16; ++i) put_u32(kRequest + 4 * i, 0xC0DE0000 + i);
  put_u32(kRequest + 52, kInfoArea);
  stream(Bits().put_bytes({0, 0, 1, 1, 0x80}));
  EXPECT_EQ(call(sub_829D95E0, kDecoder, Port::kObject, kRequest), 0xFFFFFFFFu);
  EXPECT_TRUE(neighbours.empty());
  EXPECT_EQ(u32(kDecoder + VDI::kBlockOutput), 0u) << "no planes or tables set up";
  EXPECT_EQ(bytes(kDecoder + VDI::kPictureRequest, 64), std::vector<uint8_t>(64, 0));
  EXPECT_EQ(u32(kRequest + 56), 0xC0DE000Eu);
  EXPECT_EQ(u32(kInfoArea), 0u);
  EXPECT_EQ(port.locks, 0u);
}

// Resynchronisation passes over slices, user data and extensions to the next
// picture, group, sequence header or sequence end, and leaves the port on it.
TEST_F(DecoderEntriesTest, ResynchroniseStopsAtPictureLevelStartCodes) {
  struct Case {
    uint8_t code;
    uint32_t result;
  };
  const Case cases[] = {
      {0x00, 0}, {0xB8, 0}, {0xB3, 0}, {0xB7, 0}, {0x05, 0xFF030305}, {0xB2, 0xFF030305},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    heard.clear();
    const Bits bits = Bits()
                          .put_bytes({0, 0, 1, 0x01, 0x55, 0, 0, 1, 0x02, 0x66})
                          .put_bytes({0, 0, 1, 0xB5, 0x10, 0, 0, 1, c.code, 0x77});
    stream(bits);
    EXPECT_EQ(call(sub_829D96D0, kDecoder, Port::kObject), c.result);
    if (c.result == 0) {
      EXPECT_EQ(port.position, 15u);
      EXPECT_TRUE(heard.empty()) << "0 only clears the last code";
    } else {
      EXPECT_EQ(heard, (std::vector<Heard>{{0xD1, c.result}}));
    }
    EXPECT_EQ(u32(kDecoder + VDI::kErrorCallback + R::kLastCode), c.result);
  }
}

TEST_F(DecoderEntriesTest, StopSetsTheRequestWord) {
  EXPECT_EQ(call(sub_829D9780, kDecoder), 0u);
  EXPECT_EQ(u32(kDecoder + VDI::kStopRequest), 1u);
}

TEST_F(DecoderEntriesTest, InterfaceCheckNeedsTextAndBothSizes) {
  put_string(kVersionText, "vdec 2.31");
  constexpr uint32_t kText = 0x40700000;
  struct Case {
    const char* text;
    uint32_t first, second;
    uint32_t result;
  };
  const Case cases[] = {
      {"vdec 2.31", 5524, 128, 0},          {"vdec 2.32", 5524, 128, 0xFFFFFFFF},
      {"vdec 2.3", 5524, 128, 0xFFFFFFFF},  {"vdec 2.311", 5524, 128, 0xFFFFFFFF},
      {"vdec 2.31", 5523, 128, 0xFFFFFFFF}, {"vdec 2.31", 5524, 129, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.first) + " " +
                 std::to_string(c.second));
    put_bytes(kText, std::vector<uint8_t>(16, 0).data(), 16);
    put_string(kText, c.text);
    EXPECT_EQ(call(sub_829DBC80, kText, c.first, c.second), c.result);
  }
}

}  // namespace
}  // namespace velra::test
