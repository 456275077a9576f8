// The library's start-up and shut-down: the counted module start-up with its
// order of module starts and its callback entries, the nesting of start-ups
// and shut-downs, the last shut-down's tear-down, drain and closing of
// handles left open, the core set-up's root directory and the directory-set
// forwarder.
#include <algorithm>

#include "library_test.h"
#include "sound/stream_layer/job_records.h"
#include "sound/stream_layer/stream_layer_fixture.h"
#include "sound/streaming/host_file_device.h"
#include "sound/streaming/host_file_handles.h"
#include "sound/streaming/library_startup.h"
#include "sound/streaming/stream_handles.h"

namespace velra::test {
namespace {

using namespace game::streaming;

struct Routine {
  uint32_t address;
  PPCFunc* body;
};

// The module starts in the order the first start-up runs them.
const Routine kStarts[] = {
    {0x829B0430, sub_829B0430}, {0x829DEB28, sub_829DEB28}, {0x829B45C8, sub_829B45C8},
    {0x829A8180, sub_829A8180}, {0x829B39E8, sub_829B39E8}, {0x829B0598, sub_829B0598},
    {0x829B27B0, sub_829B27B0}, {0x829B16A0, sub_829B16A0}, {0x829B1500, sub_829B1500},
    {0x829AFBE8, sub_829AFBE8}, {0x829B13E8, sub_829B13E8}, {0x829B0C80, sub_829B0C80},
};
// The tear-downs in the order the last shut-down runs them.
const Routine kStops[] = {
    {0x829AF7E0, sub_829AF7E0}, {0x829B0390, sub_829B0390}, {0x829B15E0, sub_829B15E0},
    {0x829B2800, sub_829B2800}, {0x829B1468, sub_829B1468}, {0x829B0D00, sub_829B0D00},
    {0x829B16F8, sub_829B16F8}, {0x829B0598, sub_829B0598}, {0x829B3A50, sub_829B3A50},
    {0x829A81E8, sub_829A81E8}, {0x829B4630, sub_829B4630},
};

constexpr uint32_t kOther = 0x82A70500;  // a routine of another module

class LibraryStartupTest : public LibraryTest {
 protected:
  // Every module start and tear-down is logged; with forward set it then
  // runs as in the game.
  void log_modules(bool forward) {
    for (const auto& list : {std::span<const Routine>(kStarts), std::span<const Routine>(kStops)}) {
      for (const Routine& routine : list) {
        fake(routine.address, [this, routine, forward](PPCContext& c, uint8_t* b) {
          calls.push_back(routine.address);
          empty_r3.push_back(routine.address == kEmptyRoutine ? guest::r32(c.r3) : 0);
          if (forward) routine.body(c, b);
        });
      }
    }
  }
  void fill(uint32_t address, uint8_t value, uint32_t size) {
    guest::fill_guest(base, address, value, size);
  }
  void start() { sub_829A5510(ctx, base); }
  void stop() { sub_829A5650(ctx, base); }
  // The callback module already running, with entries of other modules in
  // groups 4 (entry 0) and 5 (entries 0 and 1).
  void other_entries() {
    sub_829B0C80(ctx, base);
    for (uint32_t group : {4u, 5u, 5u}) {
      ctx.r3 = group, ctx.r4 = kOther, ctx.r5 = 0, ctx.r6 = 0;
      sub_829B10D0(ctx, base);
    }
  }
  const CallbackEntry& entry(uint32_t group, uint32_t slot) const {
    return guest::at<CallbackEntry>(base, callback_entry(group, slot));
  }
  int32_t count() const { return static_cast<int32_t>(u32(kStartupCount)); }
  size_t texts(std::string_view value) const {
    return static_cast<size_t>(std::count(hook_texts.begin(), hook_texts.end(), value));
  }

  std::vector<uint32_t> calls, empty_r3;
};

TEST_F(LibraryStartupTest, FirstStartUpRunsTheModuleStartsInOrderAndRegistersTheServices) {
  other_entries();
  log_modules(true);
  fill(kHandleTable, 0xAA, StreamHandle::kSize * kHandleCount);
  put_u32(kPanToZero, 5);
  put_u32(kClockWord, 6);
  put_u32(kDefaultDivisor, 7);

  start();
  std::vector<uint32_t> expected;
  for (const Routine& routine : kStarts) expected.push_back(routine.address);
  expected.push_back(kEmptyRoutine);  // before the decoder error channel, with its arguments
  expected.push_back(kEmptyRoutine);  // at the end
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(empty_r3[12], kDecoderErrorForwarder);
  EXPECT_EQ(u32(kDecoderErrorCallback), kDecoderErrorForwarder);

  EXPECT_EQ(entry(2, 1).routine, 0x829A54C0u);
  EXPECT_EQ(entry(2, 1).name, kTextServiceName);
  EXPECT_EQ(entry(4, 1).routine, 0x829A54E8u);
  EXPECT_EQ(entry(4, 1).name, kTextIoName);
  EXPECT_EQ(entry(5, 2).routine, 0x829CBDE0u);
  EXPECT_EQ(entry(5, 2).name, kTextMovieName);
  EXPECT_EQ(u32(kIoEntryIndex), 1u);
  EXPECT_EQ(u32(kMovieEntryIndex), 2u);

  EXPECT_EQ(bytes(kHandleTable, StreamHandle::kSize * kHandleCount),
            std::vector<uint8_t>(StreamHandle::kSize * kHandleCount, 0));
  EXPECT_EQ(u32(kPanToZero), 0u);
  EXPECT_EQ(u32(kClockWord), 0u);
  EXPECT_EQ(u32(kDefaultDivisor), 60u);
  EXPECT_EQ(u32(kStartupIdentWord), kTextStartupIdent);
  EXPECT_EQ(count(), 1);
}

TEST_F(LibraryStartupTest, NestedStartUpsAndShutDownsOnlyCount) {
  log_modules(true);
  start();
  calls.clear();
  // What a second start-up must leave alone.
  fill(kHandleTable, 0xAA, StreamHandle::kSize * kHandleCount);
  put_u32(kDefaultDivisor, 7);
  put_u32(kStartupIdentWord, 0);
  const auto snapshot = [&] {
    auto all = bytes(kCallbackTable, kGroupCount * kCallbackGroupSize);
    for (uint32_t word : {kDefaultDivisor, kGlobalLockCount, kCallbackCount, 0x82E7D620u,
                          0x82E7D634u, 0x82E73950u, kDecoderErrorCallback}) {
      const auto part = bytes(word, 4);
      all.insert(all.end(), part.begin(), part.end());
    }
    const auto handles = bytes(kHandleTable, StreamHandle::kSize * kHandleCount);
    all.insert(all.end(), handles.begin(), handles.end());
    return all;
  };
  const auto before = snapshot();

  start();
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(u32(kStartupIdentWord), kTextStartupIdent);
  stop();
  EXPECT_EQ(count(), 1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(snapshot(), before);
}

TEST_F(LibraryStartupTest, LastShutDownTearsDownDrainsTheLockAndClosesHandlesLeftOpen) {
  other_entries();
  log_modules(false);  // the global lock stays down: each take and release is reported
  start();
  calls.clear();
  put_u8(stream_handle(4), 1);
  put_u8(stream_handle(30), 2);  // any non-zero first byte is a handle in use
  text(kTextHandleLeftOpen, "left open");
  text(kTextLockFailed, "lock failed");
  text(kTextUnlockFailed, "unlock failed");
  // Each close runs the close callback first: it logs the handle and the
  // notices given before it.
  constexpr uint32_t kCloser = 0x82A70600;
  std::vector<std::pair<uint32_t, size_t>> closed;  // handle, notices before it
  put_u32(kCloseCallback, kCloser);
  fake(kCloser, [&](PPCContext& c, uint8_t*) {
    closed.push_back({guest::r32(c.r3), texts("left open")});
  });
  // The callback entries go between the two halves of the tear-down.
  bool entries_at_decoder_stop = false, entries_at_group_stop = true;
  fake(0x829B1468, [&](PPCContext&, uint8_t*) {
    calls.push_back(0x829B1468);
    entries_at_decoder_stop = entry(2, 1).routine != 0u;
  });
  fake(0x829B0D00, [&](PPCContext&, uint8_t*) {
    calls.push_back(0x829B0D00);
    entries_at_group_stop =
        entry(2, 1).routine != 0u || entry(4, 1).routine != 0u || entry(5, 2).routine != 0u;
  });
  hook_texts.clear();

  stop();
  std::vector<uint32_t> expected;
  for (const Routine& routine : kStops) {
    expected.push_back(routine.address);
    if (routine.address == 0x829B1468 || routine.address == 0x829B4630) {
      expected.push_back(kEmptyRoutine);
    }
  }
  EXPECT_EQ(calls, expected);
  EXPECT_TRUE(entries_at_decoder_stop);
  EXPECT_FALSE(entries_at_group_stop);
  // Exactly the library's three entries: the other modules' stay.
  EXPECT_EQ(entry(4, 0).routine, kOther);
  EXPECT_EQ(entry(5, 0).routine, kOther);
  EXPECT_EQ(entry(5, 1).routine, kOther);
  // The drain's 1,024 and one for each close, which takes the lock itself.
  EXPECT_EQ(texts("lock failed"), 1024u + 2);
  EXPECT_EQ(texts("unlock failed"), 1024u + 2);
  EXPECT_EQ(closed, (std::vector<std::pair<uint32_t, size_t>>{{stream_handle(4), 1},
                                                              {stream_handle(30), 2}}));
  for (uint32_t handle : {stream_handle(4), stream_handle(30)}) {
    EXPECT_EQ(bytes(handle, StreamHandle::kSize), std::vector<uint8_t>(StreamHandle::kSize, 0));
  }
  EXPECT_EQ(texts("left open"), 2u);
  EXPECT_EQ(count(), 0);
}

TEST_F(LibraryStartupTest, AShutDownWithoutAStartUpIsIgnored) {
  log_modules(false);
  stop();
  EXPECT_EQ(count(), 0);
  EXPECT_TRUE(calls.empty());
  start();  // still the first start-up
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(calls.size(), std::size(kStarts) + 2);
}

TEST_F(LibraryStartupTest, CoreSetUpSetsTheDefaultRootOrTheTextItIsPointedTo) {
  using namespace game::stream_layer;
  text(kDefaultRootText, "abc:\\");
  text(kDevicePrefixText, "disc:");
  text(kTextHostDeviceName, "file");
  text(kTextMemoryDeviceName, "mem");
  ctx.r3 = 0;
  sub_829A53D0(ctx, base);
  EXPECT_EQ(string_at(kRootPath), "abc:\\");

  constexpr uint32_t kWord = 0x83100000, kText = 0x83100010;
  text(kText, "data:\\music");
  put_u32(kWord, kText);
  ctx.r3 = kWord;
  sub_829A53D0(ctx, base);
  EXPECT_EQ(string_at(kRootPath), "data:\\music\\");
  // Each call starts the counted modules once more, and each core shut-down
  // takes one start back: the host-file device's two job threads end only
  // with the last.
  EXPECT_EQ(u32(kDirectorySetStarts), 2u);
  EXPECT_EQ(u32(kHostDeviceCount), 2u);
  sub_829A5478(ctx, base);
  EXPECT_EQ(u32(kDirectorySetStarts), 1u);
  EXPECT_EQ(u32(kHostWorkerA), kWorkerAMemory);
  sub_829A5478(ctx, base);
  EXPECT_EQ(u32(kDirectorySetStarts), 0u);
  EXPECT_EQ(u32(kHostDeviceCount), 0u);
  EXPECT_EQ(u32(kHostWorkerA), 0u);
  EXPECT_EQ(u32(kHostWorkerB), 0u);
}

TEST_F(LibraryStartupTest, ErrorForwardersPassOnTheTextInR4) {
  text(0x83100000, "device failed");
  text(0x83100100, "decoder failed");
  ctx.r3 = 0x83100100, ctx.r4 = 0x83100000;  // r3: the registry's user word
  sub_829A53C8(ctx, base);
  EXPECT_EQ(hook_texts, std::vector<std::string>{"device failed"});
  ctx.r3 = 0x83100000, ctx.r4 = 0x83100100;  // r3: the decoder channel's user word
  sub_829A54B8(ctx, base);
  EXPECT_EQ(string_at(kLastError), "decoder failed");
}

class DirectorySetForwarderTest : public StreamLayerTest {};

TEST_F(DirectorySetForwarderTest, PassesItsArgumentsOnAndAnswersTheSet) {
  using namespace game::stream_layer;
  const auto cache = mount_roots();
  std::filesystem::create_directories(cache / "t" / "a");
  constexpr uint32_t kPath = 0x83100000, kMemory = 0x83120000;
  put_string(kPath, "cache:\\t");
  const auto forward = [&](uint32_t memory, uint32_t size) {
    ctx.r3 = kPath, ctx.r4 = 0, ctx.r5 = memory, ctx.r6 = size;
    sub_829A7BE0(ctx, base);
    return guest::r32(ctx.r3);
  };
  EXPECT_EQ(forward(kMemory, 307), 0u);  // too small: the builder refuses it
  EXPECT_EQ(forward(kMemory + 1, 400), kMemory + 4);
  EXPECT_EQ(u32(kSetListHead), kMemory + 4);
}

}  // namespace
}  // namespace velra::test
