// The server pass over stream handles, and halt, stop and release.
#include <tuple>

#include "platform/audio/audio.h"
#include "sound/streaming/buffer_objects.h"
#include "stream_handle_fixture.h"

namespace velra::test {
namespace {

using namespace game::streaming;
using H = StreamHandle;

constexpr uint32_t kStreamsPassHook = 0x82E7D624;  // the audio streams' pre-pass hook
// The format record's end-of-input call and the external codec's hook.
constexpr uint32_t kCodecEnd = 0x829B96A8;
constexpr uint32_t kCodecEndHook = 0x82E7D854;
constexpr uint32_t kCodecEndFn = 0x82A70240;

class StreamHandlesTest : public HandleTest {
 protected:
  static constexpr uint32_t kTable = 0x83100900;  // one interface for every object
  static constexpr uint32_t kRelease = 0x82A70100;
  static constexpr uint32_t kReset = 0x82A70110;

  void SetUp() override {
    HandleTest::SetUp();
    put_u32(kTable + DataBufferInterface::kRelease, kRelease);
    put_u32(kTable + DataBufferInterface::kReset, kReset);
    fake(kRelease, [this](PPCContext& c, uint8_t*) {
      released.push_back(guest::r32(c.r3));
      // The field is already clear when its object goes.
      for (uint32_t offset = 0; offset < H::kSize; offset += 4) {
        EXPECT_NE(u32(kHandle + offset), guest::r32(c.r3)) << "still held at +" << offset;
      }
    });
    fake(kReset, [this](PPCContext& c, uint8_t*) { reset.push_back(guest::r32(c.r3)); });
    put_u32(kFormat + 8, 0x83DD2CC0 + 60 * 2);  // the record's block job
  }
  // A buffer object at address, in the handle's field at offset.
  void hold(uint32_t offset, uint32_t object) {
    put_u32(object, kTable);
    put_u32(kHandle + offset, object);
  }
  void run(PPCFunc* routine, uint32_t handle = kHandle) {
    ctx.r3 = handle;
    routine(ctx, base);
  }

  std::vector<uint32_t> released, reset;
};

TEST_F(StreamHandlesTest, ThePassServicesHandlesInUseBetweenTheStreamsAndTheOutputs) {
  constexpr uint32_t kPre = 0x82A70200, kPost = 0x82A70210;
  // Callback, pass phase, and the sound output's engine calls so far: the
  // outputs pass makes one when a slot is in use.
  std::vector<std::tuple<char, uint32_t, size_t>> seen;
  const auto engine_calls = [] { return platform::audio::CallLog().records("EngineCall").size(); };
  fake(kPre, [&](PPCContext& c, uint8_t* b) {
    seen.push_back({'<', u32(kPassPhase), engine_calls()});
    EXPECT_EQ(guest::r32(c.r3), 0x1111u);
    sub_829AE7A0(c, b);  // a pass reached from its own callback returns at once
  });
  fake(kPost, [&](PPCContext& c, uint8_t*) {
    seen.push_back({'>', u32(kPassPhase), engine_calls()});
    EXPECT_EQ(guest::r32(c.r3), 0x2222u);
  });
  put_u32(kPrePassRoutine, kPre);
  put_u32(kPrePassUser, 0x1111);
  put_u32(kPostPassRoutine, kPost);
  put_u32(kPostPassUser, 0x2222);
  put_u8(stream_handle(0), 1);
  put_u8(stream_handle(5), 2);  // only an in-use byte of exactly 1 counts
  put_u8(stream_handle(31), 1);
  put_u32(output_slot(2) + StreamOutputSlot::kInUse, 1);
  // The streams' pass is seen through its pre-pass hook, each handle's step
  // through its closing step.
  constexpr uint32_t kStreamsHook = 0x82A70230;
  put_u32(kStreamsPassHook, kStreamsHook);
  fake(kStreamsHook, [&](PPCContext&, uint8_t*) {
    seen.push_back({'s', u32(kPassPhase), engine_calls()});
  });
  // Each handle's closing step tells its stream's external codec that the
  // input has ended (an ended handle of kind 2 with a reader), so the codec
  // hook names the handle whose step runs.
  std::vector<uint32_t> order;
  fake(kCodecEndFn, [&](PPCContext& c, uint8_t*) {
    order.push_back(guest::r32(c.r3));
    seen.push_back({'h', u32(kPassPhase), engine_calls()});
  });
  put_u32(kCodecEndHook, kCodecEndFn);
  answers[kCodecEnd] = [&](PPCContext& c, uint8_t* b) {
    if (const uint32_t codec = u32(guest::r32(c.r3) + 180); codec != 0) {
      c.r3 = codec;
      guest::call_indirect(c, b, u32(kCodecEndHook));
    }
  };
  const uint32_t handles[] = {stream_handle(0), kHandle, stream_handle(31)};
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t stream = 0x83102000 + 0x100 * i, format = 0x83103000 + 0x100 * i;
    put_u32(handles[i] + H::kStream, stream);
    put_u32(stream + 4, format);
    put_u32(format + 180, handles[i]);
    put_u8(handles[i] + H::kState, kHandleEnded);
    put_u8(handles[i] + H::kKind, kHandleOwnsInput);
    put_u32(handles[i] + H::kReader, 0x83DD6AA0);
  }

  sub_829AF168(ctx, base);
  EXPECT_EQ(order, (std::vector<uint32_t>{stream_handle(0), kHandle, stream_handle(31)}));
  EXPECT_EQ(seen,
            (std::vector<std::tuple<char, uint32_t, size_t>>{
                {'<', 1, 0}, {'s', 1, 0}, {'h', 2, 0}, {'h', 2, 0}, {'h', 2, 0}, {'>', 0, 1}}));
  EXPECT_EQ(u32(kPassPhase), 0u);
}

TEST_F(StreamHandlesTest, HaltReleasesTheInputOnlyWhenTheHandleOwnsIt) {
  constexpr uint32_t kCompanion = 0x83101000;
  give_slot_a_voice();
  for (uint8_t kind : {uint8_t{0}, uint8_t{2}}) {
    SCOPED_TRACE(int(kind));
    released.clear();
    put_u32(kVoice + StreamVoice::kState, 2);
    put_u32(kVoice + StreamVoice::kSubmitted + 4, 5);
    put_u8(kHandle + H::kKind, kind);
    hold(H::kInput, 0x83100A00);
    put_u32(kHandle + H::kCompanion, kCompanion);
    put_u8(kCompanion + 1, 4);
    put_u8(kCompanion + 2, 9);
    put_u8(kHandle + H::kState, kHandlePlaying);
    put_u8(kHandle + H::kReopenPending, 1);
    put_u8(kStream + 1, 2);
    put_u32(kFormat + 4, 3);
    run(sub_829AE328);
    EXPECT_EQ(u8(kStream + 1), 0);    // the stream stopped
    EXPECT_EQ(u32(kFormat + 4), 0u);  // with its record's window released
    EXPECT_EQ(released, kind == 2 ? std::vector<uint32_t>{0x83100A00} : std::vector<uint32_t>{});
    EXPECT_EQ(u32(kHandle + H::kInput), 0u);
    EXPECT_EQ(u8(kHandle + H::kState), kHandleIdle);
    EXPECT_EQ(u8(kHandle + H::kReopenPending), 0);
    EXPECT_EQ(u8(kCompanion + 1), 0);
    EXPECT_EQ(u8(kCompanion + 2), 9);
    EXPECT_EQ(u8(kHandle + H::kInUse), 1);
    EXPECT_EQ(u32(kVoice + StreamVoice::kState), 0u);  // the voice stopped
    EXPECT_EQ(u32(kVoice + StreamVoice::kSubmitted + 4), 0u);
  }
}

TEST_F(StreamHandlesTest, StopEmptiesADecoderFedHandlesInputAndReportsANullHandle) {
  text(kTextStopNull, "stop null");
  run(sub_829AEC28, 0);
  EXPECT_EQ(last_error(), "stop null");
  EXPECT_TRUE(calls.empty());

  put_u8(kHandle + H::kKind, kHandleDecoderFed);
  hold(H::kInput, 0x83100A00);
  put_u8(kHandle + H::kState, kHandleDraining);
  run(sub_829AEC28);
  EXPECT_EQ(reset, std::vector<uint32_t>{0x83100A00});
  EXPECT_TRUE(released.empty());
  EXPECT_EQ(u8(kHandle + H::kState), kHandleIdle);
}

TEST_F(StreamHandlesTest, ReleaseClearsEachFieldBeforeItsObjectAndThenTheRecord) {
  constexpr uint32_t kClose = 0x82A70220;
  constexpr uint32_t kCompanion = 0x83101000;
  std::vector<uint32_t> closed;
  fake(kClose, [&](PPCContext& c, uint8_t*) { closed.push_back(guest::r32(c.r3)); });
  put_u32(kCloseCallback, kClose);
  hold(H::kRing, 0x83100A00);
  hold(H::kChannelBuffers, 0x83100A40);
  hold(H::kChannelBuffers + 4, 0x83100A80);
  hold(H::kThirdObjects + 4, 0x83100AC0);  // +120 and +128 of channel 0 are empty
  put_u32(kHandle + H::kCompanion, kCompanion);
  put_u8(kCompanion + 47, 0x77);
  put_u8(kCompanion + 48, 0x66);  // the word just past the 48-byte record
  put_u8(stream_handle(4), 0x55);
  put_u32(kSlot + StreamOutputSlot::kInUse, 1);
  put_u32(kSlot + StreamOutputSlot::kLevel, 5);
  put_u32(kFormat + 4, 3);

  run(sub_829AEA80);
  EXPECT_EQ(closed, std::vector<uint32_t>{kHandle});
  EXPECT_EQ(released, (std::vector<uint32_t>{0x83100A00, 0x83100A40, 0x83100A80, 0x83100AC0}));
  EXPECT_EQ(bytes(kSlot, StreamOutputSlot::kSize),
            std::vector<uint8_t>(StreamOutputSlot::kSize, 0));
  EXPECT_EQ(u16(kFormat), 0u);      // the format record is released: free and cleared
  EXPECT_EQ(u32(kStream + 4), 0u);  // the stream is destroyed with its format record
  EXPECT_EQ(bytes(kHandle, H::kSize), std::vector<uint8_t>(H::kSize, 0));
  EXPECT_EQ(u8(kCompanion + 47), 0);
  EXPECT_EQ(u8(kCompanion + 48), 0x66);
  EXPECT_EQ(u8(stream_handle(4)), 0x55);
}

TEST_F(StreamHandlesTest, ReleaseOfAHandleNotInUseDoesNotStopItAndReadsOnlyTwoChannels) {
  text(kTextReleaseNull, "release null");
  run(sub_829AEA80, 0);
  EXPECT_EQ(last_error(), "release null");

  put_u8(kHandle + H::kInUse, 0);
  put_u8(kHandle + H::kChannels, 9);
  hold(H::kSecondObjects + 4, 0x83100A40);
  hold(H::kRingArea, 0x83100A80);  // the word behind the first array is no object
  run(sub_829AEA80);
  EXPECT_EQ(released, std::vector<uint32_t>{0x83100A40});
  EXPECT_EQ(u32(kHandle + H::kRingArea), 0u);  // cleared with the record
}

}  // namespace
}  // namespace velra::test
