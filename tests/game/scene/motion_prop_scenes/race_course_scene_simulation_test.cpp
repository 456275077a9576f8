// The race course's simulation records: the one-time start, the per-frame
// index check over the five actors, and the course's model instance.
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// The simulation record: actors at 0x48 with their count at 0x4C, zones at 0x54 with their count
// at 0x58, and at 0x64 the flag that the one-time start has run.
constexpr uint32_t kState = 0x82E37830;
constexpr uint32_t kRaceSimActors = 0x83EA0000;
constexpr uint32_t kRaceSimZones = 0x83EA2000;
constexpr uint32_t kRaceSimObject = 0x83EA3000;
constexpr uint32_t kRaceSimClass = 0x83EA3100;
constexpr uint32_t kRaceSimKind = 0x83EA4000;

// Logs the calls of the start and the per-frame step, and lays out the actors (512 bytes each),
// the zones (32 bytes each) and a resource block whose words are offsets from its own start.
class RaceCourseSimulationTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kState + 0x48, kRaceSimActors);
    put_u32(kState + 0x54, kRaceSimZones);
    put_u32(kRaceSimObject + 36, 0);
    put_u32(0x833B88B8, kRaceSimKind);
    // The offsets 0x100, 0x200 and 0x300 must come out as addresses, so the first resolves to
    // kRaceSimKind + 0x100.
    for (uint32_t i = 0; i < 3; ++i) put_u32(kRaceSimKind + 12 + 4 * i, 0x100 * (i + 1));
    for (uint32_t i = 0; i < 9; ++i) put_u32(0x82B804C4 + 4 * i, 0x83EA5000 + 0x20 * i);
    for (const uint32_t a : {0x825E2620u, 0x825E0D50u, 0x825E1D88u})
      fake(a, [this, a](PPCContext& c, uint8_t*) {
        log.push_back(fmt::format("{:08X} {:08X}", a, r32(c.r3)));
      });
  }
  std::vector<std::string> log;
};

TEST_F(RaceCourseSimulationTest, StartRunsOnceAndTouchesOnlyCountedActorsAndZones) {
  put_u32(kState + 0x64, 0);
  put_u32(kState + 0x4C, 2);
  put_u32(kState + 0x58, 1);
  put_u32(kState + 0x50, 7);
  // Both zones are marked but the count is 1, so the second mark must survive the start.
  for (uint32_t j = 0; j < 2; ++j) put_u32(kRaceSimZones + 32 * j + 28, 1);
  ctx.r4 = kRaceSimObject;
  sub_825E2098(ctx, base);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "825E2620 00000000", fmt::format("825E0D50 {:08X}", kRaceSimActors),
                     fmt::format("825E0D50 {:08X}", kRaceSimActors + 512), "825E1D88 82E37830"}));
  EXPECT_EQ(u32(0x839851A4), kRaceSimKind + 0x100);
  EXPECT_EQ(u32(0x839851AC), kRaceSimKind + 0x300);
  EXPECT_EQ(u16(0x83EA5000 + 0x20 * 8 + 8), 2u);
  EXPECT_EQ(u32(kRaceSimZones + 28), 0u);
  EXPECT_EQ(u32(kRaceSimZones + 32 + 28), 1u);  // beyond the zone count
  EXPECT_EQ(u32(kState + 0x50), 0u);
  EXPECT_EQ(u32(kState + 0x64), 1u);
  log.clear();
  // The flag at 0x64 is now 1, so just the tracker call, which belongs to every step, remains.
  sub_825E2098(ctx, base);
  EXPECT_EQ(log, (std::vector<std::string>{"825E1D88 82E37830"}));
}

TEST_F(RaceCourseSimulationTest, TheIndexCheckCoversFiveActorsWhateverTheCount) {
  put_u32(kState + 0x64, 1);
  put_u32(kState + 0x4C, 1);
  // Each row is the first index, the second index and the second index expected afterwards. Equal
  // indices flip the lowest bit of the second: 0 and 0 give 1, 3 and 3 give 2. A pair that already
  // differs, such as 0 and 1, is left alone.
  const uint32_t pairs[][3] = {{0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {3, 3, 2}, {2, 2, 3}};
  for (uint32_t k = 0; k < 5; ++k) {
    put_u32(kRaceSimActors + 512 * k + 0xA0 + 0x20, pairs[k][0]);
    put_u32(kRaceSimActors + 512 * k + 0xA0 + 0x24, pairs[k][1]);
  }
  ctx.r4 = kRaceSimObject;
  sub_825E2098(ctx, base);
  for (uint32_t k = 0; k < 5; ++k)
    EXPECT_EQ(u32(kRaceSimActors + 512 * k + 0xA0 + 0x24), pairs[k][2]) << k;
}

TEST_F(RaceCourseSimulationTest, AModelInstanceIsLinkedOnlyWithAHandleButAlwaysCommitted) {
  put_u32(kRaceSimKind + 8, 0x40);
  put_u32(kRaceSimObject, kRaceSimClass);
  put_u32(kRaceSimObject + 16, 0x83EB0001);
  put_u32(kRaceSimObject + 40, 0xABCD);
  put_u32(kRaceSimClass + 4, 0x82550000);
  uint32_t committed = 0;
  fake(0x82550000, [&](PPCContext& c, uint8_t*) { committed = r32(c.r4); });
  int32_t handle = 0;
  fake(0x824AECD8, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(r32(c.r3), kRaceSimKind + 0x40);
    // The word at byte 16 is rounded up to a multiple of 16: 0x83EB0001 becomes 0x83EB0010.
    EXPECT_EQ(r32(c.r4), 0x83EB0010u);
    EXPECT_EQ(static_cast<int32_t>(c.r6), -1);
    c.r3 = static_cast<uint32_t>(handle);
  });
  fake(0x82491C68,
       std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t*) { c.r3 = 0x300; }));
  for (const int32_t h : {3, -1}) {
    handle = h;
    committed = 0;
    // Record 3 is cleared for each case, so the run with handle -1 cannot pass or fail on what the
    // run with handle 3 wrote.
    put_u32(0x83C0B740 + 128 * 3 + 80, 0);
    ctx.r3 = kRaceSimObject;
    sub_825E03E0(ctx, base);
    EXPECT_EQ(committed, 0x300u);
    // The handle is stored even when it is -1; just the link into the 128-byte instance record
    // depends on it.
    EXPECT_EQ(static_cast<int32_t>(u32(kRaceSimObject + 80)), h);
    EXPECT_EQ(u32(0x83C0B740 + 128 * 3 + 80), h >= 0 ? 0xABCDu : 0u);
    if (h >= 0) {
      EXPECT_EQ(u32(0x83C0B740 + 128 * 3 + 84), kRaceSimObject + 84);
    }
  }
}

// The view heading keeps its sign at d.x = 0; the tracker's heading turns
// negative there (its test is strictly greater).
TEST_F(RaceCourseSimulationTest, HeadingSignsAtAZeroFirstLane) {
  fake(
      0x8242A518, +[](PPCContext& c, uint8_t*) {
        // The angle is fixed at 0.5 in all four lanes, so the results differ by the sign alone,
        // which the two callers choose from the first lane.
        for (int i = 0; i < 4; ++i) guest::v128_set_element(c.v[1], i, 0.5f);
      });
  // The view step's other calls are emptied, which also keeps the one-time start from running
  // here.
  for (const uint32_t a : {0x8264C480u, 0x825E2990u, 0x825E2098u})
    fake(
        a, +[](PPCContext&, uint8_t*) {});
  put_f32(0x823E9434, 0.0f);
  put_f32(0x82063DE0, 1.0f);
  put_u32(0x83985218, 1);
  put_u32(0x834D9988, 1);
  // The second racer record; the tracker takes its direction and the word at byte 60 from it.
  const uint32_t racer = 0x83CA3050 + 736;
  struct Case {
    float x;
    float view, tracker;
  };
  const Case cases[] = {{0.0f, 0.5f, -0.5f}, {1.0f, 0.5f, 0.5f}, {-1.0f, -0.5f, -0.5f}};
  for (const Case& c : cases) {
    put_f32(0x839BC290, c.x);
    put_f32(0x839BC298, 1.0f);
    put_f32(0x83C5E080, 0.0f);
    ctx.r3 = kRaceSimObject;
    sub_825DF8D8(ctx, base);
    EXPECT_EQ(f32(0x839851A0), c.view) << c.x;
    put_f32(racer + 192, c.x);
    put_f32(racer + 200, 1.0f);
    put_u32(racer + 60, 0x1234);
    sub_825E1D88(ctx, base);
    // The tracker's heading is spread over all four lanes of its vector.
    for (uint32_t l = 0; l < 4; ++l) EXPECT_EQ(f32(kState + 16 + 4 * l), c.tracker) << c.x;
    EXPECT_EQ(u32(kState + 48), 0x1234u);
  }
}

}  // namespace
}  // namespace velra::test
