// The vacation main screen: its set-up on the first and later entries, the
// scene's asset slot, the exit, a screen item's leave callback, the cast-flag
// test and the image-buffer layout.
#include "load_queue_world.h"
#include "refused_load_wait.h"
#include "task_frames.h"
#include "vacation/vacation_menus/vacation_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kSceneMode = 0x83975798;        // set by the scene switch
constexpr uint32_t kCatalogue = 0x83974F60;        // three group headers {first, count}
constexpr uint32_t kCharacterStates = 0x833B8520;  // 152 bytes each
constexpr uint32_t kSceneByte = 0x833B851B, kScreen = 0x834BCFE0;
constexpr uint32_t kTasks = 0x834A3258;

class VacMainScreenTest : public VacationTest {
 protected:
  void SetUp() override {
    VacationTest::SetUp();
    put_u32(0x8398A3F4, 0x83E31000);  // the music record and its controller
    put_u32(0x83E31000 + 124, 0x83E32000);
  }
};

TEST_F(VacMainScreenTest, FirstEntryStartsTheOpeningSceneAndWaitsForItsAssets) {
  set_up_free_load_queue(base);
  // Slot 25's resource and the screen buffer.
  constexpr uint32_t kIds = 0x83E40000, kBuffer = 0x83E50000, kReferences = 0x83E60000;
  put_u32(0x82C095CC, kIds);
  put_u32(kIds, 0x0B07);
  put_u32(0x82BFC8B8, kBuffer);
  put_u32(0x82BFC984, kReferences);
  put_u32(kReferences, 1);  // registered
  put_u32(0x8398A3F4, 0x83E31000);
  struct Case {
    int8_t slot;
    uint8_t scene;
    bool opening;
    int waits;  // frames the asset request keeps pending
  };
  set_item(7, 2, 1u << 4, 0);  // the only item meant for girl 4
  for (const Case& c : {Case{-1, 22, true, 3}, Case{6, 1, false, 1000}}) {
    SCOPED_TRACE(int{c.slot});
    calls.clear();
    put_u32(kCatalogue, 0xFFFFFFFF);
    put_u32(kSceneMode, 7);
    set_slot(c.slot);
    set_current(4);
    put_u8(0x839472D8, 1);
    int pending = c.waits;
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
        [this, &pending] {
          PPCContext pump = ctx;
          complete_queued_loads(pump, base);
          if (--pending == 0) put_u8(0x839472D8, 0);
        });
    sub_826CE3D0(ctx, base);
    EXPECT_EQ(u8(kSceneByte), c.scene);
    EXPECT_EQ(u8(kScreen), c.scene);
    EXPECT_EQ(u32(kSceneMode), c.opening ? 0u : 7u) << "the opening switches the scene";
    // Later entries rebuild the current girl's item catalogue.
    EXPECT_EQ(u32(kCatalogue), c.opening ? 0xFFFFFFFFu : 1u);
    // The opening scene waits until the request is no longer pending.
    if (c.opening) {
      EXPECT_GE(task.frames, c.waits);
    }
    EXPECT_EQ(u8(0x839472D8), c.opening ? 0 : 1);
    EXPECT_EQ(u32(0x82E2DD10 + 200), c.opening ? 0u : 2u);  // part of the day
    EXPECT_EQ(u32(kScreen + 76), 0x826CEA18u);              // the exit callback
    EXPECT_EQ(u8(0x82AA60DF), 254);
  }
}

// The reload of the screen's 2D set with the queue full: the refused load
// stays counted outstanding and is asked for again once the queue has room
// (after the first frame), also while the buffer still holds another
// resource that no slot owns; it arrives in the second frame and only then
// is it counted finished. Id 0xFFFF is never queued: nothing waits for it.
TEST_F(VacMainScreenTest, TheSetReloadAsksAgainForALoadTheQueueRefused) {
  constexpr uint32_t kIds = 0x83E40000, kBuffer = 0x83E50000, kReferences = 0x83E60000;
  constexpr uint32_t kPending = 0x83D9F90C, kPendingFlag = 0x83CAF8A4;
  put_u32(0x82C095CC, kIds);
  put_u32(kIds, 0x0B07);
  put_u32(0x82BFC8B8, kBuffer);
  put_u32(0x82BFC984, kReferences);
  for (const bool other : {false, true}) {
    SCOPED_TRACE(other ? "another resource in the buffer" : "an empty buffer");
    set_up_free_load_queue(base);
    fill_load_queue(base);
    put_u32(0x82C09888 + 8 * 25 + 4, 0);  // slot 25 holds nothing yet
    if (other) put_loaded_resource(base, 0x0999, kBuffer, 0x100);
    put_u32(kReferences, 1);  // registered
    put_u32(kPending, 2);     // two other 2D loads outstanding
    put_u32(kPendingFlag, 1);
    const RefusedLoadWait seen = wait_out_refused_load(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); }, kPending,
        [&] { sub_826CEBC0(ctx, base); });
    EXPECT_EQ(seen.frames, 2);
    EXPECT_EQ(seen.queued, (std::vector<std::vector<std::string>>{{}, {"queue B07 83E50000 -30"}}));
    EXPECT_EQ(seen.watched, (std::vector<uint32_t>{3, 3})) << "counted outstanding while refused";
    EXPECT_EQ(u32(0x82C09888 + 8 * 25 + 4), kBuffer);
    EXPECT_EQ(u32(kPending), 2u);
    EXPECT_EQ(u32(kPendingFlag), 1u);
  }

  put_u32(kIds, 0xFFFF);
  TaskFrames task(
      ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); }, [] {});
  sub_826CEBC0(ctx, base);
  EXPECT_EQ(task.frames, 0);
  EXPECT_EQ(u32(kPending), 2u);
}

// The asset of the scene index's table entry, and the asset-group entry the
// asset layer gives for it, go to the scene block and the timing block.
TEST_F(VacMainScreenTest, TheSceneAssetComesFromTheSceneIndexEntry) {
  put_u32(0x839757A0, 2);
  put_u32(0x82AB0230 + 16, 0x41);
  put_u32(0x82AB0230 + 24, 0x42);
  put_u8(0x8397579D, 7);
  sub_826CF280(ctx, base);
  EXPECT_EQ(u8(0x8397579C), 0x41);
  EXPECT_EQ(u32(0x82E2DDD0), 0x41u);
  EXPECT_EQ(u8(0x8397579D), u32(0x82E2DDD4) & 0xFF);
}

TEST_F(VacMainScreenTest, ExitClosesAnOpenDialogueAndDeletesTheScreenScripts) {
  struct Case {
    uint32_t dialogue;
    bool closes;
  };
  uint32_t closed_with = 0;
  fake(0x82A79200, [&closed_with](PPCContext& c, uint8_t*) { closed_with = guest::r32(c.r4); });
  for (const Case& c : {Case{5, false}, Case{2, true}, Case{0, true}}) {
    SCOPED_TRACE(c.dialogue);
    calls.clear();
    closed_with = 0;
    put_u32(0x833BC450, c.dialogue);
    put_u16(0x833BC45C, 3);
    put_u16(0x833BC45E, 3);
    put_u32(0x833BC458, 0);
    put_u32(0x833BC46C, 0x82A79200);
    put_u32(0x833BC470, 0x1234);
    for (uint32_t slot : {5u, 6u, 7u, 8u, 12u, 13u, 14u}) put_u32(kTasks + 28 * slot, 1);
    put_u8(kSceneByte, 1);
    put_u8(0x82AA60DF, 3);
    for (uint32_t k = 0; k < 4; ++k) put_u16(kCharacterStates + 152 * k + 8, 0x5555);
    sub_826CE878(ctx, base);
    EXPECT_EQ(u32(0x833BC450), c.closes ? 4u : c.dialogue);
    EXPECT_EQ(closed_with, c.closes ? 0x1234u : 0u);
    EXPECT_EQ(u16(0x833BC45E), c.closes ? 8 : 3);
    EXPECT_EQ(u32(0x833BC458), c.closes ? 1u : 0u);
    EXPECT_EQ(u16(0x833BC45C), c.closes ? 0 : 3);
    for (uint32_t slot : {5u, 6u, 7u, 8u, 12u, 13u}) EXPECT_EQ(u32(kTasks + 28 * slot), 0u) << slot;
    EXPECT_EQ(u32(kTasks + 28 * 14), 1u);
    EXPECT_EQ(u8(kSceneByte), 255);
    EXPECT_EQ(u8(kScreen), 255);
    // The participant selection for no event clears the four profile bytes.
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(u16(kCharacterStates + 152 * k + 8), 0) << k;
    EXPECT_EQ(u32(0x82E2DDD8), 1u);
    EXPECT_EQ(u8(0x82AA60DF), 254);
  }
}

TEST_F(VacMainScreenTest, LeaveCallbackGoesBackToScreenOneOnlyWhenAsked) {
  constexpr uint32_t kItem = 0x83E70000;
  struct Case {
    uint32_t mode;
    uint8_t asked;
    bool back;
  };
  for (const Case& c : {Case{0, 1, true}, Case{1, 1, true}, Case{2, 1, false}, Case{1, 0, false}}) {
    put_u32(0x834BD000, 0);
    put_u8(0x834BCFE2, 9);
    put_u32(kItem + 40, c.mode);
    put_u8(0x833B74B3, c.asked);
    ctx.r3 = kItem;
    sub_826CF6A0(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
    EXPECT_EQ(u32(0x834BD000), c.back ? 1u : 0u) << c.mode << " " << int{c.asked};
    EXPECT_EQ(u8(0x834BCFE2), c.back ? 1 : 9);
  }
}

TEST_F(VacMainScreenTest, CastFlagTestTakesConfirmAndTheThirdBit) {
  put_u8(0x82E2D948, 4);  // pad slot 4's record
  for (auto [bits, answer_bit] :
       {std::pair{0x00010000u, 1u}, std::pair{0x00000100u, 1u}, std::pair{0x00000010u, 1u},
        std::pair{0x00020020u, 0u}, std::pair{0x00000001u, 0u}}) {
    put_u32(0x8342050C + 8, bits);
    sub_826CEA20(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), answer_bit) << std::hex << bits;
  }
}

TEST_F(VacMainScreenTest, BuffersFollowEachOtherOnPageBoundaries) {
  constexpr uint32_t kLayout = 0x82E54054;
  const uint32_t sizes[3][2] = {{16, 16}, {8, 4}, {1, 1}};
  for (uint32_t k = 0; k < 3; ++k) {
    put_u32(kLayout + 16 * k, sizes[k][0]);
    put_u32(kLayout + 16 * k + 4, sizes[k][1]);
  }
  put_u32(0x833B89A4, 0x40000100);
  sub_826CEA70(ctx, base);
  EXPECT_EQ(u32(kLayout + 8), 0x40001000u);
  EXPECT_EQ(u32(kLayout + 12), 1024u);
  EXPECT_EQ(u32(kLayout + 24), 0x40002000u);
  EXPECT_EQ(u32(kLayout + 28), 128u);
  EXPECT_EQ(u32(kLayout + 40), 0x40003000u);
  EXPECT_EQ(u32(kLayout + 44), 4u);
  EXPECT_EQ(u32(0x83986CD4), 0x40000100u);
  // The same base again: the layout stays as it is.
  put_u32(kLayout + 8, 5);
  sub_826CEA70(ctx, base);
  EXPECT_EQ(u32(kLayout + 8), 5u);
}

}  // namespace
}  // namespace velra::test
