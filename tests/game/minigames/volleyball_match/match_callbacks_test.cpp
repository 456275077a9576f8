// The scene callback (is the volleyball event running) and the online
// presence report of the first participating slot's character.
#include <optional>
#include <utility>

#include "match_fixture.h"
#include "online/network/network_root.h"
#include "platform/xam/user_contexts.h"
#include "ui/photo_mode/minigame_session.h"

namespace velra::test {
namespace {

namespace minigame = velra::game::minigame;

constexpr uint32_t kSessionRecord = 0x40100000;

class MatchCallbacksTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    platform::xam::ClearUserContexts();
    // This machine hosts the session.
    session_place(1);
    minigame::kOnlineSessionRecord(base) = kSessionRecord;
    // The record is the network root; its online user is user 2, whose
    // contexts 0x8001 (the presence value) and 3 (the character) get the
    // presence.
    game::online::network_root(base).user.user_index = kOnlineUser;
    for (uint32_t a = 0; a < 4; ++a) put_u32(minigame::kSlotOwnerTable + 4 * a, 0xFF);
  }
  void TearDown() override {
    platform::xam::ClearUserContexts();
    MatchFixture::TearDown();
  }
  void report() {
    platform::xam::ClearUserContexts();
    presence.reset();
    sub_8268AF70(ctx, base);
    const auto value = platform::xam::UserContext(kOnlineUser, 0x8001);
    const auto character = platform::xam::UserContext(kOnlineUser, 3);
    if (value && character) presence = {*value, *character};
  }
  static constexpr uint32_t kOnlineUser = 2;
  std::optional<std::pair<uint32_t, uint32_t>> presence;
};

TEST_F(MatchCallbacksTest, SceneCallbackAnswersOneOnlyForTheActiveEventZero) {
  struct Case {
    uint32_t active, event, result;
  };
  for (const Case c : {Case{1, 0, 1}, {0x100, 0, 1}, {0, 0, 0}, {1, 3, 0}, {1, 0x100, 0}}) {
    minigame::kEventActive(base) = c.active;
    minigame::kCurrentEvent(base) = c.event;
    sub_8268AE80(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.result) << c.active << " " << c.event;
  }
}

TEST_F(MatchCallbacksTest, PresenceReportsTheFirstSlotsCharacterUnderTheSessionKind) {
  // Slot 2 is the first that takes part; player 2's character 6 maps to 21,
  // player 3's character 4 to 13.
  put_u32(minigame::kSlotOwnerTable + 8, 0);
  put_u32(minigame::kSlotOwnerTable + 12, 1);
  character(base, 2).code = 6;
  character(base, 3).code = 4;
  put_u8(kGirlMap + 6, 21);
  put_u8(kGirlMap + 4, 13);
  minigame::kOnlineMode(base) = 1;
  struct Case {
    uint32_t kind;
    std::optional<std::pair<uint32_t, uint32_t>> presence;
  };
  const Case cases[] = {{0, std::pair{7u, 21u}}, {1, std::pair{4u, 21u}}, {2, std::nullopt}};
  for (const Case& c : cases) {
    put_u32(kSessionRecord + 280, c.kind);
    report();
    EXPECT_EQ(presence, c.presence) << c.kind;
  }
}

TEST_F(MatchCallbacksTest, PresenceIsMinusOneWithoutASlotAndNothingOfflineOrOutsideTheSession) {
  minigame::kOnlineMode(base) = 1;
  report();
  EXPECT_EQ(presence, (std::pair{7u, 0xFFFFFFFFu}));

  session_place(-1);
  report();
  EXPECT_FALSE(presence.has_value()) << "no place in the session";

  minigame::kOnlineMode(base) = 0;
  trace.clear();
  session_queries = 0;
  report();
  EXPECT_FALSE(presence.has_value());
  EXPECT_EQ(session_queries, 0u) << "offline the session is not asked";
}

}  // namespace
}  // namespace velra::test
