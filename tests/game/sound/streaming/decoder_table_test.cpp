// The decoder table's counted start-up and shut-down.
#include "sound/stream_layer/stream_reader_fixture.h"

namespace velra::test {
namespace {

namespace lib = game::streaming;

using DecoderTableTest = StreamReaderTest;

TEST_F(DecoderTableTest, LastShutDownDestroysTheDecodersInUseInTableOrder) {
  const uint32_t lock_starts = u32(lib::kGlobalLockCount);
  put_u32(sl::kDecoderTable + sl::kDecoderTableBytes - 4, 0xDEADBEEF);
  sub_829B13E8(ctx, base);
  EXPECT_EQ(u32(sl::kDecoderTable + sl::kDecoderTableBytes - 4), 0u);
  sub_829B13E8(ctx, base);
  EXPECT_EQ(u32(sl::kDecoderTableStarts), 2u);

  // Decoders 0 and 63 run readers on file objects 1 and 2 of the fake
  // device; stopping them cancels those, which shows the order.
  const uint32_t files[] = {kFile + 1, kFile + 2};
  const uint32_t decoders[] = {sl::decoder_address(0), sl::decoder_address(63)};
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t r = sl::reader_address(10 + i);
    reader(r).in_use = 1;
    reader(r).state = sl::kReaderReady;
    reader(r).request = put_request(i, files[i]);
    auto& d = sl::decoder_at(base, decoders[i]);
    d.in_use = 1;
    d.state = sl::kDecoderQueued;
    d.reader = r;
    d.reader_running = 1;
  }
  sub_829B1468(ctx, base);
  EXPECT_TRUE(file.cancelled.empty());
  EXPECT_EQ(sl::decoder_at(base, decoders[1]).in_use, 1);

  put_u32(lib::kDecoderErrorCallback, kDecoderErrorCode);
  put_u32(lib::kDecoderErrorUser, 0x77);
  sub_829B1468(ctx, base);
  EXPECT_EQ(file.cancelled, (std::vector<uint32_t>{files[0], files[1]}));
  EXPECT_EQ(bytes(sl::kDecoderTable, sl::kDecoderTableBytes),
            std::vector<uint8_t>(sl::kDecoderTableBytes, 0));
  EXPECT_EQ(u32(sl::kDecoderTableStarts), 0u);
  // The error channel is cleared and the lock module stopped once, after
  // the decoders were destroyed under the lock (no lock failure reported).
  EXPECT_EQ(u32(lib::kDecoderErrorCallback), 0u);
  EXPECT_EQ(u32(lib::kDecoderErrorUser), 0u);
  EXPECT_EQ(u32(lib::kGlobalLockCount), lock_starts);
  EXPECT_NE(u32(lib::kGlobalLock), 0u);
  EXPECT_TRUE(reports.empty());
}

TEST_F(DecoderTableTest, FirstStartUpStartsTheLockModuleAndClearsTheErrorChannel) {
  const uint32_t lock_starts = u32(lib::kGlobalLockCount);
  sub_829B13E8(ctx, base);
  EXPECT_EQ(u32(lib::kGlobalLockCount), lock_starts + 1);
  EXPECT_EQ(u32(lib::kDecoderErrorCallback), 0u);
  put_u32(lib::kDecoderErrorCallback, kDecoderErrorCode);
  sub_829B13E8(ctx, base);
  EXPECT_EQ(u32(lib::kGlobalLockCount), lock_starts + 1);
  EXPECT_EQ(u32(lib::kDecoderErrorCallback), kDecoderErrorCode);
}

}  // namespace
}  // namespace velra::test
