// The day's time-slot test: the last slot and a missing feature are closed
// without asking; otherwise the feature's own test decides, as 0 or 1.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

class DayTimeSlotTest : public GameTest {};

TEST_F(DayTimeSlotTest, LastSlotOrNoFeatureIsClosedElseTheFeatureDecides) {
  struct Case {
    uint8_t slot, feature;
    uint32_t open;
    bool asked;
    uint32_t result;
  };
  const Case cases[] = {
      {3, 4, 1, false, 0},    {7, 4, 1, false, 0}, {2, 255, 1, false, 0},
      {6, 4, 0x100, true, 1}, {0, 4, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.slot));
    std::vector<uint32_t> asked;
    fake(0x826B80F8, [&](PPCContext& inner, uint8_t*) {
      asked.push_back(guest::r32(inner.r3));
      inner.r3 = c.open;
    });
    put_u8(0x83989EA7, c.slot);
    put_u8(0x82AA60DF, c.feature);
    sub_826B7B10(ctx, base);
    EXPECT_EQ(ctx.r3, c.result);
    EXPECT_EQ(asked, c.asked ? std::vector<uint32_t>{c.feature} : std::vector<uint32_t>{});
  }
}

}  // namespace
}  // namespace velra::test
