// The camera sequence: timed presets, jumps, the end entry and the bound on
// lists that only jump.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kRecord = 0x83E30000;  // the sequence's four words
constexpr uint32_t kList = 0x83E30100;
constexpr uint32_t kCamera = 0x83C21AF0;
constexpr uint32_t kVectors = 0x83C223C0;
constexpr uint32_t kPresets = 0x82B9BCB0;
constexpr uint32_t kJump = 0xFFFFFFFE;
constexpr uint32_t kEnd = 0xFFFFFFFF;

class CameraSequenceTest : public GameTest {
 protected:
  void start(std::vector<std::pair<uint32_t, uint32_t>> entries) {
    for (size_t i = 0; i < entries.size(); ++i) {
      put_u32(kList + 8 * static_cast<uint32_t>(i), entries[i].first);
      put_u32(kList + 8 * static_cast<uint32_t>(i) + 4, entries[i].second);
    }
    put_u32(kRecord, 1);
    put_u32(kRecord + 4, 0);
    put_u32(kRecord + 8, kList);
    put_u32(kRecord + 12, kList);
  }
  void step() {
    ctx.r3 = kRecord;
    sub_824C02C8(ctx, base);
  }
  uint32_t preset() const { return u32(kCamera + 16); }
  // The preset shown after each of n steps.
  std::vector<uint32_t> presets(int n) {
    std::vector<uint32_t> shown;
    for (int i = 0; i < n; ++i) {
      step();
      shown.push_back(preset());
    }
    return shown;
  }
};

TEST_F(CameraSequenceTest, EachEntryHoldsItsFramesCountedFromTheFrameAfterIt) {
  struct Case {
    uint32_t frames;
    std::vector<uint32_t> shown;  // preset after each step
  } cases[] = {
      {0, {7, 8, 8}},     // replaced on the next frame
      {1, {7, 8, 8}},     // the same
      {3, {7, 7, 7, 8}},  // replaced on the third frame after it was applied
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    start({{c.frames, 7}, {100, 8}});
    EXPECT_EQ(presets(static_cast<int>(c.shown.size())), c.shown);
  }
}

TEST_F(CameraSequenceTest, AppliedEntryCopiesThePresetVectorsAndKeepsThePreviousIndex) {
  for (uint32_t i = 0; i < 18; ++i) put_f32(kPresets + 432 * 2 + 4 * i, 1.5f + i);
  put_u32(kCamera + 16, 2);
  start({{0, 2}, {0, 2}, {kEnd, 0}});
  step();
  EXPECT_EQ(u32(kCamera), 3u);
  EXPECT_EQ(u32(kCamera + 48), 1u);
  EXPECT_EQ(u32(kCamera + 20), 2u) << "the old index moves also for the same preset";
  for (uint32_t i = 0; i < 18; ++i) EXPECT_EQ(f32(kVectors + 4 * i), 1.5f + i);
  EXPECT_EQ(u32(kRecord + 8), kList + 8);
}

TEST_F(CameraSequenceTest, JumpsRepeatAndTheEndEntryReleasesTheCamera) {
  start({{0, 4}, {0, 5}, {kJump, 0}});
  EXPECT_EQ(presets(5), (std::vector<uint32_t>{4, 5, 4, 5, 4}));
  EXPECT_EQ(u32(kRecord), 1u);

  start({{kEnd, 0}});
  put_u32(kCamera + 48, 1);
  put_u32(kCamera + 16, 9);
  step();
  EXPECT_EQ(u32(kRecord), 0u);
  EXPECT_EQ(u32(kCamera + 48), 0u);
  EXPECT_EQ(preset(), 9u);
  step();  // off: nothing happens
  EXPECT_EQ(preset(), 9u);
}

TEST_F(CameraSequenceTest, AListThatOnlyJumpsTurnsTheSequenceOff) {
  start({{kJump, 1}, {kJump, 0}});
  put_u32(kCamera + 48, 1);
  step();
  EXPECT_EQ(u32(kRecord), 0u);
  EXPECT_EQ(u32(kCamera + 48), 0u);
}

}  // namespace
}  // namespace velra::test
