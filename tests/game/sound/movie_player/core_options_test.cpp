// The decoder core's options as the instance reaches them: option 5 always
// set to 0, a refused value recorded on the instance or the global record,
// the save's count for each array size, the restore with its bound, and the
// output settings kept in the instance and the core.
#include <vector>

#include "decoder_instance_fixture.h"
#include "sound/video_decoder/video_decoder_library_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using VDI = MoviePlayer;

constexpr uint32_t kStore = 0x40180000, kCore = 0x40190000;
constexpr uint32_t kArray = 0x83E04000;

class CoreOptionsTest : public DecoderInstanceTest {
 protected:
  void SetUp() override {
    DecoderInstanceTest::SetUp();
    instance = live_instance(0, 4);
    put_u32(instance + VDI::kPictureStore, kStore);
    put_u32(kStore, kCore);
    put_u32(kCore + VideoDecoderInstance::kState, 2);  // the core is in use
  }
  // Setting k of the core.
  uint32_t core_setting(uint32_t k) const {
    return u32(kCore + VideoDecoderInstance::kOptions + 4 * k);
  }

  uint32_t instance = 0;
};

TEST_F(CoreOptionsTest, SetAnOptionOfTheCoreOrTheDefaults) {
  struct Case {
    bool with_instance;
    uint32_t core_state, k, v;
    uint32_t word, value, result, recorded_on;
  };
  const uint32_t core_word = kCore + VideoDecoderInstance::kOptions;
  const uint32_t default_word = game::video_decoder::decoder_library_word(0);
  const Case cases[] = {
      {true, 2, 7, 3, core_word + 28, 3, 0, 0},
      {true, 2, 5, 1, core_word + 20, 0, 0, 0},  // option 5 is always 0
      // The core is not in use: it refuses, the instance records it.
      {true, 1, 6, 1, core_word + 24, 0xEEEEEEEE, 0xFF000F12, instance},
      {false, 2, 7, 3, default_word + 28, 3, 0, 0},  // instance 0: the decoder's defaults
      {false, 2, 5, 9, default_word + 20, 0, 0, 0},
      // Past the 16 settings the decoder refuses: the global record has it.
      {false, 2, 16, 9, default_word + 64, 0xEEEEEEEE, 0xFF000F12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.k << " = " << c.v << " core state " << c.core_state);
    errors.clear();
    guest::fill_guest(base, core_word, 0xEE, 64);
    guest::fill_guest(base, default_word, 0xEE, 68);
    put_u32(kCore + VideoDecoderInstance::kState, c.core_state);
    EXPECT_EQ(run(sub_829C6DD0, c.with_instance ? instance : 0, c.k, c.v), c.result);
    EXPECT_EQ(u32(c.word), c.value);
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
  for (uint32_t k = 0; k < 16; ++k)
    put_u32(kCore + VideoDecoderInstance::kOptions + 4 * k, 0x100 + k);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    guest::fill_guest(base, kArray, 0xEE, 80);
    EXPECT_EQ(run(sub_829C6E68, instance, kArray, c.size), c.n);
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
    guest::fill_guest(base, kCore + VideoDecoderInstance::kOptions, 0xEE, 80);
    run(sub_829C6EE0, instance, kArray, static_cast<uint32_t>(r.count));
    for (uint32_t k = 0; k < 20; ++k) {
      EXPECT_EQ(core_setting(k), k < r.written ? 0x200 + k : 0xEEEEEEEE) << k;
    }
  }

  // Without a core neither reaches the core, and the save answers 0.
  put_u32(kStore, 0);
  guest::fill_guest(base, kArray, 0xEE, 80);
  guest::fill_guest(base, kCore + VideoDecoderInstance::kOptions, 0xEE, 64);
  EXPECT_EQ(run(sub_829C6E68, instance, kArray, 64), 0u);
  run(sub_829C6EE0, instance, kArray, 3);
  put_u32(instance + VDI::kPictureStore, 0);
  EXPECT_EQ(run(sub_829C6E68, instance, kArray, 64), 0u);
  EXPECT_EQ(u32(kArray), 0xEEEEEEEEu);
  EXPECT_EQ(core_setting(0), 0xEEEEEEEEu);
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
