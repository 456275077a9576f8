// The echo effect's block processing: echoes of each channel's own past input
// from its delay-line segment, the low-frequency channel left alone, the
// limit from above, the dry input stored and the write position moved on.
#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/engine_audio/audio_records.h"
#include "game_test.h"

namespace velra::test {
namespace {

using namespace velra::game::audio;

constexpr uint32_t kEffect = 0x83630000, kLine = 0x83700000, kGains = 0x83680000;
constexpr uint32_t kBlock = 0x83640000, kSamples = 0x83800000;
constexpr uint32_t kFrames = 256;
constexpr float kStart = 0.0f, kLimit = 1.0f;

class EchoProcessingTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, kStart);
    put_f32(0x82063DE0, kLimit);
    set_line_frames(512);
    kEchoGainCapacity(base) = 8u;
    put_u32(kEffect, kAudioEffectClass);
    put_u32(kEffect + 28, kLine);
    put_u32(kEffect + 36, kGains);
    put_u32(kBlock + 28, kSamples);
    set_echoes(2.0f, 100, {0.5f, 0.5f, 0.25f});
  }
  // A zero line, samples and write position, for a further run in one test.
  void clear() {
    for (uint32_t i = 0; i < 5 * 1024 * 4 + 8; i += 4) put_u32(kLine - 4 + i, 0);
    for (uint32_t i = 0; i < 8 * kFrames * 4; i += 4) put_u32(kSamples + i, 0);
    put_u32(kEffect + 32, 0);
  }
  void set_line_frames(uint32_t n) {
    kEchoDelayFrames(base) = n;
    line_frames = n;
  }
  void set_echoes(float echoes, int32_t spacing, const std::vector<float>& gains) {
    put_f32(kEffect + 20, echoes);
    put_u32(kEffect + 24, static_cast<uint32_t>(spacing));
    for (size_t i = 0; i < gains.size(); ++i)
      put_f32(kGains + 4 * static_cast<uint32_t>(i), gains[i]);
  }
  void set_channels(uint32_t c) { guest::store_u8(base, kBlock + 21, static_cast<uint8_t>(c)); }
  uint32_t sample(uint32_t c, uint32_t f) const { return kSamples + 4 * (kFrames * c + f); }
  uint32_t line_at(uint32_t segment, uint32_t j) const {
    return kLine + 4 * (line_frames * segment + j);
  }
  float f32(uint32_t a) const { return guest::load_f32(base, a); }
  int32_t position() const { return static_cast<int32_t>(u32(kEffect + 32)); }
  uint32_t process() {
    ctx.r3 = kEffect;
    ctx.r4 = kBlock + 8;
    sub_827560E8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }

  uint32_t line_frames = 0;
};

// A plain model of the echo on host arrays: line[segment][N], gains, one
// block of samples per channel, for the same parameters.
struct EchoModel {
  uint32_t n;
  int64_t spacing;
  int32_t echoes;
  std::vector<float> gains;
  std::vector<std::vector<float>> line = std::vector<std::vector<float>>(5);
  int64_t position = 0;

  void run(std::vector<std::vector<float>>& block) {
    for (auto& segment : line) segment.resize(n, 0.0f);
    for (uint32_t c = 0; c < block.size(); ++c) {
      if (c == 3) continue;
      auto& seg = line[c < 3 ? c : c - 1];
      for (uint32_t f = 0; f < kFrames; ++f) {
        const float x = block[c][f];
        float y;
        if (spacing == 0) {
          y = x * (kLimit + gains[0]);
        } else {
          float a = kStart;
          for (int32_t k = 1; k <= echoes; ++k) {
            int64_t j = (position + n + f - k * spacing) % n;
            if (j < 0) j += n;
            a = guest::fma(gains[k], seg[j], a);
          }
          y = x + a;
        }
        seg[(position + f) % n] = x;
        block[c][f] = y > kLimit ? kLimit : y;
      }
    }
    position = (position + kFrames) % n;
  }
};

TEST_F(EchoProcessingTest, TwoChannelsProcessOnlyTheirOwn) {
  set_channels(2);
  for (uint32_t c = 0; c < 3; ++c)
    for (uint32_t f = 0; f < kFrames; ++f) put_f32(sample(c, f), 0.125f);
  EXPECT_EQ(process(), 0u);
  EXPECT_EQ(position(), 256);
  for (uint32_t f = 0; f < kFrames; ++f) {
    EXPECT_EQ(f32(line_at(0, f)), 0.125f) << f;
    EXPECT_EQ(f32(line_at(1, f)), 0.125f) << f;
    EXPECT_EQ(f32(line_at(2, f)), 0.0f) << "segment 2 belongs to channel 2";
    EXPECT_EQ(f32(sample(2, f)), 0.125f) << "channel 2 is not in the block";
  }
  // Frame 100 hears frame 0 once (gain 0.5); frame 200 hears frames 100 and 0.
  EXPECT_EQ(f32(sample(0, 99)), 0.125f);
  EXPECT_EQ(f32(sample(0, 100)), 0.125f + 0.5f * 0.125f);
  EXPECT_EQ(f32(sample(1, 200)), 0.125f + 0.5f * 0.125f + 0.25f * 0.125f);

  set_channels(0);
  EXPECT_EQ(process(), 0u);
  EXPECT_EQ(position(), 0) << "an empty block still moves the position on";
}

TEST_F(EchoProcessingTest, SixChannelsLeaveTheLowFrequencyChannelBitExact) {
  set_channels(6);
  const uint32_t odd[] = {0x7FA00001, 0x00000001, 0x80000000, 0x7F800000, 0x5F000000};
  for (uint32_t c = 0; c < 6; ++c)
    for (uint32_t f = 0; f < kFrames; ++f) {
      if (c == 3) {
        put_u32(sample(c, f), odd[f % 5]);
      } else {
        put_f32(sample(c, f), 0.01f * static_cast<float>(c + 1));
      }
    }
  process();
  for (uint32_t f = 0; f < kFrames; ++f) ASSERT_EQ(u32(sample(3, f)), odd[f % 5]) << f;
  // Segments 0-2 for channels 0-2, 3 and 4 for channels 4 and 5.
  const uint32_t segment_of[] = {0, 1, 2, 9, 3, 4};
  for (uint32_t c = 0; c < 6; ++c) {
    if (c == 3) continue;
    EXPECT_EQ(f32(line_at(segment_of[c], 7)), 0.01f * static_cast<float>(c + 1)) << c;
    EXPECT_EQ(f32(line_at(segment_of[c], 256)), 0.0f) << c;
  }
}

TEST_F(EchoProcessingTest, SpacingZeroScalesTheDryInput) {
  set_channels(1);
  set_echoes(2.0f, 0, {0.25f, 0.5f, 0.25f});
  const float inputs[] = {0.5f, 0.8f, 0.79f, -3.0f, 2.0f, -1e30f};
  for (uint32_t f = 0; f < 6; ++f) put_f32(sample(0, f), inputs[f]);
  process();
  for (uint32_t f = 0; f < 6; ++f) {
    const float scaled = inputs[f] * (kLimit + 0.25f);
    EXPECT_EQ(f32(sample(0, f)), scaled > kLimit ? kLimit : scaled) << f;
    EXPECT_EQ(f32(line_at(0, f)), inputs[f]) << "the line receives the dry input";
  }
}

TEST_F(EchoProcessingTest, NoEchoesAndTheLimit) {
  set_channels(1);
  const struct {
    float echoes;
    float x, y;
  } cases[] = {{0.0f, 0.5f, 0.5f},          {0.0f, 1.5f, kLimit}, {0.0f, -50.0f, -50.0f},
               {-3.0f, 0.25f, 0.25f},       {0.9f, 0.75f, 0.75f}, {0.0f, INFINITY, kLimit},
               {0.0f, -INFINITY, -INFINITY}};
  for (const auto& c : cases) {
    set_echoes(c.echoes, 1, {0.5f, 0.5f});
    for (uint32_t f = 0; f < kFrames; ++f) put_f32(sample(0, f), c.x);
    process();
    for (uint32_t f = 0; f < kFrames; ++f)
      ASSERT_EQ(f32(sample(0, f)), c.y) << c.echoes << " " << c.x;
  }
}

TEST_F(EchoProcessingTest, TapsReachThePreviousBlock) {
  set_channels(1);
  put_f32(sample(0, 250), 0.5f);  // an impulse late in the first block
  process();
  EXPECT_EQ(f32(sample(0, 250)), 0.5f);
  put_f32(sample(0, 250), 0.0f);
  process();  // a silent block: the impulse's echoes go on sounding
  for (uint32_t f = 0; f < kFrames; ++f) {
    const float expected = f == 94 ? 0.25f : f == 194 ? 0.125f : 0.0f;
    EXPECT_EQ(f32(sample(0, f)), expected) << f;
  }
  EXPECT_EQ(position(), 0);
  EXPECT_EQ(f32(line_at(0, 250)), 0.5f) << "the first block's input is still in the line";
}

// Several blocks of varied input, with parameters changed between blocks,
// against the plain model, for a line of whole blocks and a line that is not.
TEST_F(EchoProcessingTest, MatchesThePlainModelOverManyBlocks) {
  for (uint32_t n : {512u, 1024u, 300u}) {
    clear();
    set_line_frames(n);
    set_channels(6);
    std::mt19937 random(n);
    std::uniform_real_distribution<float> level(-1.5f, 1.5f);
    EchoModel model{n, 0, 0, {}};
    const struct {
      float echoes;
      int32_t spacing;
    } steps[] = {{3.0f, 77}, {3.0f, 77}, {5.0f, 33}, {7.0f, 250},
                 {2.0f, 0},  {6.0f, 1},  {4.0f, 130}};
    for (const auto& step : steps) {
      std::vector<float> gains;
      for (int k = 0; k < 8; ++k) gains.push_back(0.7f / static_cast<float>(k + 1));
      set_echoes(step.echoes, step.spacing, gains);
      model.spacing = step.spacing;
      model.echoes = static_cast<int32_t>(step.echoes);
      model.gains = gains;
      std::vector<std::vector<float>> block(6, std::vector<float>(kFrames));
      for (uint32_t c = 0; c < 6; ++c)
        for (uint32_t f = 0; f < kFrames; ++f) {
          block[c][f] = level(random);
          put_f32(sample(c, f), block[c][f]);
        }
      process();
      model.run(block);
      for (uint32_t c = 0; c < 6; ++c)
        for (uint32_t f = 0; f < kFrames; ++f)
          ASSERT_EQ(u32(sample(c, f)), std::bit_cast<uint32_t>(block[c][f]))
              << "n " << n << " spacing " << step.spacing << " channel " << c << " frame " << f;
      ASSERT_EQ(position(), model.position);
    }
  }
}

// The line is only ever written and read inside its five segments: a write
// position near the end of a line that is not a whole number of blocks, a
// spacing longer than the line, more echoes than the gain table holds, and
// channels beyond the sixth.
TEST_F(EchoProcessingTest, IndicesStayInsideTheLine) {
  constexpr uint32_t n = 300;
  set_line_frames(n);
  set_channels(8);
  constexpr uint32_t kGuard = 0xDEADBEEF;
  put_u32(line_at(0, 0) - 4, kGuard);
  put_u32(line_at(5, 0), kGuard);
  put_u32(kEffect + 32, 290);
  set_echoes(20.0f, 700, {0.5f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f, 0.015625f, 0.0078125f});
  put_f32(kGains + 32, 1000.0f);  // past the table's capacity of 8: never read
  for (uint32_t c = 0; c < 8; ++c)
    for (uint32_t f = 0; f < kFrames; ++f) put_f32(sample(c, f), 0.001f * static_cast<float>(f));
  process();
  EXPECT_EQ(u32(line_at(0, 0) - 4), kGuard);
  EXPECT_EQ(u32(line_at(5, 0)), kGuard);
  EXPECT_EQ(position(), static_cast<int32_t>((290 + 256) % n));
  // Frame f is stored at (290 + f) mod 300.
  EXPECT_EQ(f32(line_at(0, 289)), 0.0f);
  EXPECT_EQ(f32(line_at(0, 290)), 0.0f);
  EXPECT_EQ(f32(line_at(0, 0)), 0.001f * 10.0f);
  EXPECT_EQ(f32(line_at(4, 245)), 0.001f * 255.0f);
  for (uint32_t c = 6; c < 8; ++c)
    for (uint32_t f = 0; f < kFrames; ++f)
      ASSERT_EQ(f32(sample(c, f)), 0.001f * static_cast<float>(f)) << "channel " << c;
  // Every output is below the limit: the 1000 beyond the table never entered.
  for (uint32_t f = 0; f < kFrames; ++f) ASSERT_LT(f32(sample(0, f)), 1.0f) << f;

  // The same block through the plain model with seven echoes (the table's
  // last entry) gives the same samples.
  clear();
  set_line_frames(n);
  set_channels(1);
  put_u32(kEffect + 32, 290);
  set_echoes(20.0f, 700, {0.5f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f, 0.015625f, 0.0078125f});
  std::vector<std::vector<float>> block(1, std::vector<float>(kFrames));
  for (uint32_t f = 0; f < kFrames; ++f) {
    block[0][f] = 0.001f * static_cast<float>(f);
    put_f32(sample(0, f), block[0][f]);
  }
  EchoModel model{n, 700, 7, {0.5f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f, 0.015625f, 0.0078125f}};
  model.position = 290;
  process();
  model.run(block);
  for (uint32_t f = 0; f < kFrames; ++f) ASSERT_EQ(f32(sample(0, f)), block[0][f]) << f;
}

TEST_F(EchoProcessingTest, AnEmptyLineLengthTouchesNothing) {
  set_line_frames(0);
  set_channels(2);
  put_f32(sample(0, 5), 2.0f);
  put_u32(kEffect + 32, 0);
  EXPECT_EQ(process(), 0u);
  EXPECT_EQ(f32(sample(0, 5)), 2.0f);
  EXPECT_EQ(position(), 0);
  EXPECT_TRUE(logged("cpu", "trap")) << "the divide-by-zero trap is logged";
}

}  // namespace
}  // namespace velra::test
