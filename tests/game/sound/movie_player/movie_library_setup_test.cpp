// The movie module's decoder library set-up (version check, initialisation
// from its two-word record, the default error callback, each failure's own
// result and last error), the player defaults from the set-up record's
// float, and the scaled division of the movie timing code.
#include <cmath>
#include <limits>

#include "decoder_instance_fixture.h"

namespace velra::test {
namespace {

using namespace game::movie_player;

constexpr uint32_t kVersionCheck = 0x829D0980, kInitialise = 0x829D0D48;
constexpr uint32_t kSetRecordCallback = 0x829D9908;  // an error record's callback and user word

class MovieLibrarySetupTest : public DecoderInstanceTest {
 protected:
  int32_t last_error() const {
    return static_cast<int32_t>(u32(module_word(MovieModuleBlock::kLastError)));
  }
};

TEST_F(MovieLibrarySetupTest, EachStepOfTheLibrarySetUpHasItsOwnFailure) {
  put_u32(0x8204C3BC, 0x5EC0);  // the record's first word, from the image
  std::vector<uint32_t> record, user_words;
  actions[kInitialise] = [&](PPCContext& c, uint8_t* b) {
    record = {guest::load_u32(b, guest::r32(c.r3)), guest::load_u32(b, guest::r32(c.r3) + 4)};
  };
  actions[kSetRecordCallback] = [&](PPCContext& c, uint8_t*) {
    user_words.push_back(guest::r32(c.r5));
  };
  struct Case {
    const char* name;
    uint64_t version, initialise;
    uint32_t earlier_code;  // first code the default error record holds already
    int32_t result, last_error;
    size_t reports;
  };
  // The default callback's installation (player 0) is never refused, not
  // even over a default record that holds the refusal code already.
  const Case cases[] = {
      {"all steps go through", 1, 0, 0, 0, 5, 0},
      {"the version does not match", 0, 0, 0, -1, 5, 1},
      {"initialisation fails", 1, 7, 0, -301, -301, 0},
      {"the default callback is not refused", 1, 0, 0xFF000101, 0, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u32(module_word(MovieModuleBlock::kLastError), 5);
    put_u32(kModuleErrorRecord + 8, c.earlier_code);
    answers[kVersionCheck] = c.version;
    answers[kInitialise] = c.initialise;
    neighbours.clear();
    hook_texts.clear();
    record.clear();
    user_words.clear();
    EXPECT_EQ(static_cast<int32_t>(run(sub_829C1030, 0x1234)), c.result);
    EXPECT_EQ(last_error(), c.last_error);
    EXPECT_EQ(hook_texts.size(), c.reports);
    ASSERT_EQ(calls_to(kVersionCheck).size(), 1u);
    EXPECT_EQ(calls_to(kVersionCheck)[0].r4, 14000u);
    if (c.version == 1) {
      EXPECT_EQ(record, (std::vector<uint32_t>{0x5EC0, 0x1234}));
    }
    // The callback is the module's, made the default (the default error
    // record, user word 0).
    const auto handler = calls_to(kSetRecordCallback);
    if (c.version == 1 && c.initialise == 0) {
      ASSERT_EQ(handler.size(), 1u);
      EXPECT_EQ(handler[0], (MovieCall{kSetRecordCallback, kModuleErrorRecord, kErrorCallback}));
      EXPECT_EQ(user_words, std::vector<uint32_t>{0});
    } else {
      EXPECT_TRUE(handler.empty());
    }
    EXPECT_EQ(u32(kModuleErrorRecord + 8), c.earlier_code) << "no code recorded";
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

TEST_F(MovieLibrarySetupTest, TheShutdownStepAnswers0) {
  answers[0x829D0B08] = 0xFF000131;
  EXPECT_EQ(run(sub_829C0CB0, 0x77), 0u);
  EXPECT_EQ(calls_to(0x829D0B08).size(), 1u);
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
