// StreamReaderTest: stream readers and decoders over a fake file device and a
// fake buffer object, with the library's own lock, reports and test-and-set.
//
// The file device is registered in the device registry as "DISC" (a
// FileDeviceInterface table in guest data whose slots are fake routines), so
// the reader's file requests reach it through the built open, status, ready,
// read, seek, tell, size, cancel and close: it is one file of `file.sectors`
// sectors whose status, readiness and read answers the test sets. The buffer
// object is a plain free / data account over guest memory whose interface
// slots are fake routines. Reports are read where the library leaves them:
// the reader's errors in the message hook, the decoders' in the decoder error
// channel. The waits drive the library's I/O tick, which steps the readers
// in use itself; the fixture counts those ticks through the tick's start
// hook. The stream-handle pass is not built yet.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "sound/stream_layer/stream_readers.h"
#include "sound/streaming/file_devices.h"
#include "sound/streaming/library_records.h"
#include "sound/streaming/server_threads.h"

namespace velra::test {

namespace sl = velra::game::stream_layer;

// The file request the reader's open takes: the first entry of the open-file
// table.
constexpr uint32_t kRequest = game::streaming::kOpenFileTable;
constexpr uint32_t kFile = 0x0F11E000;    // the fake device's file object
constexpr uint32_t kBuffer = 0x83100000;  // buffer object: word 0 = its table
constexpr uint32_t kBufferTable = 0x83100040;
constexpr uint32_t kDevice = 0x83100100;  // the fake device's interface table
constexpr uint32_t kDeviceName = 0x83100200;
constexpr uint32_t kBufferMemory = 0x83200000;
constexpr uint32_t kBufferCode = kCodeBase + 0x5000;  // acquire, give back, commit, size
constexpr uint32_t kEndCallback = kCodeBase + 0x5040;
constexpr uint32_t kHookCode = kCodeBase + 0x5050;          // message hook
constexpr uint32_t kDecoderErrorCode = kCodeBase + 0x5060;  // decoder error channel
constexpr uint32_t kDeviceSetupCode = kCodeBase + 0x5070;   // answers kDevice
constexpr uint32_t kDeviceCode = kCodeBase + 0x5100;        // slot routines: + slot
constexpr uint32_t kName = 0x83110000;
constexpr uint32_t kTickHookCode = kCodeBase + 0x5080;  // the I/O tick's start hook

// One call of a buffer slot.
struct BufferCall {
  uint32_t slot, kind, address, length;
  bool operator==(const BufferCall&) const = default;
};

// One read the reader started.
struct ReadCall {
  int32_t sector, count;
  uint32_t destination;
};

class StreamReaderTest : public GameTest {
 protected:
  using Slot = game::streaming::FileDeviceInterface;
  using Control = game::streaming::DeviceControl;

  struct FakeFile {
    int32_t sectors = 10;
    std::optional<int64_t> length;  // answer of the size query; sectors x 2048 when empty
    int64_t length_by_name = 0;
    bool open_fails = false;
    uint32_t ready = 1;
    uint32_t status = 1;                 // 1 done, 3 failed, else busy
    std::optional<int32_t> read_answer;  // else the count asked
    int32_t seek_sector = 0;
    std::vector<std::string> opened;  // paths the device was asked to open
    std::vector<ReadCall> reads;
    int releases = 0;
    std::vector<uint32_t> cancelled;  // file objects whose I/O was cancelled
  };

  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer(
        [this](uint32_t address, PPCContext& c, uint8_t* b) { answer(address, c, b); });
    sub_829B0430(ctx, base);  // the library's global lock
    sub_829B63C8(ctx, base);  // the copy module, whose job list the device list pass runs
    put_u32(game::streaming::kIoTickStart, kTickHookCode);
    fake(kTickHookCode, [this](PPCContext&, uint8_t*) { ++server_passes; });
    install_reports();
    install_device();
    put_u32(kBuffer, kBufferTable);
    for (uint32_t i = 0; i < 4; ++i) put_u32(kBufferTable + 24 + 4 * i, kBufferCode + 16 * i);
    fake(kBufferCode, [this](PPCContext& c, uint8_t* b) { acquire(c, b); });
    fake(kBufferCode + 16, [this](PPCContext& c, uint8_t* b) { give_back(c, b); });
    fake(kBufferCode + 32, [this](PPCContext& c, uint8_t* b) { commit(c, b); });
    fake(kBufferCode + 48, [this](PPCContext& c, uint8_t*) {
      c.r3 = guest::r32(c.r4) == 0 ? free_bytes : data_bytes;
    });
    put_string(kName, "disc:sound\\stream.snd");
    // Pool ranges: records 0 to 39 and 40 to 79; the error limit 0.
    put_u32(sl::kFirstRangeStart, 0);
    put_u32(sl::kFirstRangeCount, 40);
    put_u32(sl::kSecondRangeStart, 40);
    put_u32(sl::kSecondRangeCount, 40);
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  // The message hook records every text the library posts; the decoder
  // error channel every formatted decoder error.
  void install_reports() {
    fake(kHookCode, [this](PPCContext& c, uint8_t* b) {
      reports.push_back(guest::read_cstring(b, guest::r32(c.r4)));
    });
    ctx.r3 = kHookCode;
    ctx.r4 = 0;
    sub_829A8950(ctx, base);
    fake(kDecoderErrorCode, [this](PPCContext& c, uint8_t* b) {
      decoder_errors.push_back(guest::read_cstring(b, guest::r32(c.r4)));
    });
    ctx.r3 = kDecoderErrorCode;
    ctx.r4 = 0;
    sub_829B1320(ctx, base);
  }

  // The fake device: its slots answer from `file`; registered as "DISC".
  void install_device() {
    const auto slot = [this](uint32_t offset, std::function<void(PPCContext&, uint8_t*)> fn) {
      put_u32(kDevice + offset, kDeviceCode + offset);
      fake(kDeviceCode + offset, std::move(fn));
    };
    slot(Slot::kOpen, [this](PPCContext& c, uint8_t* b) {
      file.opened.push_back(guest::read_cstring(b, guest::r32(c.r3)));
      c.r3 = file.open_fails ? 0 : kFile;
    });
    slot(Slot::kClose, [this](PPCContext&, uint8_t*) { ++file.releases; });
    slot(Slot::kSeek, [this](PPCContext& c, uint8_t*) {
      const auto offset = static_cast<int32_t>(guest::r32(c.r4));
      const uint32_t origin = guest::r32(c.r5);
      file.seek_sector = offset + (origin == 2 ? file.sectors : origin == 1 ? file.seek_sector : 0);
      c.r3 = guest::sign_extend(file.seek_sector);
    });
    slot(Slot::kTell,
         [this](PPCContext& c, uint8_t*) { c.r3 = guest::sign_extend(file.seek_sector); });
    slot(Slot::kRead, [this](PPCContext& c, uint8_t*) {
      const auto count = static_cast<int32_t>(guest::r32(c.r4));
      file.reads.push_back({file.seek_sector, count, guest::r32(c.r5)});
      c.r3 = guest::sign_extend(file.read_answer.value_or(count));
    });
    slot(Slot::kStatus, [this](PPCContext& c, uint8_t*) { c.r3 = file.status; });
    slot(Slot::kSizeByName,
         [this](PPCContext& c, uint8_t*) { c.r3 = static_cast<uint64_t>(file.length_by_name); });
    slot(Slot::kControl, [this](PPCContext& c, uint8_t*) {
      const auto length = static_cast<uint64_t>(file.length.value_or(int64_t{file.sectors} * 2048));
      switch (guest::r32(c.r4)) {
        case Control::kReady: c.r3 = file.ready; break;
        case Control::kCancel:
          file.cancelled.push_back(guest::r32(c.r3));
          c.r3 = 0;
          break;
        case Control::kSizeHigh: c.r3 = static_cast<uint32_t>(length >> 32); break;
        case Control::kSizeLow: c.r3 = static_cast<uint32_t>(length); break;
        default: c.r3 = 0; break;
      }
    });
    fake(kDeviceSetupCode, [this](PPCContext& c, uint8_t*) { c.r3 = kDevice; });
    put_string(kDeviceName, "disc");
    ctx.r3 = kDeviceName;
    ctx.r4 = kDeviceSetupCode;
    sub_829AC038(ctx, base);
  }

  // Puts a request of the fake device on file object `file_object` straight
  // into entry `index` of the open-file table.
  uint32_t put_request(uint32_t index, uint32_t file_object) {
    const uint32_t entry = kRequest + sizeof(game::streaming::FileRequest) * index;
    put_u32(entry, kDevice);
    put_u32(entry + 4, file_object);
    return entry;
  }

  // The routines that are not built yet.
  void answer(uint32_t address, PPCContext& c, uint8_t*) {
    if (record_calls) called.push_back({address, guest::r32(c.r3), guest::r32(c.r4)});
  }

  // The buffer: free space is handed out from kBufferMemory onwards.
  void acquire(PPCContext& c, uint8_t* b) {
    const uint32_t kind = guest::r32(c.r4), most = guest::r32(c.r5), out = guest::r32(c.r6);
    const uint32_t length = kind == 0 ? std::min(free_bytes, most) : 0;
    guest::store_u32(b, out, kBufferMemory + handed_out);
    guest::store_u32(b, out + 4, length);
    free_bytes -= length;
    handed_out += length;
    buffer_calls.push_back({24, kind, kBufferMemory + handed_out - length, length});
  }
  void give_back(PPCContext& c, uint8_t* b) {
    const uint32_t kind = guest::r32(c.r4), region = guest::r32(c.r5);
    const uint32_t length = guest::load_u32(b, region + 4);
    if (kind == 0) free_bytes += length;
    buffer_calls.push_back({28, kind, guest::load_u32(b, region), length});
  }
  void commit(PPCContext& c, uint8_t* b) {
    const uint32_t kind = guest::r32(c.r4), region = guest::r32(c.r5);
    const uint32_t length = guest::load_u32(b, region + 4);
    if (kind == 1) data_bytes += length;
    buffer_calls.push_back({32, kind, guest::load_u32(b, region), length});
  }

  sl::StreamReader& reader(uint32_t address) { return sl::reader_at(base, address); }

  // A reader taken from the first range and bound to the fake buffer.
  uint32_t create_reader() {
    ctx.r3 = kBuffer;
    ctx.r4 = 0;
    sub_829B33D8(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Sets reader r up on the fake file (start sector, sectors, the marker at
  // the sector count) and resets it, as the decoders do.
  void set_up(uint32_t r, int32_t start, int32_t sectors, uint32_t mode = 0) {
    ctx.r3 = r, ctx.r4 = kName, ctx.r5 = mode;
    ctx.r6 = guest::sign_extend(start), ctx.r7 = guest::sign_extend(sectors);
    sub_829B3428(ctx, base);
    ctx.r3 = r, ctx.r4 = guest::sign_extend(sectors);
    sub_829B2BE8(ctx, base);
    ctx.r3 = r;
    sub_829B3488(ctx, base);
  }
  void step(uint32_t r) {
    ctx.r3 = r;
    sub_829B3000(ctx, base);
  }

  FakeFile file;
  uint32_t free_bytes = 0, data_bytes = 0, handed_out = 0;
  std::vector<BufferCall> buffer_calls;
  std::vector<std::string> reports;         // texts that reached the message hook
  std::vector<std::string> decoder_errors;  // texts of the decoder error channel
  struct Call {
    uint32_t address, r3, r4;
  };
  std::vector<Call> called;  // every call of a routine not built yet
  bool record_calls = true;
  size_t calls_of(uint32_t address) const {
    return static_cast<size_t>(std::count_if(called.begin(), called.end(),
                                             [&](const Call& c) { return c.address == address; }));
  }
  uint64_t server_passes = 0;
};

}  // namespace velra::test
