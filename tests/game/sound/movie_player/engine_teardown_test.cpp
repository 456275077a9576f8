// The engine close (every open-engine entry that holds it freed, node
// method 4 broadcast, its answer returned; a dead engine refused), the video
// memory configuration and the node state words.
#include "decoder_instance_fixture.h"
#include "sound/movie_player/picture_store_records.h"
#include "sound/streaming/buffer_objects.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using VDI = MoviePlayer;

class EngineTeardownTest : public DecoderInstanceTest {
 protected:
  // Slots 0 to 3 of the engine own a reader each (slot n's at kReaders +
  // 0x40 n) whose release is recorded in `released`.
  void own_readers(uint32_t engine) {
    for (uint32_t n = 0; n < 4; ++n) {
      const uint32_t slot = channel_address(engine, n), reader = kReaders + 0x40 * n;
      put_u32(slot + StreamSlot::kType, 5);
      put_u32(slot + StreamSlot::kHasStorage, 1);
      put_u32(slot + StreamSlot::kBuffer, reader);
      put_u32(reader, kReaderTable);
    }
    put_u32(kReaderTable + game::streaming::DataBufferInterface::kRelease, kReleaseFn);
    fake(kReleaseFn, [this](PPCContext& c, uint8_t*) {
      released.push_back((guest::r32(c.r3) - kReaders) / 0x40);
    });
  }
  static constexpr uint32_t kReaders = 0x40500000, kReaderTable = 0x40500800;
  static constexpr uint32_t kReleaseFn = 0x82A79670;
  std::vector<uint32_t> released;
};

TEST_F(EngineTeardownTest, CloseFreesEveryEntryOfTheEngineAndAnswersTheBroadcast) {
  const uint32_t engine = live_instance(2, 1);
  const uint32_t other = live_instance(3, 1);
  put_u32(kInstanceRegistry + 4 * 5, engine);  // held twice
  put_u32(engine + VDI::kRequested, 4);
  own_readers(engine);
  // The nodes' method calls, as (node, method); only the last node answers,
  // so the broadcast reaches all nine.
  node_class_rig::install(base, engine, [this](uint32_t a, PPCFunc* f) { fake(a, f); });
  std::vector<std::pair<uint32_t, uint32_t>> node_calls;
  actions[node_class_rig::kNodeCall] = [&](PPCContext& c, uint8_t*) {
    node_calls.emplace_back(guest::r32(c.r4), guest::r32(c.r5));
    c.r3 = guest::r32(c.r4) == 8 ? 0x33 : 0;
  };
  for (uint32_t at : {0u, 4u, 12u, 144u}) put_u32(engine + 120 + at, 0x5A);  // header record
  EXPECT_EQ(run(sub_829C3FA0, engine), 0x33u);
  for (uint32_t i = 0; i < kRegistrySize; ++i) {
    EXPECT_EQ(u32(kInstanceRegistry + 4 * i), i == 3 ? other : 0u) << i;
  }
  EXPECT_EQ(u32(engine + VDI::kState), 0u);
  EXPECT_EQ(u32(engine + VDI::kRequested), 0u);
  // The header record is cleared for a new movie: valid word, signed word
  // and copy size, the text version kept.
  for (uint32_t at : {0u, 12u, 144u}) EXPECT_EQ(u32(engine + 120 + at), 0u) << at;
  EXPECT_EQ(u32(engine + 124), 0x5Au);
  // The readers of the source, video and audio slots are released and
  // forgotten; slot 3 keeps its own.
  EXPECT_EQ(released, (std::vector<uint32_t>{0, 1, 2}));
  for (uint32_t n = 0; n < 4; ++n) {
    EXPECT_EQ(u32(channel_address(engine, n) + StreamSlot::kBuffer), n == 3 ? kReaders + 0xC0 : 0u)
        << n;
  }
  std::vector<std::pair<uint32_t, uint32_t>> broadcast;
  for (uint32_t n = 0; n < 9; ++n) broadcast.emplace_back(n, 4);
  EXPECT_EQ(node_calls, broadcast);
  EXPECT_TRUE(errors.empty());

  // Now dead: refused with its code and nothing else happens.
  neighbours.clear();
  node_calls.clear();
  released.clear();
  own_readers(engine);
  put_u32(kInstanceRegistry + 4 * 6, engine);
  EXPECT_EQ(run(sub_829C3FA0, engine), 0xFF000131u);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0xFF000131}}));
  EXPECT_EQ(u32(kInstanceRegistry + 4 * 6), engine);
  EXPECT_TRUE(neighbours.empty());  // the check and the recorder are built
  EXPECT_TRUE(node_calls.empty());
  EXPECT_TRUE(released.empty());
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
