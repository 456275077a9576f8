// Static initialisers of the online layers' global blocks (session ring,
// session block, operation blocks, request records, the network library's
// parameter) and of the online screens' objects (the text-entry editor state,
// menu objects and descriptions, the operation block, a vector field).
#include "init/game_globals/initialiser_rows.h"
#include "velra_pch.h"

namespace {

using velra::game::game_globals::register_exit;

void fill(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*), uint32_t dest,
          uint32_t count) {
  ctx.r3 = dest;
  ctx.r4 = 0;
  ctx.r5 = count;
  routine(ctx, base);
}

void copy(PPCContext& ctx, uint8_t* base, uint32_t dest, uint32_t source, uint32_t count) {
  ctx.r3 = dest;
  ctx.r4 = source;
  ctx.r5 = count;
  sub_82781618(ctx, base);
}

uint32_t allocate(PPCContext& ctx, uint8_t* base, uint32_t size) {
  ctx.r3 = size;
  sub_829A5078(ctx, base);
  return guest::r32(ctx.r3);
}

constexpr uint32_t kRecordRing = 0x83C11FC8;
constexpr uint32_t kSessionBlock = 0x83C136C8;
constexpr uint32_t kOperationBlockA = 0x83C13C60;
constexpr uint32_t kOperationBlockB = 0x83C13C80;
constexpr uint32_t kRequestRecords = 0x83C14528;
constexpr uint32_t kNetworkParameter = 0x83C14890;

constexpr uint32_t kEditorState = 0x83C225E8;

struct MenuObjectRow {
  uint32_t object, r4, r6, r7, table;
};

void menu_object(PPCContext& ctx, uint8_t* base, const MenuObjectRow& row) {
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = row.object;
  ctx.r4 = row.r4;
  ctx.r5 = 2;
  ctx.r6 = row.r6;
  ctx.r7 = row.r7;
  sub_8255FC28(ctx, base);
  guest::store_u32(base, row.object, row.table);
}

// The base menu constructor's arguments; its result is the initialiser's.
void base_menu(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t r4, uint32_t words) {
  ctx.r3 = object;
  ctx.r4 = r4;
  ctx.r5 = words;
  ctx.r6 = 3;
  ctx.r8 = 0;
  ctx.f1 = guest::load_f32(base, 0x82194808);
  sub_82563730(ctx, base);
}

}  // namespace

// The session record ring: a cleared record area, its first two record
// pointers 0 and a new session helper object (0 when none was allocated).
PPC_FUNC_IMPL(__imp__sub_82A0F658) {
  guest::Frame frame(ctx, base, 96);
  fill(ctx, base, sub_82782250, kRecordRing, 5120);
  guest::store_u32(base, kRecordRing + 5120, 0);
  guest::store_u32(base, kRecordRing + 5124, 0);
  uint32_t helper = allocate(ctx, base, 80);
  if (helper != 0) {
    ctx.r3 = helper;
    sub_82525998(ctx, base);
    helper = guest::r32(ctx.r3);
  }
  guest::store_u32(base, kRecordRing + 5136, helper);
  register_exit(ctx, base, 0x82A719B8);
}

// The session block: two cleared halves, then the session layer's own reset.
PPC_FUNC_IMPL(__imp__sub_82A0F6D0) {
  guest::Frame frame(ctx, base, 96);
  fill(ctx, base, sub_82782250, kSessionBlock + 32, 616);
  fill(ctx, base, sub_82782250, kSessionBlock + 648, 616);
  ctx.r3 = kSessionBlock;
  sub_8251F280(ctx, base);
}

// Operation block B: cleared, with no operation open (-1 in word +8).
PPC_FUNC_IMPL(__imp__sub_82A0F7C8) {
  guest::Frame frame(ctx, base, 96);
  fill(ctx, base, sub_829F0480, kOperationBlockB, 2200);
  guest::store_u32(base, kOperationBlockB + 8, 0xFFFFFFFFu);
  register_exit(ctx, base, 0x82A71A10);
}

// Operation block A: four cleared doublewords.
PPC_FUNC_IMPL(__imp__sub_82A0F818) {
  for (uint32_t i = 0; i < 4; ++i) guest::store_u64(base, kOperationBlockA + 8 * i, 0);
  register_exit(ctx, base, 0x82A71A88);
}

// The four asynchronous request records, each cleared.
PPC_FUNC_IMPL(__imp__sub_82A0F950) {
  guest::Frame frame(ctx, base, 96);
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t record = kRequestRecords + 120 * i;
    guest::store_u32(base, record, 0);
    fill(ctx, base, sub_829F0480, record, 120);
  }
  register_exit(ctx, base, 0x82A71B78);
}

// The network library's 8-byte parameter, copied from the image.
PPC_FUNC_IMPL(__imp__sub_82A0FA98) {
  guest::store_u32(base, kNetworkParameter, guest::load_u32(base, 0x8203BD78));
  guest::store_u32(base, kNetworkParameter + 4, guest::load_u32(base, 0x8203BD7C));
}

// The text-entry editor state: an empty node list (its sentinel linked to
// itself), an empty string in its inline buffer and the editor's modes.
PPC_FUNC_IMPL(__imp__sub_82A0FD68) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t node = allocate(ctx, base, 36);
  if (node != 0) {
    guest::store_u32(base, node, node);
    guest::store_u32(base, node + 4, node);
  }
  guest::store_u32(base, kEditorState + 4, node);
  guest::store_u32(base, kEditorState + 8, 0);
  guest::store_u32(base, kEditorState + 36, 7);
  guest::store_u32(base, kEditorState + 32, 0);
  guest::store_u16(base, kEditorState + 16, 0);
  guest::store_u32(base, kEditorState + 40, 3);
  guest::store_u32(base, kEditorState + 44, 1);
  guest::store_u32(base, kEditorState + 56, 4);
  register_exit(ctx, base, 0x82A71CA8);
}

// The two menu objects of the screens' menu constructor with their own class
// tables.
PPC_FUNC_IMPL(__imp__sub_82A10158) {
  menu_object(ctx, base, {0x83C226E4, 0x82E6F1A8, 0x82E299E0, 0x82E29A2C, 0x823BE3B0});
}
PPC_FUNC_IMPL(__imp__sub_82A101B8) {
  menu_object(ctx, base, {0x83C24C14, 0x82E6F190, 0x82E29D04, 0x82E29D4C, 0x823BE488});
}

// The menu description at 0x82E29640: two words, their count, its float and
// class table.
PPC_FUNC_IMPL(__imp__sub_82A10228) {
  guest::Frame frame(ctx, base, 96);
  copy(ctx, base, 0x82E29668, 0x821E3700, 8);
  guest::store_u32(base, 0x82E29670, 2);
  guest::store_u32(base, 0x82E29674, guest::load_u32(base, 0x82194808));
  guest::store_u32(base, 0x82E29640, 0x823BDA78);
  guest::store_u32(base, 0x82E296CC, 0);
}

// The base menu objects at 0x83C24B80 and 0x83C22650.
PPC_FUNC_IMPL(__imp__sub_82A10290) { base_menu(ctx, base, 0x83C24B80, 0x82E289BC, 0x821E3708); }
PPC_FUNC_IMPL(__imp__sub_82A102C0) { base_menu(ctx, base, 0x83C22650, 0x82E28A68, 0x821E3714); }

// The menu description at 0x82E29D04: seven words, their count and its class
// table.
PPC_FUNC_IMPL(__imp__sub_82A103A0) {
  guest::Frame frame(ctx, base, 96);
  copy(ctx, base, 0x82E29D2C, 0x821E3750, 28);
  guest::store_u32(base, 0x82E29D48, 7);
  guest::store_u32(base, 0x82E29D04, 0x823BE508);
}

// The screens' 1,600-byte operation block, cleared.
PPC_FUNC_IMPL(__imp__sub_82A10480) {
  guest::Frame frame(ctx, base, 96);
  fill(ctx, base, sub_829F0480, 0x83C24D30, 1600);
  register_exit(ctx, base, 0x82A71D28);
}

// The vector field +16 of the data object at 0x82E29FC0, cleared.
PPC_FUNC_IMPL(__imp__sub_82A108E8) {
  guest::store_v128(base, 0x82E29FD0, guest::v128{});
  register_exit(ctx, base, 0x82A71E20);
}

// The lobby scene's pool of 48 linkable records: no owned object, unlinked.
PPC_FUNC_IMPL(__imp__sub_82A105D0) {
  for (uint32_t i = 0; i < 48; ++i) {
    const uint32_t record = 0x83C253C0 + 160 * i;
    guest::store_u32(base, record, 0);
    guest::store_u32(base, record + 80, 0);
    guest::store_u32(base, record + 84, 0);
  }
  register_exit(ctx, base, 0x82A71D80);
}

// The lobby scene object: builds the shared state object once (the flag at
// 0x83DC8A78 is shared with the online screens, which build it the same
// way), then resets the scene object.
PPC_FUNC_IMPL(__imp__sub_82A10A78) {
  constexpr uint32_t kStateBuilt = 0x83DC8A78;
  constexpr uint32_t kStateObject = 0x834992B0;
  guest::Frame frame(ctx, base, 96);
  if (guest::load_u32(base, kStateBuilt) == 0) {
    guest::store_u32(base, 0x8349E0F8, kStateObject);
    ctx.r3 = kStateObject;
    sub_82579F40(ctx, base);
    guest::store_u32(base, kStateBuilt, 1);
  }
  ctx.r3 = 0x83C29A58;
  sub_82576998(ctx, base);
  register_exit(ctx, base, 0x82A71F58);
}
