// Directory walks: a record in caller memory (DirectoryWalk) holds the
// current path, the flags and a callback; the walk reports the files and
// folders of a tree to the callback, descending as deep as it is asked. The
// path field holds 260 bytes: a path or entry that would not fit is refused
// with the walk's too-long text and ends the walk with -1.
#include <string>

#include "platform/crt/crt.h"
#include "platform/files/directory_search.h"
#include "sound/stream_layer/module_records.h"
#include "sound/streaming/library_records.h"

namespace {

using namespace velra::game::stream_layer;
using guest::r32;
using velra::game::streaming::report_text;

constexpr uint64_t kMinusOne = 0xFFFFFFFFFFFFFFFFull;
constexpr uint32_t kNoSearch = 0xFFFFFFFFu;
constexpr uint32_t kFindDataLocal = 0x60;  // the find-data block in the walk's frame
constexpr uint32_t kWalkFrameSize = kFindDataLocal + kFindDataSize;

uint32_t path_at(uint32_t record, int32_t length) {
  return record + offsetof(DirectoryWalk, path) + static_cast<uint32_t>(length);
}

void put_pattern(uint8_t* base, uint32_t record, int32_t length) {
  guest::store_u8(base, path_at(record, length), '\\');
  guest::store_u8(base, path_at(record, length) + 1, '*');
  guest::store_u8(base, path_at(record, length) + 2, 0);
}

// The separator and entry name the walk's format (0x8204AEDC) makes of the
// name at name_address; empty when the format is refused.
std::string entry_text(PPCContext& ctx, uint8_t* base, uint32_t name_address) {
  ctx.r5 = name_address;
  std::u16string units;
  if (!velra::crt::format_narrow(base, kFormatWalkName,
                                 velra::crt::ArgumentReader::registers(ctx, base, 2), units)) {
    return {};
  }
  std::string text;
  for (char16_t unit : units) text.push_back(static_cast<char>(unit));
  return text;
}

// Reports the current path to the callback; its result.
int32_t report_entry(PPCContext& ctx, uint8_t* base, uint32_t record) {
  const auto& walk = guest::at<DirectoryWalk>(base, record);
  ctx.r3 = static_cast<uint32_t>(walk.user);
  ctx.r4 = path_at(record, 0);
  guest::call_indirect(ctx, base, walk.callback);
  return static_cast<int32_t>(r32(ctx.r3));
}

void count_entry(uint8_t* base, uint32_t counter) {
  if (counter != 0) guest::store_u32(base, counter, guest::load_u32(base, counter) + 1);
}

// One entry of a folder; 0 to go on, or the walk's (negative) result.
int32_t walk_entry(PPCContext& ctx, uint8_t* base, uint32_t record, int32_t length, int32_t depth,
                   uint32_t counter, uint32_t block) {
  auto& walk = guest::at<DirectoryWalk>(base, record);
  const uint32_t name = block + kFindDataName;
  const bool folder = (guest::load_u32(base, block + kFindDataAttributes) & kAttributeFolder) != 0;
  if (folder && guest::load_u8(base, name) == '.') return 0;
  const uint32_t flag = folder ? kWalkReportFolders : kWalkReportFiles;
  const bool reported = (walk.flags & flag) != 0u && walk.callback != 0u;
  if (!folder && !reported) return 0;
  const std::string text = entry_text(ctx, base, name);
  if (length + text.size() >= kWalkPathSize) {
    report_text(ctx, base, kTextWalkTooLong);
    return -1;
  }
  guest::copy_to_guest(base, path_at(record, length), text.data(), text.size());
  guest::store_u8(base, path_at(record, length) + static_cast<uint32_t>(text.size()), 0);
  walk.length = length + static_cast<int32_t>(text.size());
  if (reported) {
    const int32_t result = report_entry(ctx, base, record);
    if (result < 0) return result;
    count_entry(base, counter);
  }
  if (folder) {
    // A descent needs a longer path: the path limit then ends every branch.
    if (depth != 0 && !text.empty()) {
      ctx.r3 = record;
      ctx.r4 = static_cast<uint32_t>(depth - 1);
      ctx.r5 = counter;
      sub_829B9828(ctx, base);
      const auto result = static_cast<int32_t>(r32(ctx.r3));
      if (result < 0) return result;
    }
    put_pattern(base, record, length);
  } else {
    guest::store_u8(base, path_at(record, length), 0);
  }
  guest::at<DirectoryWalk>(base, record).length = length;
  return 0;
}

}  // namespace

// Clear a walk record: r3 = record, whose 280 bytes become zero; 0. A null
// record is left alone.
PPC_FUNC_IMPL(__imp__sub_829B9768) {
  const uint32_t record = r32(ctx.r3);
  if (record != 0) guest::fill_guest(base, record, 0, sizeof(DirectoryWalk));
  ctx.r3 = 0;
}

// Set a walk's flags: r3 = record, r4 = flags (1 files, 2 folders); 0, or -1
// after a text for a null record.
PPC_FUNC_IMPL(__imp__sub_829B9798) {
  const uint32_t record = r32(ctx.r3);
  if (record == 0) {
    report_text(ctx, base, kTextWalkFlagsNull);
    ctx.r3 = kMinusOne;
    return;
  }
  guest::at<DirectoryWalk>(base, record).flags = r32(ctx.r4);
  ctx.r3 = 0;
}

// Walk one folder: r3 = record (path and length set), r4 = depth (the levels
// below to enter; negative has no limit but the path's), r5 = counter word or
// 0. Searches "path\*": folders whose names begin with '.' are skipped; every
// other entry extends the path by the walk's format of its name, is reported
// when its kind is enabled and a callback is set (a negative result ends the
// walk with it; otherwise the counter grows), and a folder is entered while
// the depth allows; then the path is cut back. A path longer than 257
// characters (the pattern would not fit) is refused with -1; a folder that
// cannot be searched counts as empty (0).
PPC_FUNC_IMPL(__imp__sub_829B9828) {
  const uint32_t record = r32(ctx.r3);
  const auto depth = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t counter = r32(ctx.r5);
  const int32_t length = guest::at<DirectoryWalk>(base, record).length;
  if (length < 0 || length > static_cast<int32_t>(kWalkLongestPath)) {
    report_text(ctx, base, kTextWalkTooLong);
    ctx.r3 = kMinusOne;
    return;
  }
  put_pattern(base, record, length);
  guest::Frame frame(ctx, base, kWalkFrameSize);
  const uint32_t block = frame.local(kFindDataLocal);
  ctx.r3 = path_at(record, 0);
  ctx.r4 = block;
  velra::platform::files::find_first_file(ctx, base);
  const uint32_t search = r32(ctx.r3);
  if (search == kNoSearch) {
    ctx.r3 = 0;
    return;
  }
  int32_t result = 0;
  for (;;) {
    result = walk_entry(ctx, base, record, length, depth, counter, block);
    if (result < 0) break;
    ctx.r3 = search;
    ctx.r4 = block;
    velra::platform::files::find_next_file(ctx, base);
    if (r32(ctx.r3) == 0) break;
  }
  ctx.r3 = search;
  sub_82781478(ctx, base);
  ctx.r3 = guest::sign_extend(result);
}

// Make a walk record: r3 = memory, r4 = its size, r5 = result word. The
// record starts at the memory raised to a multiple of 4 and must fit in what
// is left of the memory after that; its 280 bytes are cleared, the flags set
// to 3 (files and folders) and its address stored in the result word; 0. A
// null memory or result word gives -1 after a text; a memory too small, -1
// after a text with the result word 0.
PPC_FUNC_IMPL(__imp__sub_829B96C8) {
  const uint32_t memory = r32(ctx.r3);
  const uint32_t size = r32(ctx.r4);
  const uint32_t out = r32(ctx.r5);
  if (memory == 0 || out == 0) {
    report_text(ctx, base, kTextWalkCreateArgs);
    ctx.r3 = kMinusOne;
    return;
  }
  const uint32_t record = (memory + 3) & ~3u;
  if (uint64_t{size} < uint64_t{sizeof(DirectoryWalk)} + (record - memory)) {
    report_text(ctx, base, kTextWalkCreateSize);
    guest::store_u32(base, out, 0);
    ctx.r3 = kMinusOne;
    return;
  }
  guest::fill_guest(base, record, 0, sizeof(DirectoryWalk));
  guest::at<DirectoryWalk>(base, record).flags = kWalkReportFiles | kWalkReportFolders;
  guest::store_u32(base, out, record);
  ctx.r3 = 0;
}

// Set a walk's callback: r3 = record, r4 = callback, r5 = its user word; 0,
// or -1 after a text for a null record.
PPC_FUNC_IMPL(__imp__sub_829B97E0) {
  const uint32_t record = r32(ctx.r3);
  if (record == 0) {
    report_text(ctx, base, kTextWalkCallbackNull);
    ctx.r3 = kMinusOne;
    return;
  }
  auto& walk = guest::at<DirectoryWalk>(base, record);
  walk.callback = r32(ctx.r4);
  walk.user = r32(ctx.r5);
  ctx.r3 = 0;
}

// Walk a tree: r3 = record, r4 = start path, r5 = depth, r6 = counter word or
// 0. The counter starts at 0; the path goes into the record without a
// trailing backslash and the folder walk runs on it; its result. A null
// record or path gives -1 after a text; a path too long for the record's
// 260-byte field is refused before it is copied, with the walk's too-long
// text and -1.
PPC_FUNC_IMPL(__imp__sub_829B99D0) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t path = r32(ctx.r4);
  const uint32_t depth = r32(ctx.r5);
  const uint32_t counter = r32(ctx.r6);
  if (record == 0 || path == 0) {
    report_text(ctx, base, kTextWalkArgs);
    ctx.r3 = kMinusOne;
    return;
  }
  if (counter != 0) guest::store_u32(base, counter, 0);
  std::string text = guest::read_cstring(base, path, kWalkPathSize + 1);
  if (!text.empty() && text.back() == '\\') text.pop_back();
  if (text.size() >= kWalkPathSize) {
    report_text(ctx, base, kTextWalkTooLong);
    ctx.r3 = kMinusOne;
    return;
  }
  auto& walk = guest::at<DirectoryWalk>(base, record);
  guest::copy_to_guest(base, path_at(record, 0), text.data(), text.size());
  walk.path[text.size()] = 0;
  walk.length = static_cast<int32_t>(text.size());
  ctx.r3 = record;
  ctx.r4 = depth;
  ctx.r5 = counter;
  sub_829B9828(ctx, base);
}
