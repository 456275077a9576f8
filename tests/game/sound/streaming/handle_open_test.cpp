// Opening a stream handle in caller work memory: the layout of the channel
// buffers, the ring and the extra area from the first 64-byte boundary, the
// objects made on them, and the refusals.
#include "sound/stream_layer/audio_streams.h"
#include "sound/stream_layer/format_records.h"
#include "sound/stream_layer/stream_readers.h"
#include "sound/streaming/buffer_objects.h"
#include "stream_handle_fixture.h"

namespace velra::test {
namespace {

using namespace game::streaming;
using H = StreamHandle;
using Slot = StreamOutputSlot;
using game::stream_layer::audio_stream;
using AS = game::stream_layer::AudioStream;

// The format record its pool hands the stream: the first of the table.
constexpr uint32_t kMadeFormat = game::stream_layer::kFormatRecordTable;
constexpr uint32_t kWork = 0x40500001;  // ends in 0x01: the base is 63 bytes on
constexpr uint32_t kWorkBase = 0x40500040;
constexpr int32_t kOneChannelFit = 16576 + 292 + 63;

class HandleOpenTest : public HandleTest {
 protected:
  void SetUp() override {
    HandleTest::SetUp();
    put_u8(kHandle + H::kInUse, 0);  // the fixture's handle is not needed here
    text(kTextOpenArguments, "bad open");
    text(kTextOpenTooSmall, "too small");
    text(kTextOpenNoHandle, "no handle");
    put_u32(kDefaultDivisor, 800);
    put_f32(kReadShare, 0.75f);
    put_u8(game::streaming::kOutputSetting58, 12);
    sub_829AFBE8(ctx, base);  // the output slots and the sound output
    // The file-reader objects' interface table of the image.
    const std::pair<uint32_t, uint32_t> slots[] = {
        {DataBufferInterface::kRelease, 0x829A8238},   {DataBufferInterface::kTypeTag, 0x829A82C0},
        {DataBufferInterface::kReset, 0x829A7C18},     {DataBufferInterface::kAcquire, 0x829A7C80},
        {DataBufferInterface::kGiveBack, 0x829A7FA0},  {DataBufferInterface::kCommit, 0x829A7E20},
        {DataBufferInterface::kSizeOfKind, 0x829A83E8}};
    for (const auto& [slot, routine] : slots) put_u32(kFileReaderTable + slot, routine);
    put_u32(game::stream_layer::kFirstRangeCount, 80);  // the readers of the first range
    put_u32(audio_stream(0) + AS::kZeroSkip, 0x5A);     // to be cleared by the open
  }
  uint32_t open(uint32_t channels, uint32_t memory, int32_t size) {
    ctx.r3 = channels;
    ctx.r4 = memory;
    ctx.r5 = static_cast<uint32_t>(size);
    sub_829AFAB0(ctx, base);
    return guest::r32(ctx.r3);
  }
  // A file-reader object's buffer, size and extra bytes.
  std::vector<uint32_t> object(uint32_t address) const {
    return {u32(address + 28), u32(address + 32), u32(address + 36)};
  }
};

TEST_F(HandleOpenTest, OneChannelFromAnOddAddressRoundsTheBaseAndTakesWholeSectors) {
  const uint32_t handle = open(1, kWork, kOneChannelFit + 4096);
  ASSERT_EQ(handle, stream_handle(0));
  const uint32_t ring_area = kWorkBase + 16576;
  EXPECT_EQ(u8(handle + H::kInUse), 1);
  EXPECT_EQ(u8(handle + H::kState), kHandleIdle);
  EXPECT_EQ(u8(handle + H::kChannels), 1);
  EXPECT_EQ(u32(handle + H::kWorkBase), kWorkBase);
  EXPECT_EQ(u32(handle + H::kRingArea), ring_area);
  EXPECT_EQ(u32(handle + H::kRingSize), 4096u);
  EXPECT_EQ(u32(handle + H::kRingExtra), 36u);
  EXPECT_EQ(u32(handle + H::kExtraArea), ring_area + 4096 + 36);
  EXPECT_EQ(u32(handle + H::kChannelData), 8192u);
  EXPECT_EQ(u32(handle + H::kChannelArea), 8288u);
  EXPECT_EQ(u32(handle + H::kDivisor), 800u);
  EXPECT_EQ(u16(handle + H::kRingSectors), 2);
  EXPECT_EQ(u16(handle + H::kReadSectors), 1);  // 2 x 0.75 truncated
  EXPECT_EQ(static_cast<int16_t>(u16(handle + H::kPan)), -128);
  EXPECT_EQ(u16(handle + H::kPan + 2), 0);  // only the channel opened
  EXPECT_EQ(u8(handle + H::kLoop), 1);
  EXPECT_EQ(u8(handle + H::kOpenByte), 1);
  EXPECT_EQ(u8(handle + H::kStreamOffsets), 1);

  EXPECT_EQ(object(u32(handle + H::kRing)), (std::vector<uint32_t>{ring_area, 4096, 36}));
  const uint32_t channel = u32(handle + H::kChannelBuffers);
  EXPECT_EQ(object(channel), (std::vector<uint32_t>{kWorkBase, 16384, 192}));
  EXPECT_EQ(u32(handle + H::kChannelBuffers + 4), 0u);
  const uint32_t stream = u32(handle + H::kStream);
  ASSERT_EQ(stream, audio_stream(0));
  EXPECT_EQ(u8(stream + AS::kInUse), 1);
  EXPECT_EQ(u32(stream + AS::kFormat), kMadeFormat);
  EXPECT_EQ(u32(stream + AS::kInput), u32(handle + H::kRing));
  EXPECT_EQ(u8(stream + AS::kChannels), 1);
  EXPECT_EQ(u32(stream + AS::kOutputs), channel);
  EXPECT_EQ(u32(stream + AS::kZeroSkip), 0u);  // zero bytes are not skipped until a start
  const uint32_t decoder = u32(handle + H::kDecoder);
  ASSERT_EQ(decoder, game::stream_layer::kDecoderTable);
  EXPECT_EQ(u8(decoder), 1u);
  EXPECT_EQ(u32(decoder + 8), u32(handle + H::kRing));
  EXPECT_NE(u32(handle + H::kReader), 0u);
  EXPECT_EQ(u32(decoder + 40), u32(handle + H::kReader));
  const uint32_t slot = u32(handle + H::kOutputSlot);
  ASSERT_EQ(slot, output_slot(0));
  EXPECT_EQ(u32(slot + Slot::kSources), channel);
  EXPECT_EQ(u32(slot + Slot::kSourceCount), 1u);
  EXPECT_EQ(last_error(), "");

  // 2,047 bytes over the fixed part make no sector: an empty ring.
  const uint32_t empty = open(1, kWorkBase, 16576 + 292 + 2047);
  ASSERT_EQ(empty, stream_handle(1));
  EXPECT_EQ(u32(empty + H::kRingSize), 0u);
  EXPECT_EQ(u16(empty + H::kRingSectors), 0);
  EXPECT_EQ(u32(empty + H::kExtraArea), kWorkBase + 16576 + 36);
  EXPECT_EQ(object(u32(empty + H::kRing)), (std::vector<uint32_t>{kWorkBase + 16576, 0, 36}));
}

TEST_F(HandleOpenTest, TwoChannelsLieOneAreaApartWithTheRingBehindThem) {
  const uint32_t handle = open(2, kWorkBase, 2 * 16576 + 292 + 3 * 2048 + 2047);
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(object(u32(handle + H::kChannelBuffers + 4)),
            (std::vector<uint32_t>{kWorkBase + 16576, 16384, 192}));
  EXPECT_EQ(u32(handle + H::kRingArea), kWorkBase + 33152);
  EXPECT_EQ(object(u32(handle + H::kRing)), (std::vector<uint32_t>{kWorkBase + 33152, 6144, 36}));
  const uint32_t stream = u32(handle + H::kStream);
  EXPECT_EQ(u8(stream + AS::kChannels), 2);
  EXPECT_EQ(u32(stream + AS::kOutputs + 4), u32(handle + H::kChannelBuffers + 4));
  EXPECT_EQ(static_cast<int16_t>(u16(handle + H::kPan + 2)), -128);
  EXPECT_EQ(u32(u32(handle + H::kOutputSlot) + Slot::kSourceCount), 2u);
}

TEST_F(HandleOpenTest, RefusalsReportTheirTextAndLeaveTheHandleFree) {
  struct Case {
    uint32_t channels, memory;
    int32_t size;
    const char* text;
  } cases[] = {
      {1, kWork, kOneChannelFit - 1, "too small"},  // one byte short after the rounding
      {3, kWork, 0x10000, "bad open"},
      {0xFFFFFFFF, kWork, 0x10000, "bad open"},
      {1, 0, 0x10000, "bad open"},
      {1, kWork, -1, "bad open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    put_u32(kLastError, 0);
    EXPECT_EQ(open(c.channels, c.memory, c.size), 0u);
    EXPECT_EQ(last_error(), c.text);
    EXPECT_EQ(u8(stream_handle(0) + H::kInUse), 0);
    EXPECT_EQ(u32(kFileReaderPool + 4), 0u);  // no buffer object was made
  }
  // With all 32 handles taken the 33rd open fails.
  for (uint32_t i = 0; i < kHandleCount; ++i) ASSERT_NE(open(0, kWork, kOneChannelFit), 0u) << i;
  put_u32(kLastError, 0);
  EXPECT_EQ(open(1, kWork, 0x10000), 0u);
  EXPECT_EQ(last_error(), "no handle");
}

TEST_F(HandleOpenTest, AFailedCreationReleasesWhatWasMade) {
  // No output slot is free: the ring, reader, channel buffers and stream
  // made before it go again.
  for (uint32_t i = 0; i < kSlotCount; ++i) put_u32(output_slot(i) + Slot::kInUse, 1);
  EXPECT_EQ(open(2, kWork, 0x10000), 0u);
  EXPECT_EQ(bytes(stream_handle(0), H::kSize), std::vector<uint8_t>(H::kSize, 0));
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(u32(kFileReaderPool + 64 * i + 4), 0u) << i;  // ring and channel objects given back
  }
  EXPECT_EQ(u8(game::stream_layer::kReaderPool), 0);  // the reader record free again
  EXPECT_EQ(bytes(audio_stream(0), AS::kSize), std::vector<uint8_t>(AS::kSize, 0));  // destroyed
  put_u32(output_slot(4) + Slot::kInUse, 0);
  const uint32_t handle = open(2, kWork, 0x10000);
  EXPECT_EQ(handle, stream_handle(0));
  EXPECT_EQ(u32(handle + H::kOutputSlot), output_slot(4));
}

}  // namespace
}  // namespace velra::test
