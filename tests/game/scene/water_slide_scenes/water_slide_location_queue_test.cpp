// The water-slide location object's queue steps: which callback goes into
// which list for the event, the forced view and the height threshold.
#include <cmath>
#include <limits>

#include "render/render_helpers/render_queue_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kSlideQueueScene = 0x83E20000;

// Builds on the render queue fixture and runs one queue step at a time, reading the result back
// from the list.
class WaterSlideQueueTest : public RenderQueueTest {
 protected:
  void SetUp() override {
    RenderQueueTest::SetUp();
    put_f32(0x821CE7D4, 2.0f);
  }
  // The callback of the one command queued in `list`, or 0 for none.
  uint32_t queued_callback(void (*step)(PPCContext&, uint8_t*), int list) {
    // The lists are laid out afresh for each call, so a command from an earlier step cannot be
    // mistaken for a new one.
    lay_out();
    record(0).next = kArena + 0x20;
    ctx.r3 = kSlideQueueScene;
    step(ctx, base);
    // A list whose next position still equals its start received nothing. Otherwise the first
    // command holds the callback at +4 and the object at +8.
    if (uint32_t{record(list).next} == record(list).begin) return 0;
    const uint32_t command = u32(record(list).begin);
    EXPECT_EQ(u32(command + 8), kSlideQueueScene);
    return u32(command + 4);
  }
};

TEST_F(WaterSlideQueueTest, CharacterViewOnEventFourWhenForcedOrStrictlyAboveTheThreshold) {
  struct Case {
    uint32_t running, id, forced;
    float height;
    uint32_t callback;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // With event 4 running, forced wins even over NaN; unforced, 2.5 passes the threshold 2, while
  // 2.0 and NaN do not. Without the event, forced has no effect. Failing cases still queue the
  // other callback.
  const Case cases[] = {
      {1, 4, 0, 2.5f, 0x825F5958}, {1, 4, 1, 0.0f, 0x825F5958}, {1, 4, 1, nan, 0x825F5958},
      {1, 4, 0, 2.0f, 0x825F5B08}, {1, 4, 0, nan, 0x825F5B08},  {1, 4, 0, 1.0f, 0x825F5B08},
      {0, 4, 1, 3.0f, 0x825F5B08}, {1, 3, 1, 3.0f, 0x825F5B08},
  };
  for (const Case& c : cases) {
    put_u32(0x834204BC, c.running);
    put_u32(0x833B7454, c.id);
    put_u32(0x8395794C, c.forced);
    put_f32(0x833B53C4, c.height);
    EXPECT_EQ(queued_callback(sub_825F5FF8, 2), c.callback)
        << c.running << " " << c.id << " " << c.forced << " " << c.height;
  }
}

TEST_F(WaterSlideQueueTest, EventDrawOnlyOnEventFourAndTheClosingDrawAlways) {
  put_u32(0x834204BC, 1);
  put_u32(0x833B7454, 4);
  EXPECT_EQ(queued_callback(sub_825F8888, 4), 0x825F6B50u);
  put_u32(0x833B7454, 5);
  EXPECT_EQ(queued_callback(sub_825F8888, 4), 0u);
  // The id is still 5 here, which has just kept the event draw out.
  EXPECT_EQ(queued_callback(sub_825F8C20, 4), 0x825F8BE8u);
}

}  // namespace
}  // namespace velra::test
