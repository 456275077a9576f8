// The small methods of scene class B: the set-up entry, the off-screen
// character passes and the emitter draw.
#include "scene/location_scenes/scene_methods.h"
#include "velra_pch.h"

using namespace velra::game::location_scenes;

namespace {

constexpr ThunkRow kClassBSetupEntry{0x825D0578};
constexpr CallListRow kClassBPasses{{0x825D21F8, 0x825D1EC0}};
constexpr EmitterDrawRow kClassBEmitterDraw{0x821CB094};

}  // namespace

// Set-up entry in slot 19 of the class table: continues in the set-up.
PPC_FUNC_IMPL(__imp__sub_825D0690) { thunk_method(ctx, base, kClassBSetupEntry); }

// Off-screen character passes: r3 = the object; the second pass after the
// first.
PPC_FUNC_IMPL(__imp__sub_825D0240) { call_list_method(ctx, base, kClassBPasses); }

// Emitter draw of the slot's effect emitters.
PPC_FUNC_IMPL(__imp__sub_825D04A8) { emitter_draw(ctx, base, kClassBEmitterDraw); }
