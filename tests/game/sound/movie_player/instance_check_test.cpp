// The public routines of the clocks, the pacing and the core options check
// their instance through the one check: a failed instance gets the routine's
// own code in the global error record and as the answer, and its words stay
// as they were; a live one gets the routine's effect and 0.
#include "decoder_instance_fixture.h"
#include "sound/movie_player/instance_check.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using VDI = MoviePlayer;

constexpr uint32_t kOut = 0x83E03000;

struct PublicRoutine {
  const char* name;
  PPCFunc* fn;
  uint32_t code;
  uint32_t r4, r5, r6;
  uint32_t word;     // instance word the routine sets (or the result word kOut)
  uint32_t written;  // its value after a successful call
};

// One row per routine, each with a code of the decoder interface's range
// (the end-of-input test shares the code of the operation it runs).
TEST(InstanceCheckTableTest, EveryRoutineHasOneRow) {
  for (size_t i = 0; i < std::size(kInstanceCheckRows); ++i) {
    EXPECT_EQ(kInstanceCheckRows[i].code & 0xFFFFFE00u, 0xFF000000u);
    for (size_t j = i + 1; j < std::size(kInstanceCheckRows); ++j) {
      EXPECT_NE(kInstanceCheckRows[i].routine, kInstanceCheckRows[j].routine);
    }
  }
}

class PublicInstanceCheckTest : public DecoderInstanceTest {};

TEST_F(PublicInstanceCheckTest, AFailedInstanceGetsTheRoutinesCodeAndKeepsItsWords) {
  const PublicRoutine routines[] = {
      {"time callback", sub_829C56E0, 0xFF000123, 0x82A71100, 9, 0, VDI::kTimeCallback, 0x82A71100},
      {"counter callback", sub_829C5730, 0xFF000129, 0x82A71200, 0xFFFF, 3, VDI::kCounterWrap,
       0xFFFF},
      {"clock update", sub_829C6B48, 0xFF00012A, 0, 0, 0, VDI::kPending, 1},
      {"pacing pattern", sub_829C5F70, 0xFF00012B, 2, 5, 0, VDI::kPaceRefreshes, 5},
      {"frame rate", sub_829C5C50, 0xFF00011B, kOut, 0, 0, 0, 29970},
      {"skip callback", sub_829C5688, 0xFF000124, 0x82A71300, 0, 0, VDI::kSkipCallback, 0x82A71300},
      {"core option", sub_829C6DD0, 0xFF000181, 7, 3, 0, 0, 0},
  };
  for (const PublicRoutine& r : routines) {
    SCOPED_TRACE(r.name);
    for (int32_t state : {0, 4}) {
      guest::fill_guest(base, kArea, 0, VDI::kSize);
      errors.clear();
      const uint32_t i = live_instance(0, state);
      put_u32(i + VDI::kFrameRateIndex, 4);
      put_u32(kFrameRateTable + 4 * 4, 29970);
      const uint32_t word = r.word != 0 ? i + r.word : kOut;
      put_u32(word, 0x5EED);
      ctx.r6 = r.r6;
      const uint32_t result = run(r.fn, i, r.r4, r.r5);
      if (state == 0) {
        EXPECT_EQ(result, r.code);
        EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{0, r.code}}));
        // The frame-rate query still answers -1 in its result word.
        EXPECT_EQ(u32(word), r.fn == sub_829C5C50 ? 0xFFFFFFFFu : 0x5EEDu);
      } else {
        EXPECT_EQ(result, 0u);
        EXPECT_TRUE(errors.empty());
        if (r.fn != sub_829C6DD0) {
          EXPECT_EQ(u32(word), r.written);
        }
      }
    }
  }
}

}  // namespace
}  // namespace velra::test
