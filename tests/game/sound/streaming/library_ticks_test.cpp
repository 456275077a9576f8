// The library's tick routines: the order of the I/O tick's passes with the
// phase each runs in, its hooks, its refusal of a re-entry from inside a pass,
// and the stream-output tick around the decoder pass.
#include <string>
#include <utility>
#include <vector>

#include "file_device_fixture.h"
#include "ppc/unbuilt_routine.h"
#include "sound/stream_layer/stream_readers.h"
#include "sound/streaming/buffer_objects.h"
#include "sound/streaming/file_handles.h"
#include "sound/streaming/server_threads.h"

namespace velra::test {
namespace {

using namespace game::streaming;
namespace sl = game::stream_layer;

constexpr uint32_t kHookCode = 0x82A70800;  // hook routines: + 16 x n
constexpr uint32_t kFileObject = 0x0F11E000;
constexpr uint32_t kReaderName = 0x83F20000;
constexpr uint32_t kObject = 0x83F21000;  // the file handle's buffer object: word 0 its table
constexpr uint32_t kObjectTable = 0x83F21100;

// One pass seen, with the busy word at that moment.
using Event = std::pair<std::string, uint32_t>;

class LibraryTickTest : public FileDeviceTest {
 protected:
  void SetUp() override {
    FileDeviceTest::SetUp();
    sub_829B0430(ctx, base);  // the global lock
    // The file service pass shows where its handle's read ends: the object
    // the handle made for it is released.
    put_u32(kObject, kObjectTable);
    put_u32(kObjectTable + DataBufferInterface::kRelease, kHookCode + 16 * 8);
    fake(kHookCode + 16 * 8, [this](PPCContext&, uint8_t*) { seen("file handles"); });
    // Device 0 is served (+0), reports the status of a reader's request (+44)
    // and takes the device pass's control 500 (+96).
    register_device("DISC", make_device(0, {0, 44, 96}));
    answer = [this](const SlotCall& call) {
      if (call.slot == 0) {
        seen("devices");
        if (reenter) {
          reenter = false;
          sub_829B0900(ctx, base);  // the slot runs on this context
          seen("after re-entry");
        }
      }
      if (call.slot == 44) seen("readers");
      if (call.slot == 96 && call.r4 == 500) seen("device list");
      return 0u;
    };
    // Reader 0 in use with an open request not yet ready: each of its steps
    // asks the request's status once.
    put_u32(kOpenFileTable, table(0));
    put_u32(kOpenFileTable + 4, kFileObject);
    put_string(kReaderName, "DISC:a");
    auto& reader = guest::at<sl::StreamReader>(base, sl::reader_address(0));
    reader.in_use = 1;
    reader.open_pending = 1;
    reader.file_open = 1;
    reader.request = kOpenFileTable;
    reader.name = kReaderName;
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    FileDeviceTest::TearDown();
  }

  void seen(std::string what) { events.emplace_back(std::move(what), u32(kIoTickBusy)); }
  void hook(uint32_t word, uint32_t n, std::string name) {
    put_u32(word, kHookCode + 16 * n);
    put_u32(word + 4, 0x5EED0000 + n);
    fake(kHookCode + 16 * n, [this, name](PPCContext& c, uint8_t*) {
      EXPECT_EQ(guest::r32(c.r3) & 0xFFFF0000u, 0x5EED0000u);
      seen(name);
    });
  }

  // File handle 0 reads through reader 1, which has finished (not in use, so
  // the readers' passes leave it): the next file service pass ends the read.
  void reading_handle() {
    auto& handle = file_handle_at(base, file_handle_address(0));
    handle.in_use = 1;
    handle.state = kHandleReading;
    handle.buffer_owner = kOwnedByHandle;
    handle.reader = sl::reader_address(1);
    handle.buffer = kObject;
    guest::at<sl::StreamReader>(base, sl::reader_address(1)).state = sl::kReaderFinished;
  }

  std::vector<Event> events;
  bool reenter = false;
};

TEST_F(LibraryTickTest, AnIoTickRunsItsPassesInOrderAndReturnsAtOnceReentered) {
  hook(kIoTickStart, 0, "start");
  hook(kIoTickEnd, 1, "end");
  reenter = true;
  reading_handle();
  sub_829B0900(ctx, base);
  const std::vector<Event> expected = {
      {"start", 1},   {"devices", 3}, {"after re-entry", 3}, {"readers", 4}, {"file handles", 5},
      {"readers", 6}, {"devices", 7}, {"device list", 9},    {"end", 0},
  };
  EXPECT_EQ(events, expected);
  EXPECT_EQ(u32(kIoTickBusy), 0u);

  // Without hooks the passes alone; a tick while the busy word is held (a run
  // further up this thread) does nothing and leaves the word.
  put_u32(kIoTickStart, 0);
  put_u32(kIoTickEnd, 0);
  events.clear();
  reading_handle();
  sub_829B0900(ctx, base);
  EXPECT_EQ(events.size(), 6u);
  events.clear();
  put_u32(kIoTickBusy, 4);
  sub_829B0900(ctx, base);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(u32(kIoTickBusy), 4u);
}

// The decoder pass shows itself through a decoder whose only request has
// been read: retiring it runs the queue-end hook.
TEST_F(LibraryTickTest, TheStreamOutputTickRunsTheDecoderPassBetweenItsHooks) {
  hook(0x82E7D81C, 4, "decoders");
  const auto ready_decoder = [this] {
    auto& decoder = sl::decoder_at(base, sl::decoder_address(0));
    decoder.in_use = 1;
    decoder.state = sl::kDecoderQueued;
    decoder.count = 1;
    decoder.read_index = 0;
    decoder.reader = sl::reader_address(1);
    decoder.requests[0].state = sl::kRequestDone;
  };
  ready_decoder();
  sub_829B0888(ctx, base);
  EXPECT_EQ(events, (std::vector<Event>{{"decoders", 0}}));

  events.clear();
  ready_decoder();
  hook(kOutputTickBefore, 2, "before");
  hook(kOutputTickAfter, 3, "after");
  sub_829B0888(ctx, base);
  EXPECT_EQ(events, (std::vector<Event>{{"before", 0}, {"decoders", 0}, {"after", 0}}));
}

}  // namespace
}  // namespace velra::test
