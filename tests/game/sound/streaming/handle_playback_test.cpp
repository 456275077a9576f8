// Playback of a stream handle: the start from a source, the restart of its
// reader on a file, the synchronised position, close all, and the bound that
// keeps the unchecked operations off a null handle.
#include "platform/audio/audio.h"
#include "sound/stream_layer/stream_readers.h"
#include "sound/streaming/buffer_objects.h"
#include "stream_handle_fixture.h"

namespace velra::test {
namespace {

using namespace game::streaming;
using H = StreamHandle;

constexpr uint32_t kSource = 0x83100A00;
constexpr uint32_t kTable = 0x83100900;  // interface of the channel buffers
constexpr uint32_t kReset = 0x82A70110;

// Both channel buffers get one interface table whose reset slot is a fake, so a test can see which
// buffers a start resets and in what order. The stream's own calls are answered by small fakes
// that write the fields the tests read back.
class HandlePlaybackTest : public HandleTest {
 protected:
  void SetUp() override {
    HandleTest::SetUp();
    text(kTextStartNull, "start null");
    put_u32(kTable + DataBufferInterface::kReset, kReset);
    // The object's address arrives in r3, so the list holds one entry for each reset, in call
    // order.
    fake(kReset, [this](PPCContext& c, uint8_t*) { reset.push_back(guest::r32(c.r3)); });
    for (uint32_t i = 0; i < 2; ++i) {
      // A buffer object begins with the address of its interface table. The two objects lie 16
      // bytes apart, at 0x83100B00 and 0x83100B10, and share the table.
      put_u32(0x83100B00 + 16 * i, kTable);
      put_u32(kHandle + H::kChannelBuffers + 4 * i, 0x83100B00 + 16 * i);
    }
    // The stream takes its input and restarts in state 1.
    answers[0x829B17A0] = [](PPCContext& c, uint8_t* b) {
      // The input goes to the stream's word at +8, where the start test looks for the source it
      // passed.
      guest::store_u32(b, guest::r32(c.r3) + 8, guest::r32(c.r4));
    };
    answers[0x829B17C8] = [](PPCContext& c, uint8_t* b) {
      guest::store_u8(b, guest::r32(c.r3) + 1, 1);
    };
    // A clock that is neither zero nor a value the tests seed in kSmoothClock proves that the
    // field was copied from here.
    put_u32(kClockWord, 42);
  }
  void start(uint32_t handle, uint32_t source) {
    ctx.r3 = handle;
    ctx.r4 = source;
    sub_829AFB48(ctx, base);
  }

  std::vector<uint32_t> reset;
};

// The fields are seeded with values the start must replace, so a field it forgets to write fails
// the test instead of passing by chance.
TEST_F(HandlePlaybackTest, StartFromASourceStopsAPlayingHandleAndPreparesItAfresh) {
  give_slot_a_voice();
  put_u32(kVoice + StreamVoice::kState, 2);
  put_u8(kHandle + H::kState, kHandlePlaying);
  put_u8(kHandle + H::kBuffered, 1);
  put_u32(kHandle + H::kSmoothBase, 777);
  put_u32(kHandle + H::kSmoothClock, 5);
  put_u32(kHandle + H::kSetupWord, 9);
  put_u32(kHandle + H::kSkipped, 9);
  put_u32(kHandle + H::kStopPosition, 9);
  start(kHandle, kSource);
  EXPECT_EQ(u32(kVoice + StreamVoice::kState), 0u);  // stopped first
  EXPECT_EQ(u8(kHandle + H::kKind), kHandleFromSource);
  EXPECT_EQ(u8(kHandle + H::kState), kHandlePrepare);
  EXPECT_EQ(u32(kHandle + H::kInput), kSource);
  EXPECT_EQ(u32(kStream + 8), kSource);
  EXPECT_EQ(u8(kStream + 1), 1);
  EXPECT_EQ(u32(kStream + 156), 1u);  // zero bytes skipped at the start
  EXPECT_EQ(u8(kHandle + H::kResync), 1);
  EXPECT_EQ(reset, (std::vector<uint32_t>{0x83100B00, 0x83100B10}));
  // The clock field takes the current clock, 42, while the base goes to 0, so the smoothed
  // position counts from the moment of the start. The first sector and the stop value take their
  // largest values, signed and unsigned.
  const std::vector<std::pair<uint32_t, uint32_t>> words = {
      {H::kSmoothBase, 0},  {H::kSmoothClock, 42}, {H::kFirstSector, 0x7FFFFFFF},
      {H::kStopValue, ~0u}, {H::kSetupWord, 0},    {H::kSkipped, 0},
      {H::kStopPosition, 0}};
  for (const auto& [offset, value] : words) EXPECT_EQ(u32(kHandle + offset), value) << offset;
  EXPECT_EQ(u8(kHandle + H::kBuffered), 0);
}

// Each argument is null once while the other is valid. The whole handle record is compared
// afterwards, so even a partial reset before the check would show.
TEST_F(HandlePlaybackTest, StartWithoutAHandleOrSourceReportsAndChangesNothing) {
  put_u8(kHandle + H::kState, kHandlePlaying);
  const auto before = bytes(kHandle, H::kSize);
  for (auto [handle, source] : {std::pair{kHandle, 0u}, std::pair{0u, kSource}}) {
    // The error is cleared on each pass; otherwise the text left by the first pass would satisfy
    // the second.
    put_u32(kLastError, 0);
    start(handle, source);
    EXPECT_EQ(last_error(), "start null");
  }
  EXPECT_EQ(bytes(kHandle, H::kSize), before);
  EXPECT_TRUE(calls.empty());
}

// Sector counts become bytes at 2,048 to a sector: 16 ring sectors give the threshold 32,768, and
// 12 read sectors give the read size 24,576.
TEST_F(HandlePlaybackTest, TheReaderRestartsOnTheFileWithTheRingsSectorCounts) {
  namespace sl = game::stream_layer;
  const uint32_t reader = sl::kReaderPool;
  constexpr uint32_t kRingObject = 0x83100C00;
  put_u32(kHandle + H::kReader, reader);
  put_u32(kHandle + H::kRing, kRingObject);
  put_u16(kHandle + H::kRingSectors, 16);
  put_u16(kHandle + H::kReadSectors, 12);
  // The marker is a global word, not an argument, and must arrive in the reader's word at +52.
  put_u32(kRestartMarker, 17);
  put_u32(reader + 60, 0x82A70300);  // an end callback, cleared
  put_u32(reader + 92, 55);          // a position, cleared
  ctx.r3 = kHandle;
  ctx.r4 = 0x82A00000;  // the name
  ctx.r5 = 1;
  ctx.r6 = 300;
  ctx.r7 = 40;
  sub_829AF928(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(u32(reader + 32)), 32768);  // refill threshold
  EXPECT_EQ(static_cast<int32_t>(u32(reader + 28)), 24576);  // read size
  EXPECT_EQ(u32(reader + 52), 17u);                          // marker sector
  EXPECT_EQ(u32(reader + 60), 0u);
  EXPECT_EQ(u32(reader + 84), 0x82A00000u);
  EXPECT_EQ(u32(reader + 88), 1u);
  EXPECT_EQ(u32(reader + 12), 300u);
  EXPECT_EQ(u32(reader + 24), 40u);
  // The handle reads from its ring object here, where a start from a source stores the source
  // itself.
  EXPECT_EQ(u32(kHandle + H::kInput), kRingObject);
  EXPECT_EQ(u8(kHandle + H::kState), kHandlePrepare);
}

// The same call is made twice and only the hold byte differs. Both calls return 0, so the result
// does not tell whether the rebase took place; the two smoothing fields and the server pass do.
TEST_F(HandlePlaybackTest, SynchroniseRebasesTheSmoothedPositionOnlyWhileTheVoiceIsHeld) {
  give_slot_a_voice();
  put_u8(kHandle + H::kState, kHandlePlaying);
  // 33,075 frames at 44,100 a second are 0.75 seconds, which the time base of 1,000 turns into
  // position 750.
  put_u64(kVoice + StreamVoice::kCompleted, 33075);  // frames played
  put_u32(kVoice + StreamVoice::kRate, 44100);
  put_u32(kTimeBase, 1000);
  put_u32(kSmoothingSwitch, 1);
  put_u32(kHandle + H::kSmoothBase, 5);
  put_u32(kHandle + H::kSmoothClock, 6);
  // A server pass shows in the sound output's engine call of the outputs
  // pass, made while a slot is in use.
  put_u32(output_slot(0) + StreamOutputSlot::kInUse, 1);
  const auto passes = [] { return platform::audio::CallLog().records("EngineCall").size(); };
  ctx.r3 = kHandle;
  sub_829AF9D0(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(u32(kHandle + H::kSmoothBase), 5u);
  EXPECT_EQ(u32(kHandle + H::kSmoothClock), 6u);
  EXPECT_EQ(passes(), 0u);

  put_u8(kHandle + H::kVoiceHold, 1);
  ctx.r3 = kHandle;
  sub_829AF9D0(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(u32(kHandle + H::kSmoothBase), 750u);  // 1,000 x 33,075 / 44,100
  EXPECT_EQ(u32(kHandle + H::kSmoothClock), 42u);
  // The switch must still be on after the call.
  EXPECT_EQ(u32(kSmoothingSwitch), 1u);
  EXPECT_EQ(passes(), 1u);
}

TEST_F(HandlePlaybackTest, CloseAllReleasesEveryHandleInUseInTableOrder) {
  constexpr uint32_t kClose = 0x82A70220;
  std::vector<uint32_t> closed;
  fake(kClose, [&](PPCContext& c, uint8_t*) { closed.push_back(guest::r32(c.r3)); });
  put_u32(kCloseCallback, kClose);
  // The handles are marked out of order, so the closing order can only come from a walk over the
  // table. kHandle is expected too, although this test does not mark it.
  put_u8(stream_handle(31), 1);
  put_u8(stream_handle(0), 1);
  put_u8(stream_handle(7), 2);   // not exactly 1: left alone
  put_u8(stream_handle(32), 1);  // the byte after the 32 records is no handle
  sub_829AF7E0(ctx, base);
  EXPECT_EQ(closed, (std::vector<uint32_t>{stream_handle(0), kHandle, stream_handle(31)}));
  EXPECT_EQ(u8(stream_handle(31)), 0);
  EXPECT_EQ(u8(stream_handle(7)), 2);
  EXPECT_EQ(u8(stream_handle(32)), 1);
}

// Guest address 0 is ordinary memory here, so a stray write raises no fault and has to be found by
// comparing a handle's length of filled bytes.
TEST_F(HandlePlaybackTest, TheUncheckedOperationsDoNothingForANullHandle) {
  // Unchecked, each would write a handle's fields at the low addresses.
  guest::fill_guest(base, 0, 0xAB, H::kSize);
  const auto before = bytes(0, H::kSize);
  // The registers are loaded again for each operation, because the one before may have changed
  // them.
  for (PPCFunc* op : {sub_829AF848, sub_829AF928, sub_829AF9D0}) {
    ctx.r3 = 0;
    ctx.r4 = kSource;
    op(ctx, base);
  }
  EXPECT_EQ(bytes(0, H::kSize), before);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(reset.empty());
}

}  // namespace
}  // namespace velra::test
