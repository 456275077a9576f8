// File calls of the streaming library on the mounted game archives: open an
// entry, its length in sectors, the asynchronous read and the close. Not
// translated yet: each reports its call; the open gives no handle (0) and
// the length 0 sectors.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Open entry r4 of archive r3: the handle, 0 when it cannot be opened.
PPC_FUNC_IMPL(__imp__sub_829A79E8) { unbuilt_routine_result(ctx, base, 0x829A79E8, 0); }
// Length of the entry of handle r3 in 2048-byte sectors.
PPC_FUNC_IMPL(__imp__sub_829A7548) { unbuilt_routine_result(ctx, base, 0x829A7548, 0); }
// Starts the read of r4 sectors of handle r3 into buffer r5.
PPC_FUNC_IMPL(__imp__sub_829A6AF0) { unbuilt_routine_result(ctx, base, 0x829A6AF0, 0); }
// Status of the read on handle r3: 3 finished, 4 failed, else still reading
// (answers failed here: nothing is read).
PPC_FUNC_IMPL(__imp__sub_829A6C88) { unbuilt_routine_result(ctx, base, 0x829A6C88, 4); }
// Stops the read running on handle r3.
PPC_FUNC_IMPL(__imp__sub_829A6B50) { unbuilt_routine(ctx, base, 0x829A6B50); }
// Closes every file handle in use (the file layer's last stop).
PPC_FUNC_IMPL(__imp__sub_829A74E0) { unbuilt_routine(ctx, base, 0x829A74E0); }
