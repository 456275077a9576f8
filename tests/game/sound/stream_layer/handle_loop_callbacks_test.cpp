// The stream handle's loop callbacks over a logging buffer object: the loop
// set-up's saved codec state and hand-over, the loop point by kind and loop
// switch (bytes dropped past the loop end, the reset and skip of a handle
// that owns its input, the restored codec state, the loop count), and the
// output and end-of-file polls.
#include "audio_stream_fixture.h"
#include "sound/streaming/output_slots.h"
#include "sound/streaming/stream_handles.h"

namespace velra::test {
namespace {

namespace ss = velra::game::streaming;
using H = ss::StreamHandle;

constexpr uint32_t kHandle = ss::stream_handle(5);
constexpr uint32_t kJob = 0x83DD2CC0 + 60 * 7;
constexpr uint32_t kLoopBuffer = 0x40700000;
constexpr uint32_t kLoopTable = 0x82A73000;
constexpr uint32_t kLoopData = 0x40710000;
constexpr uint32_t kEndHook = 0x82E7D854;
constexpr uint32_t kEndHookFn = 0x82A73100;

struct LoopBufferCall {
  uint32_t slot;
  int32_t kind;
  int32_t size;  // acquire: the most bytes; commit: the region's length
  bool operator==(const LoopBufferCall&) const = default;
};

class HandleLoopCallbacksTest : public AudioStreamTest {
 protected:
  void SetUp() override {
    AudioStreamTest::SetUp();
    put_u32(kHandle + H::kStream, kStream);
    put_u32(kHandle + H::kInput, kLoopBuffer);
    put_u32(kFormat + 8, kJob);
    put_u32(kFormat + 40, 1000);  // loop start, samples
    put_u32(kFormat + 44, 3000);  // loop start, bytes
    put_u32(kFormat + 48, 5000);  // loop end, samples
    // A buffer object that holds `buffered` data bytes and logs every call.
    put_u32(kLoopBuffer, kLoopTable);
    using Slots = sl::DataBufferInterface;
    for (uint32_t slot : {Slots::kReset, Slots::kAcquire, Slots::kCommit}) {
      put_u32(kLoopTable + slot, kLoopTable + 0x40 + slot);
    }
    fake(kLoopTable + 0x40 + Slots::kReset, [this](PPCContext&, uint8_t*) {
      buffer_log.push_back({Slots::kReset, 0, 0});
      buffered = 6000;
    });
    fake(kLoopTable + 0x40 + Slots::kAcquire, [this](PPCContext& c, uint8_t*) {
      const auto kind = static_cast<int32_t>(guest::r32(c.r4));
      const auto most = static_cast<int32_t>(guest::r32(c.r5));
      buffer_log.push_back({Slots::kAcquire, kind, most});
      put_u32(guest::r32(c.r6), kLoopData);
      put_s32(guest::r32(c.r6) + 4, std::min(most, buffered));
    });
    fake(kLoopTable + 0x40 + Slots::kCommit, [this](PPCContext& c, uint8_t*) {
      const int32_t length = s32(guest::r32(c.r5) + 4);
      buffer_log.push_back({Slots::kCommit, static_cast<int32_t>(guest::r32(c.r4)), length});
      buffered -= length;
    });
  }
  // The job's codec state: histories and descrambling words.
  void put_job_state(uint16_t seed) {
    for (uint32_t i = 0; i < 4; ++i) put_u16(kJob + 40 + 2 * i, static_cast<uint16_t>(seed + i));
    for (uint32_t i = 0; i < 3; ++i) {
      put_u16(kJob + 52 + 2 * i, static_cast<uint16_t>(seed + 0x10 + i));
    }
  }
  void call(PPCFunc* routine) {
    ctx.r3 = kHandle;
    routine(ctx, base);
  }
  // The loop start and length the stream and handle were sent back to.
  void expect_rewound() {
    EXPECT_EQ(s32(kStream + S::kPosition), 0);
    EXPECT_EQ(s32(kHandle + H::kStopValue), 4000);
    EXPECT_EQ(s32(kStream + S::kEndPosition), 4000);
    EXPECT_EQ(s32(kStream + S::kWord68), 3000);
    EXPECT_EQ(s32(kStream + S::kFramesHanded), 1000);
  }
  std::vector<LoopBufferCall> buffer_log;
  int32_t buffered = 10000;
};

// The set-up saves the codec state, sends the stream to the loop start with
// one loop length to go and hands over to the loop point.
TEST_F(HandleLoopCallbacksTest, SetUpSavesTheCodecStateAndHandsOver) {
  put_job_state(0x100);
  put_s32(kStream + S::kPosition, 4999);
  call(sub_829B8188);
  expect_rewound();
  EXPECT_EQ(u32(kStream + S::kEndCallback), 0x829B7910u);
  EXPECT_EQ(u32(kStream + S::kEndUser), kHandle);
  EXPECT_EQ(u16(kFormat + 166), 0x110);  // descrambling words
  EXPECT_EQ(u16(kFormat + 170), 0x112);
  EXPECT_TRUE(buffer_log.empty());
}

// Kinds 2 and 3 loop only with their loop switch; other kinds always. A loop
// drops the bytes past the loop end, restores the saved codec state and
// counts; kind 2 also resets its buffer and skips the bytes before the loop
// start. Without the switch, only the loop length becomes -1.
TEST_F(HandleLoopCallbacksTest, LoopPointByKindAndLoopSwitch) {
  using Slots = sl::DataBufferInterface;
  const std::vector<LoopBufferCall> drop_tail = {{Slots::kAcquire, 1, 700},
                                                 {Slots::kCommit, 0, 700}};
  std::vector<LoopBufferCall> drop_and_skip = drop_tail;
  drop_and_skip.insert(
      drop_and_skip.end(),
      {{Slots::kReset, 0, 0}, {Slots::kAcquire, 1, 3000}, {Slots::kCommit, 0, 3000}});
  struct Case {
    uint8_t kind, loop_switch;
    bool loops;
    std::vector<LoopBufferCall> calls;
  };
  const Case cases[] = {
      {2, 0, false, {}},       {3, 0, false, {}},       {1, 0, true, drop_tail},
      {0, 0, true, drop_tail}, {3, 1, true, drop_tail}, {2, 1, true, drop_and_skip},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " switch " << int(c.loop_switch));
    buffer_log.clear();
    put_u8(kHandle + H::kKind, c.kind);
    put_u8(kHandle + H::kLoop, c.loop_switch);
    put_u32(kHandle + H::kAlignSkip, 700);
    put_u32(kHandle + H::kSetupWord, 4);
    put_u32(kHandle + H::kStopValue, 9);
    put_s32(kStream + S::kPosition, 4000);
    put_s32(kStream + S::kEndPosition, 4000);
    put_s32(kStream + S::kFramesHanded, 4321);
    put_job_state(0x200);  // the state at the loop start, saved
    ctx.r3 = kFormat;
    sub_829B8A60(ctx, base);
    put_job_state(0x300);  // the state at the loop end
    call(sub_829B7910);
    EXPECT_EQ(buffer_log, c.calls);
    if (c.loops) {
      expect_rewound();
      EXPECT_EQ(u32(kHandle + H::kSetupWord), 5u);
      EXPECT_EQ(u16(kJob + 40), 0x200);
      EXPECT_EQ(u16(kJob + 56), 0x212);
    } else {
      EXPECT_EQ(s32(kStream + S::kEndPosition), -1);
      EXPECT_EQ(s32(kStream + S::kPosition), 4000);
      EXPECT_EQ(s32(kStream + S::kFramesHanded), 4321);
      EXPECT_EQ(u32(kHandle + H::kStopValue), 9u);
      EXPECT_EQ(u32(kHandle + H::kSetupWord), 4u);
      EXPECT_EQ(u16(kJob + 40), 0x300);
    }
    EXPECT_EQ(last_error(), "");
  }
}

// Fewer bytes buffered than there are to drop is reported, and the loop goes
// on with what there was.
TEST_F(HandleLoopCallbacksTest, ShortTailIsReportedAndTheLoopGoesOn) {
  put_u8(kHandle + H::kKind, 1);
  put_u32(kHandle + H::kAlignSkip, 700);
  buffered = 250;
  call(sub_829B7910);
  EXPECT_NE(last_error(), "");
  EXPECT_EQ(buffered, 0);
  EXPECT_EQ(u32(kHandle + H::kSetupWord), 1u);
  expect_rewound();
}

// The end-of-file check tells the external codec once the input has ended:
// kinds 0 and 1 when the reader has finished, kind 2 at once; other kinds,
// a handle without a reader and a handle in state 0 never.
TEST_F(HandleLoopCallbacksTest, EndOfFileReachesTheCodecByKind) {
  constexpr uint32_t kReader = 0x83DD6AA0 + 104 * 4;
  std::vector<uint32_t> told;
  put_u32(kEndHook, kEndHookFn);
  fake(kEndHookFn, [&](PPCContext& c, uint8_t*) { told.push_back(guest::r32(c.r3)); });
  put_u32(kFormat + 180, 0x5566);
  answers[0x829B96A8] = [this](PPCContext& c, uint8_t* b) {
    const uint32_t codec = u32(guest::r32(c.r3) + 180);
    if (codec == 0) return;
    c.r3 = codec;
    guest::call_indirect(c, b, u32(kEndHook));
  };
  struct Case {
    uint32_t reader;
    uint8_t state, kind, reader_state;
    bool told;
  };
  for (const Case& c :
       {Case{kReader, 3, 0, 3, true}, Case{kReader, 3, 1, 3, true}, Case{kReader, 3, 1, 2, false},
        Case{kReader, 3, 2, 2, true}, Case{kReader, 3, 3, 3, false},
        Case{kReader, 3, 0x80, 3, true}, Case{kReader, 0, 2, 3, false}, Case{0, 3, 2, 3, false}}) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " state " << int(c.state));
    told.clear();
    put_u8(kHandle + H::kInUse, 1);
    put_u32(kHandle + H::kReader, c.reader);
    put_u8(kHandle + H::kState, c.state);
    put_u8(kHandle + H::kKind, c.kind);
    put_u8(kReader + 1, c.reader_state);
    call(sub_829B8120);
    EXPECT_EQ(told, c.told ? std::vector<uint32_t>{0x5566} : std::vector<uint32_t>{});
  }
}

// The output poll records the samples the output holds; once the voice has
// stopped the handle reads state 5.
TEST_F(HandleLoopCallbacksTest, OutputPollEndsAHandleWhoseVoiceStopped) {
  constexpr uint32_t kSlot = 0x40720000;
  const uint32_t source = ring();
  feed(source, std::vector<uint8_t>(30, 1));
  put_u32(kSlot + ss::StreamOutputSlot::kSources, source);
  put_u32(kHandle + H::kOutputSlot, kSlot);
  put_u8(kHandle + H::kState, ss::kHandleDraining);
  call(sub_829B8070);
  EXPECT_EQ(u32(0x83DD51C8), 15u);
  EXPECT_EQ(u8(kHandle + H::kState), ss::kHandleEnded);
}

}  // namespace
}  // namespace velra::test
