// Small routines of the screen table: the back-only screen, the element
// draw routine, the vacation screen's leave and map position set-up.
#include <string>
#include <vector>

#include "front_end_pads_fixture.h"
#include "loaded_2d_slots.h"
#include "task_frames.h"
#include "ui/screen_manager/screen_routine.h"
#include "ui/screen_manager/title_menu.h"

namespace velra::test {
namespace {

using namespace game::screens;

constexpr uint32_t kReturnStartCode = 0x82530000;
constexpr uint32_t kVacation = 0x83DA3D98;
constexpr uint32_t kMap = 0x82E25B58;

class ScreenTableRoutinesTest : public FrontEndPadsFixture {
 protected:
  uint32_t run(PPCFunc* routine, uint32_t argument = 0) {
    ctx.r3 = kScreenManager;
    ctx.r4 = argument;
    routine(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(ScreenTableRoutinesTest, BackOnlyScreenReturnsOncePerUserPressingBack) {
  int requests = 0;
  put_u32(kTable + 12, kReturnStartCode);  // return-start routine of screen 0
  fake(kReturnStartCode, [&](PPCContext&, uint8_t*) { ++requests; });
  m().depth = 1;
  m().history[0] = 1;
  // Player 2 is not joined: its pad is the default record, and it counts.
  put_u32(0x83426238 + 8, 0);
  put_u32(0x839848D8 + 8, 0x0200);
  pad(0, kPadBack);
  EXPECT_EQ(run(sub_825A2330), 1u);
  EXPECT_EQ(requests, 2);
  EXPECT_EQ(m().state, kStateReturning);
  EXPECT_EQ(m().next, 1);

  // Nothing more while the return is pending.
  EXPECT_EQ(run(sub_825A2330), 1u);
  EXPECT_EQ(requests, 2);
}

TEST_F(ScreenTableRoutinesTest, ScriptScreenReturnsNearTheScriptsEndOrOnBack) {
  constexpr uint32_t kScript = 0x0007;
  put_u32(kScriptId, kScript << 16);
  ctx.r3 = kScript;
  sub_824BEE88(ctx, base);
  const int32_t running = static_cast<int32_t>(guest::r32(ctx.r3));
  struct Case {
    int32_t frame;  // relative to the running time
    bool back, returns;
  };
  const Case cases[] = {
      {-18, false, false}, {-18, true, true}, {-17, false, true},
      {-17, true, true},   {5, false, true},
  };
  for (const Case& c : cases) {
    m().state = kStateIdle;
    probe.forget();
    const int32_t whole = running + c.frame;  // a fraction is cut toward zero
    put_f32(0x833B4C84, static_cast<float>(whole) + (whole < 0 ? -0.75f : 0.75f));
    pad(0, c.back ? kPadBack : 0);
    pad(1, kPadBack);  // only user 0 counts
    EXPECT_EQ(run(sub_825A0928), 1u);
    EXPECT_EQ(m().state, c.returns ? kStateReturning : kStateIdle) << c.frame << c.back;
    const std::vector<uint32_t> heard =
        c.back ? std::vector<uint32_t>{sound(kSoundBack)} : std::vector<uint32_t>{};
    EXPECT_EQ(probe.cues(), heard) << c.frame << c.back;
  }
}

TEST_F(ScreenTableRoutinesTest, ElementDrawTakesTheFadeCurveAsAlpha) {
  m().fade_curve = 0.375f;
  EXPECT_EQ(run(sub_825A2430), 1u);
  EXPECT_EQ(f32(kPresentationAlpha), 0.375f);
}

TEST_F(ScreenTableRoutinesTest, MapPositionFollowsTheColumnAndRowOfTheIndex) {
  put_f32(kFadeLow, 0.25f);
  put_f32(0x8219441C, 42.0f);
  put_u32(kVacation + 0x15E40, 2);
  put_u32(kVacation + 0x15EC4 + 8, 3);                          // column of index 2
  put_u32(kVacation + 0x15EE8 + 8, static_cast<uint32_t>(-1));  // row of index 2
  put_u32(kVacation + 0x15C3C, 5);
  put_u32(kVacation + 0x15EC0, 0);
  put_u8(kVacation + 0x15F0C, 9);
  EXPECT_EQ(run(sub_825A2170), 1u);
  EXPECT_EQ(f32(kMap + 112), 370.0f - 280.0f * 3);
  EXPECT_EQ(f32(kMap + 104), 513.0f + 278.0f);
  EXPECT_EQ(f32(kMap + 124), 42.0f);
  EXPECT_EQ(f32(kMap + 80), 0.25f);
  EXPECT_EQ(f32(kVacation + 0x15C40), 0.25f);
  EXPECT_EQ(static_cast<int32_t>(u32(kVacation + 0x15C3C)), -1);
  EXPECT_EQ(u32(kVacation + 0x15EC0), 1u);
  EXPECT_EQ(u8(kVacation + 0x15F0C), 0);
}

// The vacation enter's preparation with the queue full: slot 28's load is
// refused, and the wait for it asks for it again each frame, at sub-area 7,
// until the queue has room (the second frame); the enter goes on once it
// has arrived (the third). The other slots of the preparation lie ready.
TEST_F(ScreenTableRoutinesTest, VacationEnterAsksAgainForASlot28LoadTheQueueRefused) {
  namespace d2 = game::drawing_2d;
  constexpr uint32_t kAreas = 0x40100000, kIds = 0x83E26000, kSlot29Place = 0x40900000;
  for (uint32_t k = 0; k < 8; ++k) put_u32(d2::kResource2DArea + 8 * k, kAreas + 0x100000 * k);
  for (uint32_t k = 0; k < 9; ++k) put_u32(0x8221860C + 4 * k, 0xFFFFFFFF);  // no group
  put_u32(0x833B89A8, kSlot29Place);
  set_up_free_load_queue(base);
  put_loaded_2d_slot(base, 14, kIds, 0x301, kAreas + 0x500000, 0x1000);
  put_loaded_2d_slot(base, 30, kIds + 16, 0x302, kAreas + 0x600000, 0x1000);
  put_loaded_2d_slot(base, 29, kIds + 32, 0x303, kSlot29Place, 0x1000);
  place_2d_slot(base, 28, kIds + 48, 0x31C, 0);
  fill_load_queue(base);
  m().previous = 2;                 // no saved state to take
  put_u32(0x833B8D88, 15);          // the vacation's settings mode is current already
  put_u32(0x8398A3F4, 0x83E25000);  // the audio object and its music player
  put_u32(0x83E25000 + 124, 0x83E25100);
  std::vector<std::vector<std::string>> ours;  // slot 28's queued loads at each frame
  {
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
        [&] {
          ours.push_back(queued_loads_but_filler(base));
          PPCContext pump = ctx;
          if (task.frames == 2) free_load_requests(base);  // the queue drains
          if (task.frames == 3) complete_queued_loads(pump, base, 0x1000);
        });
    EXPECT_EQ(run(sub_825A1EC8), 1u);
    EXPECT_EQ(task.frames, 3);
  }
  EXPECT_EQ(ours, (std::vector<std::vector<std::string>>{{}, {}, {"queue 31C 40800000 5"}}));
}

TEST_F(ScreenTableRoutinesTest, VacationLeaveWithAnEmptySlotClearsItsTableAndTheMusicFlag) {
  constexpr uint32_t kAudio = 0x83E25000;
  constexpr uint32_t kPlayer = 0x83E25100;
  constexpr uint32_t kRefs = 0x83E25200;
  put_u32(0x8398A3F4, kAudio);
  put_u32(kAudio + 124, kPlayer);
  put_u32(kPlayer + 8484, 1);
  put_u32(0x833B8D88, 9);      // the menus' settings mode is current already
  put_u32(0x82BFC994, kRefs);  // slot 29's reference table
  put_u16(0x82C09970, 3);      // slot 29's count; its content word stays 0
  for (uint32_t k = 0; k < 4; ++k) put_u32(kRefs + 8 * k, 0x1111);
  EXPECT_EQ(run(sub_825A2028), 1u);
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(u32(kRefs + 8 * k), 0u);
  EXPECT_EQ(u32(kRefs + 24), 0x1111u);
  EXPECT_EQ(u32(kPlayer + 8484), 0u);
}

}  // namespace
}  // namespace velra::test
