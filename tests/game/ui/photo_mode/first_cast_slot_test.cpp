// The first used cast slot, and its answer while the local player is not in
// the session.
#include "online/network/session_roles.h"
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
    int64_t place;  // the session's host test answer; 99: nobody signed in
    uint32_t slots[4];
    uint32_t want;
  } cases[] = {
      {"missing player", -1, {0, 1, 2, 3}, 255},
      {"nobody signed in", 99, {0, 1, 2, 3}, 255},
      {"first place, third slot", 1, {255, 255, 2, 0}, 2},
      {"elsewhere, first slot", 0, {7, 255, 255, 255}, 0},
      {"all slots unused", 1, {255, 255, 255, 255}, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t i = 0; i < 4; ++i) put_u32(0x83426228 + 4 * i, c.slots[i]);
    fake(kRoleProvider, role_provider);
    put_session_role(base, c.place == 1 ? 0 : c.place == 0 ? 1 : -1);
    if (c.place == 99) put_u32(kRoleIdProviderWord, 0);  // no local id
    ctx.r3 = 0x1234;
    sub_824FFC08(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.want);
  }
}

}  // namespace
}  // namespace velra::test
