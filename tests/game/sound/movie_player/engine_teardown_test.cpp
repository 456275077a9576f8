// The engine close (every open-engine entry that holds it freed, node
// method 4 broadcast, its answer returned; a dead engine refused), the video
// memory configuration and the node state words.
#include "decoder_instance_fixture.h"
#include "sound/movie_player/picture_store_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using VDI = MoviePlayer;

class EngineTeardownTest : public DecoderInstanceTest {};

TEST_F(EngineTeardownTest, CloseFreesEveryEntryOfTheEngineAndAnswersTheBroadcast) {
  const uint32_t engine = live_instance(2, 1);
  const uint32_t other = live_instance(3, 1);
  put_u32(kInstanceRegistry + 4 * 5, engine);  // held twice
  put_u32(engine + VDI::kRequested, 4);
  answers[0x829D16F0] = 0x33;
  EXPECT_EQ(run(sub_829C3FA0, engine), 0x33u);
  for (uint32_t i = 0; i < kRegistrySize; ++i) {
    EXPECT_EQ(u32(kInstanceRegistry + 4 * i), i == 3 ? other : 0u) << i;
  }
  EXPECT_EQ(u32(engine + VDI::kState), 0u);
  EXPECT_EQ(u32(engine + VDI::kRequested), 0u);
  EXPECT_EQ(calls_to(0x829D3658), (std::vector<MovieCall>{{0x829D3658, engine + 120, 0}}));
  ASSERT_EQ(calls_to(0x829D2A30).size(), 1u);
  EXPECT_EQ(calls_to(0x829D2A30)[0].r3, engine);
  ASSERT_EQ(calls_to(0x829D16F0).size(), 1u);
  EXPECT_EQ(calls_to(0x829D16F0)[0].r4, 4u);
  EXPECT_TRUE(errors.empty());

  // Now dead: refused with its code and nothing else happens.
  neighbours.clear();
  put_u32(kInstanceRegistry + 4 * 6, engine);
  EXPECT_EQ(run(sub_829C3FA0, engine), 0xFF000131u);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0xFF000131}}));
  EXPECT_EQ(u32(kInstanceRegistry + 4 * 6), engine);
  EXPECT_EQ(neighbours.size(), 1u);  // the recorder only
}

TEST_F(EngineTeardownTest, VideoMemoryConfigurationAlignsAndCutsTheBufferTable) {
  constexpr uint32_t kBlock = 0x83E06000, kTable = 0x83E06100;
  for (uint32_t i = 0; i < 9; ++i) put_u32(kBlock + 4 * i, 0x100 + i);
  put_u32(kBlock + 4 * 7, 3);  // three individual buffers
  for (uint32_t i = 0; i < 16; ++i) put_u32(kTable + 4 * i, 0x40000000 + 0x1000 * i + 1);
  put_u32(kTable, 0x40000100);  // already aligned
  ctx.r6 = kTable;
  run(sub_829C6CA0, kBlock, 0x101, 0x180);
  const uint32_t want[] = {0x100, 0x101, 0x102, 0x103, 0, 0x105, 0x106, 3, 0};
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(u32(kVideoConfig + 4 * i), want[i]) << i;
  EXPECT_EQ(u32(kVideoFixedBuffers), 0x180u);
  EXPECT_EQ(u32(kVideoFixedBuffers + 4), 0x180u);
  EXPECT_EQ(u32(kVideoFrameBuffers), 0x40000100u);
  EXPECT_EQ(u32(kVideoFrameBuffers + 4), 0x40001080u);
  EXPECT_EQ(u32(kVideoFrameBuffers + 8), 0x40002080u);
  for (uint32_t i = 3; i < 16; ++i) EXPECT_EQ(u32(kVideoFrameBuffers + 4 * i), 0u) << i;
  // A count that is not positive leaves no individual buffer.
  put_u32(kBlock + 4 * 7, 0xFFFFFFFF);
  run(sub_829C6CA0, kBlock, 0x101, 0x180);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(u32(kVideoFrameBuffers + 4 * i), 0u) << i;
}

TEST_F(EngineTeardownTest, NodeStateWordIsTheFirstWordOfTheNodesRecord) {
  constexpr uint32_t kOut = 0x83E06200, kRecord = 0x40300000;
  const uint32_t engine = live_instance(0, 2);
  put_u32(component_address(engine, 1) + PlayerNode::kContext, kRecord);
  put_u32(kRecord, 0x4D55);
  struct Case {
    uint32_t node, want;
  };
  // Node 2 has no record; node 9 lies past the nine nodes, so the record
  // word planted where it would be is never read.
  put_u32(component_address(engine, 9) + PlayerNode::kContext, kRecord);
  for (const Case& c : {Case{1, 0x4D55}, Case{2, 0}, Case{9, 0}}) {
    put_u32(kOut, 0xDDDD);
    EXPECT_EQ(run(sub_829C50E8, engine, c.node, kOut), 0u);
    EXPECT_EQ(u32(kOut), c.want) << c.node;
  }
  put_u32(engine + VDI::kState, 0);
  put_u32(kOut, 0xDDDD);
  EXPECT_EQ(run(sub_829C50E8, engine, 1, kOut), 0xFF000117u);
  EXPECT_EQ(u32(kOut), 0xDDDDu);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0xFF000117}}));
  EXPECT_EQ(run(sub_829C4720, 0), 0x8204CACCu);
}

}  // namespace
}  // namespace velra::test
