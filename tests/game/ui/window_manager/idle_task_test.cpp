// The idle script task yields every frame and never ends.
#include "../../core/main_loop/main_loop_test.h"

namespace velra::test {
namespace {

using namespace velra::game;

class UiIdleTaskTest : public MainLoopTest {};

TEST_F(UiIdleTaskTest, YieldsEachPassAndStaysInItsSlot) {
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    make_scheduler_fiber(c, b);
    create_task(c, b, 2, 0x824C4CA8);
    for (int pass = 0; pass < 3; ++pass) {
      sub_8258CC00(c, b);
      EXPECT_EQ(task(b, 2).flags.get(), kTaskInUse) << pass;
      EXPECT_EQ(task(b, 2).wait.get(), 1) << pass;
    }
  });
}

}  // namespace
}  // namespace velra::test
