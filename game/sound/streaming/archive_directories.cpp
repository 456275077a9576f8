// Directory loads of the streaming library's archives. Not translated yet:
// each reports its call; the poll answers 0, a load that never finishes.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Start of an archive's directory load: r3 = archive, r4 = path, r5 = 0,
// r6 = directory word. Answers a status (failure here).
PPC_FUNC_IMPL(__imp__sub_829A7A70) { unbuilt_routine_result(ctx, base, 0x829A7A70, 0xFFFFFFFFull); }
// One step of archive r3's directory load: its state, 3 when loaded.
PPC_FUNC_IMPL(__imp__sub_829A7900) { unbuilt_routine_result(ctx, base, 0x829A7900, 0); }
// Start of an archive's directory load from its own file: r3 = archive,
// r4 = path, r5 = 0, r6 = directory word.
PPC_FUNC_IMPL(__imp__sub_829A7AF0) { unbuilt_routine_result(ctx, base, 0x829A7AF0, 0xFFFFFFFFull); }
// Entry r4 of archive r3: r5 = name buffer or 0, r6 to r9 = words for its
// open mode, first sector, sector count and byte size. Answers -3 (no such
// entry) here.
PPC_FUNC_IMPL(__imp__sub_829A6CE8) {
  unbuilt_routine_result(ctx, base, 0x829A6CE8, 0xFFFFFFFFFFFFFFFDull);
}
