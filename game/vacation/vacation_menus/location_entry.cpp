// Entry of a vacation location screen: the lighting for the time of day, the
// scene restart when the scene changed, and the scene timeline of the
// designated girl when her model is ready, else the fallback timeline; the
// readiness tests, the loading of a girl's outfit for display, the activity
// picture id and the time-of-day icon.
#include "vacation/vacation_menus/girl_profile.h"
#include "vacation/vacation_menus/scene_codes.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

constexpr uint32_t kEntryFlag = 0x833B8514;
constexpr uint32_t kViewMode = 0x82E2DDD8;
constexpr uint32_t kTimingReset = 0x82E2DD28;
constexpr uint32_t kSceneStart = 0x83975784;  // +20 started, +24 scene code, +25 character code
constexpr uint32_t kSceneCharacter = 0x833B745F;
constexpr uint32_t kKeepRegistry = 0x833B4C68;
constexpr uint32_t kCurrentScreen = 0x834BCFE0;
constexpr uint32_t kDisplayTemplate = 0x833BC6C0;
constexpr uint32_t kDisplayOwner = 0x833BC720;
constexpr uint32_t kDisplayItem = 0x833BC7C8;
constexpr uint32_t kTimelinePlayer = 0x839BC0F0;
constexpr uint32_t kTrack = 6;
constexpr uint32_t kScreenKind = 0x82E54009;
constexpr uint32_t kDesignatedGirl = 0x82AA60DF;
constexpr uint32_t kModelCode = 0x834BD181;
constexpr uint32_t kModelLoadState = 0x834BD185;
constexpr uint32_t kModelBusy = 0x834BD186;
constexpr uint32_t kStreamingRunning = 0x839472D8 + 730;
constexpr uint32_t kOutfitList = 0x83DC9000;
constexpr uint32_t kActivityTable = 0x82AB1068;  // 20-byte rows by activity kind
constexpr uint32_t kIconSprite = 0x82C040F8;     // the icon's sprite records
constexpr uint32_t kSlotEntries = 0x82BFC920;    // 8-byte entries per resource slot
constexpr uint32_t kIconX = 0x82E5401C, kIconY = 0x82E54020;

// The character code of a girl argument: 254 and 255 stand for themselves,
// other values above 8 read girl 0's code.
uint32_t character_code(uint8_t* base, uint32_t girl) {
  if (girl == 254 || girl == 255) return girl;
  return guest::load_u8(base, items::kModelVariants + (girl < kGirls ? girl : 0));
}

}  // namespace

// Entry callback of a location screen: r3 = scene code byte, r4 = intro flag.
PPC_FUNC_IMPL(__imp__sub_826B6AB8) {
  const uint32_t scene = guest::r32(ctx.r3) & 0xFF, intro = guest::r32(ctx.r4);
  const uint32_t time = time_of_day(base);
  guest::store_u8(base, kEntryFlag, 1);
  guest::store_u32(base, kViewMode, time);
  const bool unchanged =
      items::kGameMode(base).get() == items::kVacationMode &&
      guest::load_u32(base, kSceneStart + 20) != 0 &&
      guest::load_u8(base, kSceneStart + 25) == guest::load_u8(base, kSceneCharacter) &&
      guest::load_u8(base, kSceneStart + 24) == scene;
  if (!unchanged) {
    guest::store_u32(base, kTimingReset, 1);
    if (guest::load_u8(base, kKeepRegistry) != 1) sub_825C03E0(ctx, base);
  }
  sub_826B7B10(ctx, base);
  if (guest::r32(ctx.r3) == 0) {
    ctx.r3 = guest::sign_extend(static_cast<int8_t>(guest::load_u8(base, kScreenKind)));
    ctx.r4 = time;
    sub_826B87D8(ctx, base);
    return;
  }
  ctx.r3 = static_cast<uint8_t>(items::kTimeSlot(base));
  ctx.r4 = guest::load_u8(base, kCurrentScreen);
  sub_826CC098(ctx, base);
  if (guest::r32(ctx.r3) == 0 && intro != 0) {
    guest::fill_guest(base, kDisplayTemplate, 0, 24);
    guest::store_u8(base, kDisplayTemplate, 1);
    guest::store_u16(base, kDisplayTemplate + 8, 120);
    guest::store_u8(base, kDisplayTemplate + 16, 3);
    ctx.r3 = kDisplayOwner;
    ctx.r4 = kDisplayItem;
    ctx.r5 = kDisplayTemplate;
    sub_824DABF0(ctx, base);
    ctx.r3 = 0;
    sub_826E48F8(ctx, base);
  }
  restart_scene_track(ctx, base, kTrack);
  {
    guest::Frame frame(ctx, base, 144);
    const uint32_t block = frame.local(80);
    guest::fill_guest(base, block, 0, 48);
    const uint32_t words[6] = {0, 1, 2, 0, 0, 663};
    for (uint32_t k = 0; k < 6; ++k) guest::store_u32(base, block + 4 * k, words[k]);
    ctx.r3 = kTimelinePlayer;
    ctx.r4 = kTrack;
    ctx.r5 = 3;
    ctx.r6 = block;
    sub_82418D10(ctx, base);
  }
  ctx.r3 = scene;
  ctx.r4 = intro;
  sub_826CCCC0(ctx, base);
}

// r3 = 1 when the designated girl's model is ready; never in the last slot of
// a day or without a designated girl (254).
PPC_FUNC_IMPL(__imp__sub_826B7B10) {
  const uint8_t girl = guest::load_u8(base, kDesignatedGirl);
  if (time_of_day(base) == 3 || girl == kNoGirl) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = girl;
  sub_826B80F8(ctx, base);
}

// r3 = 1 when the display model shows girl r3's character (254 and 255
// stand for themselves), is loaded and idle and no asset is streaming.
PPC_FUNC_IMPL(__imp__sub_826B80F8) {
  const uint32_t code = character_code(base, guest::r32(ctx.r3) & 0xFF);
  ctx.r3 = guest::load_u8(base, kModelBusy) == 0 && guest::load_u8(base, kModelCode) == code &&
           guest::load_u8(base, kModelLoadState) == 8 &&
           guest::load_u8(base, kStreamingRunning) == 255;
}

// Loads girl r3 for display: her outfit list, the display model with her
// character code and asset set 0.
PPC_FUNC_IMPL(__imp__sub_826B8060) {
  const uint32_t girl = guest::r32(ctx.r3) & 0xFF;
  ctx.r3 = kOutfitList;
  ctx.r4 = girl;
  sub_826B7E38(ctx, base);
  ctx.r3 = 0;
  ctx.r4 = character_code(base, girl);
  ctx.r5 = 0;
  ctx.r6 = kOutfitList;
  sub_8259B550(ctx, base);
  ctx.r3 = 0;
  ctx.r4 = 0;
  sub_8266BE40(ctx, base);
}

// Outfit list of girl r4 at r3: the main outfit and up to five accessories
// (0xFFFF = none). Her worn outfit from her list replaces the default one;
// the walk ends at a sixth accessory. A girl above 8 has no list: every
// entry is none.
PPC_FUNC_IMPL(__imp__sub_826B7E38) {
  const uint32_t list = guest::r32(ctx.r3), g = guest::r32(ctx.r4) & 0xFF;
  for (uint32_t k = 0; k < 6; ++k) guest::store_u16(base, list + 2 * k, 0xFFFF);
  if (g >= kGirls) return;
  uint32_t main = guest::load_u32(base, items::kDefaultOutfits + 4 * g) & 0xFFFF;
  if (items::kDefaultOutfitOverride(base).get() == 0) {
    ctx.r3 = g;
    sub_82504A78(ctx, base);
    if (static_cast<int32_t>(guest::r32(ctx.r3)) != -1) main = guest::r32(ctx.r3) & 0xFFFF;
  }
  guest::store_u16(base, list, static_cast<uint16_t>(main));
  const bool alternate = profile(base, g).alt_outfit != 0;
  uint32_t accessories = 0;
  for (uint32_t k = 0; k < items::kListEntries; ++k) {
    const items::ItemEntry& e = items::entry(base, g, k);
    if (items::is_empty(e)) continue;
    uint32_t id = e.id.get();
    if (e.state == items::kWornOutfit) {
      if (alternate && id >= 55 && id <= 57) id += 3;
      guest::store_u16(base, list, static_cast<uint16_t>(id));
    } else if (e.state == items::kWornAccessory) {
      if (accessories == 5) break;
      guest::store_u16(base, list + 2 * ++accessories, static_cast<uint16_t>(id));
    }
  }
}

// r3 = the picture id of activity kind r3 (r4 = time-slot counter, r5 =
// status, r6 = value n): the kind's row of the activity table, except kind 10
// with n of 1 to 3 and kind 11 in the last slot of a day. The table has a
// row for each of the 14 places: any other kind (a signed place of -1 comes
// in as 255) reads place 0's row.
PPC_FUNC_IMPL(__imp__sub_826B8C00) {
  const uint32_t kind = guest::r32(ctx.r3) & 0xFF, counter = guest::r32(ctx.r4) & 0xFF;
  const uint32_t status = guest::r32(ctx.r5) & 0xFF, n = guest::r32(ctx.r6);
  constexpr uint32_t kKindTenPictures[3] = {0x1A0009, 0x1A000A, 0x1A000C};
  if (kind == 10 && n >= 1 && n <= 3) {
    ctx.r3 = kKindTenPictures[n - 1];
  } else if (kind == 11 && counter % 4 == 3) {
    ctx.r3 = 0x1A0000 + status % 4;
  } else {
    constexpr uint32_t kPlaceRows = 14;
    ctx.r3 = guest::load_u32(base, kActivityTable + 20 * (kind < kPlaceRows ? kind : 0) + 4);
  }
}

// Time-of-day icon of the current girl (r3 handed to the activity value
// service and left unchanged): the activity picture id goes into the icon's
// sprite record (the first record of the sprite group at 0x82C040F8), and
// that record is submitted as a white quad at the whole-number position
// read from the visit state, its size and texel rectangle the record's own.
PPC_FUNC_IMPL(__imp__sub_826B7928) {
  const uint64_t argument = ctx.r3;
  const uint32_t girl = current_girl(ctx, base);
  const uint32_t status = girl < kGirls ? profile(base, girl).status : 4;
  ctx.r3 = argument;
  sub_826CC6A8(ctx, base);
  const uint64_t value = ctx.r3;
  ctx.r3 = guest::sign_extend(static_cast<int8_t>(guest::load_u8(base, kScreenKind)));
  ctx.r4 = static_cast<uint8_t>(items::kTimeSlot(base));
  ctx.r5 = status;
  ctx.r6 = value;
  ctx.r7 = girl;
  sub_826B8C00(ctx, base);
  const uint32_t picture = guest::r32(ctx.r3);
  const uint32_t sprite = guest::load_u32(base, kIconSprite);
  guest::store_u32(base, sprite + 8, picture);
  const uint32_t texture = guest::load_u32(
      base, guest::load_u32(base, kSlotEntries + 4 * (picture >> 16)) + 8 * (picture & 0xFFFF));
  const auto edge = [&](uint32_t offset) {
    return static_cast<int16_t>(guest::load_u16(base, sprite + offset));
  };
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t quad = frame.local(0x50);
  guest::fill_guest(base, quad, 0, 52);
  guest::store_f32(base, quad + 0,
                   static_cast<float>(guest::to_s32(guest::load_f32(base, kIconX))));
  guest::store_f32(base, quad + 4,
                   static_cast<float>(guest::to_s32(guest::load_f32(base, kIconY))));
  guest::store_f32(base, quad + 8, static_cast<float>(edge(4) - edge(0)));
  guest::store_f32(base, quad + 12, static_cast<float>(edge(6) - edge(2)));
  guest::store_u32(base, quad + 20, texture);
  guest::store_u32(base, quad + 24, texture);
  guest::store_u32(base, quad + 28, picture);
  guest::store_u32(base, quad + 32, guest::load_u32(base, sprite));
  guest::store_u32(base, quad + 36, guest::load_u32(base, sprite + 4));
  guest::store_u8(base, quad + 40, 2);
  guest::store_u8(base, quad + 41, 1);
  guest::store_u32(base, quad + 44, 0xFFFFFFFF);
  ctx.r3 = quad;
  ctx.r4 = 0;
  sub_824E0E60(ctx, base);
  ctx.r3 = argument;
}
