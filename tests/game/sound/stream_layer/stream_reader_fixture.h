// StreamReaderTest: stream readers and decoders over a fake file and a fake
// buffer object. The library's neighbours that are not built yet (lock,
// reports, test-and-set, file requests, server passes) are answered by the
// fixture: one file request on a file of `file.sectors` sectors whose status,
// readiness and read answers the test sets, a test-and-set with the real
// meaning, and a count of server passes. The buffer object is a plain free /
// data account over guest memory whose interface slots are fake routines.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "sound/stream_layer/stream_readers.h"

namespace velra::test {

namespace sl = velra::game::stream_layer;

constexpr uint32_t kRequest = 0x40001000;  // the file request the open gives
constexpr uint32_t kBuffer = 0x83100000;   // buffer object: word 0 = its table
constexpr uint32_t kBufferTable = 0x83100040;
constexpr uint32_t kBufferMemory = 0x83200000;
constexpr uint32_t kBufferCode = kCodeBase + 0x5000;  // acquire, give back, commit, size
constexpr uint32_t kEndCallback = kCodeBase + 0x5040;
constexpr uint32_t kName = 0x83110000;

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
  struct FakeFile {
    int32_t sectors = 10;
    std::optional<int64_t> length;  // answer of the size query; sectors x 2048 when empty
    int64_t length_by_name = 0;
    bool open_fails = false;
    uint32_t ready = 1;
    uint32_t status = 1;                 // 1 done, 3 failed, else busy
    std::optional<int32_t> read_answer;  // else the count asked
    int32_t seek_sector = 0;
    std::vector<ReadCall> reads;
    int releases = 0;
    std::vector<uint32_t> cancelled;  // requests whose I/O was cancelled
  };

  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer(
        [this](uint32_t address, PPCContext& c, uint8_t* b) { answer(address, c, b); });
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

  void answer(uint32_t address, PPCContext& c, uint8_t* b) {
    if (record_calls) called.push_back({address, guest::r32(c.r3), guest::r32(c.r4)});
    switch (address) {
      case 0x829ABD90: c.r3 = file.open_fails ? 0 : kRequest; break;
      case 0x829AB760: c.r3 = file.ready; break;
      case 0x829AB440:
        file.seek_sector = guest::r32(c.r5) == 2 ? file.sectors : static_cast<int32_t>(c.r4);
        break;
      case 0x829AB380: c.r3 = guest::sign_extend(file.seek_sector); break;
      case 0x829AB908:
        c.r3 = static_cast<uint64_t>(file.length.value_or(int64_t{file.sectors} * 2048));
        break;
      case 0x829ABF28: c.r3 = static_cast<uint64_t>(file.length_by_name); break;
      case 0x829AB500: {
        const auto count = static_cast<int32_t>(c.r4);
        file.reads.push_back({file.seek_sector, count, guest::r32(c.r5)});
        c.r3 = guest::sign_extend(file.read_answer.value_or(count));
        break;
      }
      case 0x829AB6A0: c.r3 = file.status; break;
      case 0x829AB2D0: ++file.releases; break;
      case 0x829AB7F0: file.cancelled.push_back(guest::r32(c.r3)); break;
      case 0x829B1050: {  // test-and-set
        const uint32_t word = guest::r32(c.r3);
        const bool won = guest::load_u32(b, word) == 0;
        guest::store_u32(b, word, 1);
        c.r3 = won ? 1 : 0;
        break;
      }
      case 0x829B0900:
        ++server_passes;
        if (on_server_pass) on_server_pass();
        break;
      case 0x829B0660:
      case 0x829B1358: reports.push_back({guest::r32(c.r3), guest::r32(c.r4)}); break;
      default: break;
    }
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
  struct Report {
    uint32_t text, argument;
  };
  std::vector<Report> reports;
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
  std::function<void()> on_server_pass;
};

}  // namespace velra::test
