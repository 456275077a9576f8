// Builds small XEX2 files for tests: header, optional headers (entry point,
// image base, execution info, file format info, stack size), security info
// and the image data.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace orun::test {

// Values go into the file unchecked, so a test can describe an invalid image as easily as a valid
// one. The defaults give a plain one-page image with four optional headers.
struct XexLayout {
  std::vector<uint8_t> image = std::vector<uint8_t>(0x1000, 0x11);
  uint32_t load_address = 0x82000000;
  uint32_t entry = 0x82410000;  // the first word of the code
  uint32_t title_id = 0x4D5307E6;
  uint32_t image_size = 0;  // 0: the image's length, or the blocks' total
  uint16_t encryption = 0;
  uint16_t compression = 0;
  // Each pair is a count of bytes taken from the image, then a count of zeros to follow them: {2,
  // 0x10}, {3, 0x20} expands to 0x35 bytes.
  std::vector<std::pair<uint32_t, uint32_t>> blocks;  // basic compression
  uint32_t stack_size = 0;                            // 0: no header
  uint32_t magic = 0x58455832;
};

namespace detail {
// Big-endian, as XEX2 stores its words. Writing past the end grows the buffer with zeros; it never
// shrinks.
inline void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  if (out.size() < at + 4) out.resize(at + 4);
  out[at] = uint8_t(v >> 24);
  out[at + 1] = uint8_t(v >> 16);
  out[at + 2] = uint8_t(v >> 8);
  out[at + 3] = uint8_t(v);
}
inline void put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  if (out.size() < at + 2) out.resize(at + 2);
  out[at] = uint8_t(v >> 8);
  out[at + 1] = uint8_t(v);
}
}  // namespace detail

// A whole XEX2 file.
inline std::vector<uint8_t> BuildXex(const XexLayout& layout) {
  uint32_t image_size = layout.image_size;
  // The derived size is not rounded up to whole pages, so a layout with small blocks has to set
  // image_size itself to parse.
  if (image_size == 0) {
    if (layout.blocks.empty()) {
      image_size = static_cast<uint32_t>(layout.image.size());
    } else {
      for (auto [data, zeros] : layout.blocks) image_size += data + zeros;
    }
  }
  const uint32_t header_count = layout.stack_size ? 5 : 4;
  // Each part's offset follows from the one before. With four headers and no blocks: execution
  // info at 0x38, format info at 0x50, security info at 0x60, image data at 0x1000. A stack size
  // header moves the first two up by 8.
  const uint32_t exec_off = 0x18 + 8 * header_count;
  const uint32_t ffi_off = exec_off + 24;
  const uint32_t ffi_size = 8 + 8 * static_cast<uint32_t>(layout.blocks.size());
  const uint32_t sec_off = (ffi_off + ffi_size + 15) & ~15u;
  const uint32_t data_off = (sec_off + 0x184 + 0xFFF) & ~0xFFFu;

  std::vector<uint8_t> out(data_off, 0);
  detail::put32(out, 0, layout.magic);
  detail::put32(out, 4, 1);
  detail::put32(out, 8, data_off);
  detail::put32(out, 0x10, sec_off);
  detail::put32(out, 0x14, header_count);
  uint32_t h = 0x18;
  // Must run exactly header_count times, or the table and the count in the file disagree.
  auto header = [&](uint32_t key, uint32_t value) {
    detail::put32(out, h, key);
    detail::put32(out, h + 4, value);
    h += 8;
  };
  header(0x00010100, layout.entry);
  header(0x00010201, layout.load_address);
  // For this key and the next the value is a file offset; the others hold the value itself.
  header(0x00040006, exec_off);
  header(0x000003FF, ffi_off);
  if (layout.stack_size) header(0x00020200, layout.stack_size);
  detail::put32(out, exec_off + 4, 0x00010000);
  detail::put32(out, exec_off + 12, layout.title_id);
  detail::put32(out, ffi_off, ffi_size);
  detail::put16(out, ffi_off + 4, layout.encryption);
  detail::put16(out, ffi_off + 6, layout.compression);
  for (size_t i = 0; i < layout.blocks.size(); ++i) {
    detail::put32(out, ffi_off + 8 + 8 * i, layout.blocks[i].first);
    detail::put32(out, ffi_off + 12 + 8 * i, layout.blocks[i].second);
  }
  detail::put32(out, sec_off, 0x184);
  detail::put32(out, sec_off + 4, image_size);
  detail::put32(out, sec_off + 0x110, layout.load_address);
  // The buffer is still exactly data_off long here, so appending puts the image where the header
  // says it starts.
  out.insert(out.end(), layout.image.begin(), layout.image.end());
  return out;
}

}  // namespace orun::test
