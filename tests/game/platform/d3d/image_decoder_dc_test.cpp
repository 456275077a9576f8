// The photo decoder's running DC value: each block's DC difference adds to the
// value of the block before it, as a 32-bit word that wraps.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/d3d/d3d.h"

namespace {

using velra::platform::d3d::DecodeImage;

// Bits into scan data, with a stuffed zero after every 0xFF byte.
class ScanWriter {
 public:
  void put(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      byte_ = uint8_t(byte_ << 1 | ((value >> i) & 1));
      if (++filled_ == 8) flush();
    }
  }
  std::vector<uint8_t> finish() {
    while (filled_ != 0) put(1, 1);  // pad the last byte with ones
    return std::move(out_);
  }

 private:
  void flush() {
    out_.push_back(byte_);
    if (byte_ == 0xFF) out_.push_back(0x00);
    byte_ = 0;
    filled_ = 0;
  }
  std::vector<uint8_t> out_;
  uint8_t byte_ = 0;
  int filled_ = 0;
};

// DC codes: 00 for a 4-bit difference, 01 for 5 bits, 10 for 11 bits; the AC
// table has one code, 0, for the end of the block.
void dc_block(ScanWriter& scan, int size, uint32_t bits) {
  scan.put(size == 4 ? 0u : size == 5 ? 1u : 2u, 2);
  scan.put(bits, size);
  scan.put(0, 1);
}

// A one-component baseline file of width x height whose quantisation table is
// all ones and whose scan data the callback writes.
std::vector<uint8_t> grey_file(uint16_t width, uint16_t height,
                               const std::function<void(ScanWriter&)>& blocks) {
  std::vector<uint8_t> file = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 67, 0x00};
  file.insert(file.end(), 64, 1);
  const uint8_t frame[] = {
      0xFF,           0xC0, 0, 11,   8, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8),
      uint8_t(width), 1,    1, 0x11, 0};
  file.insert(file.end(), std::begin(frame), std::end(frame));
  std::vector<uint8_t> huffman = {0xFF, 0xC4, 0, 2 + 17 + 3 + 17 + 1, 0x00, 0, 3};
  huffman.insert(huffman.end(), 14, 0);
  huffman.insert(huffman.end(), {4, 5, 11, 0x10, 1});
  huffman.insert(huffman.end(), 15, 0);
  huffman.push_back(0x00);
  file.insert(file.end(), huffman.begin(), huffman.end());
  file.insert(file.end(), {0xFF, 0xDA, 0, 8, 1, 1, 0x00, 0, 63, 0});
  ScanWriter scan;
  blocks(scan);
  const std::vector<uint8_t> data = scan.finish();
  file.insert(file.end(), data.begin(), data.end());
  file.insert(file.end(), {0xFF, 0xD9});
  return file;
}

TEST(ImageDecoderDcTest, EachBlockAddsItsDifferenceToTheBlockBefore) {
  // +8, then -16: DC 8 and -8, an eighth of which shifts the level of 128.
  const auto file = grey_file(16, 8, [](ScanWriter& scan) {
    dc_block(scan, 4, 0b1000);
    dc_block(scan, 5, 0b01111);
  });
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> texels;
  ASSERT_TRUE(DecodeImage(file.data(), file.size(), &width, &height, &texels));
  ASSERT_EQ(texels.size(), 16u * 8 * 4);
  for (uint32_t x = 0; x < 16; ++x) {
    EXPECT_EQ(texels[4 * x + 1], x < 8 ? 129 : 127) << "column " << x;
  }
}

// A damaged scan that keeps adding the largest difference takes the running
// value past 2^31 - 1 after 1,049,089 blocks; the sum wraps as a 32-bit word
// (no undefined overflow, which the sanitizer build stops at), and the scan
// data ending before the picture does is refused.
TEST(ImageDecoderDcTest, RunningValuePastTwoToTheThirtyFirstWrapsAndTheCutScanIsRefused) {
  constexpr uint32_t kBlocks = 1049089;  // 2047 x kBlocks > 2^31 - 1
  const auto file = grey_file(8192, 8200, [](ScanWriter& scan) {
    for (uint32_t i = 0; i < kBlocks; ++i) dc_block(scan, 11, 0x7FF);
  });
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> texels;
  EXPECT_FALSE(DecodeImage(file.data(), file.size(), &width, &height, &texels));
  EXPECT_TRUE(texels.empty());
}

}  // namespace
