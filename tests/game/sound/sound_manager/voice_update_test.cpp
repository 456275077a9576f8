// The per-frame voice update's removal rules and the release of a voice.
#include <limits>

#include "sound_play_fixture.h"

namespace velra::test {
namespace {

class VoiceUpdateTest : public SoundPlayTest {};

TEST_F(VoiceUpdateTest, CountdownRemovesInTheUpdateAfterItReachesZero) {
  const uint32_t counted = add_voice(0), waiting = add_voice(1);
  put_u32(counted + 100, 3);
  for (int n = 1; n <= 3; ++n) {
    update();
    ASSERT_EQ(voices().size(), 2u) << n;
    EXPECT_EQ(static_cast<int32_t>(u32(counted + 100)), 3 - n);
  }
  update();
  EXPECT_EQ(voices(), std::vector<uint32_t>{waiting});
  EXPECT_EQ(u32(kManager + 28), 1u);
  for (int n = 0; n < 20; ++n) update();
  EXPECT_EQ(voices(), std::vector<uint32_t>{waiting});
  EXPECT_EQ(static_cast<int32_t>(u32(waiting + 100)), -1);
}

TEST_F(VoiceUpdateTest, FinishedVoicesLeaveOnceTheirWaitHasRunOut) {
  // A command with opcode 5 for the voices that still have a script.
  constexpr uint32_t kCommand = 0x50800000;
  put_u32(kCommand, 5);
  struct Case {
    float wait;
    uint32_t script, end, instances;
    bool removed;
  };
  const Case cases[] = {
      {-1.0f, 0, 0, 0, true},          // no command, no instances
      {-1.0f, 0, 0, 1, false},         // its sounds still play
      {-1.0f, 0, 1, 1, true},          // ended
      {-1.0f, kCommand, 0, 0, false},  // still running
      {-1.0f, kCommand, 1, 0, true},   // ended with a command left
      {0.0f, 0, 1, 0, false},          // wait not below the threshold
      {std::numeric_limits<float>::quiet_NaN(), 0, 1, 0, false},
  };
  std::vector<uint32_t> kept;
  for (uint32_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    const uint32_t v = add_voice(n);
    put_f32(v + 36, c.wait);
    put_u32(v + 8, c.script);
    put_u32(v + 44, c.end);
    if (c.instances != 0) add_instance(v, n, 3);
    if (!c.removed) kept.push_back(v);
  }
  update();
  EXPECT_EQ(voices(), kept);
  EXPECT_EQ(u32(kManager + 28), kept.size());
}

TEST_F(VoiceUpdateTest, DisabledUpdateChangesNothing) {
  const uint32_t v = add_voice(0);
  put_u32(v + 100, 0);
  put_f32(v + 36, -1.0f);
  put_u32(kManager + 656, 0);
  update();
  EXPECT_EQ(voices(), std::vector<uint32_t>{v});
}

TEST_F(VoiceUpdateTest, ReleaseFreesAnInUseBlockOnceAndOnlyWithAHeap) {
  struct Case {
    uint32_t heap_word, size, in_use, size_after, in_use_after;
  };
  const Case cases[] = {
      {0x838FCDA8, 480, 1, 480, 0},
      {0x838FCDA8, 470, 1, 480, 0},
      {0x838FCDA8, 470, 0, 470, 0},  // already free: the header is left alone
      {0, 470, 1, 470, 1},           // no owning heap
  };
  constexpr uint32_t kHeapWord = 0x50900000, kNode = 0x50A00010;
  for (uint32_t list : {208u, 408u, 432u}) empty_list(kNode + list);
  for (const Case& c : cases) {
    put_u32(kHeapWord, c.heap_word);
    put_u32(kNode - 16, c.size);
    put_u32(kNode - 12, c.in_use);
    ctx.r3 = kHeapWord;
    ctx.r4 = kNode;
    sub_826681F8(ctx, base);
    EXPECT_EQ(u32(kNode - 16), c.size_after);
    EXPECT_EQ(u32(kNode - 12), c.in_use_after);
  }
}

}  // namespace
}  // namespace velra::test
