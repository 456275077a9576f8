// The enumeration step of the system services, shared by the enumerators of
// content packages and of system playlists.
#include <algorithm>

#include "platform/files/content.h"
#include "platform/music/music.h"
#include "velra_pch.h"

namespace {

using namespace velra::platform;
using kernel::kErrorInsufficientBuffer;
using kernel::kErrorInvalidHandle;
using kernel::kErrorIoPending;
using kernel::kErrorNoMoreFiles;
using kernel::kErrorSuccess;

struct Step {
  uint32_t result = kErrorSuccess;
  uint32_t items = 0;
};

// Content packages: as many 308-byte records as the buffer and the
// enumerator's step size allow; past the last one the step fails with "no
// more files", which the content code takes as the end of the listing.
Step content_step(uint8_t* base, files::ContentEnumerator& enumerator, uint32_t buffer,
                  uint32_t size) {
  const uint32_t room = size / uint32_t(sizeof(files::ContentData));
  if (buffer == 0 || room == 0) return {kErrorInsufficientBuffer, 0};
  const uint32_t items = enumerator.Fill(base, buffer, std::min(room, enumerator.items_per_step));
  return items == 0 ? Step{kErrorNoMoreFiles, 0} : Step{kErrorSuccess, items};
}

// System playlists: one 820-byte record a step; past the last record the
// step succeeds with no item, which the music code takes as the end.
Step playlist_step(uint8_t* base, music::PlaylistEnumerator& enumerator, uint32_t buffer,
                   uint32_t size) {
  if (buffer == 0 || size < music::kPlaylistRecordSize) return {kErrorInsufficientBuffer, 0};
  if (enumerator.next >= enumerator.records.size()) return {};
  const auto& record = enumerator.records[enumerator.next++];
  guest::copy_to_guest(base, buffer, record.data(), music::kPlaylistRecordSize);
  return {kErrorSuccess, 1};
}

}  // namespace

// Enumeration step: r3 = enumerator handle, r4 = buffer, r5 = buffer size,
// r6 = items-read word or 0, r7 = overlapped block or 0. With a block the
// step completes at once, fills the block (result +0, items +4, extended
// error +24, event +12 set) and answers 997; without one it answers the
// result. A handle that is no enumerator answers 6.
PPC_FUNC_IMPL(__imp__sub_82A04470) {
  const uint32_t handle = kernel::r32(ctx.r3), buffer = kernel::r32(ctx.r4);
  const uint32_t size = kernel::r32(ctx.r5), items_word = kernel::r32(ctx.r6);
  const uint32_t block = kernel::r32(ctx.r7);
  Step step{kErrorInvalidHandle, 0};
  if (auto content = kernel::LookupAs<files::ContentEnumerator>(handle)) {
    step = content_step(base, *content, buffer, size);
  } else if (auto playlists = kernel::LookupAs<music::PlaylistEnumerator>(handle)) {
    step = playlist_step(base, *playlists, buffer, size);
  }
  if (items_word != 0) guest::store_u32(base, items_word, step.items);
  if (block == 0) {
    ctx.r3 = step.result;
    return;
  }
  auto& overlapped = guest::at<files::ServiceOverlapped>(base, block);
  overlapped.result = step.result;
  overlapped.length = step.items;
  overlapped.extended_error = step.result == kErrorSuccess ? 0 : (0x80070000u | step.result);
  if (const uint32_t event = overlapped.event) kernel::Kernel().SetEvent(event);
  ctx.r3 = kErrorIoPending;
}
