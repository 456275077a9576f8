// The lobby's reset before each visit (the LobbyScene, the 17 characters and
// their published states, the lobby's globals), the player profile with its
// outfits and item bits, the camera reset of the opening and the profile's
// item test.
#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_loading.h"
#include "online/lobby_scene/lobby_scene_record.h"
#include "velra_pch.h"

using namespace velra::game::online;
using guest::load_u32;
using guest::r32;
using guest::store_u32;

namespace {

constexpr uint32_t kReadWrite = 4;
constexpr uint32_t kStateRecordBytes = 30;
constexpr uint32_t kProjections = 0x83472098;  // 17 ActorProjection records of 20 bytes
constexpr uint32_t kProjectionWord = 0x834721EC;
constexpr uint32_t kCursor = 0x8346B3A0;  // LobbySelectionCursor
constexpr uint32_t kCursorBytes = 0x8346B3FC;
constexpr uint32_t kModelHeap = 0x834792B0;
constexpr uint32_t kModelHeapBytes = 0x20000;
constexpr uint32_t kChatHalfwords[] = {0x8346B404, 0x8346B406, 0x8349E0FC, 0x8349E0FE};
constexpr uint32_t kSlotWords = 0x8349E190;  // 17 words
constexpr uint32_t kLocalIdRoutine = 0x821E3260;
constexpr uint32_t kMemberCard = 0x82E2A890;  // MemberCardState
constexpr uint32_t kChatNoticeTimer = 0x83C43588;
constexpr uint32_t kMenuBlock = 0x8349E1F8;
constexpr uint32_t kMenuFlagBlock = 0x8349E1D4;
constexpr uint32_t kMenuTreeRoot = 0x82E2A4E0;
constexpr uint32_t kK1 = 0x82063DE0;
constexpr uint32_t kProjectionStart = 0x821E2F24;

constexpr uint32_t kProfilePointer = 0x8349E0F8;
constexpr uint32_t kProfile = 0x834992B0;
constexpr uint32_t kItemBitsA = 3080;
constexpr uint32_t kItemBitsB = 11304;
constexpr uint32_t kItemBlockBytes = 8224;
constexpr uint32_t kOutfits = 255;
constexpr uint16_t kDefaultOutfit = 20;
// Items owned from the start: 6, 11, 20 to 22, 320 to 327, 380 to 387,
// 447 to 454, 463 to 470 and 495 to 502, as words of block A.
constexpr struct {
  uint32_t offset, bits;
} kDefaultItems[] = {{0, 0x00700840},  {40, 0x000000FF}, {44, 0xF0000000}, {48, 0x0000000F},
                     {52, 0x80000000}, {56, 0x007F807F}, {60, 0x007F8000}};

constexpr uint32_t kTimelineBlock = 0x839BC0F0;
constexpr uint32_t kTrackSlots = kTimelineBlock + 928;
constexpr uint32_t kTrackIndex = kTimelineBlock + 968;
constexpr uint32_t kTrackSlotBytes = 4144;
constexpr uint32_t kTrackSlotCount = 8;

// Makes `size` bytes at `at` read-write and fills them with 0.
void clear_protected(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t size) {
  ctx.r3 = at;
  ctx.r4 = size;
  ctx.r5 = kReadWrite;
  sub_82782550(ctx, base);
  guest::fill_guest(base, at, 0, size);
}

uint32_t track_slot(const uint8_t* base, uint32_t index) {
  return load_u32(base, kTrackSlots) + kTrackSlotBytes * index;
}
bool track_in_use(const uint8_t* base, uint32_t slot) { return load_u32(base, slot + 3620) != 0; }

}  // namespace

// Lobby reset: r3 = the LobbyScene. Brings the scene record (all but the
// menu mode +4, the menu sub-state +12 and the keyboard status +132), the 17
// characters and their published states, the selection cursor, the model
// heap, the chat words, the caption, the member card, the effect pool, the
// screen projections and the menu blocks back to their start values; the
// hub then starts from state 0.
PPC_FUNC_IMPL(__imp__sub_82576998) {
  const uint32_t at = r32(ctx.r3);
  LobbyScene& scene = lobby_scene(base, at);
  for (uint32_t offset = 0; offset <= 120; offset += 4) {
    if (offset == 4 || offset == 12 || offset == 92 || offset == 100 || offset == 104 ||
        offset == 108)
      continue;
    store_u32(base, at + offset, 0);
  }
  scene.selected_slot = 0;
  scene.selected_active = 0;
  scene.local_shown = 0;
  scene.local_slot = -1;
  for (uint32_t k = 0; k < kLobbyActorRecords; ++k) {
    clear_protected(ctx, base, lobby_actor_address(k), kLobbyActorBytes);
    clear_protected(ctx, base, kLobbyPeerStates + kStateRecordBytes * k, kStateRecordBytes);
  }
  guest::store_u8(base, kCursorBytes, 0);
  guest::store_u8(base, kCursorBytes + 1, 0);
  const uint32_t zero = load_u32(base, kLobbyZero);
  for (uint32_t i = 0; i < 3; ++i) store_u32(base, kCursor + 4 * i, zero);
  store_u32(base, kCursor + 12, 0);
  guest::store_u8(base, kCursor + 96, 0);
  ctx.r3 = kModelHeap;
  ctx.r4 = kModelHeapBytes;
  sub_8275C648(ctx, base);
  for (uint32_t h : kChatHalfwords) guest::store_u16(base, h, 0);
  for (uint32_t k = 0; k < kLobbyActorRecords; ++k) store_u32(base, kSlotWords + 4 * k, 0);
  clear_lobby_caption(base);
  guest::call_indirect(ctx, base, load_u32(base, kLocalIdRoutine));
  const uint64_t id = ctx.r3;
  store_u32(base, kMemberCard, zero);
  store_u32(base, kMemberCard + 4, zero);
  const uint32_t k1 = load_u32(base, kK1);
  store_u32(base, kMemberCard + 12, k1);
  store_u32(base, kMemberCard + 16, k1);
  ctx.r3 = kMemberCard;
  ctx.r4 = id;
  sub_82580C90(ctx, base);
  store_u32(base, kMemberCard + 36, 0);
  store_u32(base, kMemberCard + 40, 0);
  store_u32(base, kChatNoticeTimer, 0);
  sub_825682B8(ctx, base);
  const uint32_t start = load_u32(base, kProjectionStart);
  for (uint32_t k = 0; k < kLobbyActorRecords; ++k) {
    const uint32_t p = kProjections + 20 * k;
    for (uint32_t i = 0; i < 4; ++i) store_u32(base, p + 4 * i, start);
    guest::store_u8(base, p + 16, 0);
    guest::store_u8(base, p + 17, 0);
  }
  store_u32(base, kProjectionWord, 0);
  for (uint32_t i = 0; i < 8; ++i)
    if (i != 6) guest::store_u8(base, kMenuBlock + i, 0);
  guest::store_u8(base, kMenuFlagBlock, 0);
  ctx.r3 = kMenuTreeRoot;
  sub_8258A6D8(ctx, base);
  store_u32(base, kProjectionWord, 0);
  guest::store_u8(base, kMenuTreeRoot + 4, 0);
}

// Player profile: builds the LobbyProfile named by the word at 0x8349E0F8
// in its default state (r3 is not used): item blocks A and B cleared, the
// default items owned, outfit 20 current, each of the 255 outfit entries
// carrying its own index and no appearance values; the pointer word then
// names the profile at 0x834992B0.
PPC_FUNC_IMPL(__imp__sub_82579F40) {
  const uint32_t profile = load_u32(base, kProfilePointer);
  clear_protected(ctx, base, profile + kItemBitsA, kItemBlockBytes);
  clear_protected(ctx, base, profile + kItemBitsB, kItemBlockBytes);
  for (const auto& item : kDefaultItems) {
    const uint32_t word = profile + kItemBitsA + item.offset;
    store_u32(base, word, load_u32(base, word) | item.bits);
  }
  guest::store_u16(base, profile, kDefaultOutfit);
  guest::store_u8(base, profile + 2, 0);
  guest::store_u8(base, profile + 3, 0);
  for (uint32_t k = 0; k < kOutfits; ++k) {
    const uint32_t entry = profile + 4 + 12 * k;
    guest::store_u8(base, entry, static_cast<uint8_t>(k));
    guest::fill_guest(base, entry + 1, 0, 10);
  }
  store_u32(base, kProfilePointer, kProfile);
}

// Camera reset of the opening: slot 0 of the scene timeline's eight camera
// track slots, when in use, becomes the current slot with its three motion
// words cleared; the current slot (when below 8 and in use) gets its
// 48-byte block at +2880 cleared, +2928 = 42, +2932 = 1 and +4132 = -1.
// The arguments the hub passes are not used.
PPC_FUNC_IMPL(__imp__sub_82576750) {
  const uint32_t first = track_slot(base, 0);
  if (track_in_use(base, first)) {
    store_u32(base, first + 3536, 0);
    store_u32(base, first + 3548, 0);
    store_u32(base, first + 3552, 0);
    store_u32(base, kTrackIndex, 0);
  }
  const uint32_t index = load_u32(base, kTrackIndex);
  if (index >= kTrackSlotCount) return;
  const uint32_t slot = track_slot(base, index);
  if (!track_in_use(base, slot)) return;
  guest::fill_guest(base, slot + 2880, 0, 48);
  store_u32(base, slot + 2928, 42);
  store_u32(base, slot + 2932, 1);
  store_u32(base, slot + 4132, 0xFFFFFFFFu);
}

// Item test of the profile: r3 = item (its low 8 bits). r3 = 1 when the
// item's bit in block A is set, else 0.
PPC_FUNC_IMPL(__imp__sub_8257A230) {
  const uint32_t item = r32(ctx.r3) & 0xFF;
  const uint32_t word = load_u32(base, kProfilePointer) + kItemBitsA + 4 * (item / 32);
  ctx.r3 = (load_u32(base, word) >> (item % 32)) & 1;
}

// The count the routine tables read beside the item test: r3 = 27.
PPC_FUNC_IMPL(__imp__sub_8257A278) { ctx.r3 = 27; }
