// The decoder core's options as the instance reaches them: option 5 always
// set to 0, a refused value recorded on the instance or the global record,
// the save's count for each array size, the restore with its bound, and the
// output settings kept in the instance and the core.
#include <vector>

#include "decoder_instance_fixture.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using VDI = MoviePlayer;

constexpr uint32_t kStore = 0x40180000, kCore = 0x40190000;
constexpr uint32_t kArray = 0x83E04000;

struct CoreOptionCall {
  uint32_t core, k, v;
  bool operator==(const CoreOptionCall&) const = default;
};

class CoreOptionsTest : public DecoderInstanceTest {
 protected:
  void SetUp() override {
    DecoderInstanceTest::SetUp();
    instance = live_instance(0, 4);
    put_u32(instance + VDI::kPictureStore, kStore);
    put_u32(kStore, kCore);
    actions[0x829D6388] = [this](PPCContext& c, uint8_t*) {
      sets.push_back({guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)});
      c.r3 = refuse;
    };
    actions[0x829D6418] = [this](PPCContext& c, uint8_t* b) {
      gets.push_back(guest::r32(c.r4));
      guest::store_u32(b, guest::r32(c.r5), 0x100 + guest::r32(c.r4));
      c.r3 = 0;
    };
  }

  uint32_t instance = 0;
  uint64_t refuse = 0;
  std::vector<CoreOptionCall> sets;
  std::vector<uint32_t> gets;
};

TEST_F(CoreOptionsTest, SetAnOptionOfTheCoreOrTheDefaults) {
  struct Case {
    bool with_instance;
    uint32_t k, v;
    uint64_t refuse;
    CoreOptionCall call;
    uint32_t result, recorded_on;
  };
  const Case cases[] = {
      {true, 7, 3, 0, {kCore, 7, 3}, 0, 0},
      {true, 5, 1, {}, {kCore, 5, 0}, 0, 0},  // option 5 is always 0
      {true, 6, 1, 1, {kCore, 6, 1}, 0xFF000F12, instance},
      {false, 7, 3, 0, {0, 7, 3}, 0, 0},  // instance 0: the decoder's defaults
      {false, 5, 9, 2, {0, 5, 0}, 0xFF000F12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.k << " = " << c.v << " refuse " << c.refuse);
    sets.clear();
    errors.clear();
    refuse = c.refuse;
    EXPECT_EQ(run(sub_829C6DD0, c.with_instance ? instance : 0, c.k, c.v), c.result);
    EXPECT_EQ(sets, std::vector<CoreOptionCall>{c.call});
    if (c.result != 0) {
      EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{c.recorded_on, c.result}}));
    } else {
      EXPECT_TRUE(errors.empty());
    }
  }
}

TEST_F(CoreOptionsTest, SaveReadsAtMostSixteenOptionsAndRestoreWritesThemBack) {
  struct Case {
    uint32_t size, n;
  };
  const Case cases[] = {{64, 16}, {100, 16}, {0xFFFFFFF0, 16}, {63, 15},
                        {10, 2},  {4, 1},    {3, 0},           {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    gets.clear();
    guest::fill_guest(base, kArray, 0xEE, 80);
    EXPECT_EQ(run(sub_829C6E68, instance, kArray, c.size), c.n);
    ASSERT_EQ(gets.size(), c.n);
    for (uint32_t k = 0; k < c.n; ++k) EXPECT_EQ(u32(kArray + 4 * k), 0x100 + k);
    EXPECT_EQ(u32(kArray + 4 * c.n), 0xEEEEEEEEu);
  }

  struct Restore {
    int32_t count;
    uint32_t written;
  };
  const Restore restores[] = {{3, 3}, {0, 0}, {-1, 0}, {16, 16}, {20, 16}};
  for (uint32_t k = 0; k < 20; ++k) put_u32(kArray + 4 * k, 0x200 + k);
  for (const Restore& r : restores) {
    SCOPED_TRACE(r.count);
    sets.clear();
    run(sub_829C6EE0, instance, kArray, static_cast<uint32_t>(r.count));
    ASSERT_EQ(sets.size(), r.written);
    for (uint32_t k = 0; k < r.written; ++k) {
      EXPECT_EQ(sets[k], (CoreOptionCall{kCore, k, 0x200 + k}));
    }
  }

  // Without a core neither reaches the core, and the save answers 0.
  put_u32(kStore, 0);
  gets.clear();
  sets.clear();
  EXPECT_EQ(run(sub_829C6E68, instance, kArray, 64), 0u);
  run(sub_829C6EE0, instance, kArray, 3);
  put_u32(instance + VDI::kPictureStore, 0);
  EXPECT_EQ(run(sub_829C6E68, instance, kArray, 64), 0u);
  EXPECT_TRUE(gets.empty());
  EXPECT_TRUE(sets.empty());
}

TEST_F(CoreOptionsTest, OutputSettingsGoToTheInstanceAndTheCore) {
  ctx.r6 = 0xC3;
  run(sub_829C6F38, instance, 0xA1, 0xB2);
  EXPECT_EQ(u32(instance + VDI::kOutputA), 0xA1u);
  EXPECT_EQ(u32(instance + VDI::kOutputB), 0xB2u);
  EXPECT_EQ(u32(instance + VDI::kOutputC), 0xC3u);
  EXPECT_EQ(u32(kCore + VideoDecoderInstance::kOutputA), 0xA1u);
  EXPECT_EQ(u32(kCore + VideoDecoderInstance::kOutputB), 0xB2u);
  EXPECT_EQ(u32(kCore + VideoDecoderInstance::kOutputC), 0xC3u);

  put_u32(kStore, 0);  // no core: the instance only
  ctx.r6 = 3;
  run(sub_829C6F38, instance, 1, 2);
  EXPECT_EQ(u32(instance + VDI::kOutputB), 2u);
  EXPECT_EQ(u32(kCore + VideoDecoderInstance::kOutputB), 0xB2u);
}

}  // namespace
}  // namespace velra::test
