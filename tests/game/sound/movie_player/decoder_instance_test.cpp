// Decoder instance creation: the work-area bounds (with the room an
// unaligned area loses to the rounding), the full registry, the shared work
// size, the size word's rounding, the laid-out instance and the
// re-initialisation entry.
#include "decoder_instance_fixture.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using VDI = MoviePlayer;

class DecoderCreationTest : public DecoderInstanceTest {
 protected:
  uint32_t create() { return run(sub_829C3D98, kConfig, 0); }
};

TEST_F(DecoderCreationTest, WorkAreaSizesAndAlignment) {
  struct Case {
    uint32_t area, size, check, instance;
  };
  const Case cases[] = {
      {kArea, 14031, kErrWorkTooSmall, 0},
      {kArea, 14032, 0, kArea},
      {kArea, 28064, 0, kArea},
      {kArea, 28065, 0, 0},  // passes the check, the constructor refuses it
      // Unaligned: the instance starts 28 bytes in, so 14,032 bytes are short.
      {kArea + 4, 14032, kErrWorkTooSmall, 0},
      {kArea + 4, 14059, kErrWorkTooSmall, 0},
      {kArea + 4, 14060, 0, kArea + 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    put_u32(kInstanceWorkSize, 0);
    put_u32(kInstanceRegistry, 0);
    errors.clear();
    config(c.area, c.size);
    put_u32(c.area + c.size, 0x6A6A6A6A);  // the word just past the area
    EXPECT_EQ(run(sub_829C2A58, kConfig), c.check);
    EXPECT_EQ(create(), c.instance);
    EXPECT_EQ(u32(kInstanceRegistry), c.instance);
    EXPECT_EQ(u32(c.area + c.size), 0x6A6A6A6Au);
    if (c.check != 0) {
      EXPECT_EQ(errors.back(), std::make_pair(0u, c.check));
    }
  }
}

TEST_F(DecoderCreationTest, NoSizeWordIsRefused) {
  config(kArea, 14032, 0);
  EXPECT_EQ(create(), 0u);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{0, kErrNoSizeWord}}));
}

TEST_F(DecoderCreationTest, NinthInstanceRecordsFullRegistry) {
  for (uint32_t i = 0; i < 8; ++i) put_u32(kInstanceRegistry + 4 * i, 0x40000000 + i);
  config(kArea, 14032);
  EXPECT_EQ(create(), 0u);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{0, kErrRegistryFull}}));
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(u32(kInstanceRegistry + 4 * i), 0x40000000 + i);
  EXPECT_EQ(u32(kInstanceWorkSize), 0u);  // nothing was constructed

  put_u32(kInstanceRegistry + 4 * 6, 0);
  EXPECT_EQ(create(), kArea);
  EXPECT_EQ(u32(kInstanceRegistry + 4 * 6), kArea);
}

TEST_F(DecoderCreationTest, InstancesShareOneWorkSize) {
  config(kArea, 14048);
  EXPECT_EQ(create(), kArea);
  config(kArea + 0x8000, 14080);
  EXPECT_EQ(create(), 0u);
  EXPECT_EQ(u32(kInstanceRegistry + 4), 0u);
  EXPECT_TRUE(errors.empty());
  config(kArea + 0x8000, 14048);
  EXPECT_EQ(create(), kArea + 0x8000);
}

TEST_F(DecoderCreationTest, SizeWordRoundsUpTo128) {
  for (auto [w, rounded] : {std::pair{1u, 128u}, {128u, 128u}, {129u, 256u}}) {
    put_u32(kInstanceWorkSize, 0);
    put_u32(kInstanceRegistry, 0);
    config(kArea, 14032, w);
    ASSERT_EQ(create(), kArea);
    EXPECT_EQ(u32(kConfig + DecoderInstanceConfig::kSizeWord), rounded) << w;
    EXPECT_EQ(u32(kArea + DecoderInstanceConfig::kSizeWord), rounded) << w;
  }
  // Rounded in the caller's record even when the construction fails.
  put_u32(kInstanceRegistry, 0);
  config(kArea, 14032, 300);
  put_u32(kConfig + DecoderInstanceConfig::kAreaSizes + 4, 2048);  // no room for slot 1's ring
  EXPECT_EQ(create(), 0u);
  EXPECT_EQ(u32(kConfig + DecoderInstanceConfig::kSizeWord), 384u);
}

TEST_F(DecoderCreationTest, NewInstanceIsIdleWithTheDefaults) {
  for (uint32_t k = 0; k < kOptionCount; ++k) put_u32(kOptionDefaults + 4 * k, 1000 + k);
  config(kArea, 14032);
  put_u32(kConfig + 60 - 4, 0xC0FFEE);  // a config word copied with the record
  put_u32(kArea + VDI::kPause, 9);      // left over in the area
  ASSERT_EQ(create(), kArea);
  EXPECT_EQ(u32(kArea + VDI::kState), 1u);
  EXPECT_EQ(u32(kArea + VDI::kRequested), 1u);
  EXPECT_EQ(u32(kArea + VDI::kPending), 1u);
  EXPECT_EQ(u32(kArea + VDI::kPause), 0u);
  EXPECT_EQ(u32(kArea + 56), 0xC0FFEEu);
  EXPECT_EQ(u32(kArea + DecoderInstanceConfig::kWorkSize), 14032u);
  EXPECT_EQ(u32(kArea + VDI::kOutputA), 0x7FFFFFFFu);
  EXPECT_EQ(u32(kArea + VDI::kStreamInfo + 28), 1u);
  EXPECT_EQ(u32(kArea + VDI::kStreamInfo + 44), 0xFFFFFFFFu);
  for (uint32_t k : {0u, 71u, 99u}) {
    EXPECT_EQ(option(kArea, k), 1000 + k);
    EXPECT_EQ(retained(kArea, k), 1000 + k);
  }
  // Every node is wired from the config's class list and gets method 3.
  for (uint32_t k = 0; k < kComponentCount; ++k) {
    EXPECT_EQ(u32(component_address(kArea, k) + PlayerNode::kTable),
              node_class_rig::class_address(k));
  }
  std::vector<MovieCall> started;
  for (const MovieCall& c : calls_to(node_class_rig::kNodeCall)) started.push_back(c);
  EXPECT_EQ(started.size(), kComponentCount);
  for (uint32_t k = 0; k < started.size(); ++k) {
    EXPECT_EQ(started[k], (MovieCall{node_class_rig::kNodeCall, kArea, k}));
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(DecoderCreationTest, FailedComponentsLeaveTheEntryFree) {
  // Node 2 refuses method 3.
  actions[node_class_rig::kNodeCall] = [](PPCContext& c, uint8_t*) {
    if (guest::r32(c.r4) == 2 && guest::r32(c.r5) == 3) c.r3 = 1;
  };
  config(kArea, 14032);
  EXPECT_EQ(create(), 0u);
  EXPECT_EQ(u32(kInstanceRegistry), 0u);
  EXPECT_EQ(u32(kArea + VDI::kState), 0u);
  EXPECT_EQ(u32(kInstanceWorkSize), 14032u);  // the size word stays taken
}

TEST_F(DecoderCreationTest, ReinitialisationByState) {
  // Idle: nothing to do but the pending word.
  const uint32_t idle = live_instance(0, 1);
  put_u32(idle + VDI::kBlock120, 1);  // a valid header record
  EXPECT_EQ(run(sub_829C4048, idle), 0u);
  EXPECT_EQ(u32(idle + VDI::kPending), 1u);
  EXPECT_EQ(u32(idle + VDI::kBlock120), 1u);  // no rebuild began

  // Playing: the output stops and the rebuild runs with the instance named at
  // 0x83DEF064, which is cleared again afterwards. Its first step clears the
  // header record; the instance has no work area to be rebuilt in, so the
  // rebuild's failure is answered.
  const uint32_t playing = live_instance(1, 4);
  put_u32(playing + VDI::kRequested, 4);
  put_u32(playing + VDI::kBlock120, 1);
  answers.clear();
  EXPECT_EQ(run(sub_829C4048, playing), 0xFF000202u);
  EXPECT_EQ(u32(playing + VDI::kBlock120), 0u);
  EXPECT_EQ(u32(kReinitInstance), 0u);
  EXPECT_EQ(u32(playing + VDI::kRequested), 0u);
  EXPECT_EQ(u32(playing + VDI::kPending), 1u);

  // A failing output stop (component 7, operation 7) is answered before
  // anything changes.
  const uint32_t stopping = live_instance(2, 4);
  node_class_rig::install(base, stopping, [this](uint32_t a, PPCFunc* f) { fake(a, f); });
  answers[node_class_rig::kNodeCall] = 0x55;
  EXPECT_EQ(run(sub_829C4048, stopping), 0x55u);
  EXPECT_EQ(u32(stopping + VDI::kState), 4u);

  // Not open: refused with its code.
  EXPECT_EQ(run(sub_829C4048, live_instance(3, 0)), kErrReinitCheck);
  EXPECT_EQ(errors.back(), std::make_pair(0u, kErrReinitCheck));
}

TEST_F(DecoderCreationTest, IdleTestLooksForPendingWork) {
  const uint32_t a = live_instance(2, 5);
  put_u32(a + VDI::kPending, 1);  // state 5 does not count
  const uint32_t b = live_instance(5, 3);
  EXPECT_EQ(run(sub_829C22B0, 0), 1u);
  put_u32(b + VDI::kPending, 1);
  EXPECT_EQ(run(sub_829C22B0, 0), 0u);
}

}  // namespace
}  // namespace velra::test
