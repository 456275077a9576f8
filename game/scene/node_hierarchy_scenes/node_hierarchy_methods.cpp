// The small methods of the node hierarchy and fixed-prop scene classes: the
// set-up entry, the turning-prop draws of the embedded turning block, a
// constant and the takes from the object's three arenas.
#include "scene/location_scenes/scene_methods.h"
#include "velra_pch.h"

using namespace velra::game::location_scenes;

namespace {

constexpr ThunkRow kSetupEntry{0x825CBAB0};
constexpr uint32_t kTurningBlock = 48;  // the object's turning-prop block
constexpr ThunkRow kTurningDrawFirst{0x825AD3B8, kTurningBlock};
constexpr ThunkRow kTurningDrawSecond{0x825AD488, kTurningBlock};
constexpr ValueRow kDrawConstant{ValueKind::kFloatAt, 0x8228B9B0};
constexpr ArenaTakeRow kFirstArena{12};
constexpr ArenaTakeRow kSecondArena{16};
constexpr ArenaTakeRow kThirdArena{20};

}  // namespace

// Set-up entry in slot 19 of the class table: continues in the set-up.
PPC_FUNC_IMPL(__imp__sub_825CBBC0) { thunk_method(ctx, base, kSetupEntry); }

// Turning-prop draw with the first table: r3 = the object.
PPC_FUNC_IMPL(__imp__sub_825CA840) { thunk_method(ctx, base, kTurningDrawFirst); }

// Turning-prop draw with the second table: r3 = the object.
PPC_FUNC_IMPL(__imp__sub_825CA848) { thunk_method(ctx, base, kTurningDrawSecond); }

// Draw constant: f1 = the float at 0x8228B9B0.
PPC_FUNC_IMPL(__imp__sub_825CA850) { value_method(ctx, base, kDrawConstant); }

// Take r4 bytes from the first arena (cursor +12): r3 = the block or 0.
PPC_FUNC_IMPL(__imp__sub_825CA7C8) { arena_take(ctx, base, kFirstArena); }

// Take r4 bytes from the second arena (cursor +16): r3 = the block or 0.
PPC_FUNC_IMPL(__imp__sub_825CA7F0) { arena_take(ctx, base, kSecondArena); }

// Take r4 bytes from the third arena (cursor +20): r3 = the block or 0.
PPC_FUNC_IMPL(__imp__sub_825CA818) { arena_take(ctx, base, kThirdArena); }
