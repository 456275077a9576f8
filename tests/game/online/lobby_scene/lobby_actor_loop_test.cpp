// The actor loop: the 30-degree yaw turn, active slots only, the menu byte
// handed to the pad steering, the publication once per hub call and the
// selected slot's flag.
#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_scene_record.h"
#include "lobby_pad_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kScene = 0x83C29A58;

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

// The local player's stick A points straight up (no camera): a pad steering
// that sees a zero menu byte turns slot 0's target yaw to 16,384.
class LobbyActorLoopTest : public LobbyPadFixture {
 protected:
  void SetUp() override {
    LobbyPadFixture::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820BD90C, 0.5f);  // dead zone
    set_stick_a(0.0f, 1.0f);
    on::lobby_actor(base, 0).target_yaw = kLocalYaw;
  }
  on::LobbyScene& scene() { return on::lobby_scene(base); }
  void loop(uint64_t menu_word) {
    ctx.r3 = kScene;
    ctx.r4 = menu_word;
    sub_82578390(ctx, base);
  }
  static constexpr uint32_t kLocalYaw = 0xABCD, kSteeredYaw = 16384;
};

TEST_F(LobbyActorLoopTest, TurnsActiveSlotsAndRunsTheStagesOnce) {
  on::LobbyActor& active = on::lobby_actor(base, 3);
  on::LobbyActor& idle = on::lobby_actor(base, 5);
  on::LobbyActor& local = on::lobby_actor(base, 0);
  local.slot_in_use = 1;  // so that the publication builds slot 0's record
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
  EXPECT_EQ(local.target_yaw.get(), kLocalYaw) << "a menu is up: no steering";
  EXPECT_EQ(on::actor_state(base, 0).built, 1) << "published";
  EXPECT_EQ(scene().published, 1u);
  EXPECT_EQ(scene().selected_active, 0u) << "slot 5 is not in the scene";

  // Slot 3 shown (at the screen centre) stays selected.
  active.hidden = 0;
  scene().selected_slot = 3;
  scene().publish_request = 1;
  loop(0);
  EXPECT_EQ(active.yaw.get(), 2000u) << "nearer than a step: the target";
  EXPECT_EQ(local.target_yaw.get(), kSteeredYaw) << "the menu byte reached the steering";
  EXPECT_EQ(scene().publish_request, 1u) << "already published this hub call";
  EXPECT_EQ(scene().selected_slot, 3u);
  EXPECT_EQ(scene().selected_active, 1u);
}

}  // namespace
}  // namespace velra::test
