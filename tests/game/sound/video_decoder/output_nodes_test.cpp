// The output, source and third-stream nodes: end and stop propagation with
// the video output's permission, the picture request and the audio requests
// forwarded by their rules, the level entry point, the source's end of data
// and the third stream's buffer descriptors.
#include "player_node_fixture.h"

namespace velra::test {
namespace {

using namespace game::video_decoder;
using game::movie_player::MoviePlayer;

class OutputNodesTest : public PlayerNodeTest {
 protected:
  void SetUp() override {
    PlayerNodeTest::SetUp();
    param(kParamVideoEnable, 1);
    param(kParamAudioEnable, 1);
  }
};

// Each node takes its input slot's flag once the slot has it (video stop
// only while the permission allows: no time source selected, or the movie
// player's target reached); a node that has the flag already is left alone.
TEST_F(OutputNodesTest, NodesTakeTheirInputSlotsEndAndStopFlags) {
  struct Row {
    PPCFunc* routine;
    uint32_t node, slot;
    uint32_t offset;  // node flag +0 end / +4 stop, slot flag +8 / +12
  };
  const Row rows[] = {{sub_829CF118, 6, 3, 4}, {sub_829CF188, 6, 3, 0}, {sub_829CED48, 7, 4, 0},
                      {sub_829CEDA8, 7, 4, 4}, {sub_829CEA90, 8, 7, 4}, {sub_829CEB00, 8, 7, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.node << " +" << r.offset);
    const uint32_t own = node(r.node) + r.offset;
    const uint32_t other = node(r.node) + (4 - r.offset);
    const uint32_t input = slot(r.slot) + 8 + r.offset;
    put_u32(own, 0);
    put_u32(other, 0);
    put_u32(input, 0);
    run(r.routine, {kPlayer});
    EXPECT_EQ(u32(own), 0u);
    put_u32(input, 1);
    run(r.routine, {kPlayer});
    EXPECT_EQ(u32(own), 1u);
    EXPECT_EQ(u32(other), 0u);  // the other flag is not touched
    put_u32(own, 2);
    run(r.routine, {kPlayer});
    EXPECT_EQ(u32(own), 2u);  // not set again
    put_u32(input, 0);
  }
  // With a time source selected and the target not reached (the movie
  // player under way, no target time), node 6 never takes the stop flag;
  // its end flag is not held back.
  param(kParamTimeSource, 1);
  put_u32(kPlayer + MoviePlayer::kProgress, 1);
  put_u32(kPlayer + MoviePlayer::kLastFrameWords, static_cast<uint32_t>(-5));
  put_u32(node(6), 0);
  put_u32(node(6) + 4, 0);
  put_u32(slot(3) + 8, 1);
  put_u32(slot(3) + 12, 1);
  EXPECT_EQ(run(sub_829CF1F8, {kPlayer}), 0u);
  EXPECT_EQ(u32(node(6) + 4), 0u);
  EXPECT_EQ(u32(node(6)), 1u);
  put_u32(kPlayer + MoviePlayer::kProgress, 0);  // not under way: the target counts as reached
  run(sub_829CF1F8, {kPlayer});
  EXPECT_EQ(u32(node(6) + 4), 1u);
}

// A picture request outside preroll and play writes 0 and reaches nobody;
// in play a storage-less input slot hands it to the slot's producer.
TEST_F(OutputNodesTest, PictureRequestReachesTheProducerOnlyInPrerollOrPlay) {
  constexpr uint32_t kResult = 0x40700000;
  put_u32(slot(3) + game::movie_player::StreamSlot::kProducer, 5);
  // Only node 5 has a class, so an answer 0x77 comes from its method 11.
  std::vector<std::vector<uint32_t>> requests;  // player, result word, argument
  give_method(5, 11, [&](PPCContext& c, uint8_t*) {
    requests.push_back({guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)});
    c.r3 = 0x77;
  });
  for (const int32_t state : {2, 6, -4}) {
    put_u32(kPlayer + MoviePlayer::kState, static_cast<uint32_t>(state));
    put_u32(kResult, 9);
    EXPECT_EQ(run(sub_829CF0C8, {kPlayer, kResult, 4}), 0u);
    EXPECT_EQ(u32(kResult), 0u);
  }
  EXPECT_TRUE(requests.empty());
  put_u32(kPlayer + MoviePlayer::kState, 4);
  put_u32(kResult, 9);
  EXPECT_EQ(run(sub_829CF0C8, {kPlayer, kResult, 4}), 0x77u);
  EXPECT_EQ(requests, (std::vector<std::vector<uint32_t>>{{kPlayer, kResult, 4}}));
  EXPECT_EQ(u32(kResult), 9u);
  put_u32(slot(3) + game::movie_player::StreamSlot::kHasStorage, 1);
  EXPECT_EQ(run(sub_829CF0C8, {kPlayer, kResult, 4}), 0u);
  EXPECT_EQ(requests.size(), 1u);
}

// Requests 6 and 7 reach node 3 without an argument, request 8 with its
// own; with audio disabled none reaches it and each answers 0.
TEST_F(OutputNodesTest, AudioRequestsAreForwardedToNode3) {
  // Node 3 alone has a class: methods 6 to 8 answer 40 + their number.
  std::vector<std::pair<uint32_t, uint32_t>> forwarded;  // (method, argument)
  for (const uint32_t method : {6u, 7u, 8u}) {
    give_method(kAudioNode, method, [&forwarded, method](PPCContext& c, uint8_t*) {
      EXPECT_EQ(guest::r32(c.r3), kPlayer);
      EXPECT_EQ(guest::r32(c.r5), 0u);
      forwarded.emplace_back(method, guest::r32(c.r4));
      c.r3 = 40 + method;
    });
  }
  EXPECT_EQ(run(sub_829CEE38, {kPlayer, 2}), 46u);
  EXPECT_EQ(run(sub_829CEEA0, {kPlayer, 2}), 47u);
  EXPECT_EQ(run(sub_829CEF08, {kPlayer, 2}), 48u);
  EXPECT_EQ(forwarded, (std::vector<std::pair<uint32_t, uint32_t>>{{6, 0}, {7, 0}, {8, 2}}));
  param(kParamAudioEnable, 0);
  for (PPCFunc* request : {sub_829CEE38, sub_829CEEA0, sub_829CEF08}) {
    EXPECT_EQ(run(request, {kPlayer, 2}), 0u);
  }
  EXPECT_EQ(forwarded.size(), 3u);
}

// The level entry point checks the player first (0xFF0001A3 in the default
// record), then reaches the control record's level setter with the player
// and the level, and answers 0 without audio.
TEST_F(OutputNodesTest, LevelGoesThroughTheControlRecordsSetter) {
  const uint32_t control = kPlayer + PlayerAudioFields::kAudioControl;
  put_u32(node(kAudioOutputNode) + kNodeContext, control);
  put_u32(control + AudioControlRecord::kLevelSetter, 0x82500100);
  std::vector<std::pair<uint32_t, uint32_t>> levels;
  fake(0x82500100, [&](PPCContext& c, uint8_t*) {
    levels.emplace_back(guest::r32(c.r3), guest::r32(c.r4));
    c.r3 = 5;
  });
  EXPECT_EQ(run(sub_829CEC60, {kPlayer, 700}), 5u);
  EXPECT_EQ(levels, (std::vector<std::pair<uint32_t, uint32_t>>{{kPlayer, 700}}));
  param(kParamAudioEnable, 0);
  EXPECT_EQ(run(sub_829CEC60, {kPlayer, 700}), 0u);
  put_u32(kPlayer + MoviePlayer::kState, 0);
  EXPECT_EQ(run(sub_829CEC60, {kPlayer, 700}), kErrLevelCheck);
  EXPECT_EQ(recorded, (std::vector<std::pair<uint32_t, uint32_t>>{{0, kErrLevelCheck}}));
  EXPECT_EQ(levels.size(), 1u);
}

// The source's end of data marks its output slot only: the slot its output
// port names, here slot 2.
TEST_F(OutputNodesTest, EndOfDataMarksOnlyTheSourceSlot) {
  put_u32(node(0) + kNodeOutputPort0, 2);
  EXPECT_EQ(run(sub_829D0918, {kPlayer}), 0u);
  EXPECT_EQ(u32(slot(2) + 8), 1u);
  EXPECT_EQ(u32(slot(0) + 8), 0u);
  EXPECT_EQ(u32(slot(1) + 8), 0u);
  EXPECT_EQ(u32(node(1)), 0u);
}

// The third stream's service step takes both flags of its input slot (7).
TEST_F(OutputNodesTest, ThirdStreamServiceStepTakesTheStopAndTheEndFlag) {
  put_u32(slot(7) + 8, 1);
  put_u32(slot(7) + 12, 1);
  EXPECT_EQ(run(sub_829CEB88, {kPlayer}), 0u);
  EXPECT_EQ(u32(node(8)), 1u);
  EXPECT_EQ(u32(node(8) + 4), 1u);
}

// A third-stream buffer is written to its descriptor and mirrored into the
// slot record of its index; an index past the three is refused without a
// write, a graph without the third stream records 0xFF000602 on the player
// and a failing player check 0xFF000191 in the default record.
TEST_F(OutputNodesTest, ThirdStreamBufferIndexIsBoundedToTheThreeDescriptors) {
  const uint32_t record = kPlayer + PlayerAudioFields::kThirdStream;
  // The slot records the descriptors are mirrored into (slot 7's body, three
  // of 16 bytes), and the word just past them.
  const uint32_t mirror = slot(7) + game::movie_player::StreamSlot::kBody;
  auto mirrored = [&](uint32_t index) {
    const uint32_t at = mirror + 16 * index;
    return std::vector<uint32_t>{u32(at), u32(at + 4), u32(at + 8), u32(at + 12)};
  };
  guest::fill_guest(base, mirror, 0xCD, 52);
  guest::fill_guest(base, record, 0xEF, ThirdStreamRecord::kSize);  // the set-up clears it all
  EXPECT_EQ(run(sub_829CEC30, {kPlayer}), 0u);
  EXPECT_EQ(u32(node(8) + kNodeContext), record);
  EXPECT_EQ(bytes(record, ThirdStreamRecord::kSize),
            std::vector<uint8_t>(ThirdStreamRecord::kSize, 0));
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(mirrored(i), (std::vector<uint32_t>{0, 0, 0, 0})) << i;
  }
  EXPECT_EQ(u32(mirror + 48), 0xCDCDCDCDu);  // past the three records

  guest::fill_guest(base, record + ThirdStreamRecord::kSize, 0xAB, 16);
  EXPECT_EQ(run(sub_829CE9E8, {kPlayer, 1, 0x1000, 4096}), 0u);
  EXPECT_EQ(mirrored(1), (std::vector<uint32_t>{0x1000, 4096, 0, 0}));
  EXPECT_EQ(mirrored(0), (std::vector<uint32_t>{0, 0, 0, 0}));
  EXPECT_EQ(mirrored(2), (std::vector<uint32_t>{0, 0, 0, 0}));
  EXPECT_EQ(u32(record + 4 + 16), 0x1000u);
  EXPECT_EQ(u32(record + 4 + 20), 4096u);
  // A descriptor written over old words: all four are stored.
  guest::fill_guest(base, record + 4, 0xEF, 16);
  EXPECT_EQ(run(sub_829CE9E8, {kPlayer, 0, 0x3000, 128}), 0u);
  EXPECT_EQ(bytes(record + 4, 16),
            (std::vector<uint8_t>{0, 0, 0x30, 0, 0, 0, 0, 128, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(mirrored(0), (std::vector<uint32_t>{0x3000, 128, 0, 0}));
  EXPECT_EQ(run(sub_829CE9E8, {kPlayer, 0, 0, 0}), 0u);
  for (const uint32_t index : {3u, 0xFFFFFFFFu}) {
    EXPECT_EQ(run(sub_829CE9E8, {kPlayer, index, 0x2000, 64}), 0xFFFFFFFFu);
  }
  EXPECT_EQ(u32(record + ThirdStreamRecord::kSize), 0xABABABABu);  // just past the record
  EXPECT_EQ(u32(mirror + 48), 0xCDCDCDCDu);
  EXPECT_EQ(mirrored(0), (std::vector<uint32_t>{0, 0, 0, 0}));
  EXPECT_EQ(mirrored(1), (std::vector<uint32_t>{0x1000, 4096, 0, 0}));
  EXPECT_EQ(mirrored(2), (std::vector<uint32_t>{0, 0, 0, 0}));
  EXPECT_TRUE(recorded.empty());

  put_u32(node(8) + PlayerNode::kChannel, 8);
  EXPECT_EQ(run(sub_829CE9E8, {kPlayer, 2, 0x2000, 64}), kErrNoThirdStream);
  EXPECT_EQ(u32(record + 4 + 32), 0u);
  put_u32(kPlayer + MoviePlayer::kState, 0);
  EXPECT_EQ(run(sub_829CE9E8, {kPlayer, 2, 0x2000, 64}), kErrThirdStreamCheck);
  EXPECT_EQ(recorded, (std::vector<std::pair<uint32_t, uint32_t>>{{kPlayer, kErrNoThirdStream},
                                                                  {0, kErrThirdStreamCheck}}));
  EXPECT_EQ(mirrored(2), (std::vector<uint32_t>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace velra::test
