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

// Checks the race course's simulation step, sub_825E2098, and its model instance routine,
// sub_825E03E0, against hand-laid guest memory. The state block at kState holds the actor and zone
// pointers, their counts and the started flag at + 0x64, which decides whether a call does the
// one-time start. Routines called from the step are faked and logged with their r3, so the log
// shows both the order and the actor addressed.
constexpr uint32_t kState = 0x82E37830;
constexpr uint32_t kRaceSimActors = 0x83EA0000;
constexpr uint32_t kRaceSimZones = 0x83EA2000;
constexpr uint32_t kRaceSimObject = 0x83EA3000;
constexpr uint32_t kRaceSimClass = 0x83EA3100;
constexpr uint32_t kRaceSimKind = 0x83EA4000;

class RaceCourseSimulationTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kState + 0x48, kRaceSimActors);
    put_u32(kState + 0x54, kRaceSimZones);
    put_u32(kRaceSimObject + 36, 0);
    put_u32(0x833B88B8, kRaceSimKind);
    // These words are offsets from the start of the kind record. The start turns them into
    // addresses, so 0x100 becomes kRaceSimKind + 0x100.
    for (uint32_t i = 0; i < 3; ++i) put_u32(kRaceSimKind + 12 + 4 * i, 0x100 * (i + 1));
    // Nine pointers to records 0x20 bytes apart; the start test looks at the last one, index 8.
    for (uint32_t i = 0; i < 9; ++i) put_u32(0x82B804C4 + 4 * i, 0x83EA5000 + 0x20 * i);
    for (const uint32_t a : {0x825E2620u, 0x825E0D50u, 0x825E1D88u})
      fake(a, [this, a](PPCContext& c, uint8_t*) {
        log.push_back(fmt::format("{:08X} {:08X}", a, r32(c.r3)));
      });
  }
  std::vector<std::string> log;
};

// Two actors, 512 bytes apart, and one zone are counted. A second zone is filled in as well, to
// show that the clearing stops at the count.
TEST_F(RaceCourseSimulationTest, StartRunsOnceAndTouchesOnlyCountedActorsAndZones) {
  put_u32(kState + 0x64, 0);
  put_u32(kState + 0x4C, 2);
  put_u32(kState + 0x58, 1);
  put_u32(kState + 0x50, 7);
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
  // With the flag at + 0x64 now set, the second call logs only the per-frame routine.
  log.clear();
  sub_825E2098(ctx, base);
  EXPECT_EQ(log, (std::vector<std::string>{"825E1D88 82E37830"}));
}

// Each row holds the two index words and the expected second one. Equal indices get the second
// one's low bit flipped, so 3, 3 gives 2 and 2, 2 gives 3; the differing pair 0, 1 stays.
TEST_F(RaceCourseSimulationTest, TheIndexCheckCoversFiveActorsWhateverTheCount) {
  // Marks the start as done, so that only the per-frame part acts on the actors.
  put_u32(kState + 0x64, 1);
  put_u32(kState + 0x4C, 1);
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

// The handle picks a 128-byte link record, which receives the object's word from + 40 and the
// address of the object's + 84. Handle -1 is still stored in the object and the commit still runs,
// but record 3 stays clear.
TEST_F(RaceCourseSimulationTest, AModelInstanceIsLinkedOnlyWithAHandleButAlwaysCommitted) {
  put_u32(kRaceSimKind + 8, 0x40);
  put_u32(kRaceSimObject, kRaceSimClass);
  // An address off a 16-byte boundary: the faked routine must get it rounded up, 0x83EB0001 to
  // 0x83EB0010.
  put_u32(kRaceSimObject + 16, 0x83EB0001);
  put_u32(kRaceSimObject + 40, 0xABCD);
  // The commit is reached through the second word of the object's class table.
  put_u32(kRaceSimClass + 4, 0x82550000);
  uint32_t committed = 0;
  fake(0x82550000, [&](PPCContext& c, uint8_t*) { committed = r32(c.r4); });
  int32_t handle = 0;
  fake(0x824AECD8, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(r32(c.r3), kRaceSimKind + 0x40);
    EXPECT_EQ(r32(c.r4), 0x83EB0010u);
    EXPECT_EQ(static_cast<int32_t>(c.r6), -1);
    c.r3 = static_cast<uint32_t>(handle);
  });
  fake(0x82491C68,
       std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t*) { c.r3 = 0x300; }));
  for (const int32_t h : {3, -1}) {
    handle = h;
    committed = 0;
    // Cleared for both passes, or the link made for handle 3 would still be there in the -1 pass.
    put_u32(0x83C0B740 + 128 * 3 + 80, 0);
    ctx.r3 = kRaceSimObject;
    sub_825E03E0(ctx, base);
    EXPECT_EQ(committed, 0x300u);
    EXPECT_EQ(static_cast<int32_t>(u32(kRaceSimObject + 80)), h);
    EXPECT_EQ(u32(0x83C0B740 + 128 * 3 + 80), h >= 0 ? 0xABCDu : 0u);
    if (h >= 0) EXPECT_EQ(u32(0x83C0B740 + 128 * 3 + 84), kRaceSimObject + 84);
  }
}

}  // namespace
}  // namespace velra::test
