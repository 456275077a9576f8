// The online user's contexts and presence: the menus' form for a user signed
// in online, the minigames' form for the presence values shown, and the
// session's contexts 6 and 1 from its settings.
#include <optional>

#include "online/network/network_root.h"
#include "platform/xam/user_contexts.h"
#include "platform/xam/xam.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;
using platform::xam::UserContext;

class PresenceContextsTest : public AnsweredCallsFixture {
 protected:
  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    platform::xam::ClearUserContexts();
    put_u32(on::kNetworkRootPointer, on::kNetworkRoot);
  }
  void TearDown() override {
    platform::xam::ClearUserContexts();
    platform::xam::RestoreSignIns();
    AnsweredCallsFixture::TearDown();
  }
  on::NetworkRoot& root() { return on::network_root(base); }
};

TEST_F(PresenceContextsTest, MenuPresenceOnlyForAUserSignedInOnline) {
  for (const uint32_t state : {1u, 2u}) {
    SCOPED_TRACE(state);
    platform::xam::ClearUserContexts();
    platform::xam::SetSignInState(3, state);
    ctx.r3 = 3;
    ctx.r4 = 0x2B;
    sub_8252BF48(ctx, base);
    EXPECT_EQ(UserContext(3, 5), state == 2 ? std::optional<uint32_t>{0x2B} : std::nullopt);
    EXPECT_EQ(UserContext(3, 0x8001), state == 2 ? std::optional<uint32_t>{0} : std::nullopt);
  }
}

TEST_F(PresenceContextsTest, MinigamePresenceForTheShownValuesOfTheOnlineUser) {
  struct Case {
    uint32_t user, presence;
    bool sent;
  };
  const Case cases[] = {{1, 4, true},  {1, 5, true},  {1, 7, true},  {1, 8, true},
                        {1, 6, false}, {1, 3, false}, {1, 9, false}, {4, 8, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.user << " " << c.presence);
    platform::xam::ClearUserContexts();
    root().user.user_index = c.user;
    ctx.r3 = c.presence;
    ctx.r4 = 0x31;
    sub_8252BFB0(ctx, base);
    const uint32_t user = c.user < 4 ? c.user : 0;
    EXPECT_EQ(UserContext(user, 3), c.sent ? std::optional<uint32_t>{0x31} : std::nullopt);
    EXPECT_EQ(UserContext(user, 0x8001),
              c.sent ? std::optional<uint32_t>{c.presence} : std::nullopt);
  }
}

// Contexts 6 and 1 come from bytes 33 and 37 of the settings rebuilt from the
// session layer's description (its bytes 0 and 5) and the Matchmaker's slots.
TEST_F(PresenceContextsTest, SessionContextsComeFromTheRebuiltSettings) {
  constexpr uint32_t kDescription = 0x83C13BE0;
  put_u8(kDescription + 0, 0x0D);
  put_u8(kDescription + 5, 0x07);
  root().matchmaker.slots.game_type = 1;
  // The settings builder, by its effect on the two bytes read here.
  answers[0x825256E8] = [&](PPCContext& c, uint8_t* b) {
    guest::store_u8(b, guest::r32(c.r3) + 33, guest::load_u8(b, guest::r32(c.r7)));
    guest::store_u8(b, guest::r32(c.r3) + 37, guest::load_u8(b, guest::r32(c.r7) + 5));
  };
  root().user.user_index = 2;
  sub_8252C2C0(ctx, base);
  EXPECT_EQ(UserContext(2, 6), 0x0Du);
  EXPECT_EQ(UserContext(2, 1), 0x07u);

  platform::xam::ClearUserContexts();
  root().user.user_index = 4;  // no user: the platform gets 254
  sub_8252C2C0(ctx, base);
  for (uint32_t u = 0; u < 4; ++u) EXPECT_EQ(UserContext(u, 6), std::nullopt) << u;
}

}  // namespace
}  // namespace velra::test
