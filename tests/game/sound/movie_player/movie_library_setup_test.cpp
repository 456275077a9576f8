// The movie module's decoder library set-up (version check, initialisation
// from its two-word record, the default error callback, each failure's own
// result and last error), the player defaults from the set-up record's
// float, and the scaled division of the movie timing code.
#include <cmath>
#include <limits>

#include "decoder_instance_fixture.h"
#include "sound/video_decoder/decoder_library_records.h"
#include "sound/video_decoder/error_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;

// The library's initialisation record names its node class table (the image
// word kLibraryRecord): one class whose start (method 0) answers the test's
// code, which makes the initialisation fail when it is not 0.
constexpr uint32_t kLibraryRecord = 0x8204C3BC;
constexpr uint32_t kSetupClasses = 0x83E01800, kSetupClass = 0x83E01900;
constexpr uint32_t kClassStart = 0x82A70300;

class MovieLibrarySetupTest : public DecoderInstanceTest {
 protected:
  int32_t last_error() const {
    return static_cast<int32_t>(u32(module_word(MovieModuleBlock::kLastError)));
  }
};

// The version the module hands over is the library's own, so the check
// passes; each later step's failure has its own last error.
TEST_F(MovieLibrarySetupTest, EachStepOfTheLibrarySetUpHasItsOwnFailure) {
  namespace vd = game::video_decoder;
  put_u32(kLibraryRecord, kSetupClasses);
  put_u32(kSetupClasses, kSetupClass);
  put_u32(kSetupClass, kClassStart);
  uint32_t class_answer = 0, earlier_code = 0;
  std::vector<uint32_t> record;
  // The class start runs once the library state is set up from the record;
  // a code the default record holds already is placed there then.
  fake(kClassStart, [&](PPCContext& c, uint8_t* b) {
    const uint32_t kept = vd::library_word(vd::DecoderLibraryState::kInitRecord);
    record.push_back(guest::load_u32(b, kept));
    record.push_back(guest::load_u32(b, kept + 4));
    guest::store_u32(b, kModuleErrorRecord + vd::ErrorRecord::kFirstCode, earlier_code);
    c.r3 = class_answer;
  });
  struct Case {
    const char* name;
    uint32_t class_answer;
    uint32_t earlier_code;  // first code the default error record holds already
    int32_t result, last_error;
  };
  // The default callback's installation (player 0) is never refused, not
  // even over a default record that holds the refusal code already.
  const Case cases[] = {
      {"all steps go through", 0, 0, 0, 5},
      {"initialisation fails", 7, 0, -301, -301},
      {"the default callback is not refused", 0, 0xFF000101, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u32(module_word(MovieModuleBlock::kLastError), 5);
    class_answer = c.class_answer;
    earlier_code = c.earlier_code;
    neighbours.clear();
    hook_texts.clear();
    record.clear();
    put_u32(kModuleErrorRecord, 0);
    EXPECT_EQ(static_cast<int32_t>(run(sub_829C1030, 0x1234)), c.result);
    EXPECT_EQ(last_error(), c.last_error);
    EXPECT_TRUE(hook_texts.empty()) << "no version report";
    // The library was initialised once from {the image word, r3}.
    EXPECT_EQ(record, (std::vector<uint32_t>{kSetupClasses, 0x1234}));
    // The callback is the module's, made the default (the default error
    // record, user word 0).
    if (c.class_answer == 0) {
      EXPECT_EQ(u32(kModuleErrorRecord), kErrorCallback);
      EXPECT_EQ(u32(kModuleErrorRecord + 4), 0u);
    } else {
      EXPECT_NE(u32(kModuleErrorRecord), kErrorCallback);
    }
    // The library's late step raises its code in the default record after
    // a good initialisation; the callback's installation records nothing.
    const uint32_t first = c.earlier_code != 0   ? c.earlier_code
                           : c.class_answer == 0 ? kErrRaised
                                                 : 0;
    EXPECT_EQ(u32(kModuleErrorRecord + vd::ErrorRecord::kFirstCode), first)
        << "no refusal recorded";
  }
}

TEST_F(MovieLibrarySetupTest, TheFrameRateDefaultIsTheFloatTruncated) {
  constexpr uint32_t kFloat = 0x40300000;
  struct Case {
    float value;
    uint32_t rate;
  };
  const Case cases[] = {
      {29.97f, 29},
      {-2.5f, 0xFFFFFFFE},
      {std::numeric_limits<float>::quiet_NaN(), 0x80000000},
      {3.0e9f, 0x7FFFFFFF},
      {-3.0e9f, 0x80000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    put_f32(kFloat, c.value);
    put_u32(kOptionDefaults + 4 * 7, 0);
    run(sub_829C0C30, kFloat);
    EXPECT_EQ(u32(kOptionDefaults + 4 * 27), c.rate);
    EXPECT_EQ(u32(kOptionDefaults + 4 * 7), 1u);
  }
}

// The library's shutdown runs once (its class stop, method 1, is seen) and
// answers the stop's code; the step answers 0 all the same.
TEST_F(MovieLibrarySetupTest, TheShutdownStepAnswers0) {
  namespace vd = game::video_decoder;
  constexpr uint32_t kClassStop = kClassStart + 4;
  put_u32(vd::library_word(vd::DecoderLibraryState::kClassTable), kSetupClass);
  put_u32(kSetupClass + 4, kClassStop);
  uint32_t stops = 0;
  fake(kClassStop, [&](PPCContext& c, uint8_t*) {
    ++stops;
    c.r3 = 0xFF000131;
  });
  EXPECT_EQ(run(sub_829C0CB0, 0x77), 0u);
  EXPECT_EQ(stops, 1u);
}

TEST(MovieScaledDivisionTest, ProductInSixtyFourBitsTruncatedToItsLowWord) {
  struct Case {
    int32_t a, b, c;
    uint32_t result;
  };
  const Case cases[] = {
      {7, 3, 2, 10},
      {-7, 3, 2, static_cast<uint32_t>(-10)},  // toward zero, not -11
      {-7, 3, -2, 10},
      {5, -1, 0, 0x80000000},  // signs differ
      {-5, -1, 0, 0x7FFFFFFF},
      {0, 0, 0, 0x7FFFFFFF},
      {0, -3, 0, 0x80000000},                            // 0 ^ -3 is negative
      {0x40000000, 4, 2, 0x80000000},                    // 2^31: only its low word
      {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},  // the product needs 62 bits
      {INT32_MIN, -1, 1, 0x80000000},
      {90000, 1000, 29970, 3003},
  };
  std::vector<uint8_t> memory(16);
  PPCContext ctx{};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c);
    ctx.r3 = guest::sign_extend(c.a);
    ctx.r4 = guest::sign_extend(c.b);
    ctx.r5 = guest::sign_extend(c.c);
    sub_829C1FE8(ctx, memory.data());
    EXPECT_EQ(guest::r32(ctx.r3), c.result);
    EXPECT_EQ(ctx.r3, guest::sign_extend(static_cast<int32_t>(c.result)));
  }
}

}  // namespace
}  // namespace velra::test
