// The first used cast slot, and its answer while the local player is not in
// the session.
#include "game_test.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

class FirstCastSlotTest : public GameTest {
 protected:
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
};

TEST_F(FirstCastSlotTest, FirstSlotNot255UnlessThePlayerIsMissing) {
  struct Case {
    const char* what;
    int64_t place;  // the session's answer; 99: the routine's own answer
    uint32_t slots[4];
    uint32_t want;
  } cases[] = {
      {"missing player", -1, {0, 1, 2, 3}, 255},
      {"unanswered session", 99, {0, 1, 2, 3}, 255},
      {"first place, third slot", 1, {255, 255, 2, 0}, 2},
      {"elsewhere, first slot", 0, {7, 255, 255, 255}, 0},
      {"all slots unused", 1, {255, 255, 255, 255}, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t i = 0; i < 4; ++i) put_u32(0x83426228 + 4 * i, c.slots[i]);
    game::set_unbuilt_observer([&c](uint32_t address, PPCContext& cc, uint8_t*) {
      if (address == 0x82522070 && c.place != 99) cc.r3 = static_cast<uint64_t>(c.place);
    });
    ctx.r3 = 0x1234;
    sub_824FFC08(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.want);
  }
}

}  // namespace
}  // namespace velra::test
