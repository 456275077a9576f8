// The console executable format (XEX2): header parsing and image loading.
//
// What is read: the magic "XEX2", the module flags, the offset of the image
// data, the optional headers (entry point, image base, default stack size,
// execution info with the title id, file format info) and, from the security
// info, the image size and load address. Images stored plain or with basic
// compression (runs of data followed by runs of zeros) and no encryption are
// loaded; an encrypted image or one with the normal (windowed) compression is
// refused with kStatusNotSupported.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orun {

class Memory;
using Status = uint32_t;

// The file is not an executable of this format, or its header is damaged.
constexpr Status kStatusInvalidImageFormat = 0xC000007B;
// A feature of the format this loader does not handle.
constexpr Status kStatusNotSupported = 0xC00000BB;
// The image does not fit the address range it must go to.
constexpr Status kStatusImageOutOfRange = 0xC0000018;
// Guest memory for the image cannot be committed.
constexpr Status kStatusNoMemoryForImage = 0xC0000017;

namespace xex {

constexpr uint32_t kMagic = 0x58455832;  // "XEX2"

// Optional header keys. The low byte tells where the value is: 0 or 1, in the
// header entry itself; 0xFF, at an offset, with its size in its first word;
// otherwise at an offset, that many words long.
constexpr uint32_t kHeaderFileFormatInfo = 0x000003FF;
constexpr uint32_t kHeaderEntryPoint = 0x00010100;
constexpr uint32_t kHeaderImageBaseAddress = 0x00010201;
constexpr uint32_t kHeaderDefaultStackSize = 0x00020200;
constexpr uint32_t kHeaderExecutionInfo = 0x00040006;

enum class Encryption : uint16_t { kNone = 0, kNormal = 1 };
enum class Compression : uint16_t { kNone = 0, kBasic = 1, kNormal = 2, kDelta = 3 };

struct BasicBlock {
  uint32_t data_size;
  uint32_t zero_size;
};

struct ExecutionInfo {
  uint32_t media_id = 0;
  uint32_t version = 0;
  uint32_t base_version = 0;
  uint32_t title_id = 0;
  uint8_t platform = 0;
  uint8_t executable_type = 0;
  uint8_t disc_number = 0;
  uint8_t disc_count = 0;
  uint32_t savegame_id = 0;
};

struct Header {
  uint32_t module_flags = 0;
  uint32_t data_offset = 0;  // where the image data starts in the file
  uint32_t security_offset = 0;
  uint32_t entry_point = 0;
  uint32_t load_address = 0;  // image base header, else the security info's
  uint32_t image_size = 0;
  uint32_t default_stack_size = 0;  // 0 when the header is absent
  std::optional<ExecutionInfo> execution_info;
  Encryption encryption = Encryption::kNone;
  Compression compression = Compression::kNone;
  std::vector<BasicBlock> basic_blocks;
};

// Parses the header of a whole file. kStatusInvalidImageFormat (reason in
// error) for a wrong magic, offsets or sizes outside the file, a missing
// entry point, load address or image size, a header given twice, image data
// that starts inside the header or a security info inside the header table,
// a file format info whose size does not fit its compression (at least 8
// bytes for a plain image, whole blocks for a basic one), or an image base or
// size that is not whole pages.
Status ParseHeader(std::span<const uint8_t> file, Header* header, std::string* error);

// Writes the image into guest memory at the header's load address after
// checking that it lies inside [range_base, range_base + range_size); bytes up
// to image_size that the file does not give are zero. kStatusNotSupported for
// an encrypted or normally compressed image, kStatusInvalidImageFormat for
// data that runs past the file or the image, kStatusImageOutOfRange for an
// image outside the range.
Status LoadModuleImage(std::span<const uint8_t> file, const Header& header, Memory& memory,
                       uint32_t range_base, uint32_t range_size, std::string* error);

}  // namespace xex
}  // namespace orun
