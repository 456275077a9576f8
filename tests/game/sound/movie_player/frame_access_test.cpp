// Frame access and the small calls of a decoder instance: the instance check
// of every public entry with its own code, frame take and give-back with
// their counters, the frame hook and the access mode, the due picture, the
// end of input, the component 0 calls and the progress counters.
#include "instance_control_fixture.h"
#include "sound/movie_player/instance_check.h"
#include "sound/movie_player/picture_store_records.h"
#include "sound/stream_layer/module_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;

constexpr uint32_t kResult = 0x83E03000;
constexpr uint32_t kFrameHookCode = 0x82A78100;
constexpr uint32_t kProgressCode = 0x82A78200;

class FrameAccessTest : public InstanceControlTest {
 protected:
  void SetUp() override {
    InstanceControlTest::SetUp();
    word(VDI::kState, 4);
    put_u32(kFrameHook, kFrameHookCode);
    fake(kFrameHookCode, [this](PPCContext& c, uint8_t*) {
      hook_calls.emplace_back(guest::r32(c.r3), guest::r32(c.r4));
    });
    // The picture output hands out `next_frame` through the result word.
    actions[0x829D1760] = [this, record = actions[0x829D1760]](PPCContext& c, uint8_t* b) {
      const uint32_t component = guest::r32(c.r4), operation = guest::r32(c.r5);
      const uint32_t out = guest::r32(c.r6);
      record(c, b);
      if (component == kPictureOutput && operation == 11) guest::store_u32(b, out, next_frame);
    };
    use_test_clock();
    // The built check makes the instance the last checked player, so the
    // time source reads the test clock through the instance's own callback.
    word(VDI::kCounterCallback, static_cast<int32_t>(kTestClockFn));
    clock_reading = [this] { return now; };
    // The instance's nodes have classes, so that the built node call reaches
    // them and their methods arrive as component calls.
    node_class_rig::install(base, instance, [this](uint32_t a, PPCFunc* f) { fake(a, f); });
  }
  uint32_t take() { return run(sub_829C3468, instance, kResult); }
  uint32_t give_back(uint32_t frame) { return run(sub_829C3540, instance, frame); }

  uint32_t next_frame = 0;
  int32_t now = 0x12345678;
  std::vector<std::pair<uint32_t, uint32_t>> hook_calls;
};

TEST_F(FrameAccessTest, EveryPublicEntryRecordsItsOwnCode) {
  const std::map<uint32_t, PPCFunc*> entries = {
      {0x829C2D08, sub_829C2D08}, {0x829C2D78, sub_829C2D78}, {0x829C2DD8, sub_829C2DD8},
      {0x829C3468, sub_829C3468}, {0x829C3540, sub_829C3540}, {0x829C40B0, sub_829C40B0},
      {0x829C2F28, sub_829C2F28}, {0x829C46B0, sub_829C46B0}, {0x829C5C50, sub_829C5C50},
      {0x829C56E0, sub_829C56E0}, {0x829C5688, sub_829C5688}, {0x829C5730, sub_829C5730},
      {0x829C6B48, sub_829C6B48}, {0x829C5F70, sub_829C5F70}, {0x829C6DD0, sub_829C6DD0},
      {0x829C6AF0, sub_829C6AF0}, {0x829D8A50, sub_829D8A50}, {0x829C50E8, sub_829C50E8},
      {0x829C3FA0, sub_829C3FA0}, {0x829C33E0, sub_829C33E0}, {0x829CDB78, sub_829CDB78},
      {0x829CDAA0, sub_829CDAA0},
  };
  ASSERT_EQ(entries.size(), std::size(kInstanceCheckRows));
  const uint32_t closed = live_instance(1, 0);
  for (const InstanceCheckRow& row : kInstanceCheckRows) {
    SCOPED_TRACE(testing::Message() << std::hex << row.routine);
    ASSERT_TRUE(entries.count(row.routine));
    for (uint32_t target : {0u, closed}) {
      // Instance 0 of the core option names the decoder's default options.
      if (target == 0 && row.routine == 0x829C6DD0) continue;
      errors.clear();
      neighbours.clear();
      const uint32_t answer = run(entries.at(row.routine), target, kResult);
      EXPECT_EQ(answer, row.routine == 0x829C46B0 ? 0 : row.code);
      EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{0, row.code}}));
      // Nothing but the check and the recorder (both built) was reached: no
      // least form and no node method.
      EXPECT_TRUE(neighbours.empty());
    }
  }
  EXPECT_TRUE(component_calls.empty());
}

TEST_F(FrameAccessTest, TakesAndGiveBacksAreCountedOncePerHeldFrame) {
  put_u32(kResult, 0xDDDDDDDD);
  EXPECT_EQ(take(), 0u);  // no frame: 0 written, not counted, the hook still sees it
  EXPECT_EQ(u32(kResult), 0u);
  EXPECT_EQ(word(VDI::kFramesOut), 0);
  EXPECT_EQ(u64(instance + VDI::kStatistics + StatisticsBlock::kFirstTime), 0u);

  next_frame = 0x40300000;
  component_answers[{kPictureOutput, 11}] = 0x11;
  EXPECT_EQ(take(), 0x11u);
  EXPECT_EQ(u32(kResult), next_frame);
  EXPECT_EQ(take(), 0x11u);  // a second frame held: counted once
  EXPECT_EQ(word(VDI::kFramesOut), 1);
  EXPECT_EQ(u64(instance + VDI::kStatistics + StatisticsBlock::kFirstTime), 0x12345678u);
  EXPECT_EQ(hook_calls, (std::vector<std::pair<uint32_t, uint32_t>>{
                            {instance, 0}, {instance, next_frame}, {instance, next_frame}}));

  component_answers[{kPictureOutput, 12}] = 0x12;
  EXPECT_EQ(give_back(next_frame), 0x12u);
  EXPECT_EQ(give_back(next_frame), 0x12u);
  EXPECT_EQ(word(VDI::kFramesBack), 1);
  ASSERT_FALSE(component_calls.empty());
  EXPECT_EQ(component_calls.back(), (ComponentCall{kPictureOutput, 12, next_frame, 0}));

  // Everything given back: the next take counts; the first-frame time stays.
  now = 0x999;
  EXPECT_EQ(take(), 0x11u);
  EXPECT_EQ(word(VDI::kFramesOut), 2);
  EXPECT_EQ(u64(instance + VDI::kStatistics + StatisticsBlock::kFirstTime), 0x12345678u);
  EXPECT_EQ(word(VDI::kAccessMode), 1);
}

TEST_F(FrameAccessTest, AnotherAccessModeFailsTheInstance) {
  word(VDI::kAccessMode, 2);
  next_frame = 0x40300000;
  put_u32(kResult, 0xDDDDDDDD);
  EXPECT_EQ(take(), kErrAccessMode);
  EXPECT_EQ(u32(kResult), 0u);
  EXPECT_EQ(give_back(next_frame), kErrAccessMode);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{instance, kErrAccessMode},
                                                                {instance, kErrAccessMode}}));
  EXPECT_TRUE(component_calls.empty());
  EXPECT_TRUE(hook_calls.empty());
  EXPECT_EQ(run(sub_829C2EE8, instance, 2), 0u);
  EXPECT_EQ(word(VDI::kAccessMode), 2);
}

TEST_F(FrameAccessTest, DuePictureNeedsPlayingAndItsTime) {
  // Two decoded pictures in the video node's store; the first in display
  // order is offered (the newest one waits for a later picture).
  const uint32_t store = instance + PictureStore::kInstanceOffset;
  const uint32_t kEntry = store + PictureStore::kEntries;
  const uint32_t later = kEntry + PictureBuffer::kSize;
  word(VDI::kPictureStore, static_cast<int32_t>(store));
  put_u32(store + PictureStore::kTableCount, 2);
  for (uint32_t e : {kEntry, later}) {
    put_u32(e + PictureBuffer::kState, kPictureDecoded);
    put_u32(e + PictureBuffer::kOutputNumber, 0xFFFFFFFF);
  }
  put_u32(later + PictureBuffer::kSequence, 1);
  put_u32(kEntry + 56, 4500);
  put_u32(kEntry + 60, 90000);
  const auto offer = [&](bool offered) {
    put_u32(kEntry + PictureBuffer::kOutputNumber, offered ? 0xFFFFFFFF : 7);
  };
  EXPECT_EQ(run(sub_829C4610, instance), kEntry);  // no clock source: due at once
  EXPECT_EQ(run(sub_829C46B0, instance), 1u);
  // With a clock source the decision compares the picture's 4500 / 90000 s
  // with the last clock sample: one tick short is not yet, the same time is.
  set_option(15, 1);
  word(VDI::kSampleRate, 90000);
  word(VDI::kSampleTime, 4499);
  EXPECT_EQ(run(sub_829C4610, instance), 0u);
  word(VDI::kSampleTime, 4500);
  EXPECT_EQ(run(sub_829C4610, instance), kEntry);
  offer(false);
  EXPECT_EQ(run(sub_829C46B0, instance), 0u);
  offer(true);
  neighbours.clear();
  // The library lock is not made here: entering and leaving it each report
  // the section wrapper's text once.
  text(game::stream_layer::kTextSectionEnterNull, "section enter");
  text(game::stream_layer::kTextSectionLeaveNull, "section leave");
  hook_texts.clear();
  word(VDI::kState, 3);
  EXPECT_EQ(run(sub_829C4610, instance), 0u);
  EXPECT_EQ(reported("section enter"), 1u);
  EXPECT_EQ(reported("section leave"), 1u);
}

TEST_F(FrameAccessTest, EndOfInputMarksTheSourceChannelOnce) {
  struct Case {
    uint32_t channel, already;
    bool marks;
  };
  // Channel 8 names none and reads as finished.
  const Case cases[] = {{3, 0, true}, {3, 1, false}, {8, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    neighbours.clear();
    word(VDI::kPending, 0);
    component(0, PlayerNode::kSourceChannel, c.channel);
    finished.clear();
    finished[c.channel] = c.already;
    EXPECT_EQ(run(sub_829C2DD8, instance), 0u);
    EXPECT_EQ(word(VDI::kPending), c.marks ? 1 : 0);
    EXPECT_EQ(finished[c.channel], 1u);
  }
}

TEST_F(FrameAccessTest, SourceComponentCallsAndAttachment) {
  component_answers[{0, 9}] = 0x99;
  component_answers[{0, 10}] = 0xAA;
  EXPECT_EQ(run(sub_829C2D08, instance, 0x1234), 0x99u);
  EXPECT_EQ(run(sub_829C2D78, instance, 0x5678, 0x9ABC), 0xAAu);
  EXPECT_EQ(component_calls,
            (std::vector<ComponentCall>{{0, 9, 0x1234, 0}, {0, 10, 0x5678, 0x9ABC}}));
  // A source record without a reader is refused by the attachment.
  EXPECT_EQ(run(sub_829C2F28, instance, 0x83E04000), 0xFF000408u);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{instance, 0xFF000408}}));
}

TEST_F(FrameAccessTest, ProgressCountersCallTheirHooks) {
  std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> seen;
  fake(kProgressCode, [&](PPCContext& c, uint8_t*) {
    seen.emplace_back(guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5));
  });
  word(VDI::kCompleted, 7);
  run(sub_829C2BC8, instance, 1, 3);  // no hook A: only counted
  EXPECT_EQ(word(VDI::kCompleted), 8);
  word(VDI::kProgressHookA, static_cast<int32_t>(kProgressCode));
  word(VDI::kProgressHookA + 4, 0xA1);
  word(VDI::kProgressHookB, static_cast<int32_t>(kProgressCode));
  word(VDI::kProgressHookB + 4, 0xB1);
  run(sub_829C2BC8, instance, 1, 1);
  run(sub_829C2C00, instance, 2, 2);
  EXPECT_EQ(word(VDI::kCompleted), 9);
  EXPECT_EQ(word(VDI::kSkipped), 2);
  const uint32_t block = instance + VDI::kProgress;
  EXPECT_EQ(seen, (std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>{{0xA1, 1, block},
                                                                         {0xB1, 2, block}}));
}

}  // namespace
}  // namespace velra::test
