// The player-side decoder services: the parameter 49 family, the history
// ring (which ends before the queue's companion word), the word queue with
// its full and empty ends, the rounded multiply-divide and the decoder
// instance getters with their check.
#include "sound/movie_player/decoder_instance_fixture.h"
#include "sound/movie_player/time_records.h"
#include "sound/stream_layer/module_records.h"
#include "sound/video_decoder/video_decoder_library_records.h"
#include "sound/video_decoder/error_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using T = InstanceTiming;
using DI = VideoDecoderInstance;
using game::video_decoder::ErrorCallbackRecord;
using game::video_decoder::kDefaultDecoderRecord;

constexpr uint32_t kValueOut = 0x83E03000, kCompanionOut = 0x83E03004;

class DecoderPlayerServicesTest : public DecoderInstanceTest {
 protected:
  void SetUp() override {
    DecoderInstanceTest::SetUp();
    player = live_instance(0, 4);
  }
  uint32_t push(uint32_t value, uint32_t companion) {
    return run(sub_829D8C20, player, value, companion);
  }
  uint32_t pop() {
    put_u32(kValueOut, 0x5A5A5A5A);
    put_u32(kCompanionOut, 0x5A5A5A5A);
    return run(sub_829D8CB8, player, kValueOut, kCompanionOut);
  }
  uint32_t player = 0;
};

TEST_F(DecoderPlayerServicesTest, ParameterFortyNineAndItsCompanions) {
  struct Case {
    uint32_t p49, p56, p57;
    uint32_t only49, with56, with57;
  };
  for (const Case& c :
       {Case{0, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 1, 1}, {0, 7, 0, 0, 1, 0}, {0, 0, 7, 0, 0, 1}}) {
    put_u32(player + MoviePlayer::kOptions + 4 * 49, c.p49);
    put_u32(player + MoviePlayer::kOptions + 4 * 56, c.p56);
    put_u32(player + MoviePlayer::kOptions + 4 * 57, c.p57);
    EXPECT_EQ(run(sub_829D8AC0, player), c.only49);
    EXPECT_EQ(run(sub_829D8AF0, player), c.with56);
    EXPECT_EQ(run(sub_829D8B48, player), c.with57);
  }
  put_u32(player + MoviePlayer::kOptions + 4 * 49, 0);
  EXPECT_EQ(run(sub_829D8A50, player), 0u);
  EXPECT_EQ(option(player, 49), 1u);
  EXPECT_EQ(run(sub_829D8A50, live_instance(1, 0)), 0xFF000161u);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0xFF000161}}));
}

TEST_F(DecoderPlayerServicesTest, HistoryRingWrapsAndLeavesTheCompanionWord) {
  put_u32(player + T::kQueueCompanion, 0xC0C0C0C0);
  // No library lock is made here, so each enter and leave of it reports.
  text(game::stream_layer::kTextSectionEnterNull, "enter without section");
  text(game::stream_layer::kTextSectionLeaveNull, "leave without section");
  for (int k = 0; k < 33; ++k) run(sub_829D8BA0, player, 1);
  EXPECT_EQ(u32(player + T::kHistory), 33u);  // the 33rd total overwrote entry 0
  for (uint32_t k = 1; k < 32; ++k) EXPECT_EQ(u32(player + T::kHistory + 4 * k), k + 1) << k;
  EXPECT_EQ(u32(player + T::kQueueCompanion), 0xC0C0C0C0u);
  EXPECT_EQ(u32(player + MoviePlayer::kDurationSum), 33u);
  // Every update held the decoder library lock.
  EXPECT_EQ(reported("enter without section"), 33u);
  EXPECT_EQ(reported("leave without section"), 33u);
  // A count that has drifted negative still lands inside the ring.
  put_u32(player + T::kTotalCount, 0xFFFFFFFF);
  run(sub_829D8BA0, player, 1);
  EXPECT_EQ(u32(player + T::kHistory + 4 * 31), 34u);
  EXPECT_EQ(u32(player + T::kQueueCompanion), 0xC0C0C0C0u);
}

TEST_F(DecoderPlayerServicesTest, QueueHoldsThirtyTwoWordsAndOneCompanion) {
  EXPECT_EQ(pop(), 0u);  // empty: -1, the companion out untouched
  EXPECT_EQ(u32(kValueOut), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kCompanionOut), 0x5A5A5A5Au);
  for (uint32_t k = 0; k < 32; ++k) EXPECT_EQ(push(100 + k, 200 + k), 1u);
  EXPECT_EQ(push(999, 888), 0u);  // full: nothing stored
  EXPECT_EQ(u32(player + T::kQueueCompanion), 231u);
  EXPECT_EQ(pop(), 1u);
  EXPECT_EQ(u32(kValueOut), 100u);
  EXPECT_EQ(u32(kCompanionOut), 231u);  // the companion of the last push
  EXPECT_EQ(push(132, 232), 1u);        // entry 0 again
  for (uint32_t k = 1; k <= 32; ++k) {
    EXPECT_EQ(pop(), 1u);
    EXPECT_EQ(u32(kValueOut), 100 + k);
  }
  EXPECT_EQ(pop(), 0u);
  // Counts that drifted apart read as empty (read past write) or full.
  put_u32(player + T::kQueueRead, 50);
  put_u32(player + T::kQueueWrite, 40);
  EXPECT_EQ(pop(), 0u);
  put_u32(player + T::kQueueWrite, 0x7FFFFFFF);
  put_u32(player + T::kQueueRead, 0x80000000);  // write - read = -1 with the wrap
  EXPECT_EQ(pop(), 0u);
  EXPECT_EQ(push(1, 1), 1u);
  EXPECT_EQ(u32(player + T::kQueueEntries + 4 * 31), 1u);
}

TEST_F(DecoderPlayerServicesTest, RoundedMultiplyDivide) {
  struct Case {
    int64_t a, b, c, q;
  };
  const Case cases[] = {
      {7, 3, 2, 11},
      {-7, 3, 2, -11},
      {7, 3, -2, -11},
      {-7, -3, -2, -11},
      {7, 3, 4, 5},
      {5, 5, 0, INT64_MAX},
      {-5, 5, 0, INT64_MIN},
      {-5, -5, 0, INT64_MAX},
      {0x12345678, 60000, 90000000, 203613},  // 90 kHz ticks to fields at 30 a second
  };
  for (const Case& c : cases) {
    ctx.r3 = static_cast<uint64_t>(c.a);
    ctx.r4 = static_cast<uint64_t>(c.b);
    ctx.r5 = static_cast<uint64_t>(c.c);
    sub_829D8D60(ctx, base);
    EXPECT_EQ(static_cast<int64_t>(ctx.r3), c.q) << c.a << " " << c.b << " " << c.c;
  }
}

TEST_F(DecoderPlayerServicesTest, GettersCopyTheInstancesValuesOnlyWhenItIsInUse) {
  constexpr uint32_t kCore = 0x40400000, kOut = 0x40410000;
  for (uint32_t k = 0; k < 128; ++k) put_u8(kCore + DI::kPictureInfo + k, static_cast<uint8_t>(k));
  put_u32(kCore + DI::kBitRate, 2875);  // 1,150,000 bit/s
  put_u32(kCore + DI::kVbvBufferSize, 20);
  put_u32(kCore + DI::kVbvDelay, 9000);
  put_u32(kCore + DI::kClosedGop, 1);
  put_u32(kCore + DI::kBrokenLink, 0);
  put_u32(kCore + DI::kState, 2);  // in use
  EXPECT_EQ(run(sub_829D8DE8, kCore, kOut), 0u);
  EXPECT_EQ(bytes(kOut, 128), bytes(kCore + DI::kPictureInfo, 128));
  EXPECT_EQ(run(sub_829D8E50, kCore, kOut), 0u);
  EXPECT_EQ(u32(kOut), 2875u);
  ctx.r6 = kOut + 8;
  EXPECT_EQ(run(sub_829D8EB0, kCore, kOut, kOut + 4), 0u);
  EXPECT_EQ(u32(kOut), 20u * 2048);
  EXPECT_EQ(u32(kOut + 4), 9000u);
  EXPECT_EQ(u32(kOut + 8), 14375u);
  put_u32(kCore + DI::kBitRate, 0x3FFFF);  // variable rate: no fullness
  ctx.r6 = kOut + 8;
  run(sub_829D8EB0, kCore, kOut, kOut + 4);
  EXPECT_EQ(u32(kOut + 8), 0xFFFFFFFFu);
  EXPECT_EQ(run(sub_829D8F60, kCore, kOut, kOut + 4), 0u);
  EXPECT_EQ(u32(kOut), 1u);
  EXPECT_EQ(u32(kOut + 4), 0u);

  // Not in use: each reports its own code on the default video record,
  // writes nothing.
  put_u32(kCore + DI::kState, 1);
  const std::pair<PPCFunc*, uint32_t> getters[] = {{sub_829D8DE8, 0xFF03020C},
                                                   {sub_829D8E50, 0xFF03020D},
                                                   {sub_829D8F60, 0xFF03020E},
                                                   {sub_829D8EB0, 0xFF03020F}};
  for (auto [getter, code] : getters) {
    put_u32(game::video_decoder::kDefaultDecoderRecord + 8, 0);
    guest::fill_guest(base, kOut, 0xEE, 128);
    ctx.r6 = kOut + 8;
    EXPECT_EQ(run(getter, kCore, kOut, kOut + 4), code);
    EXPECT_EQ(bytes(kOut, 128), std::vector<uint8_t>(128, 0xEE));
    EXPECT_EQ(u32(game::video_decoder::kDefaultDecoderRecord + 8), code);
    EXPECT_EQ(u32(kCore + DI::kErrorCallback + 8), 0u);
    EXPECT_EQ(u32(kDefaultDecoderRecord + ErrorCallbackRecord::kLastCode), code);
  }
}

}  // namespace
}  // namespace velra::test
