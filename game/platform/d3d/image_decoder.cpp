// The graphics library's photo decoder: baseline JPEG files (what the photo
// encoder writes, and baseline files in general: 8-bit samples, one or three
// components with sampling factors 1 or 2, Huffman coding, no restart
// intervals) into 32-bit texels {0xFF, red, green, blue}.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "d3d.h"

namespace velra::platform::d3d {

namespace {

struct HuffmanTable {
  bool present = false;
  std::array<int32_t, 18> max_code{};  // per length 1-16; -1 when no code
  std::array<int32_t, 17> offset{};    // value index of the first code of a length, minus that code
  std::array<uint8_t, 256> values{};
};

struct Component {
  uint8_t id = 0, h = 1, v = 1, quant = 0, dc_table = 0, ac_table = 0;
  int previous_dc = 0;
  uint32_t plane_width = 0;
  std::vector<uint8_t> plane;
};

class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size, size_t at) : data_(data), size_(size), at_(at) {}
  int bit() {
    if (count_ == 0) {
      uint8_t byte = 0;
      if (at_ < size_ && !(data_[at_] == 0xFF && at_ + 1 < size_ && data_[at_ + 1] != 0)) {
        byte = data_[at_++];
        if (byte == 0xFF) ++at_;  // the stuffed zero
      } else {
        overrun_ = true;  // a marker or the end: zero bits from here on
      }
      byte_ = byte;
      count_ = 8;
    }
    --count_;
    return (byte_ >> count_) & 1;
  }
  uint32_t bits(uint32_t n) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < n; ++i) value = (value << 1) | static_cast<uint32_t>(bit());
    return value;
  }
  bool overrun() const { return overrun_; }

 private:
  const uint8_t* data_;
  size_t size_, at_;
  uint8_t byte_ = 0;
  uint32_t count_ = 0;
  bool overrun_ = false;
};

int decode_symbol(BitReader& reader, const HuffmanTable& table) {
  int32_t code = 0;
  for (int length = 1; length <= 16; ++length) {
    code = (code << 1) | reader.bit();
    if (code <= table.max_code[length])
      return table.values[static_cast<size_t>(table.offset[length] + code)];
  }
  return -1;
}

int extend(uint32_t value, uint32_t size) {
  if (size == 0) return 0;
  return value < (1u << (size - 1)) ? static_cast<int>(value) - (1 << size) + 1
                                    : static_cast<int>(value);
}

std::array<uint8_t, 64> zigzag_order() {
  std::array<uint8_t, 64> order{};
  int k = 0;
  for (int sum = 0; sum < 15; ++sum) {
    for (int i = 0; i <= sum; ++i) {
      const int row = (sum % 2 == 0) ? sum - i : i;
      const int col = sum - row;
      if (row < 8 && col < 8) order[k++] = static_cast<uint8_t>(row * 8 + col);
    }
  }
  return order;
}

uint8_t clamp_sample(double value) {
  return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(value)), 0, 255));
}

class Decoder {
 public:
  Decoder(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // Reads markers up to the frame header (header_only) or through the scan.
  bool run(bool header_only) {
    if (size_ < 4 || data_[0] != 0xFF || data_[1] != 0xD8) return false;
    size_t at = 2;
    while (at + 4 <= size_) {
      if (data_[at] != 0xFF) return false;
      const uint8_t marker = data_[at + 1];
      if (marker == 0xFF) {
        ++at;
        continue;
      }
      const size_t length = (size_t(data_[at + 2]) << 8) | data_[at + 3];
      if (length < 2 || at + 2 + length > size_) return false;
      const uint8_t* segment = data_ + at + 4;
      const size_t bytes = length - 2;
      switch (marker) {
        case 0xC0:
        case 0xC1:
          if (!frame(segment, bytes)) return false;
          if (header_only) return true;
          break;
        case 0xC4:
          if (!huffman(segment, bytes)) return false;
          break;
        case 0xDB:
          if (!quantisation(segment, bytes)) return false;
          break;
        case 0xDD:
          if (bytes < 2 || ((segment[0] << 8) | segment[1]) != 0)
            return false;  // restart intervals
          break;
        case 0xDA: return width_ != 0 && scan(segment, bytes, at + 2 + length);
        default:
          if ((marker >= 0xC2 && marker <= 0xCF) || marker == 0xD9) return false;  // other codings
          break;  // application and comment segments
      }
      at += 2 + length;
    }
    return false;
  }

  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }

  // The decoded image as {0xFF, R, G, B} texels, rows of width x 4 bytes.
  std::vector<uint8_t> texels() const {
    std::vector<uint8_t> out(size_t(width_) * height_ * 4);
    for (uint32_t y = 0; y < height_; ++y) {
      for (uint32_t x = 0; x < width_; ++x) {
        double sample[3] = {0, 128, 128};
        for (size_t c = 0; c < components_.size(); ++c) {
          const Component& comp = components_[c];
          const uint32_t sx = x * comp.h / h_max_, sy = y * comp.v / v_max_;
          sample[c] = comp.plane[size_t(sy) * comp.plane_width + sx];
        }
        uint8_t* texel = &out[(size_t(y) * width_ + x) * 4];
        texel[0] = 0xFF;
        if (components_.size() == 1) {
          texel[1] = texel[2] = texel[3] = clamp_sample(sample[0]);
          continue;
        }
        const double cb = sample[1] - 128, cr = sample[2] - 128;
        texel[1] = clamp_sample(sample[0] + 1.402 * cr);
        texel[2] = clamp_sample(sample[0] - 0.344136 * cb - 0.714136 * cr);
        texel[3] = clamp_sample(sample[0] + 1.772 * cb);
      }
    }
    return out;
  }

 private:
  bool frame(const uint8_t* s, size_t bytes) {
    if (bytes < 6 || s[0] != 8) return false;
    height_ = (uint32_t(s[1]) << 8) | s[2];
    width_ = (uint32_t(s[3]) << 8) | s[4];
    const uint32_t count = s[5];
    if (width_ == 0 || height_ == 0 || (count != 1 && count != 3) || bytes < 6 + 3 * count)
      return false;
    components_.assign(count, {});
    for (uint32_t c = 0; c < count; ++c) {
      Component& comp = components_[c];
      comp.id = s[6 + 3 * c];
      comp.h = s[7 + 3 * c] >> 4;
      comp.v = s[7 + 3 * c] & 15;
      comp.quant = s[8 + 3 * c];
      if (comp.h < 1 || comp.h > 2 || comp.v < 1 || comp.v > 2 || comp.quant > 3) return false;
      h_max_ = std::max<uint32_t>(h_max_, comp.h);
      v_max_ = std::max<uint32_t>(v_max_, comp.v);
    }
    return true;
  }

  bool huffman(const uint8_t* s, size_t bytes) {
    size_t at = 0;
    while (at + 17 <= bytes) {
      const uint8_t kind = s[at] >> 4, id = s[at] & 15;
      if (kind > 1 || id > 3) return false;
      HuffmanTable& table = tables_[kind][id];
      table = {};
      size_t total = 0;
      for (int n = 0; n < 16; ++n) total += s[at + 1 + n];
      if (total > 256 || at + 17 + total > bytes) return false;
      std::copy(s + at + 17, s + at + 17 + total, table.values.begin());
      int32_t code = 0, index = 0;
      for (int length = 1; length <= 16; ++length) {
        const int32_t n = s[at + length];
        table.offset[length] = index - code;
        table.max_code[length] = n == 0 ? -1 : code + n - 1;
        code = (code + n) << 1;
        index += n;
      }
      table.present = true;
      at += 17 + total;
    }
    return at == bytes;
  }

  bool quantisation(const uint8_t* s, size_t bytes) {
    size_t at = 0;
    while (at < bytes) {
      const uint8_t precision = s[at] >> 4, id = s[at] & 15;
      const size_t entry = precision == 0 ? 1 : 2;
      if (id > 3 || precision > 1 || at + 1 + 64 * entry > bytes) return false;
      quant_present_[id] = true;
      for (size_t k = 0; k < 64; ++k) {
        quant_[id][k] =
            entry == 1 ? s[at + 1 + k] : (uint16_t(s[at + 1 + 2 * k]) << 8) | s[at + 2 + 2 * k];
      }
      at += 1 + 64 * entry;
    }
    return true;
  }

  bool scan(const uint8_t* s, size_t bytes, size_t data_at) {
    if (bytes < 1 || s[0] != components_.size() || bytes < 1 + 2 * size_t(s[0]) + 3) return false;
    for (size_t c = 0; c < components_.size(); ++c) {
      Component& comp = components_[c];
      if (s[1 + 2 * c] != comp.id) return false;
      comp.dc_table = s[2 + 2 * c] >> 4;
      comp.ac_table = s[2 + 2 * c] & 15;
      // A component must name tables the file defined before its scan: an
      // undefined quantisation table would decode every block to grey.
      if (comp.dc_table > 3 || comp.ac_table > 3 || !tables_[0][comp.dc_table].present ||
          !tables_[1][comp.ac_table].present || !quant_present_[comp.quant]) {
        return false;
      }
    }
    const uint32_t mcu_width = 8 * h_max_, mcu_height = 8 * v_max_;
    const uint32_t mcus_x = (width_ + mcu_width - 1) / mcu_width,
                   mcus_y = (height_ + mcu_height - 1) / mcu_height;
    for (Component& comp : components_) {
      comp.plane_width = mcus_x * comp.h * 8;
      comp.plane.assign(size_t(comp.plane_width) * mcus_y * comp.v * 8, 0);
    }
    for (int u = 0; u < 8; ++u) {
      for (int x = 0; x < 8; ++x) {
        cosines_[u][x] =
            (u == 0 ? std::sqrt(0.125) : 0.5) * std::cos((2 * x + 1) * u * std::numbers::pi / 16);
      }
    }
    const auto zigzag = zigzag_order();
    BitReader reader(data_, size_, data_at);
    for (uint32_t my = 0; my < mcus_y; ++my) {
      for (uint32_t mx = 0; mx < mcus_x; ++mx) {
        for (Component& comp : components_) {
          for (uint32_t by = 0; by < comp.v; ++by) {
            for (uint32_t bx = 0; bx < comp.h; ++bx) {
              if (!block(reader, comp, zigzag, (mx * comp.h + bx) * 8, (my * comp.v + by) * 8))
                return false;
            }
          }
        }
        if (reader.overrun()) return false;
      }
    }
    return true;
  }

  bool block(BitReader& reader, Component& comp, const std::array<uint8_t, 64>& zigzag, uint32_t x0,
             uint32_t y0) {
    double coefficients[64] = {};
    const auto& quant = quant_[comp.quant];
    const int dc_size = decode_symbol(reader, tables_[0][comp.dc_table]);
    if (dc_size < 0 || dc_size > 11) return false;
    // The running DC value is a 32-bit word that wraps, however long the scan.
    comp.previous_dc =
        static_cast<int32_t>(static_cast<uint32_t>(comp.previous_dc) +
                             static_cast<uint32_t>(extend(reader.bits(dc_size), dc_size)));
    coefficients[0] = double(comp.previous_dc) * quant[0];
    for (int k = 1; k < 64;) {
      const int symbol = decode_symbol(reader, tables_[1][comp.ac_table]);
      if (symbol < 0) return false;
      const int run = symbol >> 4, size = symbol & 15;
      if (size == 0) {
        if (run != 15) break;  // end of block
        k += 16;
        continue;
      }
      k += run;
      if (k > 63) return false;
      coefficients[zigzag[k]] = double(extend(reader.bits(size), size)) * quant[k];
      ++k;
    }
    double rows[64];
    for (int v = 0; v < 8; ++v) {
      for (int x = 0; x < 8; ++x) {
        double sum = 0;
        for (int u = 0; u < 8; ++u) sum += cosines_[u][x] * coefficients[v * 8 + u];
        rows[v * 8 + x] = sum;
      }
    }
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        double sum = 0;
        for (int v = 0; v < 8; ++v) sum += cosines_[v][y] * rows[v * 8 + x];
        comp.plane[size_t(y0 + y) * comp.plane_width + x0 + x] = clamp_sample(sum + 128);
      }
    }
    return true;
  }

  const uint8_t* data_;
  size_t size_;
  uint32_t width_ = 0, height_ = 0, h_max_ = 1, v_max_ = 1;
  std::vector<Component> components_;
  HuffmanTable tables_[2][4];
  std::array<std::array<uint16_t, 64>, 4> quant_{};
  std::array<bool, 4> quant_present_{};
  double cosines_[8][8] = {};
};

}  // namespace

bool ReadImageHeader(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height) {
  Decoder decoder(data, size);
  if (!decoder.run(true)) return false;
  *width = decoder.width();
  *height = decoder.height();
  return true;
}

bool DecodeImage(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height,
                 std::vector<uint8_t>* texels) {
  Decoder decoder(data, size);
  if (!decoder.run(false)) return false;
  *width = decoder.width();
  *height = decoder.height();
  *texels = decoder.texels();
  return true;
}

}  // namespace velra::platform::d3d

namespace {

using namespace velra::platform::d3d;
using guest::r32;

constexpr uint32_t kFail = 0x80004005u;
// The texel format the decoder writes: 32-bit colour.
constexpr uint32_t kDecodedFormat = 6;

std::vector<uint8_t> file_bytes(const uint8_t* base, uint32_t buffer, uint32_t size) {
  std::vector<uint8_t> file(buffer == 0 ? 0 : size);
  if (!file.empty()) guest::copy_from_guest(base, buffer, file.data(), file.size());
  return file;
}

}  // namespace

// Image header query: r3 = file bytes, r4 = byte count, r5 / r6 / r7 = words
// for the width, the height and the texel format code the decoder writes (6:
// 32-bit colour). r3 = 0, or 0x80004005 for a file this library cannot read
// (the words are then left alone). Logged {buffer, bytes, width, height}.
PPC_FUNC_IMPL(__imp__sub_82870278) {
  const uint32_t buffer = r32(ctx.r3), size = r32(ctx.r4);
  const std::vector<uint8_t> file = file_bytes(base, buffer, size);
  uint32_t width = 0, height = 0;
  const bool ok = ReadImageHeader(file.data(), file.size(), &width, &height);
  record_call(0x82870278, "GetImageInfo", {buffer, size, width, height});
  if (!ok) {
    log_error(fmt::format(
        "image header query: {} bytes at {:08X} are not an image this codec reads", size, buffer));
    ctx.r3 = kFail;
    return;
  }
  if (r32(ctx.r5) != 0) guest::store_u32(base, r32(ctx.r5), width);
  if (r32(ctx.r6) != 0) guest::store_u32(base, r32(ctx.r6), height);
  if (r32(ctx.r7) != 0) guest::store_u32(base, r32(ctx.r7), kDecodedFormat);
  ctx.r3 = 0;
}

// Decode an image: r3 = row pitch in bytes, r4 = destination texels (the
// locked record's two words in their order), r5 / r6
// = width and height of the destination, r7 = its texel format code (32-bit
// colour only), r8 = flags (0), r9 = file bytes, r10 = byte count. Writes the
// part of the image that fits the destination as {0xFF, R, G, B} texels. r3 =
// 0, or 0x80004005 with nothing written. Logged {pitch, destination, width,
// height, bytes, result}.
PPC_FUNC_IMPL(__imp__sub_8286FEB0) {
  const uint32_t pitch = r32(ctx.r3), dest = r32(ctx.r4), width = r32(ctx.r5), height = r32(ctx.r6);
  const uint32_t format = r32(ctx.r7), buffer = r32(ctx.r9), size = r32(ctx.r10);
  const std::vector<uint8_t> file = file_bytes(base, buffer, size);
  uint32_t image_width = 0, image_height = 0;
  std::vector<uint8_t> texels;
  const bool ok = dest != 0 && (format & 0x3F) == kDecodedFormat &&
                  pitch >= 4 * std::min(width, 0x4000u) &&
                  DecodeImage(file.data(), file.size(), &image_width, &image_height, &texels);
  if (ok) {
    const uint32_t columns = std::min(width, image_width), rows = std::min(height, image_height);
    for (uint32_t y = 0; y < rows; ++y) {
      guest::copy_to_guest(base, dest + y * pitch, &texels[size_t(y) * image_width * 4],
                           size_t(columns) * 4);
    }
  } else {
    log_error(fmt::format("image decode: {} bytes at {:08X} into {} x {} format {} refused", size,
                          buffer, width, height, format));
  }
  record_call(0x8286FEB0, "DecodeImage", {pitch, dest, width, height, size, ok ? 0u : kFail});
  ctx.r3 = ok ? 0 : kFail;
}
