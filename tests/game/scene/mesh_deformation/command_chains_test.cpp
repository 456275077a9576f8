// Running a command chain at once: the readiness test decides whether the
// main method runs, and the last result is the answer.
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kHead = 0x83100000, kCommand = 0x83100010, kTable = 0x83100100;
constexpr uint32_t kReady = 0x82600000, kRun = 0x82600010;

class CommandChainTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Each method is reached through three loads: head to command, command's first word to table,
    // then the table word at 8 (0x82600000) or at 32 (0x82600010).
    put_u32(kHead, kCommand);
    put_u32(kCommand, kTable);
    put_u32(kTable + 8, kReady);
    put_u32(kTable + 32, kRun);
  }
};

TEST_F(CommandChainTest, MainMethodRunsOnlyWhenTheFirstCommandIsReady) {
  for (const uint32_t ready : {0u, 1u}) {
    SCOPED_TRACE(ready);
    std::vector<uint64_t> ready_args;
    std::vector<std::pair<uint64_t, uint64_t>> run_args;
    fake(kReady, [&](PPCContext& c, uint8_t*) {
      // Saved before the answer is written, because r3 carries both the argument in and the result
      // out.
      ready_args.push_back(c.r3);
      c.r3 = ready;
    });
    fake(kRun, [&](PPCContext& c, uint8_t*) {
      run_args.emplace_back(c.r3, c.r4);
      // Differs from both readiness answers, 0 and 1, so the final check can tell whose result
      // came back.
      c.r3 = 0x55;
    });
    ctx.r3 = kHead;
    sub_8248EB08(ctx, base);
    EXPECT_EQ(ready_args, std::vector<uint64_t>{kCommand});
    if (ready) {
      ASSERT_EQ(run_args.size(), 1u);
      // The command itself arrives in both r3 and r4, not the head's address.
      EXPECT_EQ(run_args[0], (std::pair<uint64_t, uint64_t>{kCommand, kCommand}));
      EXPECT_EQ(ctx.r3, 0x55u);
    } else {
      EXPECT_TRUE(run_args.empty());
      EXPECT_EQ(ctx.r3, 0u);
    }
  }
}

}  // namespace
}  // namespace velra::test
