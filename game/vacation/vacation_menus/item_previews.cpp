// Which pictures the shop and inventory screens preview: the picture of an
// inventory ring-list entry, the selected entry, a page of twelve cells, the
// selected shop offer and the third offer of a shop page with its readiness
// test. Main thread only.
#include "core/shops/shops.h"
#include "vacation/vacation_menus/girl_profile.h"
#include "vacation/vacation_menus/preview_requests.h"
#include "vacation/vacation_records/inventory_screen_record.h"
#include "vacation/vacation_records/vacation_visit_state.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

constexpr uint32_t kFirstPicture = 706, kLastPicture = 755;
constexpr uint8_t kFirstPictureKind = 7, kLastPictureKind = 19;
constexpr uint32_t kRingSlots = 48;
constexpr uint32_t kRingLists = 15;           // count bytes of the record
constexpr uint32_t kNotInRing = 48;           // the item-list entry read for an index past the list
constexpr uint32_t kPageOffers = 0x82BF5D00;  // offers on page 0 of an ordinary place
constexpr uint32_t kLastOfferItem = 0x83971660;
constexpr uint32_t kOfferCallback = 0x826B86F0;
constexpr uint32_t kCells = 12;
constexpr uint32_t kThirdOffer = 2;  // position of the page, also its asset slot
constexpr uint32_t kThirdOfferRecord = 3;
constexpr uint32_t kNoPicture = 0xFFFFFFFF;

uint32_t ring_call(PPCContext& ctx, uint8_t* base, PPCFunc* fn, int32_t list, uint32_t entry) {
  ctx.r3 = guest::sign_extend(list);
  ctx.r4 = entry;
  fn(ctx, base);
  return guest::r32(ctx.r3);
}

// The picture asset of entry e of ring list g (sub_826B83E0).
uint32_t entry_picture(PPCContext& ctx, uint8_t* base, int32_t list, uint32_t entry) {
  ctx.r3 = 0;
  ctx.r4 = guest::sign_extend(list);
  ctx.r5 = entry;
  sub_826B83E0(ctx, base);
  return guest::r32(ctx.r3);
}

// The item of position `position` of page `page` of shop list `list`; none
// for a page or list the shop does not have.
uint32_t shop_item(uint8_t* base, int32_t list, uint32_t page, uint32_t position) {
  const bool exists = list == 3 ? page < 2 : list >= 0 && list < 3 && page < 4;
  if (!exists) return kNoAsset;
  return shops::slot(base, static_cast<uint32_t>(list), page, position).id;
}

// Offers shown on the current page at place x.
int32_t offer_count(uint8_t* base, int32_t place) {
  const uint32_t page = visit_state(base).shop_page;
  if (place == 6 || place == 7) return 12;
  if (place == 8) return page == 1 ? 10 : 12;
  if (page != 0) return 4;
  return static_cast<int32_t>(guest::load_u32(base, kPageOffers));
}

uint32_t shop_page(PPCContext& ctx, uint8_t* base) {
  sub_826D7A80(ctx, base);
  return guest::r32(ctx.r3) & 0xFF;
}

// The selected inventory entry's picture (r3 = enable value) in record k.
void show_selected(PPCContext& ctx, uint8_t* base, bool own_cell) {
  const uint8_t enable = static_cast<uint8_t>(ctx.r3);
  const InventoryScreenRecord& inventory = inventory_screen(base);
  const uint32_t entry = inventory.selected;
  const uint32_t id = entry_picture(ctx, base, inventory.list_index, entry);
  const uint32_t cell = entry % kCells;
  if (!own_cell) preview_track(base, kPreviewTrackA).parameter = static_cast<uint16_t>(cell + 1);
  const uint32_t k = own_cell ? cell + 1 : 0;
  PreviewRequest& r = preview_request(base, k);
  r.active = id == kNoPicture ? 0 : enable;
  r.asset = static_cast<uint16_t>(id == kNoPicture ? kNoAsset : id);
  update_preview(ctx, base, k);
}

void request_asset(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t slot) {
  ctx.r3 = id;
  ctx.r4 = slot;
  sub_8259E390(ctx, base);
}

}  // namespace

// Picture asset of entry r5 of ring list r4: the item id for items of kinds
// outside 7 to 19, else the picture (706 to 755) of the current girl's item;
// -1 for an empty entry, a picture out of range or no current girl.
PPC_FUNC_IMPL(__imp__sub_826B83E0) {
  const auto list = static_cast<int32_t>(guest::r32(ctx.r4));
  const uint32_t entry = guest::r32(ctx.r5);
  const uint32_t id = ring_call(ctx, base, sub_826E5C00, list, entry) & 0xFFFF;
  const uint32_t kind = ring_call(ctx, base, sub_826E5B48, list, entry) & 0xFF;
  if (id == kNoAsset) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  if (kind < kFirstPictureKind || kind > kLastPictureKind) {
    ctx.r3 = id;
    return;
  }
  const InventoryScreenRecord& inventory = inventory_screen(base);
  const uint32_t e = entry & 0xFF;
  uint32_t ix = kNotInRing;
  if (static_cast<uint32_t>(list) < kRingLists &&
      static_cast<int32_t>(e) < inventory.counts[list]) {
    uint32_t position =
        guest::load_u8(base, kInventoryScreen + 151 + static_cast<uint32_t>(list)) + e;
    if (position >= kRingSlots) position = 0;
    ix = inventory.ring[position];
  }
  const uint32_t girl = current_girl(ctx, base);
  uint32_t picture = kNoPicture;
  if (girl < kGirls && ix < items::kListEntries) {
    const uint32_t p = guest::load_u16(base, items::entry_address(girl, ix) + 6);
    if (p >= kFirstPicture && p <= kLastPicture) picture = p;
  }
  ctx.r3 = guest::sign_extend(static_cast<int32_t>(picture));
}

// The selected inventory entry through record 0 (r3 = enable value).
PPC_FUNC_IMPL(__imp__sub_826B8260) { show_selected(ctx, base, false); }

// The selected inventory entry through the record of its cell.
PPC_FUNC_IMPL(__imp__sub_826B8328) { show_selected(ctx, base, true); }

// Requests the assets of page r5 of ring list r4 into asset slots 1 to 12,
// after stopping every slot and emptying the cells and record 0.
PPC_FUNC_IMPL(__imp__sub_826B7238) {
  const auto list = static_cast<int32_t>(guest::r32(ctx.r4));
  const uint32_t page = guest::r32(ctx.r5);
  for (uint32_t slot = 0; slot < 17; ++slot) {
    ctx.r3 = slot;
    ctx.r4 = 0;
    sub_8266F498(ctx, base);
  }
  for (uint32_t k = 1; k <= kCells; ++k) preview_request(base, k).active = 0;
  ctx.r3 = 0;
  sub_826B8260(ctx, base);
  for (uint32_t k = 0; k < kCells; ++k) {
    const uint32_t id = entry_picture(ctx, base, list, (kCells * page + k) & 0xFF);
    if (id != kNoPicture) request_asset(ctx, base, id, k + 1);
  }
}

// Fills the records of cells 1 to 11 of page r5 of ring list r4 once the
// first cell's asset is loaded: r3 = 1, or 0 while it is still loading.
PPC_FUNC_IMPL(__imp__sub_826B7820) {
  const auto list = static_cast<int32_t>(guest::r32(ctx.r4));
  const uint32_t page = guest::r32(ctx.r5);
  const uint32_t first = entry_picture(ctx, base, list, (kCells * page) & 0xFF);
  if (first != kNoPicture && !asset_loaded(ctx, base, first)) {
    ctx.r3 = 0;
    return;
  }
  for (uint32_t k = 1; k < kCells; ++k) {
    const uint32_t id = entry_picture(ctx, base, list, (kCells * page + k) & 0xFF);
    PreviewRequest& r = preview_request(base, k + 1);
    if (id == kNoPicture) {
      r.active = 0;
      continue;
    }
    request_asset(ctx, base, id, k + 1);
    PreviewRequest& shown = preview_request(base, k + 1);
    shown.active = 1;
    shown.asset = static_cast<uint16_t>(id);
    update_preview(ctx, base, k + 1);
  }
  ctx.r3 = 1;
}

// Shop offer at position r4 through record 0 (r3 = enable value, r5 = asset,
// 0xFFFF for the offer's own item). A position past 14 reads position 0 but
// is kept, plus one, in binding A.
PPC_FUNC_IMPL(__imp__sub_826B8190) {
  const uint8_t enable = static_cast<uint8_t>(ctx.r3);
  const uint32_t position = guest::r32(ctx.r4), asset = guest::r32(ctx.r5) & 0xFFFF;
  PreviewRequest& r = preview_request(base, 0);
  r.active = enable;
  const VacationVisitState& visit = visit_state(base);
  const uint32_t item =
      shop_item(base, visit.shop_list, visit.shop_page, position < shops::kSlots ? position : 0);
  guest::store_u16(base, kLastOfferItem, static_cast<uint16_t>(item));
  r.asset = static_cast<uint16_t>(asset != kNoAsset ? asset : item);
  preview_track(base, kPreviewTrackA).parameter = static_cast<uint16_t>(position + 1);
  update_preview(ctx, base, 0, kOfferCallback);
}

// Third offer of the current shop page at place r3 through record 3, its
// asset requested into asset slot 2; nothing where the page has two offers
// or fewer.
PPC_FUNC_IMPL(__imp__sub_826B6EF8) {
  const auto place = static_cast<int32_t>(guest::r32(ctx.r3));
  sub_826B8CC8(ctx, base);
  const auto list = static_cast<int32_t>(guest::r32(ctx.r3));
  if (offer_count(base, place) <= 2) return;
  const uint32_t id = shop_item(base, list, shop_page(ctx, base), kThirdOffer);
  ctx.r3 = id;
  ctx.r4 = kAnyVariant;
  sub_8266F728(ctx, base);
  if (static_cast<int32_t>(guest::r32(ctx.r3)) != static_cast<int32_t>(kThirdOffer)) {
    ctx.r3 = kThirdOffer;
    ctx.r4 = id;
    ctx.r5 = kAnyVariant;
    ctx.r6 = 0;
    sub_8266F2C0(ctx, base);
  }
  PreviewRequest& r = preview_request(base, kThirdOfferRecord);
  r.active = 1;
  r.asset = static_cast<uint16_t>(id);
  update_preview(ctx, base, kThirdOfferRecord);
}

// r3 = 0 while the third offer of the visited place's page is still loading,
// else 1 (also where the page has fewer than three offers).
PPC_FUNC_IMPL(__imp__sub_826B76F0) {
  const VacationVisitState& visit = visit_state(base);
  const int32_t count = offer_count(base, visit.place);
  if ((count < 5 ? count : 5) >= 3) {
    const uint32_t page = shop_page(ctx, base);
    const uint32_t id = shop_item(base, visit_state(base).shop_list, page, kThirdOffer);
    if (id != kNoAsset && !asset_loaded(ctx, base, id)) {
      ctx.r3 = 0;
      return;
    }
  }
  ctx.r3 = 1;
}
