// User contexts of the offline console.
#include "game_test.h"
#include "platform/xam/user_contexts.h"

namespace velra::test {
namespace {

// The contexts are kept outside the fixture, so they are cleared before and after each test.
class UserContextRequestTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    platform::xam::ClearUserContexts();
  }
  void TearDown() override {
    platform::xam::ClearUserContexts();
    GameTest::TearDown();
  }
  uint32_t request(uint32_t user, uint32_t id, uint32_t value) {
    ctx.r3 = user;
    ctx.r4 = id;
    ctx.r5 = value;
    sub_82781B48(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(UserContextRequestTest, ValuesAreKeptPerUserAndContext) {
  EXPECT_EQ(request(1, 0x8001, 2), 0u);
  EXPECT_EQ(request(1, 3, 7), 0u);
  EXPECT_EQ(request(1, 3, 9), 0u);  // the last value stands
  EXPECT_EQ(platform::xam::UserContext(1, 0x8001), 2u);
  EXPECT_EQ(platform::xam::UserContext(1, 3), 9u);
  // User 0 never set context 3. The lookup reports no value, which differs from a stored 0.
  EXPECT_EQ(platform::xam::UserContext(0, 3), std::nullopt);

  // Valid users are 0 to 3. Index 4 is refused with 87, and the lookup below shows that nothing
  // was stored for it.
  EXPECT_EQ(request(4, 3, 1), 87u);
  EXPECT_EQ(platform::xam::UserContext(4, 3), std::nullopt);
}

}  // namespace
}  // namespace velra::test
