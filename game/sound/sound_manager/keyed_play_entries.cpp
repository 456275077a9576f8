// Sound event play entries that take a key or an engine word.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Play with an engine word: r3 = manager, r4 = event id, r5 = engine word, f1
// = volume. Not built yet: answers -1, no sound.
PPC_FUNC_IMPL(__imp__sub_82667290) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82667290, 0xFFFFFFFFFFFFFFFFull);
}

// Play with a key: r3 = manager, r4 = event id, r5 = key, f1 = volume. Not
// built yet: answers -1, no sound.
PPC_FUNC_IMPL(__imp__sub_826673A8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826673A8, 0xFFFFFFFFFFFFFFFFull);
}

// Positioned play with a key: r3 = manager, r4 = event id, r5 = key, f1 =
// volume, v1 = position. Not built yet: answers -1, no sound.
PPC_FUNC_IMPL(__imp__sub_82667500) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82667500, 0xFFFFFFFFFFFFFFFFull);
}
