// The small methods of scene class C: the set-up entry, the off-screen
// character pass, an empty method and the emitter records' array destructor.
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/scene_methods.h"
#include "velra_pch.h"

using namespace velra::game::location_scenes;

namespace {

constexpr ThunkRow kClassCSetupEntry{0x825D3710};
constexpr ThunkRow kClassCPass{0x825D3830};
constexpr ValueRow kClassCNothing{ValueKind::kNothing};
constexpr uint32_t kEmitterBaseClass = 0x823C01FC;
constexpr DestructorRow kEmitterArrayDestructor{kEmitterBaseClass, kEmitterRecordSize};

}  // namespace

// Set-up entry in slot 19 of the class table: continues in the set-up.
PPC_FUNC_IMPL(__imp__sub_825D3828) { thunk_method(ctx, base, kClassCSetupEntry); }

// Off-screen character pass: r3 = the object.
PPC_FUNC_IMPL(__imp__sub_825D3470) { thunk_method(ctx, base, kClassCPass); }

// A method of class C with nothing to do.
PPC_FUNC_IMPL(__imp__sub_825D370C) { value_method(ctx, base, kClassCNothing); }

// Destructor of an emitter record or, with r4 bit 1, of an array of them:
// r3 = the record (the array's first), r4 bit 0 = free the memory.
PPC_FUNC_IMPL(__imp__sub_825D2CA8) { destructor_method(ctx, base, kEmitterArrayDestructor); }
