// AudioStreamTest: audio streams, stream handles and container readers over
// the library's own file-reader rings, with the global lock and the
// file-system lock up. Fixed texts are seeded as "<ADDR>" (their own guest
// address), so the last error names the texts a report joined. The routines
// that are still least forms answer from the records the test set up, the
// way their own layers define them (a test may answer one itself through
// `answers`); every such call is logged with its first three arguments.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "sound/stream_layer/audio_streams.h"
#include "sound/stream_layer/format_records.h"
#include "sound/streaming/buffer_objects.h"
#include "sound/streaming/library_records.h"

namespace velra::test {

namespace sl = velra::game::stream_layer;

struct LeastCall {
  uint32_t address, r3, r4, r5;
  bool operator==(const LeastCall&) const = default;
};

class AudioStreamTest : public GameTest {
 protected:
  using S = sl::AudioStream;
  static constexpr uint32_t kStream = sl::audio_stream(2);
  static constexpr uint32_t kFormat = sl::kFormatRecordTable + 4 * sl::kFormatRecordSize;
  static constexpr uint32_t kMemory = 0x40400000;  // ring memory: 0x10000 per ring

  void SetUp() override {
    GameTest::SetUp();
    sub_829B0430(ctx, base);  // the global lock
    sub_829B5250(ctx, base);  // the file-system lock
    sub_829A8180(ctx, base);  // the file-reader pool
    // The file-reader interface table of the image.
    const uint32_t table = game::streaming::kFileReaderTable;
    put_u32(table + 12, 0x829A8238);
    put_u32(table + 16, 0x829A82C0);
    put_u32(table + 20, 0x829A83B0);
    put_u32(table + 24, 0x829A84A8);
    put_u32(table + 28, 0x829A8520);
    put_u32(table + 32, 0x829A84E8);
    put_u32(table + 36, 0x829A83E8);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back({address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)});
      if (auto answer = answers.find(address); answer != answers.end()) {
        answer->second(c, b);
      } else {
        answer_from_records(address, c);
      }
    });
    put_u32(kStream + S::kFormat, kFormat);
    put_u8(kStream + S::kInUse, 1);
    put_u16(kFormat, 1);
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  void answer_from_records(uint32_t address, PPCContext& c) {
    const uint32_t r3 = guest::r32(c.r3);
    const auto answer = [&](int32_t value) { c.r3 = guest::sign_extend(value); };
    const auto format_of = [&](uint32_t stream) { return u32(stream + S::kFormat); };
    switch (address) {
      case 0x829B9FB8: return answer(static_cast<int32_t>(u32(r3 + 16)));
      case 0x829B8A40: return answer(static_cast<int32_t>(u32(r3 + 192)));
      case 0x829B8A50: return answer(static_cast<int16_t>(u16(r3 + 214 + 2 * guest::r32(c.r4))));
      case 0x829B1DF8: return answer(static_cast<int32_t>(u32(r3 + 48)));
      case 0x829B1E50: return answer(static_cast<int8_t>(u8(format_of(r3) + 14)));
      case 0x829B1E68: return answer(static_cast<int32_t>(u32(format_of(r3) + 24)));
      case 0x829B1F78: return answer(static_cast<int32_t>(r3 + 88));
      case 0x829B1E18:
        put_u32(r3 + 72, guest::r32(c.r4));
        put_u32(r3 + 76, guest::r32(c.r5));
        return;
      default: return;
    }
  }

  // A file-reader ring of `size` bytes (ring n uses kMemory + 0x10000 n).
  uint32_t ring(uint32_t size = 0x8000) {
    ctx.r3 = kMemory + 0x10000 * rings_;
    ctx.r4 = size;
    ctx.r5 = 0;
    ++rings_;
    sub_829A8860(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Appends bytes to a ring as data.
  void feed(uint32_t object, const std::vector<uint8_t>& data) {
    const uint32_t region = 0x83F00000;
    sl::acquire_region(ctx, base, object, sl::kFreeSpace, static_cast<uint32_t>(data.size()),
                       region);
    ASSERT_EQ(u32(region + 4), data.size());
    if (!data.empty()) put_bytes(u32(region), data.data(), data.size());
    sl::commit_region(ctx, base, object, sl::kData, region);
  }
  // Takes `count` bytes of data out of a ring (consumed).
  std::vector<uint8_t> drain(uint32_t object, uint32_t count) {
    const uint32_t region = 0x83F00000;
    const int32_t got = sl::acquire_region(ctx, base, object, sl::kData, count, region);
    auto out = bytes(u32(region), static_cast<size_t>(got));
    sl::commit_region(ctx, base, object, sl::kFreeSpace, region);
    return out;
  }
  int32_t held(uint32_t object, int32_t kind = sl::kData) {
    return sl::size_of_kind(ctx, base, object, kind);
  }
  // Bytes of a kind acquired from a ring and neither given back nor
  // committed as the other kind yet (from the ring's counters).
  int32_t outstanding(uint32_t object, int32_t kind) {
    const auto k = static_cast<uint32_t>(kind);
    return static_cast<int32_t>(u32(object + 40 + 8 * k) - u32(object + 44 + 8 * (1 - k)));
  }

  void put_s32(uint32_t a, int32_t v) { put_u32(a, static_cast<uint32_t>(v)); }
  int32_t s32(uint32_t a) const { return static_cast<int32_t>(u32(a)); }

  void seed_text(uint32_t address) { put_string(address, fmt::format("<{:08X}>", address)); }
  std::string last_error() const { return guest::read_cstring(base, game::streaming::kLastError); }

  size_t calls_of(uint32_t address) const {
    size_t n = 0;
    for (const auto& c : calls) n += c.address == address;
    return n;
  }

  std::vector<LeastCall> calls;
  std::map<uint32_t, std::function<void(PPCContext&, uint8_t*)>> answers;

 private:
  uint32_t rings_ = 0;
};

}  // namespace velra::test
