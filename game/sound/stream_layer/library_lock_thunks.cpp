// The stream layer's own entries into the streaming library's global lock;
// the decoders and the file queue take and release the lock through them.
#include "velra_pch.h"

// Takes the library's global lock.
PPC_FUNC_IMPL(__imp__sub_82A062E0) { sub_829B0518(ctx, base); }
// Releases the library's global lock.
PPC_FUNC_IMPL(__imp__sub_82A062E8) { sub_829B0558(ctx, base); }
