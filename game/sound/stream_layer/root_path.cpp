// The library root: the path every relative file name is joined to, set once
// by the game (0x82E7D6B0, 260 bytes, ending in a backslash once set, with
// the colon's position in 0x82E7D7B4), and the resolution of names against
// it. Names on the two read-only device prefixes are rewritten to the drive
// letter D. A root or a resolved path that would not fit its 260-byte field
// is refused rather than cut.
#include <algorithm>
#include <cctype>

#include "job_records.h"
#include "library_services.h"
#include "path_names.h"
#include "velra_pch.h"

namespace velra::game::stream_layer {

namespace {

constexpr size_t kReadLimit = 4096;  // longer texts are refused anyway

std::string text_at(const uint8_t* base, uint32_t address) {
  return address == 0 ? std::string() : guest::read_cstring(base, address, kReadLimit);
}

bool fits(const std::string& path) { return path.size() < kPathField; }

}  // namespace

bool starts_with_nocase(const std::string& text, const std::string& prefix, size_t length) {
  if (prefix.size() < length || text.size() < length) return false;
  for (size_t i = 0; i < length; ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

bool has_device_prefix(const uint8_t* base, uint32_t path) {
  if (path == 0) return false;
  const std::string text = guest::read_cstring(base, path, kDevicePrefixLength);
  return starts_with_nocase(text, text_at(base, kShortPrefixText), kShortPrefixLength) ||
         starts_with_nocase(text, text_at(base, kDevicePrefixText), kDevicePrefixLength);
}

std::optional<std::string> resolve_name(const uint8_t* base, uint32_t name) {
  const std::string root = guest::read_cstring(base, kRootPath, kPathField - 1);
  const std::string text = text_at(base, name);
  std::string path;
  const size_t colon = text.size() > 1 ? text.find_last_of(':') : std::string::npos;
  if (text.empty()) {
    path = root;
  } else if (colon != std::string::npos && colon >= 1) {
    path = starts_with_nocase(text, text_at(base, kDevicePrefixText), kDevicePrefixLength)
               ? "D" + text.substr(kDevicePrefixLength - 1)
               : text;
  } else if (text[0] == '\\') {
    // The drive part of the root, its colon included.
    const auto drive = static_cast<int32_t>(guest::load_u32(base, kDriveLength));
    const size_t keep =
        std::min<size_t>(drive < 0 ? 0 : static_cast<size_t>(drive) + 1, root.size());
    path = root.substr(0, keep) + text;
  } else {
    path = root + text;
  }
  if (!fits(path)) return std::nullopt;
  return path;
}

void put_text(uint8_t* base, uint32_t address, const std::string& text) {
  guest::copy_to_guest(base, address, text.data(), text.size());
  guest::store_u8(base, address + static_cast<uint32_t>(text.size()), 0);
}

}  // namespace velra::game::stream_layer

using namespace velra::game::stream_layer;
using guest::r32;

// A user of the root block: the first one clears the root path.
PPC_FUNC_IMPL(__imp__sub_829B53B8) {
  if (atomic_add(base, kRootUsers, 1) == 1) guest::fill_guest(base, kRootPath, 0, kPathField);
}

// Device-prefix test of the path r3: 0 when it begins with one of the two
// read-only device prefixes (any letter case), else 1.
PPC_FUNC_IMPL(__imp__sub_829B5540) { ctx.r3 = has_device_prefix(base, r32(ctx.r3)) ? 0 : 1; }

// Sets the library root from the path r3: the path up to its last colon
// names the drive; a path on a read-only device prefix becomes drive D;
// a closing backslash is added. 0 sets the image's default root (colon at
// 3). A path under 2 characters, without a colon after its first character,
// or too long for the field is reported and leaves the root empty.
PPC_FUNC_IMPL(__imp__sub_829B55A8) {
  const uint32_t path = r32(ctx.r3);
  guest::fill_guest(base, kRootPath, 0, kPathField);
  if (path == 0) {
    ctx.r3 = kRootPath, ctx.r4 = kPathField, ctx.r5 = kDefaultRootText, ctx.r6 = 0;
    sub_829EBFF0(ctx, base);
    guest::store_u32(base, kDriveLength, 3);
    return;
  }
  const std::string text = guest::read_cstring(base, path, kReadLimit);
  if (text.size() < 2) {
    post_message(ctx, base, kTextRootShort);
    return;
  }
  const size_t colon = text.find_last_of(':');
  if (colon == std::string::npos || colon == 0) {
    post_message(ctx, base, kTextRootNoColon);
    return;
  }
  std::string root = text;
  uint32_t drive = static_cast<uint32_t>(colon);
  if (has_device_prefix(base, path)) {
    root = "D" + text.substr(colon);
    drive = 1;
  }
  if (root.back() != '\\') root.push_back('\\');
  if (!fits(root)) {
    post_message(ctx, base, kTextRootShort);
    return;
  }
  put_text(base, kRootPath, root);
  guest::store_u32(base, kDriveLength, drive);
}

// Resolves the name r3 (0 or empty: the root) into the 260-byte buffer r4: a
// name with a device part stays as it is (a read-only device prefix becomes
// drive D), a name starting with a backslash goes on the root's drive, any
// other is joined to the root. A result that would not fit is refused: the
// buffer receives the empty text.
PPC_FUNC_IMPL(__imp__sub_829B5448) {
  const uint32_t dest = r32(ctx.r4);
  if (dest == 0) return;
  const auto path = resolve_name(base, r32(ctx.r3));
  put_text(base, dest, path.value_or(std::string()));
}
