// HeaderLayerTest: GameTest with a video decoder instance in use, the memory
// data sources ready as stream ports (their pool, the file-system lock and
// their interface table), the library words the header parsers read (scan
// order, intra default, matrix scale) and the decoder services that are
// least forms played by the fixture: the instance check (state word 2), the
// error report (every (instance, code) kept) and the word copy. A bit writer
// assembles headers.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/stream_layer/data_sources.h"
#include "sound/video_decoder/header_layer.h"

namespace velra::test::header_layer {

// Big-endian bit writer for stream fixtures.
class StreamBits {
 public:
  StreamBits& put(uint32_t value, uint32_t width) {
    for (uint32_t i = width; i-- > 0;) {
      if (bits_ % 8 == 0) bytes_.push_back(0);
      if ((value >> i) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> (bits_ % 8));
      ++bits_;
    }
    return *this;
  }
  // Pads to a byte and writes the start code 00 00 01 value.
  StreamBits& code(uint8_t value) {
    bits_ = static_cast<uint32_t>(bytes_.size()) * 8;
    return raw({0, 0, 1, value});
  }
  StreamBits& raw(std::initializer_list<uint8_t> bytes) {
    bits_ = static_cast<uint32_t>(bytes_.size()) * 8;
    bytes_.insert(bytes_.end(), bytes);
    bits_ += static_cast<uint32_t>(bytes.size()) * 8;
    return *this;
  }
  uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  uint32_t bits_ = 0;
};

struct SequenceFields {
  uint32_t horizontal = 352, vertical = 240, aspect = 1, rate = 4, bit_rate = 1150000 / 400;
  uint32_t vbv = 20, constrained = 1;
  const std::vector<uint8_t>* intra = nullptr;  // 64 values in stream order, or none
  const std::vector<uint8_t>* non_intra = nullptr;
};

inline StreamBits& sequence_header(StreamBits& s, const SequenceFields& f) {
  s.code(0xB3).put(f.horizontal, 12).put(f.vertical, 12).put(f.aspect, 4).put(f.rate, 4);
  s.put(f.bit_rate, 18).put(1, 1).put(f.vbv, 10).put(f.constrained, 1);
  for (const auto* m : {f.intra, f.non_intra}) {
    s.put(m != nullptr ? 1 : 0, 1);
    if (m != nullptr) {
      for (uint8_t v : *m) s.put(v, 8);
    }
  }
  return s;
}

// Time code fields in order: drop, hours, minutes, seconds, pictures.
inline StreamBits& group_header(StreamBits& s, std::vector<uint32_t> t, uint32_t closed,
                                uint32_t broken) {
  return s.code(0xB8)
      .put(t[0], 1)
      .put(t[1], 5)
      .put(t[2], 6)
      .put(1, 1)
      .put(t[3], 6)
      .put(t[4], 6)
      .put(closed, 1)
      .put(broken, 1);
}

// A picture header; f codes 0 mean none written (the type decides).
inline StreamBits& picture_header(StreamBits& s, uint32_t temporal, uint32_t type,
                                  uint32_t vbv_delay = 0xFFFF, uint32_t forward_f = 1,
                                  uint32_t backward_f = 1, std::vector<uint8_t> extra = {}) {
  s.code(0x00).put(temporal, 10).put(type, 3).put(vbv_delay, 16);
  if (type == 2 || type == 3) s.put(0, 1).put(forward_f, 3);
  if (type == 3) s.put(1, 1).put(backward_f, 3);
  for (uint8_t e : extra) s.put(1, 1).put(e, 8);
  return s.put(0, 1);
}

class HeaderLayerTest : public GameTest {
 protected:
  using VDI = game::movie_player::VideoDecoderInstance;
  using Info = game::movie_player::VideoPictureInfo;
  static constexpr uint32_t kInstance = 0x40100000;
  static constexpr uint32_t kData = 0x40200000;
  static constexpr uint32_t kScan = 0x40300000;
  static constexpr uint32_t kIntraDefault = 0x40300100;
  static constexpr uint32_t kRegion = 0x40310000;  // {address, length}, then the consumed word
  static constexpr uint32_t kDefaultRecord = 0x82E91E20;
  static constexpr float kScale = 0.3f;

  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      const uint32_t r3 = guest::r32(c.r3);
      switch (address) {
        case 0x829D6128:
          c.r3 = r3 != 0 && guest::load_u32(b, r3 + VDI::kState) == 2 ? 0 : guest::sign_extend(-1);
          return;
        case 0x829D9830:
          reports.emplace_back(r3, guest::r32(c.r4));
          c.r3 = c.r4;
          return;
        case 0x829DDA58:
          for (uint32_t i = 0; i < guest::r32(c.r5); ++i) {
            guest::store_u32(b, r3 + 4 * i, guest::load_u32(b, guest::r32(c.r4) + 4 * i));
          }
          return;
        default: return;
      }
    });
    sub_829B5250(ctx, base);  // the file-system lock
    const std::pair<uint32_t, uint32_t> source[] = {{12, 0x829B3AA0}, {16, 0x829B3B28},
                                                    {24, 0x829B3D50}, {28, 0x829B3F00},
                                                    {32, 0x829B3E48}, {36, 0x829B3C98}};
    for (const auto& [entry, routine] : source) {
      put_u32(game::stream_layer::kMemorySourceTable + entry, routine);
    }
    put_u32(kInstance + VDI::kState, 2);
    // Scan order: position i of the stream goes to raster (5i + 3) mod 64.
    for (uint32_t i = 0; i < 64; ++i) put_u8(kScan + i, static_cast<uint8_t>((5 * i + 3) % 64));
    for (uint32_t i = 0; i < 64; ++i) put_f32(kIntraDefault + 4 * i, 0.5f + static_cast<float>(i));
    put_u32(game::video_decoder::kScanTableWord, kScan);
    put_u32(game::video_decoder::kIntraDefaultWord, kIntraDefault);
    put_f32(game::video_decoder::kMatrixScale, kScale);
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  uint32_t call(PPCFunc* fn, std::initializer_list<uint64_t> args) {
    uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6};
    size_t i = 0;
    for (const uint64_t a : args) *regs[i++] = a;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
  static int32_t s(uint32_t v) { return static_cast<int32_t>(v); }
  uint32_t info(uint32_t field) const { return u32(kInstance + VDI::kPictureInfo + field); }

  // A memory port over the bytes placed at address.
  uint32_t port_over(const std::vector<uint8_t>& bytes, uint32_t address = kData) {
    put_bytes(address, bytes.data(), bytes.size());
    const uint32_t port = call(sub_829B4080, {address, bytes.size()});
    EXPECT_NE(port, 0u);
    return port;
  }
  int32_t unconsumed(uint32_t port) { return s(call(sub_829B3C98, {port, 1})); }
  // Runs a parser on a port over the bytes; answers its result.
  int32_t parse(PPCFunc* parser, const StreamBits& bits, uint32_t* port_out = nullptr,
                uint32_t address = kData) {
    const uint32_t port = port_over(bits.bytes(), address);
    if (port_out != nullptr) *port_out = port;
    return s(call(parser, {kInstance, port}));
  }
  // The header driver over the bytes in memory; *consumed = bytes consumed.
  int32_t drive(const StreamBits& bits, uint32_t* consumed = nullptr) {
    put_bytes(kData, bits.bytes().data(), bits.size());
    put_u32(kRegion, kData);
    put_u32(kRegion + 4, bits.size());
    put_u32(kRegion + 8, 0xEEEEEEEE);
    const int32_t result = s(call(sub_829D8728, {kInstance, kRegion, kRegion + 8}));
    if (consumed != nullptr) *consumed = u32(kRegion + 8);
    return result;
  }
  // The last code reported for an instance (0: the default record), by the
  // fixture's report or in the record itself.
  uint32_t last_report(uint32_t instance) const {
    for (auto it = reports.rbegin(); it != reports.rend(); ++it) {
      if (it->first == instance) return it->second;
    }
    return u32((instance != 0 ? instance + VDI::kErrorCallback : kDefaultRecord) + 8);
  }

  std::vector<std::pair<uint32_t, uint32_t>> reports;  // (instance, code)
};

}  // namespace velra::test::header_layer
