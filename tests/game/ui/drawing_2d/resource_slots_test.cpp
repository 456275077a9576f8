// 2D resource slots: request, poll and registration, the delayed request,
// the waiting loads, the pending counter and the streaming group release.
#include <string>

#include "draw_list_fixture.h"
#include "load_queue_world.h"
#include "refused_load_wait.h"
#include "sound/stream_layer/stream_readers.h"
#include "sound/streaming/test_disc.h"
#include "task_frames.h"

namespace velra::test {
namespace {

constexpr uint32_t kSlot = 5;
constexpr uint32_t kVariants = 0x83E00000;
constexpr uint32_t kBundle = 0x83E00100;
constexpr uint32_t kBuffer = 0x83E40000, kOtherBuffer = 0x83E50000;
constexpr uint32_t kPending = 0x83D9F90C, kPendingFlag = 0x83CAF8A4;

class ResourceSlotTest : public Draw2DListFixture {
 protected:
  void SetUp() override {
    Draw2DListFixture::SetUp();
    put_u16(0x82C09498 + 12 * kSlot, 1);  // current variant
    put_u16(0x82C09498 + 12 * kSlot + 2, 2);
    put_u32(0x82C09498 + 12 * kSlot + 8, kVariants);
    put_u32(kVariants, 0x00000011);
    put_u32(kVariants + 4, 0x00000022);
    put_u32(0x82BFC920 + 4 * kSlot, kBundle);
    put_u16(0x82C09888 + 8 * kSlot, 1);  // one reference expected
    put_bundle(kBuffer);
    set_up_free_load_queue(base);
  }
  // The loads queued, in queue order.
  std::vector<std::string> log() { return queued_loads(base); }
  void clear_log() { free_load_requests(base); }
  // The load pipeline runs: every archive id names one directory of
  // entries of two sectors in a file a test device serves, so that an entry
  // opens and has been read by its first poll.
  void reads_finish() {
    namespace st = game::streaming;
    using D = st::ArchiveDirectory;
    game::sound_manager::load_queue(base).read_limit = 1;
    sub_829B0430(ctx, base);  // the library's global lock
    sub_829B5250(ctx, base);  // the file-system lock of the file-reader objects
    put_u32(game::stream_layer::kSecondRangeStart, 40);
    put_u32(game::stream_layer::kSecondRangeCount, 40);
    constexpr uint32_t kDirectory = 0x83E60000, kEntries = 0x100;
    put_u32(kDirectory + D::kRecordSize, st::directory_record_size(false, kEntries));
    put_u32(kDirectory + D::kCount, kEntries);
    put_u16(kDirectory + D::kCount16, kEntries);
    put_string(kDirectory + D::kPath, "arc:\\archive.bin");
    for (uint32_t k = 0; k < kEntries; ++k) put_u16(kDirectory + D::kNarrowSizes + 2 * k, 2);
    for (uint32_t i = 0; i < st::kArchiveCount; ++i) put_u32(st::kArchiveTable + 4 * i, kDirectory);
    disc.source = [](const std::string&) { return std::optional{std::vector<uint8_t>{}}; };
    disc.install(
        ctx, base,
        [this](uint32_t address, std::function<void(PPCContext&, uint8_t*)> fn) {
          fake(address, std::move(fn));
        },
        "arc", 0x83E61000, 0x83E61080, kCodeBase + 0x6000);
  }
  TestDisc disc;
  bool loaded(uint16_t id, uint32_t buffer) { return call(sub_8266A0B0, id, buffer) == 1; }
  // A bundle with one texture entry.
  void put_bundle(uint32_t at) {
    put_u32(at, 0x58505232);
    put_u32(at + 4, 0x40);
    put_u32(at + 8, 0);
    put_u32(at + 12, 1);
    put_u32(at + 16, 0x54583244);
    put_u32(at + 20, 0x20);
  }
  uint32_t call(void (*fn)(PPCContext&, uint8_t*), uint64_t r3, uint64_t r4, uint64_t r5 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    fn(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(ResourceSlotTest, RequestBindsQueuesAndTheFirstFinishedPollRegistersOnce) {
  put_u32(kBundle, 0x83E7000C);  // what the slot held: unloaded first
  put_u32(0x82C09498 + 12 * kSlot + 4, 0x1000);
  put_u32(0x82C09888 + 8 * 6 + 4, kBuffer + 0x800);  // slot 6 lies under the new load
  put_u32(0x82C09498 + 12 * 6 + 4, 0x100);
  EXPECT_EQ(call(sub_824DB870, kSlot, kBuffer), 1u);
  EXPECT_EQ(log(), (std::vector<std::string>{"queue 22 83E40000 5"}));
  EXPECT_EQ(u32(kBundle), 0u);
  EXPECT_EQ(u32(0x82C09888 + 8 * 6 + 4), 0u);
  EXPECT_EQ(u32(0x82C09888 + 8 * kSlot + 4), kBuffer);
  EXPECT_EQ(u32(kPending), 1u);
  EXPECT_EQ(u32(kPendingFlag), 1u);

  EXPECT_EQ(call(sub_824DB928, kSlot, kBuffer), 0u);  // still queued
  EXPECT_EQ(u32(kBundle), 0u);
  complete_queued_loads(ctx, base, 0x1000);
  EXPECT_EQ(call(sub_824DB928, kSlot, 0), 1u);  // any buffer
  EXPECT_EQ(call(sub_824DB928, kSlot, kBuffer), 1u);
  EXPECT_TRUE(log().empty());
  EXPECT_EQ(u32(kBundle), kBuffer + 12 + 0x20);  // registered once: its texture header
  EXPECT_EQ(u32(kPending), 0u);
  EXPECT_EQ(u32(kPendingFlag), 0u);
  // Bound to another buffer: not this caller's.
  EXPECT_EQ(call(sub_824DB928, kSlot, kOtherBuffer), 0u);
}

TEST_F(ResourceSlotTest, PendingCounterNeverGoesBelowZero) {
  put_u32(0x82C09888 + 8 * kSlot + 4, kBuffer);
  put_loaded_resource(base, 0x22, kBuffer, 0x1000);
  put_u32(kPendingFlag, 1);
  EXPECT_EQ(call(sub_824DB928, kSlot, 0), 1u);
  EXPECT_EQ(u32(kPending), 0u);
  EXPECT_EQ(u32(kPendingFlag), 0u);
  put_u32(kPending, 3);
  put_u32(kBundle, 0);
  put_u32(kPendingFlag, 1);
  call(sub_824DB928, kSlot, 0);
  EXPECT_EQ(u32(kPending), 2u);
  EXPECT_EQ(u32(kPendingFlag), 1u);
}

TEST_F(ResourceSlotTest, DelayedRequestQueuesFromTheHundredFiftyFirstCall) {
  struct Case {
    int32_t n;
    int32_t slot;
    uint32_t buffer;
    int32_t want;
    bool queued;
  } cases[] = {
      {150, kSlot, kBuffer, 151, false},
      {151, kSlot, kBuffer, 152, true},
      {500, -1, kBuffer, 500, false},
      {500, kSlot, 0, 500, false},
  };
  for (const Case& k : cases) {
    clear_log();
    EXPECT_EQ(static_cast<int32_t>(call(sub_824DBA58, static_cast<uint64_t>(int64_t{k.n}),
                                        static_cast<uint64_t>(int64_t{k.slot}), k.buffer)),
              k.want);
    EXPECT_EQ(log().size(), k.queued ? 1u : 0u) << k.n;
  }
  // The buffer already holds the variant (a finished record of the table).
  put_u16(0x838FBE6C + 12 * 7, 0x22);
  put_u32(0x838FBE6C + 12 * 7 + 4, kBuffer);
  put_u32(0x838FBE6C + 12 * 7 + 8, 1);
  clear_log();
  call(sub_824DBA58, 200, kSlot, kBuffer);
  EXPECT_TRUE(log().empty());
  // It is found for another buffer only: queued for this one. The queue is
  // searched when the table has no finished record.
  call(sub_824DBA58, 200, kSlot, kOtherBuffer);
  EXPECT_EQ(log(), (std::vector<std::string>{"queue 22 83E50000 5"}));
  put_u32(0x838FBE6C + 12 * 7 + 8, 0);
  clear_log();
  put_u8(0x838FB66C + 16 * 3 + 1, 254);  // a queued request
  put_u16(0x838FB66C + 16 * 3 + 2, 0x22);
  put_u32(0x838FB66C + 16 * 3 + 4, kOtherBuffer);
  call(sub_824DBA58, 200, kSlot, kOtherBuffer);
  EXPECT_TRUE(log().empty());
}

TEST_F(ResourceSlotTest, WaitingLoadsQueueWithoutBindingAndReleaseResetsTheRegion) {
  EXPECT_EQ(call(sub_824DBC50, static_cast<uint64_t>(-1), kBuffer), 1u);
  EXPECT_TRUE(log().empty());
  // On the task's fiber the load is waited for frame by frame; it arrives in
  // the second frame. What each frame sees queued, and the pending count.
  std::vector<std::vector<std::string>> queued;
  std::vector<uint32_t> pending;
  {
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
        [&] {
          queued.push_back(log());
          pending.push_back(u32(kPending));
          if (queued.size() == 2) complete_queued_loads(ctx, base, 0x1000);
        });
    EXPECT_EQ(call(sub_824DBC50, kSlot, kBuffer), 1u);
    EXPECT_EQ(task.frames, 2);
  }
  const std::vector<std::string> waited{"queue 22 83E40000 -30"};
  EXPECT_EQ(queued, (std::vector<std::vector<std::string>>{waited, waited}));
  EXPECT_EQ(pending, (std::vector<uint32_t>{1, 1}));
  EXPECT_TRUE(loaded(0x22, kBuffer));
  EXPECT_EQ(u32(kPending), 0u);
  // The blocking loader pumps the reads itself: the variant arrives in the
  // buffer asked for, read with the parameter -30.
  reads_finish();
  EXPECT_EQ(call(sub_824DBDA0, kSlot, kOtherBuffer), 1u);
  EXPECT_TRUE(loaded(0x22, kOtherBuffer));
  EXPECT_EQ(game::sound_manager::read_slot(base).resource_id, 0x22u);
  EXPECT_EQ(game::sound_manager::read_slot(base).parameter, static_cast<uint32_t>(-30));
  EXPECT_TRUE(log().empty());
  EXPECT_EQ(u32(kPending), 0u);
  EXPECT_EQ(u32(kPendingFlag), 0u);
  EXPECT_EQ(u32(0x82C09888 + 8 * kSlot + 4), 0u);

  clear_log();
  put_u32(0x833B87C8, 0x40001000);
  put_u32(0x833BDE98, 5);
  put_u32(0x833BDE9C, 6);
  put_u8(0x839473A0 + 2, 1);  // motion data slot 0 held
  put_u8(0x839472E0, 3);      // character model slot 0 loading, claimed, ready
  put_u8(0x839472E0 + 2, 1);
  put_u8(0x833B8510, 1);
  sub_824DC270(ctx, base);
  EXPECT_EQ(u8(0x839472E0), 0xFF);  // character model slot 0 unloaded
  EXPECT_EQ(u8(0x839472E0 + 2), 0);
  EXPECT_EQ(u8(0x833B8510), 0);
  EXPECT_EQ(u8(0x839473A0), 0xFF);  // motion data slot 0 released
  EXPECT_EQ(u8(0x839473A0 + 2), 0);
  EXPECT_EQ(u32(0x833BDEA0), 0x40001000u);
  EXPECT_EQ(u32(0x833BDE98), 0u);
  EXPECT_EQ(u32(0x833BDE9C), 0u);
}

// A load the queue refuses (the queue full, or a variant naming no resource)
// never arrives: the request answers 0 and leaves nothing counted, for its
// caller to ask again. The waiting load does not wait for a variant naming no
// resource; one the full queue refused it asks for again once the queue has
// room (after the first frame), though the buffer still holds another
// resource, and it arrives in the second frame.
TEST_F(ResourceSlotTest, ALoadTheQueueRefusesIsAnsweredOrAskedForAgain) {
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full queue" : "no resource");
    set_up_free_load_queue(base);
    if (full) fill_load_queue(base);
    put_u32(kVariants + 4, full ? 0x22 : 0xFFFF);
    put_u32(kPending, 0);
    put_u32(kPendingFlag, 0);
    EXPECT_EQ(call(sub_824DB870, kSlot, kBuffer), 0u);
    EXPECT_EQ(u32(kPending), 0u);
    EXPECT_EQ(u32(kPendingFlag), 0u);
    put_loaded_resource(base, 0x0999, kOtherBuffer, 0x1000);  // nobody's, in the buffer
    const RefusedLoadWait seen = wait_out_refused_load(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); }, kPending,
        [&] { EXPECT_EQ(call(sub_824DBC50, kSlot, kOtherBuffer), 1u); });
    EXPECT_EQ(seen.frames, full ? 2 : 0);
    if (full) {
      EXPECT_EQ(seen.queued,
                (std::vector<std::vector<std::string>>{{}, {"queue 22 83E50000 -30"}}));
      EXPECT_EQ(seen.watched, (std::vector<uint32_t>{1, 1})) << "counted outstanding while refused";
    }
    EXPECT_EQ(loaded(0x22, kOtherBuffer), full);
    EXPECT_EQ(u32(kPending), 0u);
    EXPECT_EQ(u32(kPendingFlag), 0u);
  }
  // An accepted request still answers 1 and is counted.
  set_up_free_load_queue(base);
  put_u32(kVariants + 4, 0x22);
  EXPECT_EQ(call(sub_824DB870, kSlot, kBuffer), 1u);
  EXPECT_EQ(u32(kPending), 1u);
}

}  // namespace
}  // namespace velra::test
