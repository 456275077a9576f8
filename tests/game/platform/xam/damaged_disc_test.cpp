// The damaged-disc screen: the error logged with its user, then the title's
// own exit (the exit list runs, the title ends with code 1); nothing returns.
#include <vector>

#include "game_test.h"
#include "platform/crt/crt.h"

namespace velra::test {
namespace {

struct TitleEnded {
  int code;
};

class DamagedDiscTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    previous_ = crt::set_end_title_handler([](int code) { throw TitleEnded{code}; });
  }
  void TearDown() override {
    crt::set_end_title_handler(previous_);
    GameTest::TearDown();
  }

 private:
  crt::EndTitleHandler previous_;
};

TEST_F(DamagedDiscTest, LogsTheUserAndEndsTheTitleThroughItsExit) {
  constexpr uint32_t kExitRoutine = 0x82A71000;
  int exit_routine_runs = 0;
  fake(kExitRoutine, [&](PPCContext&, uint8_t*) { ++exit_routine_runs; });
  ctx.r3 = kExitRoutine;
  sub_829ECB08(ctx, base);  // atexit
  ASSERT_EQ(ctx.r3, 0u);

  ctx.r3 = 2;
  int code = -1;
  try {
    sub_82780F88(ctx, base);
    ADD_FAILURE() << "the damaged-disc screen returned";
  } catch (const TitleEnded& ended) {
    code = ended.code;
  }
  EXPECT_EQ(code, 1);
  EXPECT_EQ(exit_routine_runs, 1);
  EXPECT_TRUE(logged("kernel", "damaged-disc screen for user 2"));
  EXPECT_FALSE(logged("cpu", "not built"));
}

}  // namespace
}  // namespace velra::test
