// Decoder set-up of a movie: the error callback's code list and messages,
// the fixed options with their floored timing value, the decoder reset of a
// start and the read limits.
#include <string>

#include "decoder_instance_fixture.h"
#include "sound/stream_layer/stream_readers.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using H = MovieHandle;
using VDI = MoviePlayer;

constexpr uint32_t kHandle = movie_handle(2);

class MovieDecoderSetupTest : public DecoderInstanceTest {
 protected:
  void SetUp() override {
    DecoderInstanceTest::SetUp();
    for (const auto& [address, value] : std::initializer_list<std::pair<uint32_t, const char*>>{
             {kTextErrorStream, "stream %X"},
             {kTextErrorC04, "c04 %X"},
             {kTextErrorF04, "f04 %X"},
             {kTextErrorF15, "f15 %X"},
             {kTextErrorPictureSize, "picture %X %dx%d"},
             {kTextErrorBufferSize, "buffers %X"},
             {kTextErrorF1F, "f1f %X"},
             {kTextErrorNegative, "negative %d"},
             {kTextErrorOther, "other %X"},
             {kTextReinitFailed, "reinit failed"},
             {kTextCallbackFailed, "callback failed"}}) {
      text(address, value);
    }
  }
  void callback(uint32_t user, uint32_t code) { run(sub_829C0CD8, user, code); }
};

TEST_F(MovieDecoderSetupTest, CodesFromTheSixteenthOnLandInEntryFifteen) {
  for (uint32_t n = 1; n <= 18; ++n) callback(0, 0xFF000100 + n);
  for (uint32_t e = 0; e < 15; ++e) EXPECT_EQ(u32(kErrorCodes + 4 * e), 0xFF000101 + e);
  EXPECT_EQ(u32(kErrorCodes + 4 * 15), 0xFF000112u);
  EXPECT_EQ(u32(kErrorCodeCount), 15u);
  EXPECT_EQ(u32(kErrorCodes + 4 * 16), 0u);  // the count word's neighbour stays
  EXPECT_EQ(hook_texts.size(), 18u);
}

TEST_F(MovieDecoderSetupTest, CodeZeroIsReportedButNotStored) {
  callback(0, 0xFF000F04);
  callback(0, 0);
  EXPECT_EQ(u32(kErrorCodeCount), 1u);
  EXPECT_EQ(u32(kErrorCodes + 4), 0u);
  EXPECT_EQ(hook_texts, (std::vector<std::string>{"f04 FF000F04", "other 0"}));
}

TEST_F(MovieDecoderSetupTest, MessageFormatByCode) {
  // The handle's first header-information slot: valid, 720 x 480.
  put_u32(kHandle + H::kHeaderRing, 1);
  put_u32(kHandle + H::kHeaderRing + 8, 720);
  put_u32(kHandle + H::kHeaderRing + 12, 480);
  put_u32(kHandle + H::kInUse, 1);
  put_u32(kHandle + H::kInstance, 0x40180000);
  struct Case {
    uint32_t user, code;
    const char* text;
  };
  const Case cases[] = {
      {0, 0xFF000408, "stream FF000408"},
      {0, 0xFF00040C, "stream FF00040C"},
      {0, 0xFF000F1C, "stream FF000F1C"},
      {0, 0xFF000C04, "c04 FF000C04"},
      {0, 0xFF000F15, "f15 FF000F15"},
      {0, 0xFF000F1F, "f1f FF000F1F"},
      {0, 0xFFFFFFFE, "negative -2"},
      {0, 0xFFFFFFFD, "negative -3"},
      {0, 0xFFFFFFFC, "other FFFFFFFC"},
      {0, 0xFF000F16, "other FF000F16"},
      {kHandle, 0xFF000F17, "picture FF000F17 720x480"},
      {kHandle, 0xFF000F18, "picture FF000F18 720x480"},
      {0, 0xFF000F17, "buffers FF000F17"},
  };
  for (const Case& c : cases) {
    hook_texts.clear();
    callback(c.user, c.code);
    EXPECT_EQ(hook_texts, (std::vector<std::string>{c.text}));
    EXPECT_EQ(u32(kLastErrorHandle), c.user);
    EXPECT_EQ(u32(kLastErrorInstance), c.user != 0 ? 0x40180000u : 0u);
  }
  // A slot that is not fully valid takes the short format.
  for (auto [offset, value] : {std::pair{0u, 2u}, {8u, 0u}, {12u, 0u}}) {
    put_u32(kHandle + H::kHeaderRing, 1);
    put_u32(kHandle + H::kHeaderRing + 8, 720);
    put_u32(kHandle + H::kHeaderRing + 12, 480);
    put_u32(kHandle + H::kHeaderRing + offset, value);
    hook_texts.clear();
    callback(kHandle, 0xFF000F17);
    EXPECT_EQ(hook_texts, (std::vector<std::string>{"buffers FF000F17"})) << offset;
  }
}

TEST_F(MovieDecoderSetupTest, FixedOptionsWithTheFlooredTimingValue) {
  struct Case {
    float offset;
    uint32_t a, b;
    int32_t t;
  };
  const Case cases[] = {
      {2.5f, 1, 0, 2},      // the start-up's settings: floor of the offset
      {-2.5f, 1, 0, -3},    // floor, not truncation
      {-2.5f, 3, 2, 5997},  // 6,000 - 2.5
      {0.0f, 1, 0, 0},     {1.0e10f, 1, 0, 0x7FFFFFFF},  // saturates
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    guest::fill_guest(base, kArea, 0, VDI::kSize);
    const uint32_t i = live_instance(0, 1);
    put_u32(kHandle + H::kInstance, i);
    put_u32(i + VDI::kPictureStore, kArea + 0x4000);  // its store names the core
    put_u32(kArea + 0x4000, kArea + 0x5000);
    put_f32(kTimingOffset, c.offset);
    for (uint32_t k = 0; k < kOptionCount; ++k) put_u32(i + VDI::kOptions + 4 * k, 0x99);
    ctx.r6 = c.b;
    run(sub_829BF770, kHandle, kParams, c.a);
    const auto t = static_cast<uint32_t>(c.t);
    const std::pair<uint32_t, uint32_t> expected[] = {
        {8, 0},  {1, 1},  {0, 0},  {23, 4}, {45, t},    {44, t},   {42, t},
        {15, 2}, {51, 0}, {14, 0}, {28, 0}, {43, 0x99}, {46, 0x99}};
    for (auto [k, v] : expected) {
      EXPECT_EQ(option(i, k), v) << k;
      if (v != 0x99) {
        EXPECT_EQ(retained(i, k), v) << k;
      }
    }
  }
  // Core option 5 of the instance's core, a decoder instance in use, is set
  // to 0.
  constexpr uint32_t kCore = kArea + 0x5000;
  put_u32(kCore + VideoDecoderInstance::kState, 2);
  put_u32(kCore + VideoDecoderInstance::kOptions + 4 * 5, 0xEEEEEEEE);
  ctx.r6 = 0;
  run(sub_829BF770, kHandle, kParams, 1);
  EXPECT_EQ(u32(kCore + VideoDecoderInstance::kOptions + 4 * 5), 0u);
}

TEST_F(MovieDecoderSetupTest, DecoderResetOfAStart) {
  const uint32_t i = live_instance(0, 1);
  put_u32(kHandle + H::kInstance, i);
  EXPECT_EQ(run(sub_829BF8B0, kHandle), 0u);
  EXPECT_EQ(u32(kHandle + H::kInstance), i);
  // The callback goes onto the instance's own error record.
  EXPECT_EQ(u32(i + VDI::kErrorRecord), kErrorCallback);
  EXPECT_EQ(u32(i + VDI::kErrorRecord + 4), kHandle);

  // The callback refused (the instance fails the installation's check, not
  // the re-initialisation's): last error -303. An instance in state 2 is
  // rebuilt from its work area; one that names another work area is rebuilt
  // there and is itself left in state 0, dead, so the re-initialisation
  // passes and the installation that follows is refused. The rebuilt player
  // gets the instance's own error callback back.
  constexpr uint32_t kElsewhere = 0x8000;
  put_u32(i + VDI::kState, 2);
  put_u32(i + VDI::kErrorRecord, kErrorWatch);
  put_u32(i + DecoderInstanceConfig::kWorkArea, i + kElsewhere);
  put_u32(i + DecoderInstanceConfig::kWorkSize, VDI::kSize);
  neighbours.clear();
  EXPECT_EQ(run(sub_829BF8B0, kHandle), 0xFFFFFFFFu);
  EXPECT_EQ(u32(module_word(MovieModuleBlock::kLastError)), static_cast<uint32_t>(-303));
  EXPECT_EQ(reported("callback failed"), 1u);
  EXPECT_EQ(reported("reinit failed"), 0u);
  EXPECT_EQ(u32(i + VDI::kState), 0u);
  EXPECT_EQ(u32(i + kElsewhere + VDI::kErrorRecord), kErrorWatch);
  EXPECT_NE(u32(i + VDI::kErrorRecord), kErrorCallback) << "the movie player's was not set";

  // The re-initialisation refused: the handle keeps no instance.
  put_u32(i + VDI::kState, 0);
  EXPECT_EQ(run(sub_829BF8B0, kHandle), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kHandle + H::kInstance), 0u);
  EXPECT_EQ(reported("reinit failed"), 1u);
}

TEST_F(MovieDecoderSetupTest, ReadLimits) {
  struct Case {
    int32_t limit;
    double factor;
    int32_t first;
  };
  const Case cases[] = {
      {1000, 0.75, 750}, {999, 0.5, 499}, {-999, 0.5, -499}, {0x7FFFFFFF, 1.5, 0x7FFFFFFF}};
  // The handle's stream reader takes the first limit as its refill threshold
  // and L as its read size.
  constexpr uint32_t kReader = game::stream_layer::kReaderPool + 104 * 4;
  const auto& reader = game::stream_layer::reader_at(base, kReader);
  put_u32(kHandle + H::kReader, kReader);
  for (const Case& c : cases) {
    put_u32(kHandle + H::kReaderWords + 4, static_cast<uint32_t>(c.limit));
    put_f64(kReadLimitFactor, c.factor);
    run(sub_829BEDB8, kHandle);
    EXPECT_EQ(reader.threshold, c.first);
    EXPECT_EQ(reader.read_size, c.limit);
  }
}

}  // namespace
}  // namespace velra::test
