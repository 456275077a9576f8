// Tiny shared routines of the window manager's code range: five word getters
// that callers all over the game (and the platform's graphics libraries) use
// directly or through function tables, an empty callback, and the test of a
// participant's cast flags.
#include "guest.h"
#include "velra_pch.h"

using guest::r32;

namespace {

// A getter: r3 = a record; r3 = its big-endian word at `offset`.
struct WordGetterRow {
  uint32_t offset;
};
void word_getter(PPCContext& ctx, uint8_t* base, const WordGetterRow& row) {
  ctx.r3 = guest::load_u32(base, r32(ctx.r3) + row.offset);
}

constexpr WordGetterRow kWord0{0}, kWord4{4}, kWord8{8}, kWord16{16}, kWord20{20};

constexpr uint32_t kCastFlags = 8;
constexpr uint32_t kCastFlagMask = 0x110;

}  // namespace

PPC_FUNC_IMPL(__imp__sub_824C75D0) { word_getter(ctx, base, kWord0); }
PPC_FUNC_IMPL(__imp__sub_824C75D8) { word_getter(ctx, base, kWord4); }
PPC_FUNC_IMPL(__imp__sub_824C75E0) { word_getter(ctx, base, kWord8); }
PPC_FUNC_IMPL(__imp__sub_824C75E8) { word_getter(ctx, base, kWord16); }
PPC_FUNC_IMPL(__imp__sub_824C75F0) { word_getter(ctx, base, kWord20); }

// A callback with no work: returns with r3 as it came.
PPC_FUNC_IMPL(__imp__sub_824C7950) {}

// Cast flag test: r3 = address of a participant slot byte. r3 = 1 when the
// slot's cast record has flag 0x10 or 0x100 set in its word +8, else 0.
PPC_FUNC_IMPL(__imp__sub_824C75F8) {
  ctx.r3 = guest::load_u8(base, r32(ctx.r3));
  sub_824FFF20(ctx, base);
  ctx.r3 = (guest::load_u32(base, r32(ctx.r3) + kCastFlags) & kCastFlagMask) != 0 ? 1 : 0;
}
