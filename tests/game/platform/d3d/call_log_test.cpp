// The call log of the Direct3D and audio routines: the last calls in order,
// a fixed size however long the game runs.
#include <cstddef>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "game_test.h"
#include "platform/audio/audio.h"
#include "platform/d3d/d3d.h"

namespace {

namespace d3d = velra::platform::d3d;
namespace audio = velra::platform::audio;

class CallLogTest : public velra::test::GameTest {
 protected:
  // One frame's calls as the present path and a few draws make them: names
  // longer than a short string and argument lists of one to six words, the
  // frame number in the last argument of each.
  static void push_frame(uint64_t frame) {
    static const std::pair<const char*, size_t> kCalls[] = {
        {"KickCommandBuffer", 3},
        {"SetShaderGPRAllocation", 4},
        {"SetTexture", 4},
        {"SetMagFilter", 3},
        {"SetMinFilter", 3},
        {"BeginVertices", 5},
        {"SetVertexShaderConstantF", 4},
        {"SetRenderTarget", 3},
        {"Resolve", 6},
        {"SetIndices", 2},
        {"DrawIndexedVertices", 5},
        {"PrepareSwap", 1},
        {"Swap", 3},
        {"InsertCallback", 5},
        {"Suspend", 1},
        {"Resume", 1},
    };
    for (const auto& [name, count] : kCalls) {
      std::vector<uint64_t> args(count, 0x83DC8700);
      args.back() = frame;
      d3d::record_call(0x826F0000, name, std::move(args));
    }
    audio::record_call(0x82750000, "SubmitSourceBuffer", {0x40001000, frame});
  }

  static size_t heap_in_use() {
#if defined(__GLIBC__)
    return mallinfo2().uordblks;
#else
    return 0;
#endif
  }
};

// An hour at 60 frames a second: the log holds its last kCapacity calls,
// oldest first, and the heap holds no more than that many records take.
TEST_F(CallLogTest, AnHourOfFramesKeepsTheLastCallsInAFixedSize) {
  constexpr uint64_t kFrames = 60 * 60 * 60;
  constexpr size_t kCapacity = d3d::CallLogStore::kCapacity;
  const size_t before = heap_in_use();
  for (uint64_t frame = 0; frame < kFrames; ++frame) push_frame(frame);
  const size_t after = heap_in_use();
  // 64 MiB would hold about half a million records of this size; an hour's
  // calls are 3.5 million of them.
  EXPECT_LT(after - std::min(after, before), size_t{64} << 20);

  EXPECT_EQ(d3d::CallLog().size(), kCapacity);
  const std::vector<d3d::CallRecord> kept = d3d::CallLog().records();
  ASSERT_EQ(kept.size(), kCapacity);
  // 16 calls a frame: the newest is the last frame's "Resume", the oldest
  // lies kCapacity calls before it, 4096 frames back.
  EXPECT_EQ(kept.back().name, "Resume");
  EXPECT_EQ(kept.back().args.back(), kFrames - 1);
  EXPECT_EQ(kept.front().name, "KickCommandBuffer");
  EXPECT_EQ(kept.front().args.back(), kFrames - kCapacity / 16);
  for (size_t k = 1; k < kept.size(); ++k) {
    ASSERT_GE(kept[k].args.back(), kept[k - 1].args.back()) << "record " << k;
  }
  const auto swaps = d3d::CallLog().records("Swap");
  ASSERT_EQ(swaps.size(), kCapacity / 16);
  EXPECT_EQ(swaps.front().args.back(), kFrames - kCapacity / 16);
  EXPECT_EQ(swaps.back().args.back(), kFrames - 1);

  const auto sounds = audio::CallLog().records();
  ASSERT_EQ(sounds.size(), kCapacity);
  EXPECT_EQ(sounds.front().args.back(), kFrames - kCapacity);
  EXPECT_EQ(sounds.back().args.back(), kFrames - 1);
}

// A cleared log starts over: it holds exactly what follows, in order, even
// after it wrapped.
TEST_F(CallLogTest, ClearingAFullLogStartsItOver) {
  for (uint64_t frame = 0; frame < d3d::CallLogStore::kCapacity / 16 + 3; ++frame)
    push_frame(frame);
  d3d::CallLog().clear();
  EXPECT_EQ(d3d::CallLog().size(), 0u);
  d3d::record_call(0x826F6F88, "SetTexture", {1, 2, 3, 4});
  d3d::record_call(0x82705D50, "Swap", {5, 6, 7});
  const auto kept = d3d::CallLog().records();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].name, "SetTexture");
  EXPECT_EQ(kept[1].args, (std::vector<uint64_t>{5, 6, 7}));
}

}  // namespace
