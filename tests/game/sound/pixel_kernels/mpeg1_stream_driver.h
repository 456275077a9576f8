// Drives the video decoder over an MPEG-1 video elementary stream held in
// guest memory the way the movie player does: a memory stream port over the
// stream, the header driver up to each picture's first slice, then the
// decode entry with a picture request naming the reference and output
// planes. Reference pictures alternate between two plane sets and B
// pictures go to a third; pictures come out in display order (a B picture
// at once, an I or P picture when the next reference arrives, the last
// reference at the end). Used by the comparison with an independent decoder
// and by its benchmark; the caller has set the library up.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ppc/guest.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/stream_layer/data_sources.h"
#include "velra_pch.h"

namespace velra::test::mpeg1_stream {

using VDI = game::movie_player::VideoDecoderInstance;
using Info = game::movie_player::VideoPictureInfo;
using Plane = game::movie_player::PlaneDescriptor;

// One decoded picture cropped to the sequence's size: planes of width x
// height and (width + 1) / 2 x (height + 1) / 2 samples, row after row.
struct Picture {
  uint32_t width = 0, height = 0;
  uint32_t type = 0;  // picture_coding_type: 1 I, 2 P, 3 B
  std::vector<uint8_t> y, cb, cr;
};

struct DecodeResult {
  std::vector<Picture> pictures;
  int32_t header_result = 0;  // the header driver's last answer (-2 at the sequence end)
  int32_t decode_result = 0;  // the first decode answer that was not 0, else 0
  uint32_t stream_kind = 0;   // +888 after the headers
};

constexpr uint32_t kDefaultRequest = 0x40600000;
constexpr uint32_t kDefaultPlanes = 0x41000000;
constexpr uint32_t kPlaneSetSize = 0x00200000;

// The memory stream ports: the file-system lock taken and the memory data
// source's interface table words of the loaded image.
inline void place_memory_ports(PPCContext& ctx, uint8_t* base) {
  sub_829B5250(ctx, base);
  constexpr std::array<std::array<uint32_t, 2>, 6> kSource = {{{12, 0x829B3AA0},
                                                               {16, 0x829B3B28},
                                                               {24, 0x829B3D50},
                                                               {28, 0x829B3F00},
                                                               {32, 0x829B3E48},
                                                               {36, 0x829B3C98}}};
  for (const auto& [entry, routine] : kSource) {
    guest::store_u32(base, game::stream_layer::kMemorySourceTable + entry, routine);
  }
}

class StreamDriver {
 public:
  StreamDriver(PPCContext& ctx, uint8_t* base, uint32_t instance,
               uint32_t request = kDefaultRequest, uint32_t planes = kDefaultPlanes)
      : ctx_(ctx), base_(base), instance_(instance), request_(request), planes_(planes) {}

  // Decodes the stream [address, address + size) from its start to its
  // sequence end (or the first failure).
  DecodeResult decode(uint32_t address, uint32_t size) {
    DecodeResult result;
    const uint32_t port = call(sub_829B4080, address, size);
    if (port == 0) {
      result.header_result = -1;
      return result;
    }
    int32_t newer = -1, older = -1;  // plane sets of the two references
    for (;;) {
      result.header_result = static_cast<int32_t>(call(sub_829D8470, instance_, port));
      result.stream_kind = guest::load_u32(base_, instance_ + VDI::kStreamKind);
      if (result.header_result != 0) break;
      const uint32_t type =
          guest::load_u32(base_, instance_ + VDI::kPictureInfo + Info::kCodingType);
      const bool reference = type != 3;
      int32_t slot = 2;
      if (reference) slot = newer == 0 ? 1 : 0;
      const int32_t forward = reference ? (newer >= 0 ? newer : slot) : older;
      const int32_t backward = reference ? slot : newer;
      if (forward < 0 || backward < 0) break;  // a B picture without two references
      put_request(forward, backward, slot);
      const auto status = static_cast<int32_t>(call(sub_829D95E0, instance_, port, request_));
      if (status != 0) {
        result.decode_result = status;
        break;
      }
      if (!reference) {
        result.pictures.push_back(read_picture(slot, type));
        continue;
      }
      if (newer >= 0) result.pictures.push_back(read_picture(newer, newer_type_));
      older = newer;
      newer = slot;
      newer_type_ = type;
    }
    if (newer >= 0 && result.decode_result == 0) {
      result.pictures.push_back(read_picture(newer, newer_type_));
    }
    call(sub_829B3AA0, port);  // the port's record goes back to the pool
    return result;
  }

  // Plane set k: luma pitch and rows, chroma pitch and rows, addresses.
  uint32_t luma_pitch() const { return round_up(round_up(width(), 16), 128); }
  uint32_t chroma_pitch() const { return round_up(round_up(width(), 16) / 2, 128); }
  uint32_t rows() const { return (height() + 15) / 16 * 16; }
  uint32_t luma(int32_t k) const { return planes_ + kPlaneSetSize * static_cast<uint32_t>(k); }
  uint32_t cb(int32_t k) const { return luma(k) + luma_pitch() * rows(); }
  uint32_t cr(int32_t k) const { return cb(k) + chroma_pitch() * rows() / 2; }

 private:
  static uint32_t round_up(uint32_t v, uint32_t unit) { return (v + unit - 1) / unit * unit; }
  uint32_t width() const { return guest::load_u32(base_, instance_ + VDI::kHorizontalSize); }
  uint32_t height() const { return guest::load_u32(base_, instance_ + VDI::kVerticalSize); }

  uint32_t call(PPCFunc* routine, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0) {
    ctx_.r3 = r3;
    ctx_.r4 = r4;
    ctx_.r5 = r5;
    routine(ctx_, base_);
    return guest::r32(ctx_.r3);
  }
  void put_descriptor(uint32_t at, int32_t k) {
    guest::store_u32(base_, at + Plane::kCb, cb(k));
    guest::store_u32(base_, at + Plane::kCr, cr(k));
    guest::store_u32(base_, at + Plane::kLuma, luma(k));
    guest::store_u16(base_, at + Plane::kChromaPitch, static_cast<uint16_t>(chroma_pitch()));
    guest::store_u16(base_, at + Plane::kLumaPitch, static_cast<uint16_t>(luma_pitch()));
  }
  // The request: forward reference, backward reference (the picture itself
  // for I and P pictures), the output planes, no packed buffer and no
  // information area.
  void put_request(int32_t forward, int32_t backward, int32_t output) {
    guest::fill_guest(base_, request_, 0, VDI::kPictureRequestSize);
    put_descriptor(request_ + 0, forward);
    put_descriptor(request_ + 16, backward);
    put_descriptor(request_ + 32, output);
  }
  std::vector<uint8_t> read_plane(uint32_t plane, uint32_t pitch, uint32_t w, uint32_t h) const {
    std::vector<uint8_t> out(static_cast<size_t>(w) * h);
    for (uint32_t r = 0; r < h; ++r) {
      guest::copy_from_guest(base_, plane + r * pitch, out.data() + static_cast<size_t>(r) * w, w);
    }
    return out;
  }
  Picture read_picture(int32_t k, uint32_t type) const {
    Picture p;
    p.width = width();
    p.height = height();
    p.type = type;
    p.y = read_plane(luma(k), luma_pitch(), p.width, p.height);
    p.cb = read_plane(cb(k), chroma_pitch(), (p.width + 1) / 2, (p.height + 1) / 2);
    p.cr = read_plane(cr(k), chroma_pitch(), (p.width + 1) / 2, (p.height + 1) / 2);
    return p;
  }

  PPCContext& ctx_;
  uint8_t* base_;
  uint32_t instance_, request_, planes_;
  uint32_t newer_type_ = 0;
};

}  // namespace velra::test::mpeg1_stream
