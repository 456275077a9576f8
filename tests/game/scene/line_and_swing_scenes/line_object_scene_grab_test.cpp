// The line-object scene's point-set grabbing: the nearest entry of either set
// (ties to the lower set, then the lower index; set 0 entry 0 when none is
// within the limit), releases that spare entries 0 and 140, and the model's
// attachment point that pins entry 140 whatever its state.
#include <array>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kLogScene = 0x83E40000;
constexpr uint32_t kLogHeaders = 0x83E41000;  // one point-set header per set
constexpr uint32_t kSets = 0x82E53030;
constexpr uint32_t kEntriesBlock = 0x83C921D0;  // set 0, then set 1, 141 each
constexpr uint32_t kSelectors = 0x82B77F58;
constexpr uint32_t kLocalPoints = 0x83C9B7D0;
constexpr uint32_t kStates = 0x834C0884;
constexpr uint32_t kChosenSets = 0x834C09A0;
constexpr uint32_t kChosenEntries = 0x834BF630;
constexpr uint32_t kMatrices = 0x833B5310;

class LineObjectGrabTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u8(0x833B4C68, 1);
    put_u16(0x833B4C6E, 88);  // a point-set sequence
    put_f32(0x833B4C84, 20.0f);
    put_f32(0x823E9438, 100.0f);  // the search limit
    lay_out_sets();
    for (uint32_t point = 0; point < 4; ++point) {
      put_u32(kSelectors + 4 * point, point);  // matrix `point`: identity + translation
      for (uint32_t r = 0; r < 4; ++r) put_f32(kMatrices + 64 * point + 20 * r, 1.0f);
    }
    fake(0x825B1E50, [this](PPCContext& c, uint8_t*) {
      calls.push_back(fmt::format("step {:X}", guest::r32(c.r3)));
    });
    fake(0x825B1938, [this](PPCContext& c, uint8_t*) {
      const auto v = game::engine::vreg(c, 1);
      calls.push_back(fmt::format("pin {:X} {} {} {} {}", guest::r32(c.r3), guest::r32(c.r4), v[0],
                                  v[1], v[2]));
    });
    fake(0x826243A0, [this](PPCContext& c, uint8_t*) {
      calls.push_back(fmt::format("reset {:X}", guest::r32(c.r3)));
    });
  }
  // Both sets with 141 entries, every one far away.
  void lay_out_sets() {
    for (uint32_t set = 0; set < 2; ++set) {
      put_u32(kSets + 112 * set + 48, kLogHeaders + 32 * set);
      put_u32(kLogHeaders + 32 * set + 20, 141);
      put_u32(kSets + 112 * set + 52, entry(set, 0));
      for (uint32_t i = 0; i < 141; ++i) place(set, i, 1000.0f, 0.0f, 0.0f);
    }
  }
  static uint32_t entry(uint32_t set, uint32_t i) { return kEntriesBlock + 112 * (141 * set + i); }
  void place(uint32_t set, uint32_t i, float x, float y, float z) {
    put_f32(entry(set, i), x);
    put_f32(entry(set, i) + 4, y);
    put_f32(entry(set, i) + 8, z);
  }
  // Attachment point `point` at (x, y, z): its matrix translation.
  void attach(uint32_t point, float x, float y, float z) {
    put_f32(kMatrices + 64 * point + 48, x);
    put_f32(kMatrices + 64 * point + 52, y);
    put_f32(kMatrices + 64 * point + 56, z);
  }
  void run() {
    ctx.r3 = kLogScene;
    sub_82624778(ctx, base);
  }
  std::vector<std::string> calls;
};

TEST_F(LineObjectGrabTest, AGrabTakesTheNearestEntryWithTiesToTheLowerSetThenIndex) {
  struct Case {
    const char* name;
    std::vector<std::array<float, 5>> entries;  // set, index, x, y, z
    uint32_t set, index;
  };
  const Case cases[] = {
      {"all beyond the limit", {}, 0, 0},
      {"exactly at the limit", {{1, 5, 100.0f, 0, 0}}, 0, 0},
      {"nearest in set 1", {{0, 3, 3.0f, 0, 0}, {1, 7, 0, 2.0f, 0}}, 1, 7},
      {"tie across sets", {{1, 2, 0, 0, 4.0f}, {0, 9, 0, 0, -4.0f}}, 0, 9},
      {"tie within a set", {{0, 20, 0, 5.0f, 0}, {0, 10, 5.0f, 0, 0}}, 0, 10},
      {"zero distance", {{1, 140, 0, 0, 0}, {0, 0, 0.5f, 0, 0}}, 1, 140},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lay_out_sets();
    attach(2, 10.0f, 20.0f, 30.0f);
    put_u32(kStates + 8, 3);
    put_u32(kChosenSets + 8, 1);
    put_u32(kChosenEntries + 8, 77);
    for (const auto& e : c.entries)
      place(static_cast<uint32_t>(e[0]), static_cast<uint32_t>(e[1]), 10.0f + e[2], 20.0f + e[3],
            30.0f + e[4]);
    run();
    EXPECT_EQ(u32(kChosenSets + 8), c.set);
    EXPECT_EQ(u32(kChosenEntries + 8), c.index);
  }
}

TEST_F(LineObjectGrabTest, HeldPinsTheChosenEntryAndReleaseSparesTheEnds) {
  attach(0, 1.0f, 2.0f, 3.0f);
  put_f32(kLocalPoints, 0.5f);  // the local point moves through the matrix
  put_u32(kStates, 1);
  put_u32(kChosenSets, 1);
  put_u32(kChosenEntries, 12);
  put_u32(kStates + 4, 2);
  put_u32(kChosenSets + 4, 0);
  put_u32(kChosenEntries + 4, 140);
  put_u32(kStates + 16, 1);  // the word past the four states holds no attachment point
  for (uint32_t i : {0u, 1u, 70u, 139u, 140u}) {
    put_u32(entry(0, i) + 96, 1);
    put_f32(entry(0, i), 5.0f + i);
    put_f32(entry(0, i) + 80, -1.0f);
  }
  run();
  EXPECT_EQ(calls, (std::vector<std::string>{"pin 82E530A0 12 1.5 2 3", "step 82E53030",
                                             "step 82E530A0"}));
  // The chosen entry (140 here) and entries 1 to 139 are let go; entry 0 is not.
  for (uint32_t i : {1u, 70u, 139u, 140u}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(u32(entry(0, i) + 96), 0u);
    EXPECT_EQ(f32(entry(0, i) + 80), 5.0f + i);
  }
  EXPECT_EQ(u32(entry(0, 0) + 96), 1u);
  EXPECT_EQ(f32(entry(0, 0) + 80), -1.0f);
}

TEST_F(LineObjectGrabTest, TheModelPointPinsEntry140WhateverItsState) {
  put_u32(kSelectors + 12, 0xFFFF);
  for (uint32_t r = 0; r < 4; ++r) put_f32(0x82E52EE0 + 224 + 20 * r, 2.0f);  // scale 2
  put_f32(0x82E52EE0 + 224 + 60, 1.0f);
  put_f32(kLocalPoints + 48, 1.0f);
  put_f32(kLocalPoints + 52, 2.0f);
  put_f32(kLocalPoints + 56, 3.0f);
  put_u32(kChosenSets + 12, 1);
  for (uint32_t state : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(state);
    calls.clear();
    put_u32(kStates + 12, state);
    put_f32(entry(1, 140) + 32, 9.0f);
    run();
    EXPECT_EQ(u32(entry(1, 140) + 96), 1u);
    for (uint32_t at : {0u, 80u}) {
      EXPECT_EQ(f32(entry(1, 140) + at), 2.0f);
      EXPECT_EQ(f32(entry(1, 140) + at + 4), 4.0f);
      EXPECT_EQ(f32(entry(1, 140) + at + 8), 6.0f);
      EXPECT_EQ(f32(entry(1, 140) + at + 12), 1.0f);
    }
    EXPECT_EQ(f32(entry(1, 140) + 32), 0.0f);
    EXPECT_EQ(u32(kChosenEntries + 12), 0u);  // never searched
    EXPECT_EQ(calls.size(), 2u);
  }
  // A set with fewer than 141 entries is not pinned.
  put_u32(kLogHeaders + 32 + 20, 140);
  put_u32(entry(1, 140) + 96, 0);
  run();
  EXPECT_EQ(u32(entry(1, 140) + 96), 0u);
}

TEST_F(LineObjectGrabTest, PauseFrameOneAndOtherSequences) {
  put_u32(kStates, 3);
  put_u32(0x82E2DD3C, 1);
  run();
  EXPECT_EQ(calls, (std::vector<std::string>{"step 82E53030", "step 82E530A0"}));
  put_u32(0x82E2DD3C, 0);
  put_f32(0x833B4C84, 1.9f);  // frame 1
  calls.clear();
  run();
  EXPECT_EQ(calls.front(), "reset 83E40000");
  put_u16(0x833B4C6E, 89);
  calls.clear();
  run();
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace velra::test
