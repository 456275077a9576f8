// Front-end menu window step: resources, pulse, intro, page switch, row-3 level.
#include "front_end_test.h"
#include "load_queue_world.h"

namespace velra::test {
namespace {

constexpr uint32_t kWindow = 0x83E00000;
constexpr uint32_t kBundle = 0x83E00100;
constexpr uint32_t kHandlers = 0x82C09F08;
constexpr uint32_t kHandlerCode = 0x82500000;
constexpr uint32_t kVariants = 0x83E00200;
constexpr uint32_t kBuffer = 0x83E40000, kOtherBuffer = 0x83E50000;

class FrontEndWindowStepTest : public FrontEndMenuTest {
 protected:
  void SetUp() override {
    FrontEndMenuTest::SetUp();
    put_f32(kWindow + 16, 0.75f);
    put_u32(kWindow, 2);
    put_u32(0x82BFC920, kBundle);
    put_u32(kBundle, 1);  // bundle registered
    // Slot 0 is bound to kBuffer, which holds its current variant: loaded.
    put_u32(0x82C094A0, kVariants);
    put_u32(kVariants, 0xAAAA0123);
    put_u32(0x82C0988C, kBuffer);
    set_up_free_load_queue(base);
    put_loaded_resource(base, 0x123, kBuffer, 0x800);
  }
  uint32_t run() {
    ctx.r3 = kWindow;
    sub_824D5240(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Installs logging handlers for pages 1 and 2; leaving/entering steps
  // report done when their `done` flag is set.
  void install_pages() {
    for (uint32_t page = 1; page <= 2; ++page) {
      for (uint32_t slot = 0; slot < 5; ++slot) {
        const uint32_t fn = kHandlerCode + 0x100 * page + 4 * slot;
        put_u32(kHandlers + 20 * page + 4 * slot, fn);
        fake(fn, [this, page, slot](PPCContext& c, uint8_t*) {
          EXPECT_EQ(guest::r32(c.r4), slot);
          log.push_back(10 * page + slot);
          c.r3 = done ? 1 : 0;
        });
      }
    }
  }
  std::vector<uint32_t> log;
  bool done = false;
};

TEST_F(FrontEndWindowStepTest, NotReadyDrawsOnlyTheOverlayAndAsksForARefresh) {
  put_u32(0x82BFC8A0, kOtherBuffer);  // bound to another buffer than expected
  put_u32(0x8398413C, 7);
  EXPECT_EQ(run(), 1u);
  EXPECT_EQ(u32(0x83984134), 1u);
  EXPECT_EQ(u32(0x8398413C), 7u);
  EXPECT_EQ(f32(0x8340F334), 0.75f);
  EXPECT_TRUE(calls_to(0x824D22E0).empty());
  // Bound to the expected buffer, but the variant is not loaded there.
  put_u32(0x82C0988C, kOtherBuffer);
  put_u32(0x83984134, 0);
  EXPECT_EQ(run(), 1u);
  EXPECT_EQ(u32(0x83984134), 1u);
  EXPECT_EQ(u32(0x8398413C), 7u);
  put_u32(0x82C0988C, kBuffer);
  // Registering a loaded bundle finishes the load in the counters.
  put_u32(0x82BFC8A0, 0);
  put_u32(kBundle, 0);
  put_u32(0x83D9F90C, 1);
  put_u32(0x83CAF8A4, 1);
  EXPECT_EQ(run(), 1u);
  EXPECT_EQ(u32(0x83D9F90C), 0u);
  EXPECT_EQ(u32(0x83CAF8A4), 0u);
  EXPECT_EQ(u32(0x8398413C), 8u);
}

TEST_F(FrontEndWindowStepTest, PageSwitchRunsLeaveLeavingEnterEntering) {
  install_pages();
  put_u32(0x833BB2B4, 1);
  put_u32(0x833BB70C, 2);
  put_u32(0x83984F50, 1);
  run();
  EXPECT_EQ(log, (std::vector<uint32_t>{14}));  // settled step only
  log.clear();
  put_u32(0x83984F50, 5);  // a flow state without switching: adopted without handlers
  run();
  EXPECT_EQ(u32(0x833BB70C), 2u);
  EXPECT_EQ(u32(0x833BB2B4), 5u);
  EXPECT_TRUE(log.empty());  // page 5 has no settled step
  log.clear();
  put_u32(0x83984F50, 2);  // a switching state
  put_u32(0x833BB2B4, 1);
  run();
  EXPECT_EQ(log, (std::vector<uint32_t>{11, 13}));  // leave, leaving step
  EXPECT_EQ(u32(0x833BB70C), 1u);
  EXPECT_EQ(u32(0x83984130), 1u);
  log.clear();
  done = true;
  run();
  EXPECT_EQ(log, (std::vector<uint32_t>{13, 20}));  // leaving done: enter page 2
  EXPECT_EQ(u32(0x833BB70C), 0u);
  log.clear();
  run();
  EXPECT_EQ(log, (std::vector<uint32_t>{22}));
  EXPECT_EQ(u32(0x833BB70C), 2u);
  EXPECT_EQ(u32(0x833BB2B4), 2u);
  EXPECT_EQ(u32(0x83984130), 0u);
}

TEST_F(FrontEndWindowStepTest, RowThreeLevelIntroAndInfoPanel) {
  put_u32(0x83984F50, 1);
  put_u16(0x83984F4C, 0);
  put_u16(0x834A3930, 3);
  put_u32(0x83984138, 1);
  put_u32(0x82C09EC4, 7);
  run();
  EXPECT_EQ(static_cast<int8_t>(u8(0x83983F1E)), 1);
  EXPECT_EQ(u32(0x82C09EC4), 8u);
  EXPECT_EQ(u32(0x83984138), 1u);
  run();
  EXPECT_EQ(u32(0x82C09EC4), 9u);
  EXPECT_EQ(u32(0x83984138), 0u);
  EXPECT_EQ(u16(0x833BB6A0), 3u);  // remembered row
  put_u16(0x834A3930, 1);
  run();
  EXPECT_EQ(static_cast<int8_t>(u8(0x83983F1E)), 0);
  EXPECT_EQ(static_cast<int8_t>(u8(0x83983F1F)), -1);  // a level of 0 keeps its step
  // Closing: no info panel.
  calls.clear();
  put_u32(kWindow, 4);
  run();
  EXPECT_TRUE(calls_to(0x824E40C0).empty());
}

}  // namespace
}  // namespace velra::test
