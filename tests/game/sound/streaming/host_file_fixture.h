// HostFileTest: the host-file device standing ready over mounted test roots,
// with its lock made and two workers that run their jobs only when the test
// says so (job-thread records in use without a thread behind them: a posted
// job waits until run_jobs completes it on the test's thread). Handles are
// put into the pool with their platform file opened by the open jobs.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "sound/stream_layer/job_records.h"
#include "sound/stream_layer/stream_layer_fixture.h"
#include "sound/streaming/host_file_device.h"

namespace velra::test {

class HostFileTest : public StreamLayerTest {
 protected:
  using HostFileHandle = game::streaming::HostFileHandle;

  void SetUp() override {
    StreamLayerTest::SetUp();
    cache_ = mount_roots();
    sub_829B56B8(ctx, base);  // the job-thread module lock
    put_u32(game::streaming::kHostDeviceLock, make_section(game::streaming::kHostDeviceLockMemory));
    put_u32(game::streaming::kHostWorkerA, idle_worker(game::streaming::kWorkerAMemory));
    put_u32(game::streaming::kHostWorkerB, idle_worker(game::streaming::kWorkerBMemory));
  }
  void TearDown() override {
    for (uint32_t i = 0; i < game::streaming::kHostHandleCount; ++i) {
      const uint32_t h = game::streaming::host_handle_address(i);
      if (u32(h) != 0) close_record(h);
    }
    StreamLayerTest::TearDown();
  }

  // A file whose byte i is pattern(i).
  static uint8_t pattern(size_t i) { return static_cast<uint8_t>(i * 7 + i / 2048); }
  void make_file(const std::string& name, size_t size) {
    std::ofstream out(cache_ / name, std::ios::binary);
    for (size_t i = 0; i < size; ++i) out.put(static_cast<char>(pattern(i)));
  }
  std::string host_file(const std::string& name) const {
    std::ifstream in(cache_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string expected(size_t size) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>(pattern(i));
    return data;
  }

  HostFileHandle& handle(uint32_t h) { return guest::at<HostFileHandle>(base, h); }

  // Puts pool record index in use for the path in mode (0 read, 1 write) on
  // worker A (read) or B (write); with open, its platform file is opened by
  // the open job at once, else the open waits for the main pass.
  uint32_t put_handle(uint32_t index, const std::string& path, int32_t mode, bool open = true) {
    const uint32_t h = game::streaming::host_handle_address(index);
    guest::fill_guest(base, h, 0, sizeof(HostFileHandle));
    put_string(h + 16, path);
    HostFileHandle& r = handle(h);
    r.mode = mode;
    r.worker = u32(mode == 0 ? game::streaming::kHostWorkerA : game::streaming::kHostWorkerB);
    r.open.path = h + 16;
    if (open) {
      ctx.r3 = h + game::streaming::kOpenBlock;
      if (mode == 0) {
        sub_829A89A0(ctx, base);
      } else {
        sub_829A8A70(ctx, base);
      }
      HostFileHandle& o = handle(h);
      o.file = o.open.file.get();
      o.size = o.open.size.get();
      o.sectors = o.open.sectors.get();
    } else {
      handle(h).pending = mode == 0 ? 1 : 2;
    }
    handle(h).in_use = 1;
    return h;
  }

  // Runs the job each worker has pending, as its thread would.
  void run_jobs() {
    for (const uint32_t worker :
         {u32(game::streaming::kHostWorkerA), u32(game::streaming::kHostWorkerB)}) {
      if (worker == 0 || u32(worker + 4) == 0) continue;
      ctx.r3 = worker;
      ctx.r4 = u32(worker + 60);
      sub_829B5DB0(ctx, base);
    }
  }
  bool worker_pending(uint32_t word) const { return u32(u32(word) + 4) != 0; }

  // Runs the device's passes as the I/O tick does (the read-completion pass,
  // then the main pass), the workers' jobs in between.
  void device_passes() {
    sub_829AABC8(ctx, base);
    ctx.r3 = 0, ctx.r4 = 500;
    sub_829AAD38(ctx, base);
    run_jobs();
  }

  int32_t call(PPCFunc* routine, uint32_t r3, uint64_t r4 = 0, uint32_t r5 = 0) {
    ctx.r3 = r3, ctx.r4 = r4, ctx.r5 = r5;
    routine(ctx, base);
    return static_cast<int32_t>(ctx.r3);
  }

  std::filesystem::path cache_;

 private:
  // A job-thread record in use with its event and section but no thread.
  uint32_t idle_worker(uint32_t record) {
    guest::fill_guest(base, record, 0, sizeof(game::stream_layer::JobThread));
    put_u32(record, 1);
    ctx.r3 = 0, ctx.r4 = 1, ctx.r5 = 0, ctx.r6 = 0;
    sub_82782ED8(ctx, base);
    put_u32(record + 12, static_cast<uint32_t>(ctx.r3));
    put_u32(record + 16, make_section(record + 20));
    return record;
  }

  // Closes the record's platform file unless another record in use shares
  // it, and frees the record.
  void close_record(uint32_t h) {
    const uint32_t file = handle(h).file;
    bool shared = false;
    for (uint32_t i = 0; i < game::streaming::kHostHandleCount; ++i) {
      const uint32_t other = game::streaming::host_handle_address(i);
      if (other != h && u32(other) != 0 && handle(other).file == file) shared = true;
    }
    if (file != 0 && !shared) {
      ctx.r3 = file;
      sub_82781478(ctx, base);
    }
    guest::fill_guest(base, h, 0, sizeof(HostFileHandle));
  }
};

}  // namespace velra::test
