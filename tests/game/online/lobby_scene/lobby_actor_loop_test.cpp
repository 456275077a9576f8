// The actor loop: the 30-degree yaw turn, active slots only, the menu byte
// handed to the stages, the publication once per hub call and the selected
// slot's flag.
#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_scene_record.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kScene = 0x83C29A58;
constexpr uint32_t kPadSteering = 0x8256B268, kPlacement = 0x8257A438;
constexpr uint32_t kPublication = 0x82577938;

TEST(LobbyActorLoopYawTest, TurnsAtMostThirtyDegreesTheShorterWay) {
  struct Case {
    uint32_t yaw, target, turned;
  };
  const Case cases[] = {
      {0, 5461, 5461},              // one step reaches the target exactly
      {0, 5460, 5460},              // nearer than a step: copied
      {0, 32768, 5461},             // half a turn keeps its positive sign
      {5461, 32768, 10922},         //
      {32768, 0, 27307},            // and its negative sign
      {62000, 2000, 1925},          // across 0, wrapped
      {2000, 62000, 62075},         // the other way, as + 60,075
      {0x10005, 0x20005, 0x20005},  // only the upper halves differ: the word copied
      {0x30000, 6000, 5461},        // the upper half drops out of a step
      {100, 60175, 60175},          // exactly a step back
  };
  for (const Case& c : cases)
    EXPECT_EQ(on::turned_yaw(c.yaw, c.target), c.turned) << c.yaw << " -> " << c.target;
}

class LobbyActorLoopTest : public AnsweredCallsFixture {
 protected:
  on::LobbyScene& scene() { return on::lobby_scene(base); }
  void loop(uint64_t menu_word) {
    ctx.r3 = kScene;
    ctx.r4 = menu_word;
    sub_82578390(ctx, base);
  }
  std::vector<uint64_t> r3_of(uint32_t address) const {
    std::vector<uint64_t> out;
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i] == address) out.push_back(arg_r3[i]);
    return out;
  }
};

TEST_F(LobbyActorLoopTest, TurnsActiveSlotsAndRunsTheStagesOnce) {
  on::LobbyActor& active = on::lobby_actor(base, 3);
  on::LobbyActor& idle = on::lobby_actor(base, 5);
  active.present = 1;
  active.hidden = 1;  // no overlays; the turn runs all the same
  active.yaw = 62000;
  active.target_yaw = 2000;
  idle.yaw = 62000;
  idle.target_yaw = 2000;
  scene().selected_slot = 5;
  loop(0x1FF);
  EXPECT_EQ(active.yaw.get(), 1925u);
  EXPECT_EQ(idle.yaw.get(), 62000u) << "an inactive slot keeps its yaw";
  EXPECT_EQ(r3_of(kPadSteering), std::vector<uint64_t>{0xFF}) << "the menu byte only";
  EXPECT_EQ(r4_of(kPadSteering), std::vector<uint64_t>{on::kLobbyActorBase});
  EXPECT_EQ(r4_of(kPlacement), std::vector<uint64_t>{0xFF});
  EXPECT_EQ(count(kPublication), 1u);
  EXPECT_EQ(scene().published, 1u);
  EXPECT_EQ(scene().selected_active, 0u) << "slot 5 is not in the scene";

  scene().selected_slot = 3;
  loop(0);
  EXPECT_EQ(active.yaw.get(), 2000u) << "nearer than a step: the target";
  EXPECT_EQ(count(kPublication), 1u) << "already published this hub call";
  EXPECT_EQ(scene().selected_active, 1u);
  scene().selected_slot = 40;  // names no character
  scene().selected_active = 0;
  loop(0);
  EXPECT_EQ(scene().selected_active, 0u);
}

}  // namespace
}  // namespace velra::test
