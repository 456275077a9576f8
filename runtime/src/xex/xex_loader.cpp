// XEX2 header parsing and image loading.
#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "orun/memory.h"
#include "orun/xex.h"

namespace orun::xex {

namespace {

// Big-endian reads that never leave the file.
class Reader {
 public:
  // Keeps a view, so the file's bytes must outlive the reader. The reads below check nothing
  // themselves; has() must have covered the range first.
  explicit Reader(std::span<const uint8_t> file) : file_(file) {}
  bool has(uint64_t offset, uint64_t size) const {
    // Compares with what is left, not with offset + size, which could wrap. The first test keeps
    // the subtraction from going below zero.
    return offset <= file_.size() && size <= file_.size() - offset;
  }
  uint32_t u32(uint64_t offset) const {
    const uint8_t* p = file_.data() + offset;
    // The casts come before the shifts because a byte of 0x80 or more shifted by 24 would overflow
    // an int. Bytes 82 00 10 00 give 0x82001000.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
  }
  uint16_t u16(uint64_t offset) const {
    const uint8_t* p = file_.data() + offset;
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
  }
  uint8_t u8(uint64_t offset) const { return file_[offset]; }

 private:
  std::span<const uint8_t> file_;
};

// Returns the status it is given, so a caller can report and leave in one statement. A null error
// pointer just drops the text.
Status Fail(std::string* error, Status status, std::string text) {
  if (error) *error = std::move(text);
  return status;
}

// Both offsets count from the start of the security info, not of the file.
constexpr uint32_t kSecurityImageSize = 0x004;
constexpr uint32_t kSecurityLoadAddress = 0x110;
// Images are placed on whole pages.
constexpr uint32_t kImageAlignment = 0x1000;

}  // namespace

// Fills the header as it goes, so after a failure it may hold some fields and not others; only a
// return of 0 makes it usable.
Status ParseHeader(std::span<const uint8_t> file, Header* header, std::string* error) {
  const Reader r(file);
  *header = Header{};
  // 0x18 bytes cover the fixed words up to the header count at 0x14; the table of optional headers
  // starts right behind.
  if (!r.has(0, 0x18)) return Fail(error, kStatusInvalidImageFormat, "file too short for a header");
  if (r.u32(0) != kMagic) return Fail(error, kStatusInvalidImageFormat, "not an XEX2 file");
  header->module_flags = r.u32(0x04);
  header->data_offset = r.u32(0x08);
  header->security_offset = r.u32(0x10);
  const uint32_t count = r.u32(0x14);
  // Widened before the multiplication: a count of 0x20000000 times 8 would wrap to 0 in 32 bits
  // and pass.
  if (!r.has(0x18, uint64_t(count) * 8)) {
    return Fail(error, kStatusInvalidImageFormat,
                fmt::format("{} optional headers do not fit the file", count));
  }
  if (header->data_offset > file.size()) {
    return Fail(error, kStatusInvalidImageFormat, "image data offset lies past the end");
  }

  uint32_t image_base_header = 0;
  bool have_entry = false;
  // Everything the header's parts occupy; the image data must start behind it.
  uint64_t header_end = 0x18 + uint64_t(count) * 8;
  // Holds only the keys this parser reads. Other keys are skipped and may repeat.
  std::vector<uint32_t> keys_seen;
  for (uint32_t i = 0; i < count; ++i) {
    // Each table entry is a pair of words. Depending on the key, the second is the value itself,
    // as for the entry point, or a file offset to a larger record, as for the execution info.
    const uint32_t key = r.u32(0x18 + 8 * uint64_t(i));
    const uint32_t value = r.u32(0x18 + 8 * uint64_t(i) + 4);
    switch (key) {
      case kHeaderEntryPoint:
      case kHeaderImageBaseAddress:
      case kHeaderDefaultStackSize:
      case kHeaderExecutionInfo:
      case kHeaderFileFormatInfo:
        // A second copy of a header would silently replace the first.
        if (std::find(keys_seen.begin(), keys_seen.end(), key) != keys_seen.end()) {
          return Fail(error, kStatusInvalidImageFormat,
                      fmt::format("optional header {:08X} appears twice", key));
        }
        keys_seen.push_back(key);
        break;
      default: break;
    }
    switch (key) {
      case kHeaderEntryPoint:
        header->entry_point = value;
        have_entry = true;
        break;
      case kHeaderImageBaseAddress: image_base_header = value; break;
      case kHeaderDefaultStackSize: header->default_stack_size = value; break;
      case kHeaderExecutionInfo: {
        // The record is read up to the word at offset 20, which makes 24 bytes.
        if (!r.has(value, 24)) {
          return Fail(error, kStatusInvalidImageFormat, "execution info lies past the end");
        }
        ExecutionInfo info;
        info.media_id = r.u32(value);
        info.version = r.u32(value + 4);
        info.base_version = r.u32(value + 8);
        info.title_id = r.u32(value + 12);
        info.platform = r.u8(value + 16);
        info.executable_type = r.u8(value + 17);
        info.disc_number = r.u8(value + 18);
        info.disc_count = r.u8(value + 19);
        info.savegame_id = r.u32(value + 20);
        header->execution_info = info;
        header_end = std::max<uint64_t>(header_end, uint64_t(value) + 24);
        break;
      }
      case kHeaderFileFormatInfo: {
        // Two steps: the size word must be readable before it can be used to check the whole
        // record.
        if (!r.has(value, 8)) {
          return Fail(error, kStatusInvalidImageFormat, "file format info lies past the end");
        }
        const uint32_t info_size = r.u32(value);
        if (info_size < 8 || !r.has(value, info_size)) {
          return Fail(error, kStatusInvalidImageFormat, "file format info has a bad size");
        }
        header_end = std::max<uint64_t>(header_end, uint64_t(value) + info_size);
        header->encryption = static_cast<Encryption>(r.u16(value + 4));
        header->compression = static_cast<Compression>(r.u16(value + 6));
        // Of a plain image only the two type words are read: what a converter
        // leaves after them is skipped, and the header end above keeps it out
        // of the image data. A basic one has whole blocks: a part of one would
        // be left out of the image unseen.
        if (header->compression == Compression::kBasic) {
          // The first 8 bytes are the size and the two type words, each block takes 8 more: a size
          // of 40 means 4 blocks. The test above keeps info_size at 8 or more, so the subtraction
          // cannot wrap.
          const uint32_t blocks = (info_size - 8) / 8;
          if (blocks == 0) {
            return Fail(error, kStatusInvalidImageFormat, "basic compression info lists no blocks");
          }
          // A size of 44 leaves 36 bytes, 4 blocks and half of another, and is reported as ending
          // inside block 5.
          if ((info_size - 8) % 8 != 0) {
            return Fail(error, kStatusInvalidImageFormat,
                        fmt::format("basic compression info of {} bytes ends inside its "
                                    "block {}",
                                    info_size, blocks + 1));
          }
          header->basic_blocks.reserve(blocks);
          // No further range check is needed: the last block ends at value + info_size, which
          // has() covered.
          for (uint32_t b = 0; b < blocks; ++b) {
            header->basic_blocks.push_back(
                {r.u32(value + 8 + 8 * uint64_t(b)), r.u32(value + 12 + 8 * uint64_t(b))});
          }
        }
        break;
      }
      default: break;
    }
  }

  // The load address is the furthest word read, so the check reaches to its end, 0x114 bytes in.
  if (!r.has(header->security_offset, kSecurityLoadAddress + 4)) {
    return Fail(error, kStatusInvalidImageFormat, "security info lies past the end");
  }
  // Inside the header table its image size and load address would be words
  // of the optional headers.
  const uint64_t table_end = 0x18 + uint64_t(count) * 8;
  if (header->security_offset < table_end) {
    return Fail(error, kStatusInvalidImageFormat,
                fmt::format("security info at {:X} lies inside the header table, which ends at "
                            "{:X}",
                            header->security_offset, table_end));
  }
  header_end =
      std::max<uint64_t>(header_end, uint64_t(header->security_offset) + kSecurityLoadAddress + 4);
  // header_end has by now grown to the furthest end of the table, the records read and the
  // security info. Checked only here, since the table may list the records in any order.
  if (header->data_offset < header_end) {
    return Fail(error, kStatusInvalidImageFormat,
                fmt::format("image data at {:X} starts inside the header, which ends at {:X}",
                            header->data_offset, header_end));
  }
  header->image_size = r.u32(header->security_offset + kSecurityImageSize);
  const uint32_t security_load = r.u32(header->security_offset + kSecurityLoadAddress);
  // An image base of 0 counts as missing, so the security info's address is used. If that is 0
  // too, the check below refuses the file.
  header->load_address = image_base_header ? image_base_header : security_load;
  if (!have_entry) return Fail(error, kStatusInvalidImageFormat, "no entry point header");
  if (header->image_size == 0) return Fail(error, kStatusInvalidImageFormat, "image size is 0");
  if (header->image_size % kImageAlignment != 0) {
    return Fail(error, kStatusInvalidImageFormat,
                fmt::format("image size {:X} is not a multiple of {:X}", header->image_size,
                            kImageAlignment));
  }
  if (header->load_address == 0) return Fail(error, kStatusInvalidImageFormat, "no load address");
  if (header->load_address % kImageAlignment != 0) {
    return Fail(error, kStatusInvalidImageFormat,
                fmt::format("image base {:08X} is not a multiple of {:X}", header->load_address,
                            kImageAlignment));
  }
  return 0;
}

// Expects the header that ParseHeader accepted for this same file: it has made sure that
// data_offset lies within the file, or the subtraction for the available bytes would wrap.
Status LoadModuleImage(std::span<const uint8_t> file, const Header& header, Memory& memory,
                       uint32_t range_base, uint32_t range_size, std::string* error) {
  if (header.encryption != Encryption::kNone) {
    return Fail(error, kStatusNotSupported,
                fmt::format("image is encrypted (type {}); only unencrypted images load",
                            static_cast<unsigned>(header.encryption)));
  }
  if (header.compression != Compression::kNone && header.compression != Compression::kBasic) {
    return Fail(error, kStatusNotSupported,
                fmt::format("image compression type {} is not supported; only plain and basic "
                            "images load",
                            static_cast<unsigned>(header.compression)));
  }
  // The end is exclusive and kept in 64 bits. A base of 0xFFFF0000 with a size of 0x20000 ends at
  // 0x100010000, which in 32 bits would wrap to 0x10000 and look in range.
  const uint64_t image_end = uint64_t(header.load_address) + header.image_size;
  if (header.load_address < range_base || image_end > uint64_t(range_base) + range_size) {
    return Fail(error, kStatusImageOutOfRange,
                fmt::format("image {:08X}..{:08X} lies outside {:08X}..{:08X}", header.load_address,
                            image_end, range_base, uint64_t(range_base) + range_size));
  }
  // The pages must be committed before the image is cleared and copied through the translated
  // pointer.
  if (!memory.initialized() || !memory.Commit(header.load_address, header.image_size)) {
    return Fail(error, kStatusNoMemoryForImage, "guest memory for the image cannot be had");
  }

  const uint8_t* data = file.data() + header.data_offset;
  const uint64_t available = file.size() - header.data_offset;
  uint8_t* out = memory.Translate(header.load_address);
  // Everything the file does not supply reads as zero: the zero runs of basic blocks, the tail of
  // a short plain image and whatever lies behind the last block.
  std::memset(out, 0, header.image_size);
  if (header.compression == Compression::kNone) {
    // The smaller size wins: bytes beyond the image are ignored, and a shorter file leaves the
    // rest zero.
    std::memcpy(out, data, static_cast<size_t>(std::min<uint64_t>(available, header.image_size)));
    return 0;
  }
  // The two positions drift apart, since zero runs take room in the image but none in the file.
  // With blocks of 0x1000 data and 0x3000 zeros, then 0x800 and 0x800, the second is read at
  // 0x1000 and written at 0x4000.
  uint64_t in_pos = 0, out_pos = 0;
  for (const BasicBlock& block : header.basic_blocks) {
    // in_pos never exceeds available, because each earlier block passed this test, so the
    // difference cannot wrap. A failure here or below leaves the blocks already copied in guest
    // memory.
    if (block.data_size > available - in_pos) {
      return Fail(error, kStatusInvalidImageFormat,
                  "compressed block runs past the end of the file");
    }
    // Summed in 64 bits, as two large 32-bit sizes could wrap to a small total and pass. The
    // blocks may fill less than the image.
    if (uint64_t(block.data_size) + block.zero_size > header.image_size - out_pos) {
      return Fail(error, kStatusInvalidImageFormat, "compressed blocks exceed the image size");
    }
    std::memcpy(out + out_pos, data + in_pos, block.data_size);
    in_pos += block.data_size;
    out_pos += uint64_t(block.data_size) + block.zero_size;  // zeros already there
  }
  return 0;
}

}  // namespace orun::xex
