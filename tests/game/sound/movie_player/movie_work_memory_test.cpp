// A movie's work memory: bump allocation from the arena with its exact
// bound, the 32-block table, blocks from the module's hooks and their sweep,
// display and decode frame buffers allocated or from the external list, and
// the user-data buffers handed to the decoder instance.
#include <utility>

#include "movie_module_fixture.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/picture_store_records.h"
#include "sound/video_decoder/error_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using H = MovieHandle;
using P = MovieCreateParams;

constexpr uint32_t kHandle = movie_handle(2);
constexpr uint32_t kArena = 0x40100000;
constexpr uint32_t kAllocHook = 0x82A70100, kReleaseHook = 0x82A70104;
constexpr uint32_t kHookUser = 0x5EED0042;
constexpr uint32_t kOut = 0x83E00200;

class MovieWorkMemoryTest : public MovieModuleTest {
 protected:
  void SetUp() override {
    MovieModuleTest::SetUp();
    game_params();
    fake(kAllocHook, [this](PPCContext& c, uint8_t*) {
      hook_calls.push_back({kAllocHook, guest::r32(c.r3), guest::r32(c.r4)});
      c.r3 = hook_answer == 0 ? 0 : hook_answer + 0x1000 * allocations++;
    });
    fake(kReleaseHook, [this](PPCContext& c, uint8_t*) {
      hook_calls.push_back({kReleaseHook, guest::r32(c.r3), guest::r32(c.r4)});
    });
  }
  // The table set up from the parameters: an arena of capacity bytes, or the
  // hooks when capacity is 0.
  void table(int32_t capacity) {
    param(P::kWorkMemory, capacity != 0 ? kArena : 0);
    param(P::kWorkSize, static_cast<uint32_t>(capacity));
    guest::fill_guest(base, kHandle, 0xEE, H::kSize);
    run(sub_829BF9C8, kHandle, kParams);
    const uint32_t hooks = module_word(MovieModuleBlock::kAllocHook);
    put_u32(hooks, kAllocHook);
    put_u32(hooks + 4, kReleaseHook);
    put_u32(hooks + 8, kHookUser);
  }
  uint32_t allocate(int32_t size) {
    return run(sub_829BFD68, kHandle, static_cast<uint32_t>(size));
  }
  uint32_t count() const { return u32(kHandle + H::kBlockCount); }
  uint32_t block(uint32_t entry) const { return u32(kHandle + H::kBlocks + 4 * entry); }
  void external(int32_t count, int32_t size) {
    put_u32(kExternalCount, static_cast<uint32_t>(count));
    put_u32(kExternalSize, static_cast<uint32_t>(size));
    for (uint32_t i = 0; i < 17; ++i) put_u32(kExternalBuffers + 4 * i, 0x50000000 + 0x100000 * i);
  }

  std::vector<MovieCall> hook_calls;
  uint32_t hook_answer = 0x48000000;
  uint32_t allocations = 0;
};

TEST_F(MovieWorkMemoryTest, ArenaBlocksAreBumpedUnalignedUpToTheExactCapacity) {
  struct Case {
    int32_t first, second;
    uint32_t second_block;
  } cases[] = {
      {3, 997, kArena + 3},  // fills the 1,000 bytes exactly
      {3, 998, 0},           // one byte more
      {0, 1000, kArena},     // a block of 0 bytes takes the next address
      {10, 0x7FFFFFFF, 0},   // used + size passes 2^31: no room, not a wrap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    table(1000);
    EXPECT_EQ(allocate(c.first), kArena);
    EXPECT_EQ(allocate(c.second), c.second_block);
    const uint32_t recorded = c.second_block != 0 ? 2 : 1;
    EXPECT_EQ(count(), recorded);
    EXPECT_EQ(block(0), kArena);
    EXPECT_EQ(block(1), c.second_block);
    EXPECT_EQ(u32(kHandle + H::kArenaUsed),
              static_cast<uint32_t>(c.first) + (c.second_block != 0 ? uint32_t(c.second) : 0));
  }
  EXPECT_TRUE(hook_calls.empty());
  EXPECT_EQ(allocate(-1), 0u);
  EXPECT_EQ(count(), 1u);
}

TEST_F(MovieWorkMemoryTest, The33rdBlockFailsWithAReportWhateverItsSize) {
  table(0);
  for (uint32_t i = 0; i < kMaxBlocks; ++i) EXPECT_EQ(allocate(16), 0x48000000 + 0x1000 * i);
  EXPECT_EQ(hook_calls.size(), 32u);
  EXPECT_EQ(hook_calls[5], (MovieCall{kAllocHook, kHookUser, 16}));
  EXPECT_EQ(allocate(0), 0u);
  EXPECT_EQ(reported("table full"), 1u);
  EXPECT_EQ(hook_calls.size(), 32u) << "the hook is not asked";
  EXPECT_EQ(count(), 32u);
  EXPECT_EQ(u32(kHandle + H::kTrackSlot0), 0xEEEEEEEEu) << "nothing past the table";

  // A count outside 0..31 (the table and its count disagree) is full too:
  // the block would be recorded before the table.
  table(0);
  put_u32(kHandle + H::kBlockCount, 0xFFFFFFFF);
  EXPECT_EQ(allocate(16), 0u);
  EXPECT_EQ(u32(kHandle + H::kBlockCount), 0xFFFFFFFFu);
  EXPECT_EQ(reported("table full"), 2u);
}

TEST_F(MovieWorkMemoryTest, TheSweepGivesHookBlocksBackLastFirstAndArenaBlocksOnlyCountDown) {
  table(0);
  hook_answer = 0;
  EXPECT_EQ(allocate(8), 0u) << "the hook has no block";
  EXPECT_EQ(count(), 0u);
  hook_answer = 0x48000000;
  for (int i = 0; i < 3; ++i) allocate(8);
  hook_calls.clear();
  run(sub_829BFE58, kHandle);
  EXPECT_EQ(hook_calls, (std::vector<MovieCall>{{kReleaseHook, kHookUser, 0x48002000},
                                                {kReleaseHook, kHookUser, 0x48001000},
                                                {kReleaseHook, kHookUser, 0x48000000}}));
  EXPECT_EQ(count(), 0u);
  for (uint32_t entry = 0; entry < 3; ++entry) EXPECT_EQ(block(entry), 0u);

  table(100);
  allocate(10);
  allocate(20);
  run(sub_829BFE58, kHandle);
  EXPECT_EQ(hook_calls.size(), 3u) << "no hook for arena blocks";
  EXPECT_EQ(count(), 0u);
  EXPECT_EQ(block(1), 0u);
}

TEST_F(MovieWorkMemoryTest, FrameBuffersComeFromTheExternalListWhenItHoldsEnough) {
  constexpr int32_t S = 1382528;
  struct Case {
    int32_t count, size;
    uint32_t display, decode;
  } cases[] = {
      {7, S, 0, 0},                    // 7 >= N + 2
      {6, S, 0, 0xFFFFFFFF},           // enough for the display, not the decode buffers
      {1, S, 0xFFFFFFFF, 0xFFFFFFFF},  // one buffer serves nothing
      {7, S - 1, 0xFFFFFFFF, 0xFFFFFFFF},
  };
  table(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count * 10 + (c.size == S));
    external(c.count, c.size);
    guest::fill_guest(base, kOut, 0xAA, 4 * 8);
    EXPECT_EQ(run(sub_829BFEA8, kHandle, kParams, kOut), c.display);
    const bool shown = c.display == 0;
    EXPECT_EQ(u32(kOut), shown ? 0x50000000u : 0u);
    EXPECT_EQ(u32(kOut + 4), shown ? 0x50100000u : 0u);
    guest::fill_guest(base, kOut, 0xAA, 4 * 8);
    EXPECT_EQ(run(sub_829BFFD0, kHandle, kParams, kOut), c.decode);
    EXPECT_EQ(u32(kOut), c.decode == 0 ? 0x50200000u : 0xAAAAAAAAu);
    EXPECT_EQ(u32(kOut + 16), c.decode == 0 ? 0x50600000u : 0xAAAAAAAAu);
    EXPECT_EQ(u32(kOut + 20), 0xAAAAAAAAu) << "five buffers, no sixth";
  }
  EXPECT_TRUE(hook_calls.empty());
  EXPECT_EQ(count(), 0u);
}

TEST_F(MovieWorkMemoryTest, AllocatedDecodeBuffersAreAllTriedAndOneMissingFails) {
  param(P::kWidth, 16);
  param(P::kHeight, 16);  // S = 256 x (8 + 8) + 128 = 4,224
  param(P::kFrameCount, 3);
  table(2 * 4224 + 4223);
  guest::fill_guest(base, kOut, 0xAA, 16);
  EXPECT_EQ(run(sub_829BFFD0, kHandle, kParams, kOut), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kOut), kArena);
  EXPECT_EQ(u32(kOut + 4), kArena + 4224);
  EXPECT_EQ(u32(kOut + 8), 0u);
  EXPECT_EQ(count(), 2u);

  table(2 * 4224);
  guest::fill_guest(base, kOut, 0xAA, 16);
  EXPECT_EQ(run(sub_829BFEA8, kHandle, kParams, kOut), 0u);
  EXPECT_EQ(u32(kOut + 4), kArena + 4224);

  // More than 14 buffers, which the creation refuses, write nothing.
  table(0);
  param(P::kFrameCount, 15);
  guest::fill_guest(base, kOut, 0xAA, 4 * 16);
  EXPECT_EQ(run(sub_829BFFD0, kHandle, kParams, kOut), 0xFFFFFFFFu);
  EXPECT_EQ(bytes(kOut, 4 * 16), std::vector<uint8_t>(4 * 16, 0xAA));
  EXPECT_TRUE(hook_calls.empty());
}

// The hand-over is seen at the refusal of its instance check (the instance
// is not live here, so nothing further happens): the refusal code reaches
// the default error record, whose callback hears each code.
TEST_F(MovieWorkMemoryTest, UserDataBuffersAreHandedOnlyWhenTheBlockHoldsNPlusThree) {
  constexpr uint32_t kInstance = 0x40200000, kBlock = 0x40300000;
  constexpr uint32_t kCodeWatch = 0x82A70200, kWatchUser = 0x5EED0077;
  std::vector<std::pair<uint32_t, uint32_t>> codes;  // (user word, code)
  fake(kCodeWatch,
       [&](PPCContext& c, uint8_t*) { codes.emplace_back(guest::r32(c.r3), guest::r32(c.r4)); });
  put_u32(kModuleErrorRecord + game::video_decoder::ErrorRecord::kCallback, kCodeWatch);
  put_u32(kModuleErrorRecord + game::video_decoder::ErrorRecord::kUserWord, kWatchUser);
  guest::fill_guest(base, kHandle, 0, H::kSize);
  put_u32(kHandle + H::kFrameCount, 5);
  put_u32(kHandle + H::kInstance, kInstance);
  put_u32(module_word(MovieModuleBlock::kStarted), 1);
  run(sub_829BF6A0, kHandle);
  EXPECT_EQ(reported("no user data"), 1u);

  ctx.r6 = 64;
  run(sub_829BF688, kHandle, kBlock, 511);
  EXPECT_EQ(u32(kHandle + H::kUserDataArea), kHandle + H::kUserDataBlock);
  run(sub_829BF6A0, kHandle);
  EXPECT_EQ(reported("user data short"), 1u);
  EXPECT_TRUE(codes.empty());

  put_u32(kHandle + H::kUserDataSize, 512);  // 8 buffers of 64 bytes
  ctx.r5 = 0, ctx.r6 = 0;
  run(sub_829BF6A0, kHandle);
  // Refused with no instance: recorded in the default record.
  EXPECT_EQ(codes, (std::vector<std::pair<uint32_t, uint32_t>>{{kWatchUser, kErrBuffersCheck}}));
  EXPECT_EQ(u32(kModuleErrorRecord + game::video_decoder::ErrorRecord::kFirstCode),
            kErrBuffersCheck);
  EXPECT_EQ(guest::r32(ctx.r5), 8u);
  EXPECT_EQ(guest::r32(ctx.r6), 64u);

  put_u32(module_word(MovieModuleBlock::kStarted), 0);  // before the module's start-up
  run(sub_829BF6A0, kHandle);
  EXPECT_EQ(codes.size(), 1u);
}

}  // namespace
}  // namespace velra::test
