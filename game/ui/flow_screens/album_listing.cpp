// The picture album's content: the listing of the selected storage device,
// the sorted list of the album's items and the filtered list of a tab, and
// the thumbnail loader that reads the twelve thumbnails of the double page
// one storage read at a time.
#include <algorithm>

#include "ui/flow_screens/picture_album.h"
#include "velra_pch.h"

namespace velra::game::album {

namespace {
constexpr Global<be<uint32_t>> kListingCount{0x82E1CF94};
constexpr Global<be<uint32_t>> kListingStart{0x82E1CF98};
constexpr Global<be<uint32_t>> kSortOrder{0x83983C60};
constexpr uint32_t kNamePattern = 0x822A3530;
constexpr uint32_t kFileName = 264;  // of a content record
constexpr uint32_t kCompareByDate = 0x82412BA8;
constexpr uint32_t kThumbnailBuffer = 0x834A3AC8;
constexpr uint32_t kThumbnailSize = 0x82E71D10;
constexpr uint32_t kDamagedFile = 0x80070570;
constexpr uint32_t kNoUser = 254;
constexpr uint32_t kFilterKeys[kFilterTabs] = {0, 5, 13, 1, 21, 12, 20, 15, 10, 7};
}  // namespace

int32_t filter_items(PPCContext& ctx, uint8_t* base, int32_t tab) {
  PictureAlbum& a = the_album(base);
  ctx.r3 = kAlbumFiltered;
  ctx.r4 = kAlbumAllItems;
  ctx.r5 = guest::sign_extend(a.total_count.get());
  ctx.r6 = kFilterKeys[static_cast<uint32_t>(tab) % kFilterTabs];
  sub_82412C60(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

}  // namespace velra::game::album

using namespace velra::game;
using namespace velra::game::album;

// Starts listing the selected device's content for the album (r3 = the
// record): the list is pending and the album busy until the listing result
// takes it over.
PPC_FUNC_IMPL(__imp__sub_82593828) {
  guest::Frame frame(ctx, base, 96);
  PictureAlbum& a = the_album(base);
  a.item_count = 0;
  a.list_pending = 1;
  if (guest::load_u32(base, kStorage) != 0) {
    ctx.r3 = kStorage;
    sub_82413738(ctx, base);
  }
  a.busy = 1;
  kListingStart(base) = 1;
  ctx.r3 = kStorage;
  ctx.r4 = guest::load_u32(base, kCastSlotIndex);
  ctx.r5 = 0;
  sub_824136D8(ctx, base);
  ctx.r3 = kStorage;
  sub_82414090(ctx, base);
}

// Takes over a finished listing (r3 = the record): keeps the content
// records whose file name carries the album's name pattern, newest first,
// and filters them by the current tab. r3 = 1, or 0 while the storage
// operation is busy.
PPC_FUNC_IMPL(__imp__sub_82593898) {
  guest::Frame frame(ctx, base, 112);
  if (kStorageState(base).get() != kStorageIdle) {
    ctx.r3 = 0;
    return;
  }
  PictureAlbum& a = the_album(base);
  const uint32_t listed = std::min<uint32_t>(kListingCount(base).get(), kItems);
  for (uint32_t n = 0; n < kItems; ++n) a.content[n] = kContentRecords + kContentRecordSize * n;
  int32_t kept = 0;
  for (uint32_t n = 0; n < listed; ++n) {
    const uint32_t record = a.content[n].get();
    ctx.r3 = record + kFileName;
    ctx.r4 = kNamePattern;
    sub_829EC548(ctx, base);
    if (guest::r32(ctx.r3) != 0) a.all_items[kept++] = record;
  }
  a.item_count = kept;
  a.total_count = kept;
  kSortOrder(base) = 0;
  ctx.r3 = kAlbumAllItems;
  ctx.r4 = static_cast<uint32_t>(kept);
  ctx.r5 = 4;
  ctx.r6 = kCompareByDate;
  sub_829EC180(ctx, base);
  a.current_list = kAlbumAllItems;
  a.page_count = page_count_of(kept);
  if (a.filter.get() != 0) {
    const int32_t found = filter_items(ctx, base, a.filter.get());
    a.current_list = kAlbumFiltered;
    a.item_count = found;
    a.page_count = page_count_of(found);
  }
  a.busy = 0;
  ctx.r3 = 1;
}

// Thumbnail loader of the double page (r3 = the record), once per frame:
// waits for the storage operation after a page change, picks the first
// untried slot with an item and starts its thumbnail read, takes a finished
// read over (a damaged file marks the slot, any other result makes the
// item's texture), and ages the shown thumbnails. A device lost while
// waiting leaves the album.
PPC_FUNC_IMPL(__imp__sub_82593C48) {
  guest::Frame frame(ctx, base, 112);
  PictureAlbum& a = the_album(base);
  const bool idle = kStorageState(base).get() == kStorageIdle;
  const int32_t slot = a.loader_slot;
  if (slot == kLoaderWaitStorage) {
    if (idle) {
      if (kStorageDevice(base).get() == 0) {
        leave_album(ctx, base);
      } else {
        a.loader_slot = kLoaderPickNext;
        for (auto& d : a.slot_damaged) d = 0;
      }
    }
  } else if (slot == kLoaderPickNext) {
    for (uint32_t i = 0; i < kSlots; ++i) {
      if (a.slot_tried[i].get() != 0 || a.slot_item[i] < 0) continue;
      a.loader_slot = static_cast<int32_t>(i);
      const uint32_t user = guest::load_u32(base, kStorage + 8);
      if (idle && user != kNoUser) {
        ctx.r3 = user;
        sub_82781C00(ctx, base);
        if (guest::r32(ctx.r3) != 0) {
          kStorageState(base) = 6;
          const uint32_t item = static_cast<uint32_t>(a.slot_item[i].get());
          ctx.r3 = kStorage;
          ctx.r4 = guest::load_u32(base, a.current_list.get() + 4 * item);
          ctx.r5 = kThumbnailBuffer;
          ctx.r6 = kThumbnailSize;
          sub_82740B58(ctx, base);
        }
      }
      break;
    }
  } else if (slot >= 0 && slot < static_cast<int32_t>(kSlots) && idle) {
    if (kStorageDevice(base).get() == 0) {
      leave_album(ctx, base);
    } else {
      a.slot_tried[slot] = 1;
      if (kStorageResult(base).get() == kDamagedFile) {
        a.slot_damaged[slot] = 1;
      } else {
        a.slot_damaged[slot] = 0;
        ctx.r3 = guest::sign_extend(a.slot_item[slot].get());
        ctx.r4 = kThumbnailBuffer;
        sub_82410C50(ctx, base);
        a.slot_age[slot] = 0;
      }
      a.loader_slot = kLoaderPickNext;
    }
  }
  for (auto& age : a.slot_age)
    if (age >= 0) age = age + 1;
}
