// The decoder table's counted start-up and shut-down.
#include "sound/stream_layer/stream_reader_fixture.h"

namespace velra::test {
namespace {

using DecoderTableTest = StreamReaderTest;

TEST_F(DecoderTableTest, LastShutDownDestroysTheDecodersInUseInTableOrder) {
  put_u32(sl::kDecoderTable + sl::kDecoderTableBytes - 4, 0xDEADBEEF);
  sub_829B13E8(ctx, base);
  EXPECT_EQ(u32(sl::kDecoderTable + sl::kDecoderTableBytes - 4), 0u);
  sub_829B13E8(ctx, base);
  EXPECT_EQ(u32(sl::kDecoderTableStarts), 2u);

  // Decoders 0 and 63 run readers on requests 1 and 2; stopping them
  // cancels those, which shows the order.
  const uint32_t requests[] = {0x40000001, 0x40000002};
  const uint32_t decoders[] = {sl::decoder_address(0), sl::decoder_address(63)};
  for (int i = 0; i < 2; ++i) {
    const uint32_t r = sl::reader_address(10 + i);
    reader(r).in_use = 1;
    reader(r).state = sl::kReaderReady;
    reader(r).request = requests[i];
    auto& d = sl::decoder_at(base, decoders[i]);
    d.in_use = 1;
    d.state = sl::kDecoderQueued;
    d.reader = r;
    d.reader_running = 1;
  }
  sub_829B1468(ctx, base);
  EXPECT_TRUE(file.cancelled.empty());
  EXPECT_EQ(sl::decoder_at(base, decoders[1]).in_use, 1);

  called.clear();
  sub_829B1468(ctx, base);
  EXPECT_EQ(file.cancelled, (std::vector<uint32_t>{requests[0], requests[1]}));
  EXPECT_EQ(bytes(sl::kDecoderTable, sl::kDecoderTableBytes),
            std::vector<uint8_t>(sl::kDecoderTableBytes, 0));
  EXPECT_EQ(u32(sl::kDecoderTableStarts), 0u);
  // The error channel is cleared, then the lock module stops.
  ASSERT_GE(called.size(), 2u);
  const auto& clear = called[called.size() - 2];
  EXPECT_EQ(clear.address, 0x829B1320u);
  EXPECT_EQ(clear.r3, 0u);
  EXPECT_EQ(clear.r4, 0u);
  EXPECT_EQ(called.back().address, 0x829B04A0u);
}

TEST_F(DecoderTableTest, FirstStartUpStartsTheLockModuleAndClearsTheErrorChannel) {
  sub_829B13E8(ctx, base);
  sub_829B13E8(ctx, base);
  EXPECT_EQ(calls_of(0x829B0430), 1u);
  EXPECT_EQ(calls_of(0x829B1320), 1u);
}

}  // namespace
}  // namespace velra::test
