// The underrun and recovery tests of a playing decoder instance and the fill
// test of the second stream's input channel.
#include "instance_control_fixture.h"
#include "sound/streaming/buffer_objects.h"

namespace velra::test {
namespace {

using namespace game::movie_player;

constexpr uint32_t kRingObject = 0x83E02000;
constexpr uint32_t kRingTable = 0x83E02100;
constexpr uint32_t kRingQuery = 0x82A78000;
constexpr uint32_t kVideoRingObject = 0x83E02200;
constexpr uint32_t kVideoRingTable = 0x83E02300;
constexpr uint32_t kVideoRingQuery = 0x82A78040;

class UnderrunTestsTest : public InstanceControlTest {
 protected:
  void SetUp() override {
    InstanceControlTest::SetUp();
    // A playing video-only instance whose starved input lets the clock (1 s)
    // pass the latest decoded picture (1 s at 90,000) less the 0.1 s lead.
    word(VDI::kState, 4);
    set_option(67, 1);
    set_option(15, 1);
    set_option(5, 1);
    set_option(68, 100000);
    set_option(69, 100000);
    word(VDI::kInputStarved, 1);
    word(VDI::kLatestTime, 90000);
    word(VDI::kLatestRate, 90000);
    sample(1000, 1000);
    component(1, PlayerNode::kTable, 0);  // no demultiplexer
    // The second stream's input: component 3 reads channel 4 of 100 bytes.
    component(3, PlayerNode::kChannel, 4);
    put_u32(channel_address(instance, 4) + StreamSlot::kBuffer, kRingObject);
    put_u32(channel_address(instance, 4) + StreamSlot::kCapacity, 100);
    put_u32(kRingObject, kRingTable);
    put_u32(kRingTable + game::streaming::DataBufferInterface::kSizeOfKind, kRingQuery);
    fake(kRingQuery, [this](PPCContext& c, uint8_t*) {
      queries.emplace_back(guest::r32(c.r3), guest::r32(c.r4));
      c.r3 = ring_bytes;
    });
    // The video input: channel 5 of 100 bytes, holding `video_bytes`; the
    // fill threshold of option 70 lies above the ring, so only 80 bytes or
    // more fill it.
    word(VDI::kInputChannel, 5);
    set_option(70, 1000);
    put_u32(channel_address(instance, 5) + StreamSlot::kBuffer, kVideoRingObject);
    put_u32(channel_address(instance, 5) + StreamSlot::kCapacity, 100);
    put_u32(kVideoRingObject, kVideoRingTable);
    put_u32(kVideoRingTable + game::streaming::DataBufferInterface::kSizeOfKind, kVideoRingQuery);
    fake(kVideoRingQuery, [this](PPCContext& c, uint8_t*) { c.r3 = video_bytes; });
  }
  // The instance's last clock sample, the clock both tests read.
  void sample(int32_t time, int32_t rate) {
    word(VDI::kSampleTime, time);
    word(VDI::kSampleRate, rate);
  }
  uint32_t underrun() { return run(sub_829C30A8, instance); }
  uint32_t recovered() { return run(sub_829C3228, instance); }

  uint32_t ring_bytes = 0;
  uint32_t video_bytes = 79;
  std::vector<std::pair<uint32_t, uint32_t>> queries;
};

TEST_F(UnderrunTestsTest, UnderrunNeedsEveryCondition) {
  EXPECT_EQ(underrun(), 1u);
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"test off", [&] { set_option(67, 0); }},
      {"no clock source", [&] { set_option(15, 0); }},
      {"paused", [&] { word(VDI::kPause, 2); }},
      {"not playing", [&] { word(VDI::kState, 3); }},
      {"stream ended", [&] { finished[3] = 1; }},
      {"input not starved", [&] { word(VDI::kInputStarved, 0); }},
      {"second stream has data",
       [&] {
         set_option(6, 1);
         set_held(2, 1);
       }},
      {"source component has data",
       [&] {
         component(1, PlayerNode::kTable, 0x82A78080);
         set_held(0, 1);
       }},
      {"video input well filled", [&] { video_bytes = 80; }},
      {"clock at zero", [&] { sample(0, 1000); }},
      {"lead takes all decoded time", [&] { set_option(68, 1000000); }},
      {"clock not later", [&] { sample(900, 1000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t saved = 0x40200000;
    guest::copy_guest(base, saved, instance, VDI::kSize);
    c.change();
    EXPECT_EQ(underrun(), 0u);
    guest::copy_guest(base, instance, saved, VDI::kSize);
    finished.clear();
    video_bytes = 79;
    sample(1000, 1000);
  }
  // Data held by the second stream or the source channel only counts with
  // its stream enabled or its component present.
  set_held(2, 1);
  set_held(0, 1);
  sample(901, 1000);
  EXPECT_EQ(underrun(), 1u);
}

TEST_F(UnderrunTestsTest, EqualLeadsHoldAndReleaseAtTheSameTime) {
  // 0.9 s of decoded time less lead: the clock at 0.901 s is an underrun, and
  // the hold ends once the clock is back at 0.9 s.
  sample(901, 1000);
  EXPECT_EQ(underrun(), 1u);
  EXPECT_EQ(recovered(), 0u);
  sample(900, 1000);
  EXPECT_EQ(underrun(), 0u);
  EXPECT_EQ(recovered(), 1u);
}

TEST_F(UnderrunTestsTest, RecoveryByEndedStreamOrFilledInput) {
  sample(2000, 1000);
  EXPECT_EQ(recovered(), 0u);
  finished[0] = 1;
  EXPECT_EQ(recovered(), 1u);
  finished.clear();
  video_bytes = 80;
  EXPECT_EQ(recovered(), 1u);
  video_bytes = 79;
  set_option(6, 1);
  ring_bytes = 80;
  EXPECT_EQ(recovered(), 1u);
  set_option(5, 0);
  video_bytes = 80;  // the video input no longer counts
  ring_bytes = 79;
  EXPECT_EQ(recovered(), 0u);
}

TEST_F(UnderrunTestsTest, FillTestOfTheSecondStream) {
  for (auto [bytes, filled] : {std::pair{80u, 1u}, {79u, 0u}, {100u, 1u}}) {
    ring_bytes = bytes;
    EXPECT_EQ(run(sub_829C2738, instance), filled) << bytes;
  }
  EXPECT_EQ(queries.back(), std::make_pair(kRingObject, 1u));  // data side

  // The capacity is truncated: 80 percent of 99 is 79.
  put_u32(channel_address(instance, 4) + StreamSlot::kCapacity, 99);
  ring_bytes = 79;
  EXPECT_EQ(run(sub_829C2738, instance), 1u);

  // No channel (index 8) or no ring buffer: nothing is asked, nothing held.
  queries.clear();
  component(3, PlayerNode::kChannel, 8);
  put_u32(channel_address(instance, 8) + StreamSlot::kBuffer, kRingObject);
  EXPECT_EQ(run(sub_829C2738, instance), 0u);
  component(3, PlayerNode::kChannel, 4);
  put_u32(channel_address(instance, 4) + StreamSlot::kBuffer, 0);
  EXPECT_EQ(run(sub_829C2738, instance), 0u);
  EXPECT_TRUE(queries.empty());
}

}  // namespace
}  // namespace velra::test
