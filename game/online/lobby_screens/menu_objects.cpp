// Constructors of the online screens' menu objects: the session-hosting
// screen, the three-item selector and the session list record that the
// session menus share.
#include "online/lobby_screens/lobby_settings.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

// The session list record (0x83C227F8): the search criteria (+0 kind code,
// +4 language, +8 flag A), fifty found-session entries, their count, the
// hosted session's settings and the statistics board's eight words.
constexpr uint32_t kListEntries = 12;
constexpr uint32_t kListEntrySize = 176;
constexpr uint32_t kListEntryCount = 50;
constexpr uint32_t kListCount = 8812;
constexpr uint32_t kListSettings = 8816;
constexpr uint32_t kListBoardWords = 8872;
constexpr uint32_t kDefaultKind = 16;        // item number 2, variant 0
constexpr uint8_t kDefaultKindByte = 0x40;   // the same in bits 7..2 of packed byte 0
constexpr uint8_t kDefaultCountByte = 0x60;  // 3 players

}  // namespace
}  // namespace velra::game::online

using namespace velra::game;
using namespace velra::game::online;

namespace {

constexpr uint32_t kSelectorBaseTable = 0x823BD958;
constexpr uint32_t kSelectorTable = 0x823BD900;
constexpr uint32_t kSelectorItems = 3;
constexpr uint32_t kHostingScreenTable = 0x823BDCA8;
constexpr uint32_t kHostingChildCount = 2;
constexpr uint32_t kHostingSettingsMenu = 156, kHostingSecondNode = 160, kHostingSettings = 208;

}  // namespace

// Session-hosting screen constructor: r3 = screen, r4 = child-node array,
// r6 and r7 = the settings menu and the second node. The base screen with
// two children, the two nodes, the screen's class table and a new
// session's settings (empty name); r3 = the screen.
PPC_FUNC_IMPL(__imp__sub_8255FC28) {
  const uint32_t s = guest::r32(ctx.r3);
  const uint32_t first = guest::r32(ctx.r6), second = guest::r32(ctx.r7);
  ctx.r5 = kHostingChildCount;
  sub_8255B0A8(ctx, base);
  guest::store_u32(base, s + kHostingSettingsMenu, first);
  guest::store_u32(base, s + kHostingSecondNode, second);
  guest::store_u32(base, s, kHostingScreenTable);
  {
    guest::Frame frame(ctx, base, 0x90);
    const uint32_t packed = frame.local(0x50);
    default_packed_settings(ctx, base, packed);
    unpack_lobby_settings(ctx, base, s + kHostingSettings, packed);
  }
  ctx.r3 = s;
}

// Three-item selector constructor: r3 = object, r4 = parent node, r5 = the
// three item node words, f1 = the width its menu is laid out with. Node head
// cleared, selection 0, the items copied, count 3, the merged flag word
// cleared; r3 = the object.
PPC_FUNC_IMPL(__imp__sub_82563730) {
  const uint32_t o = guest::r32(ctx.r3);
  guest::store_u32(base, o, kSelectorBaseTable);
  guest::store_u32(base, o + 4, guest::r32(ctx.r4));
  for (uint32_t offset : {16u, 20u, 24u, 28u}) guest::store_u32(base, o + offset, 0);
  guest::store_u8(base, o + 32, 0);
  guest::store_u8(base, o + 33, 1);
  guest::store_u32(base, o + 36, 0);
  guest::store_u32(base, o + 52, 0);
  guest::copy_guest(base, o + 40, guest::r32(ctx.r5), 4 * kSelectorItems);
  guest::store_u32(base, o + 52, kSelectorItems);
  guest::store_f32(base, o + 56, static_cast<float>(ctx.f1));
  guest::store_u32(base, o + 144, 0);
  guest::store_u32(base, o, kSelectorTable);
  ctx.r3 = o;
}

// Constructor of the session list record r3 (run once by a static
// initialiser): search criteria kind 16 with language and flag 0, the fifty
// entries zeroed (last first) and none counted, the settings unpacked from a
// default packed form (empty name, this console's language value, 3 players,
// no flags, kind 16), and the eight board words cleared.
PPC_FUNC_IMPL(__imp__sub_8255B3A0) {
  const uint32_t record = guest::r32(ctx.r3);
  guest::store_u32(base, record + 4, 0);
  guest::store_u32(base, record + 8, 0);
  guest::store_u32(base, record, kDefaultKind);
  for (uint32_t i = kListEntryCount; i-- > 0;) {
    ctx.r3 = record + kListEntries + kListEntrySize * i;
    ctx.r4 = 0;
    ctx.r5 = kListEntrySize;
    sub_82782250(ctx, base);
  }
  guest::store_u32(base, record + kListCount, 0);

  sub_8255A3C0(ctx, base);
  const uint64_t language = guest::r32(ctx.r3);
  // The packed form by value: bytes 0..7 in r4 from its high byte on, the
  // name in r5..r8, the flags byte (+34) and the count byte (+35) in r8.
  ctx.r3 = record + kListSettings;
  ctx.r4 = uint64_t{kDefaultKindByte} << 56;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = 0;
  ctx.r8 = (language << 2 & 0xFF) << 40 | uint64_t{kDefaultCountByte} << 32;
  sub_825598B8(ctx, base);

  for (uint32_t i = 0; i < 8; ++i) guest::store_u32(base, record + kListBoardWords + 4 * i, 0);
}
