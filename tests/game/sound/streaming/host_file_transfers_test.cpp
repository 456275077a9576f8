// Host-file transfers and the service passes that complete them: reads cut
// at the end of the file and padded to whole sectors, writes that grow the
// file at once, resizes, the opens the main pass serves, the one rename slot
// with its bounded failure text, and the end of a platform file (kind 6).
#include <vector>

#include "sound/streaming/host_file_fixture.h"

namespace {

using namespace velra::game::streaming;

constexpr uint32_t kBuffer = 0x83200000;
constexpr uint32_t kGuard = 0xEE;

class HostFileTransferTest : public velra::test::HostFileTest {
 protected:
  int32_t read(uint32_t h, int32_t sectors, uint32_t buffer = kBuffer) {
    return call(sub_829AA358, h, static_cast<uint32_t>(sectors), buffer);
  }
  int32_t write(uint32_t h, int32_t sectors, uint32_t buffer = kBuffer) {
    return call(sub_829AA3D0, h, static_cast<uint32_t>(sectors), buffer);
  }
  std::string buffer_text(uint32_t at, size_t size) {
    const auto data = bytes(at, size);
    return std::string(data.begin(), data.end());
  }
};

// Each read takes at most what is left of the file; its job moves whole
// sectors in chunks of at most 0x20000 bytes and pads the last sector with
// zeros; the read-completion pass then shows it done with its byte count.
TEST_F(HostFileTransferTest, ReadsTakeWhatIsLeftInWholeSectors) {
  struct Case {
    size_t size;
    std::vector<int32_t> asks;
    std::vector<int32_t> answers;
    uint32_t last_read;  // bytes the file gave to the last read's last chunk
  };
  const Case cases[] = {
      {2049, {10}, {2}, 2049},    // one chunk of 4,096
      {0x20001, {100}, {65}, 1},  // 0x20000, then 2,048 holding one byte
      {13 * 2048 + 1, {10, 10}, {10, 4}, 6145},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    make_file("f.bin", c.size);
    const uint32_t h = put_handle(0, "cache:\\f.bin", 0);
    ASSERT_NE(handle(h).file, 0u);
    ASSERT_EQ(handle(h).size, static_cast<int64_t>(c.size));
    int32_t at = 0;
    for (size_t i = 0; i < c.asks.size(); ++i) {
      const uint32_t bytes_read = static_cast<uint32_t>(c.answers[i]) * 2048;
      guest::fill_guest(base, kBuffer, kGuard, bytes_read + 16);
      EXPECT_EQ(read(h, c.asks[i]), c.answers[i]);
      EXPECT_EQ(handle(h).status, HostStatus::kRunning);
      EXPECT_EQ(handle(h).pending, HostPending::kRead);
      EXPECT_EQ(handle(h).position, at + c.answers[i]);
      EXPECT_EQ(read(h, 1), 0) << "one transfer at a time";
      sub_829AABC8(ctx, base);
      EXPECT_EQ(handle(h).status, HostStatus::kRunning) << "the job has not run";
      run_jobs();
      sub_829AABC8(ctx, base);
      EXPECT_EQ(handle(h).status, HostStatus::kDone);
      EXPECT_EQ(handle(h).pending, 0);
      EXPECT_EQ(handle(h).ticket, 0);
      EXPECT_EQ(handle(h).moved, int64_t{bytes_read});
      const size_t from = static_cast<size_t>(at) * 2048;
      const size_t real = std::min(c.size - from, size_t{bytes_read});
      EXPECT_TRUE(buffer_text(kBuffer, real) == expected(c.size).substr(from, real));
      EXPECT_EQ(bytes(kBuffer + real, bytes_read - real),
                std::vector<uint8_t>(bytes_read - real, 0))
          << "the last sector's tail reads as zeros";
      EXPECT_EQ(u8(kBuffer + bytes_read), kGuard);
      at += c.answers[i];
    }
    EXPECT_EQ(u32(h + 352 + 8), c.last_read);
    // At the end a read is done at once with nothing moved and no job.
    EXPECT_EQ(read(h, 5), 0);
    EXPECT_EQ(handle(h).status, HostStatus::kDone);
    EXPECT_EQ(handle(h).moved, 0);
    EXPECT_EQ(handle(h).transfer_sectors, 0);
    EXPECT_FALSE(worker_pending(kHostWorkerA));
    call(sub_829AA148, h);
  }
}

TEST_F(HostFileTransferTest, ABusyWorkerTakesNothingAndAnAbortEndsTheJob) {
  make_file("f.bin", 8 * 2048);
  const uint32_t first = put_handle(0, "cache:\\f.bin", 0);
  const uint32_t second = put_handle(1, "cache:\\f.bin", 0);
  ASSERT_EQ(read(first, 2), 2);
  EXPECT_EQ(read(second, 2), 0) << "worker A has a job";
  EXPECT_EQ(handle(second).ticket, -1);
  EXPECT_EQ(handle(second).pending, 0);
  EXPECT_EQ(handle(second).position, 0);
  run_jobs();
  sub_829AABC8(ctx, base);

  // An abort of an idle handle only sets the flag; the next read clears it.
  EXPECT_EQ(call(sub_829AAD38, second, 501), 0);
  EXPECT_EQ(handle(second).transfer.abort, 1);
  ASSERT_EQ(read(second, 3), 3);
  EXPECT_EQ(handle(second).transfer.abort, 0);
  // Aborted before its first chunk, the job ends with status 0 and moves
  // nothing; the read still counts as done with its whole byte count.
  guest::fill_guest(base, kBuffer, kGuard, 3 * 2048);
  call(sub_829AAD38, second, 501);
  run_jobs();
  EXPECT_EQ(handle(second).transfer.status, 0);
  sub_829AABC8(ctx, base);
  EXPECT_EQ(handle(second).status, HostStatus::kDone);
  EXPECT_EQ(handle(second).moved, 3 * 2048);
  EXPECT_EQ(bytes(kBuffer, 3 * 2048), std::vector<uint8_t>(3 * 2048, kGuard));

  // Only a record of the pool takes the flag.
  put_u32(second + 4 + 396, 0x5A5A5A5A);
  call(sub_829AAD38, second + 4, 501);
  EXPECT_EQ(u32(second + 4 + 396), 0x5A5A5A5Au);
}

TEST_F(HostFileTransferTest, RefusedTransfers) {
  make_file("f.bin", 4096);
  const uint32_t reader = put_handle(0, "cache:\\f.bin", 0);
  const uint32_t writer = put_handle(1, "cache:\\w.bin", 1);
  const uint32_t closed = put_handle(2, "cache:\\none.bin", 0, false);
  const uint32_t free_record = host_handle_address(3);
  struct Case {
    PPCFunc* start;
    uint32_t h;
    int32_t sectors;
    uint32_t buffer;
    uint32_t text;  // 0: refused without a text
  };
  const Case cases[] = {
      {sub_829AA358, 0, 1, kBuffer, 0x82047EF8},
      {sub_829AA358, reader, 1, 0, 0x82047EF8},
      {sub_829AA358, free_record, 1, kBuffer, 0x82047F80},
      {sub_829AA358, reader, -1, kBuffer, 0x82047F5C},
      {sub_829AA358, writer, 1, kBuffer, 0x82047F20},
      {sub_829AA358, closed, 1, kBuffer, 0},
      {sub_829AA3D0, 0, 1, kBuffer, 0x82047FA8},
      {sub_829AA3D0, writer, 1, 0, 0x82047FA8},
      {sub_829AA3D0, free_record, 1, kBuffer, 0x82048030},
      {sub_829AA3D0, writer, -1, kBuffer, 0x8204800C},
      {sub_829AA3D0, reader, 1, kBuffer, 0x82047FD0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.h << " " << c.text);
    const size_t before = message_count();
    EXPECT_EQ(call(c.start, c.h, static_cast<uint32_t>(c.sectors), c.buffer), 0);
    if (c.text != 0) {
      EXPECT_TRUE(posted(c.text));
    } else {
      EXPECT_EQ(message_count(), before);
    }
  }
  EXPECT_EQ(u32(free_record), 0u);
  EXPECT_FALSE(worker_pending(kHostWorkerA));
  EXPECT_EQ(handle(writer).pending, 0);

  // On a file of more than 2 GiB a read takes at most 0xFFFFF sectors, so
  // its byte count stays a positive 32-bit value.
  make_file("huge.bin", 0);
  std::filesystem::resize_file(cache_ / "huge.bin", (0x100000ull + 4) * 2048);
  const uint32_t huge = put_handle(4, "cache:\\huge.bin", 0);
  ASSERT_EQ(handle(huge).sectors, 0x100004);
  EXPECT_EQ(read(huge, 0x100010), 0xFFFFF);
  EXPECT_EQ(handle(huge).transfer.count, 0x7FFFF800);
  EXPECT_EQ(handle(huge).position, 0xFFFFF);
}

// A write grows the handle's size at once and is posted by the next main
// pass; a resize waits for the main pass too and pulls the position back.
TEST_F(HostFileTransferTest, WritesAndResizesRunThroughTheMainPass) {
  const uint32_t h = put_handle(0, "cache:\\w.bin", 1);
  for (uint32_t i = 0; i < 3 * 2048; ++i) put_u8(kBuffer + i, static_cast<uint8_t>(i / 7));
  ASSERT_EQ(write(h, 3), 3);
  EXPECT_EQ(handle(h).sectors, 3);
  EXPECT_EQ(handle(h).size, 3 * 2048);
  EXPECT_EQ(handle(h).pending, HostPending::kWrite);
  EXPECT_EQ(write(h, 1), 0) << "the first still waits";
  EXPECT_FALSE(worker_pending(kHostWorkerB)) << "posted by the main pass, not here";
  device_passes();
  EXPECT_EQ(handle(h).status, HostStatus::kRunning);
  device_passes();
  EXPECT_EQ(handle(h).status, HostStatus::kDone);
  EXPECT_EQ(handle(h).moved, 3 * 2048);
  const std::string written = host_file("w.bin");
  ASSERT_EQ(written.size(), 3u * 2048);
  EXPECT_EQ(static_cast<uint8_t>(written[6000]), static_cast<uint8_t>(6000 / 7));

  EXPECT_EQ(call(sub_829AA448, h, 3 * 2048), 0) << "the size it has: nothing to do";
  EXPECT_EQ(handle(h).pending, 0);
  EXPECT_EQ(call(sub_829AA448, h, 4000), 0);
  EXPECT_EQ(handle(h).pending, HostPending::kResize);
  device_passes();
  device_passes();
  EXPECT_EQ(handle(h).pending, 0);
  EXPECT_EQ(handle(h).size, 4000);
  EXPECT_EQ(handle(h).sectors, 2);
  EXPECT_EQ(handle(h).position, 2) << "the position stays inside the file";
  EXPECT_EQ(host_file("w.bin").size(), 4000u);

  make_file("r.bin", 10);
  const uint32_t reader = put_handle(1, "cache:\\r.bin", 0);
  EXPECT_EQ(call(sub_829AA448, reader, 5), 0);
  EXPECT_TRUE(posted(0x82048058));
  EXPECT_EQ(call(sub_829AA448, h, static_cast<uint64_t>(-1)), -1);
  EXPECT_TRUE(posted(0x82048094));
  EXPECT_EQ(call(sub_829AA448, 0, 5), -1);
  EXPECT_TRUE(posted(0x820480E0));
}

// Opens waiting for a worker are posted by the main pass and finished by the
// next one; a failure is reported with the path through the message buffer.
// While both workers are busy the pass changes nothing.
TEST_F(HostFileTransferTest, TheMainPassServesWaitingOpens) {
  put_string(0x82047B00, "no read open of %s");
  make_file("f.bin", 5000);
  const uint32_t found = put_handle(0, "cache:\\f.bin", 0, false);
  const uint32_t missing = put_handle(1, "cache:\\gone.bin", 0, false);
  const uint32_t writer = put_handle(2, "cache:\\w.bin", 1, false);

  // Both busy: a job of another handle on each worker.
  const uint32_t busy_a = put_handle(3, "cache:\\f.bin", 0);
  ASSERT_EQ(read(busy_a, 1), 1);
  ctx.r3 = u32(kHostWorkerB), ctx.r4 = 0x82500300, ctx.r5 = 0;
  fake(0x82500300, [this](PPCContext&, uint8_t*) { (void)this; });
  sub_829B5A18(ctx, base);
  ctx.r3 = 0, ctx.r4 = 500;
  sub_829AAD38(ctx, base);
  EXPECT_EQ(handle(found).ticket, 0) << "both workers busy";
  run_jobs();
  sub_829AABC8(ctx, base);

  device_passes();  // posts the first open on A; B takes the write open
  device_passes();
  device_passes();
  device_passes();
  EXPECT_EQ(handle(found).pending, 0);
  EXPECT_NE(handle(found).file, 0u);
  EXPECT_EQ(handle(found).size, 5000);
  EXPECT_EQ(handle(found).sectors, 3);
  EXPECT_EQ(handle(missing).pending, 0);
  EXPECT_EQ(handle(missing).status, HostStatus::kFailed);
  EXPECT_EQ(handle(missing).file, 0u);
  EXPECT_EQ(guest::read_cstring(base, kHostMessage, 400), "no read open of cache:\\gone.bin");
  EXPECT_TRUE(posted(kHostMessage));
  EXPECT_EQ(handle(writer).pending, 0);
  EXPECT_NE(handle(writer).file, 0u);
}

// One rename at a time through worker B; a failure's text, built from two
// long paths, is cut before the device lock's memory inside the message area.
TEST_F(HostFileTransferTest, RenamesTakeTurnsAndTheirTextIsBounded) {
  put_string(0x82047BA4, "rename of %s to %s failed");
  make_file("a.bin", 10);
  const uint32_t first = 0x83100000, second = 0x83100100;
  const uint32_t paths = 0x83101000;
  put_string(paths, "cache:\\a.bin");
  put_string(paths + 0x100, "cache:\\b.bin");
  const std::string long_name = "cache:\\" + std::string(252, 'x');
  put_string(paths + 0x200, long_name);
  const std::string long_target = "cache:\\" + std::string(252, 'y');
  put_string(paths + 0x400, long_target);
  put_u32(first, paths), put_u32(first + 4, paths + 0x100), put_u32(first + 8, 7);
  put_u32(second, paths + 0x200), put_u32(second + 4, paths + 0x400);
  EXPECT_EQ(call(sub_829AA608, first), 0);
  EXPECT_EQ(u32(first + 8), 0u);
  EXPECT_EQ(call(sub_829AA608, second), -1) << "one pending at a time";
  EXPECT_EQ(call(sub_829AA608, 0), -1);
  EXPECT_TRUE(posted(0x82048158));
  device_passes();
  EXPECT_EQ(u32(first + 8), 0u);
  device_passes();
  EXPECT_EQ(u32(first + 8), 1u);
  EXPECT_EQ(u32(first + 12), 0u);
  EXPECT_EQ(host_file("b.bin").size(), 10u);
  EXPECT_EQ(u32(kPendingRename), 0u);

  // The device lock's memory follows the part of the buffer a text may use.
  const auto lock = bytes(kHostDeviceLockMemory, 32);
  ASSERT_EQ(call(sub_829AA608, second), 0);
  device_passes();
  device_passes();
  EXPECT_EQ(u32(second + 8), 1u);
  EXPECT_EQ(u32(second + 12), 0xFFFFFFFFu) << "nothing of that name";
  const std::string text = guest::read_cstring(base, kHostMessage, 1000);
  EXPECT_EQ(text.size(), 323u);
  EXPECT_EQ(text, ("rename of " + long_name + " to " + long_target).substr(0, 323));
  EXPECT_EQ(bytes(kHostDeviceLockMemory, 32), lock);
}

// Ending a platform file: the main pass closes it with a job of its own, so
// the handle then reports no open file; a file another handle reads through
// is only let go of.
TEST_F(HostFileTransferTest, AnEndedPlatformFileIsClosedByItsOwnJob) {
  make_file("f.bin", 4096);
  const uint32_t w = put_handle(0, "cache:\\w.bin", 1);
  const uint32_t file = handle(w).file;
  EXPECT_EQ(call(sub_829AA548, w, 9), 0);
  EXPECT_EQ(handle(w).pending, HostPending::kRecorded);
  EXPECT_EQ(handle(w).recorded_file, file);
  EXPECT_EQ(handle(w).recorded_argument, 9u);
  device_passes();
  EXPECT_EQ(handle(w).pending, HostPending::kRecorded) << "its job has run, the pass comes next";
  device_passes();
  EXPECT_EQ(handle(w).pending, 0);
  EXPECT_EQ(handle(w).file, 0u);
  EXPECT_EQ(call(sub_829AAA08, w), 0);
  EXPECT_EQ(call(sub_82781478, file), 0) << "already closed";
  EXPECT_EQ(call(sub_829AA548, w), -1) << "no file left";

  const uint32_t a = put_handle(1, "cache:\\f.bin", 0);
  const uint32_t b = put_handle(2, "cache:\\f.bin", 0);
  call(sub_82781478, handle(b).file);
  handle(b).file = handle(a).file.get();  // as a shared open leaves them
  ASSERT_EQ(call(sub_829AA548, a), 0);
  device_passes();
  EXPECT_EQ(handle(a).file, 0u);
  EXPECT_FALSE(worker_pending(kHostWorkerA));
  ASSERT_EQ(read(b, 2), 2);
  run_jobs();
  sub_829AABC8(ctx, base);
  EXPECT_EQ(handle(b).status, HostStatus::kDone) << "the shared file stays open";
  EXPECT_EQ(call(sub_829AA548, 0), -1);
  EXPECT_TRUE(posted(0x82048130));
  EXPECT_EQ(call(sub_829AA548, host_handle_address(5)), -1);
  EXPECT_TRUE(posted(0x82048108));
}

}  // namespace
