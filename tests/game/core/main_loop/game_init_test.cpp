// The game initialisation over a fixture: gamma components and the two ramp
// builds, the participant records, the worker events and the frame words.
#include <set>

#include "main_loop_test.h"
#include "sound/archive_movie_client/archive_cache.h"
#include "sound/streaming/host_file_device.h"
#include "sound/streaming/server_threads.h"
#include "sound/streaming/test_disc.h"

namespace velra::test {
namespace {

using namespace velra::game;

constexpr uint32_t kDevice = 0x83E00000;
constexpr uint32_t kDiscTable = 0x83E08000, kDiscName = 0x83E08080;
constexpr uint32_t kDiscCode = kCodeBase + 0x6000;

class GameInitTest : public MainLoopTest {
 protected:
  void SetUp() override {
    MainLoopTest::SetUp();
    // The guest C runtime keeps the place of its heap for the whole process;
    // one allocation before this test's thread exists sets the heap up in
    // this test's kernel there, before the thread's stack could take it.
    ctx.r3 = 16;
    ctx.r4 = 0x82E73848;  // the no-throw tag
    sub_829EEC10(ctx, base);
    ASSERT_NE(static_cast<uint32_t>(ctx.r3), 0u);
  }
  // The initialisation starts the streaming server's threads and the
  // host-file device's workers in the test's kernel; they end with the server
  // stop and the core shut-down there, as the game's exit has it.
  void TearDown() override {
    if (streaming::server_threads(base).started != 0u) {
      RunOnGuestThread([](PPCContext& c, uint8_t* b) { sub_829A5D30(c, b); });
    }
    while (static_cast<int32_t>(u32(streaming::kHostDeviceCount)) > 0) {
      RunOnGuestThread([](PPCContext& c, uint8_t* b) { sub_829A5478(c, b); });
    }
    MainLoopTest::TearDown();
  }

  // The server's I/O tick reaches the disc until TearDown stops the server,
  // so the disc lives as long as the fixture.
  TestDisc disc;
};

TEST_F(GameInitTest, InitialisationSetsGammaCastRecordsAndWorkerEvents) {
  put_f32(kConstOne, 1.5f);
  put_f32(kConstZero, 0.25f);
  put_f32(0x823EB940, 1.0f / 255.0f);
  put_f32(0x821CB190, 1.0f);
  put_f32(0x823EBB54, 65535.0f);
  put_u32(kGpuDevicePointer.address, kDevice);
  put_u32(kCastRecords + 44 * 8 + 40, 0xFFFFFFFF);
  put_u32(0x834A2C24, 9);  // a fade left over: stopped
  put_u64(0x834A3920, 77);
  // The render queue's entry pool exists already: the initialisation keeps it
  // and allocates nothing from the guest heap.
  put_u32(0x83DC880C, 0x83120000);
  put_u32(0x83DC8810, 64);
  // The data archives' directories load at their first poll, all from one
  // disc file, an empty directory on a test device, into records of their
  // own. The library's locks and pools are there as its start-up leaves them.
  // The test device goes into a registry already started: the
  // initialisation's core set-up then counts a second start and keeps it (a
  // first start clears the device table).
  constexpr uint32_t kArchivePath = 0x83E10000, kDirectories = 0x83E20000;
  put_string(kArchivePath, "game:\\data.arc");
  prepare_file_layer(ctx, base);
  sub_829AAFB8(ctx, base);
  put_string(streaming::kDirectoryMagic, "DIR");
  disc.add("\\data.arc", directory_file(base, {}));
  disc.install(
      ctx, base,
      [this](uint32_t address, std::function<void(PPCContext&, uint8_t*)> fn) {
        fake(address, std::move(fn));
      },
      "game", kDiscTable, kDiscName, kDiscCode);
  for (uint32_t i = 0; i < archive_cache::kArchiveCount; ++i) {
    auto& entry = guest::at<archive_cache::CacheArchiveEntry>(
        base, archive_cache::kDataArchiveTable + 28 * i);
    entry.archive = 1 + i;
    entry.directory = kDirectories + 0x200 * i;
    entry.disc_path = kArchivePath;
  }
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) { sub_8258DD60(c, b); });

  for (uint32_t a : {0x834A2C20u, 0x834A322Cu, 0x83961314u})
    EXPECT_EQ(f32(a), 1.5f) << std::hex << a;
  for (uint32_t a :
       {0x834A3230u, 0x834A3238u, 0x834A3240u, 0x834A2C1Cu, 0x83961308u, 0x83961310u}) {
    EXPECT_EQ(f32(a), 0.25f) << std::hex << a;
  }
  EXPECT_EQ(u32(0x834A2C24), 0u);
  EXPECT_EQ(u32(0x834A323C), 0u);
  const auto ramps = velra::platform::d3d::CallLog().records("SetGammaRamp");
  ASSERT_EQ(ramps.size(), 2u) << "built and applied once per component";
  EXPECT_EQ(ramps[0].args[2], 0x834A2C28u);
  EXPECT_EQ(u32(kCastRecords + 44 * 8 + 40), 0u) << "all nine records cleared";

  const WorkerSync& w = worker_sync(base);
  std::set<uint32_t> handles;
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_NE(w.start[i].get(), 0u);
    EXPECT_EQ(w.start[i].get(), w.chain_end[i].get()) << "the start event is the first chain end";
    EXPECT_NE(w.gate[i].get(), 0u);
    handles.insert(w.start[i]);
    handles.insert(w.gate[i]);
    EXPECT_EQ(kernel.WaitForSingleObject(w.gate[i], 0), orun::kStatusSuccess) << "gates begin open";
    EXPECT_NE(kernel.WaitForSingleObject(w.start[i], 0), orun::kStatusSuccess)
        << "start events begin unsignalled";
  }
  EXPECT_EQ(handles.size(), 10u);
  EXPECT_EQ(w.closed_gates.get(), 3u);
  EXPECT_EQ(u32(0x83986368), 0x834C0C30u);
  EXPECT_EQ(u32(0x8398636C), 8u);
  EXPECT_EQ(u32(0x83986370), 8u);
  EXPECT_EQ(u64(0x834A3920), 0u);
  EXPECT_EQ(u32(0x83DC8810), 64u);
  EXPECT_EQ(u32(kRenderQueue + 148), 0x83120000u);
  EXPECT_EQ(u32(kRenderQueue + 160), 0x83120000u);
  // Every data archive's directory was loaded from the disc file.
  EXPECT_EQ(disc.opened().size(), archive_cache::kArchiveCount);
  for (uint32_t i = 0; i < archive_cache::kArchiveCount; ++i) {
    EXPECT_EQ(u32(streaming::kArchiveTable + 4 * (1 + i)), kDirectories + 0x200 * i) << i;
  }
}

}  // namespace
}  // namespace velra::test
