// The preview request table: its reset when a vacation screen opens, the
// binding of track slots 3 and 4, the draw hook and its queueing for an
// inventory cell, the message pictures and the asset test.
#include "vacation/vacation_menus/preview_requests.h"

#include "vacation/vacation_menus/scene_codes.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

constexpr uint32_t kPassCounter = 0x839715FC;
constexpr uint32_t kWorkWordF4 = 0x839715F4;
constexpr uint32_t kWorkByteF9 = 0x839715F9;
constexpr uint32_t kWorkBlock = 0x83971600;  // 48 bytes
constexpr uint32_t kSetUpFlag = 0x83971634;
constexpr uint32_t kTrackCount = 0x839715F0;
constexpr uint32_t kFadePicture = 0x839715EC;
constexpr uint32_t kFadeElapsed = 0x839715B8;
constexpr uint32_t kFadeFrames = 0x83971630;
constexpr uint32_t kFadeStartAlpha = 0x83971374;
constexpr uint32_t kFadeEndAlpha = 0x83971375;
constexpr uint32_t kEntryFlag = 0x833B8514;
constexpr uint32_t kModeState = 0x834BC960;
constexpr uint32_t kModeWordA0 = 0x83986CA0;
constexpr uint32_t kCurrentScreen = 0x834BCFE0;
constexpr uint32_t kPictureBases = 0x83974F60;  // u16 per kind, 4 bytes apart
constexpr uint32_t kPictureIds = 0x83974F6C;
constexpr uint32_t kAssetSlots = 0x83947740;  // 20 bytes each, asset id at +4
constexpr uint32_t kAssetSlotCount = 17;
constexpr uint32_t kDrawHook = 0x826B74C8;
constexpr uint32_t kCells = 12;

// The message picture fades in over 30 frames.
void start_message_fade(uint8_t* base, uint32_t picture) {
  guest::store_u16(base, kFadePicture, static_cast<uint16_t>(picture));
  guest::store_u32(base, kFadeElapsed, 0);
  guest::store_u32(base, kFadeFrames, 30);
  guest::store_u8(base, kFadeStartAlpha, 255);
  guest::store_u8(base, kFadeEndAlpha, 0);
}

}  // namespace

// Reset of the table and the screen work area when a vacation screen opens.
PPC_FUNC_IMPL(__imp__sub_826B6628) {
  guest::store_u32(base, kWorkWordF4, 0);
  guest::store_u32(base, kPassCounter, 0);
  guest::store_u8(base, kWorkByteF9, 21);
  guest::fill_guest(base, kWorkBlock, 0, 48);
  guest::store_u8(base, kSetUpFlag, 0);
  for (uint32_t binding : {kPreviewTrackA, kPreviewTrackB}) {
    preview_track(base, binding).surface = 0;
    preview_track(base, binding).pixels = 0;
  }
  preview_track(base, kPreviewTrackA).width = 1;
  preview_track(base, kPreviewTrackA).height = 1;
  sub_826B6708(ctx, base);
  guest::store_u8(base, kEntryFlag, 0);
  for (uint32_t b = 9; b <= 11; ++b) guest::store_u8(base, kModeState + b, 0);
  guest::store_u32(base, kModeState, 0);
  guest::store_u32(base, kModeState + 12, 0);
  guest::store_u32(base, kModeWordA0, 0);
  guest::store_u8(base, kModeState + 4, 3);
  for (uint32_t b = 5; b <= 8; ++b) guest::store_u8(base, kModeState + b, 255);
  sub_826B6780(ctx, base);
}
// Every record idle without an asset; record 0 on binding A, the others on B.
PPC_FUNC_IMPL(__imp__sub_826B6708) {
  for (uint32_t k = 0; k < kPreviewRequestCount; ++k) {
    PreviewRequest& r = preview_request(base, k);
    r.display_index = static_cast<uint16_t>(k);
    r.asset = kNoAsset;
    r.state = 0;
    r.active = 0;
    r.variant = 0;
    r.display = k == 0 ? kPreviewTrackA : kPreviewTrackB;
    r.fade_frames = 0;
  }
}
// Track slots 3 (binding A) and 4 (binding B) set up afresh; a binding whose
// slot could not be set up reads -1.
PPC_FUNC_IMPL(__imp__sub_826B6780) {
  guest::store_u32(base, kTrackCount, 6);
  for (auto [slot, binding] : {std::pair{3u, kPreviewTrackA}, std::pair{4u, kPreviewTrackB}}) {
    const bool set_up = restart_scene_track(ctx, base, slot);
    preview_track(base, binding).display_word = set_up ? static_cast<int32_t>(slot) : -1;
  }
}
// Draw hook of record r3: draws its picture while its binding is active.
PPC_FUNC_IMPL(__imp__sub_826B74C8) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t binding = guest::at<PreviewRequest>(base, record).display;
  if (preview_track(base, binding).surface.get() == 0) return;
  ctx.r3 = record;
  ctx.r4 = binding;
  ctx.r5 = guest::load_u8(base, kCurrentScreen) == 3 ? 0x00170001 : 0x00190026;
  sub_8259E6A0(ctx, base);
}
// Queues the draw hook of the record of inventory cell (low byte of the word
// at r3) mod 12 when it has an asset and lies on screen.
PPC_FUNC_IMPL(__imp__sub_826B7420) {
  const uint32_t cell = (guest::load_u32(base, guest::r32(ctx.r3)) & 0xFF) % kCells;
  const uint32_t record = preview_request_address(1 + cell);
  if (guest::at<PreviewRequest>(base, record).asset.get() == kNoAsset) return;
  ctx.r3 = record;
  sub_826B7510(ctx, base);
  if (guest::r32(ctx.r3) == 0) return;
  ctx.r3 = kDrawHook;
  ctx.r4 = record;
  ctx.r5 = guest::at<PreviewRequest>(base, record).layer;
  sub_824DF150(ctx, base);
}
// Message picture r3 with asset r4 through record 0.
PPC_FUNC_IMPL(__imp__sub_826BC750) {
  const uint32_t picture = guest::r32(ctx.r3) & 0xFFFF, asset = guest::r32(ctx.r4) & 0xFFFF;
  PreviewRequest& r = preview_request(base, 0);
  r.active = 1;
  r.asset = static_cast<uint16_t>(asset);
  preview_track(base, kPreviewTrackA).parameter = 0;
  start_message_fade(base, picture);
  update_preview(ctx, base, 0);
}
// Message picture of the screen record at r3: kind byte +141 (0 to 2) and
// index +132 into the image's picture tables; other kinds change nothing.
PPC_FUNC_IMPL(__imp__sub_826B85E8) {
  const uint32_t record = guest::r32(ctx.r3);
  const auto kind = static_cast<int8_t>(guest::load_u8(base, record + 141));
  if (kind < 0 || kind > 2) return;
  const uint32_t at = guest::load_u16(base, kPictureBases + 4 * static_cast<uint32_t>(kind)) +
                      guest::load_u16(base, record + 132);
  const uint32_t picture = guest::load_u16(base, kPictureIds + 2 * at);
  if (picture == kNoAsset) return;
  start_message_fade(base, picture);
}
// r3 = 1 when asset r3 is there: loaded in any slot for r4 = -1, else held
// by slot r4 (a slot past the seventeen holds nothing).
PPC_FUNC_IMPL(__imp__sub_826B8670) {
  const uint32_t id = guest::r32(ctx.r3) & 0xFFFF;
  const auto slot = static_cast<int32_t>(guest::r32(ctx.r4));
  if (slot == -1) {
    ctx.r3 = asset_loaded(ctx, base, id) ? 1 : 0;
    return;
  }
  const uint32_t s = static_cast<uint32_t>(slot) & 0xFF;
  ctx.r3 = s < kAssetSlotCount && guest::load_u16(base, kAssetSlots + 4 + 20 * s) == id ? 1 : 0;
}
