// The menu scene's loader fiber: an active load slot runs its eight stages,
// one request and one poll per stage, and a restart begins again at stage 0.
#include "../../core/main_loop/main_loop_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kSlot0 = 0x834BC8C0;
constexpr uint32_t kActor0 = 0x82E2D890;
constexpr uint32_t kLoaderTask = 7;

class MenuSceneLoaderTest : public MainLoopTest {};

// The streaming manager is played by the test: after every frame a load
// that a request started in character slot 0 or motion slot 0 is complete
// (the slot idle with its requested pair current), and counted.
TEST_F(MenuSceneLoaderTest, StagesRunInOrderAndARestartBeginsAgain) {
  constexpr uint32_t kChannel0 = 0x839472E0, kMotion0 = 0x839473A0;
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    int character_loads = 0, motion_loads = 0;
    auto frame = [&] {
      sub_8258CC00(c, b);
      if (guest::load_u8(b, kChannel0) != 255) {
        guest::store_u8(b, kChannel0, 255);
        guest::store_u8(b, kChannel0 + 5, guest::load_u8(b, kChannel0 + 3));
        guest::store_u8(b, kChannel0 + 6, guest::load_u8(b, kChannel0 + 4));
        ++character_loads;
      }
      if (guest::load_u8(b, kMotion0) != 255) {
        guest::store_u8(b, kMotion0, 255);
        guest::store_u8(b, kMotion0 + 6, guest::load_u8(b, kMotion0 + 3));
        guest::store_u8(b, kMotion0 + 7, guest::load_u8(b, kMotion0 + 4));
        ++motion_loads;
      }
    };
    // Every stage's record is ready for character 3 on channel 0; stages 2 to
    // 7 name no asset.
    guest::store_u8(b, kSlot0 + 1, 3);
    guest::store_u8(b, kSlot0 + 6, 1);
    for (uint32_t k = 0; k < 6; ++k) guest::store_u16(b, kActor0 + 32 + 2 * k, 0xFFFF);
    guest::store_u8(b, kChannel0, 255);
    guest::store_u8(b, kMotion0, 255);
    guest::store_u16(b, 0x839473E4, 0xFFFF);
    guest::store_u8(b, 0x839473E4 + 2, 3);
    make_scheduler_fiber(c, b);
    create_task(c, b, kLoaderTask, 0x8259AA48);
    auto stage = [&] { return guest::load_u8(b, kSlot0 + 5); };
    int frames = 0;
    while (stage() < 3 && frames < 100) {
      frame();
      ++frames;
    }
    EXPECT_EQ(stage(), 3u);
    // Stage 0 loaded {3, variant 0} into character slot 0, stage 1 {3, 1}
    // into motion slot 0, each once.
    EXPECT_EQ(character_loads, 1);
    EXPECT_EQ(motion_loads, 1);
    EXPECT_EQ(guest::load_u8(b, kChannel0 + 5), 3u);
    EXPECT_EQ(guest::load_u8(b, kChannel0 + 6), 0u);
    EXPECT_EQ(guest::load_u8(b, kMotion0 + 6), 3u);
    EXPECT_EQ(guest::load_u8(b, kMotion0 + 7), 1u);
    // Stage 2 asks for the actor's model 0xFFFF: refused, no model slot changes.
    EXPECT_EQ(guest::load_u16(b, 0x839473E2), 0u);

    // The character slot lets its pair go; a restart completes the pending
    // stage, then asks for the pair again at stage 0.
    for (uint32_t k = 3; k < 7; ++k) guest::store_u8(b, kChannel0 + k, 255);
    guest::store_u8(b, kSlot0 + 4, 1);
    for (int k = 0; k < 10 && character_loads < 2; ++k) frame();
    EXPECT_EQ(character_loads, 2);
    EXPECT_EQ(guest::load_u8(b, kSlot0 + 4), 0u);

    frames = 0;
    while (guest::load_u8(b, kSlot0 + 6) != 0 && frames < 200) {
      frame();
      ++frames;
    }
    EXPECT_EQ(guest::load_u8(b, kSlot0 + 6), 0u);
    EXPECT_EQ(stage(), 8u);
    EXPECT_EQ(motion_loads, 1) << "motion slot 0 still holds its pair";
    for (uint32_t k = 0; k < 17; ++k) {  // stages without assets request nothing
      EXPECT_EQ(guest::load_u16(b, 0x83947742 + 20 * k), 0u) << k;
    }

    c.r3 = kLoaderTask;
    sub_8258CE60(c, b);
  });
}

}  // namespace
}  // namespace velra::test
