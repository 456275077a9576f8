// The small methods of scene class D: the set-up entry and the off-screen
// character passes.
#include "scene/location_scenes/scene_methods.h"
#include "velra_pch.h"

using namespace velra::game::location_scenes;

namespace {

constexpr ThunkRow kClassDSetupEntry{0x825D7038};
constexpr CallListRow kClassDPasses{{0x825D82F0, 0x825D7BB8}};

}  // namespace

// Set-up entry in slot 19 of the class table: continues in the set-up.
PPC_FUNC_IMPL(__imp__sub_825D7148) { thunk_method(ctx, base, kClassDSetupEntry); }

// Off-screen character passes: r3 = the object; the second pass after the
// first.
PPC_FUNC_IMPL(__imp__sub_825D6D68) { call_list_method(ctx, base, kClassDPasses); }
