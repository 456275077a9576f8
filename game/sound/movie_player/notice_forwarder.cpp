// The movie player's notice forwarder, which the library's buffer objects
// post their notices through.
#include "velra_pch.h"

// Passes the text r3 on to the library's notice routine; no result of its own.
PPC_FUNC_IMPL(__imp__sub_829C14A0) { sub_829B0B20(ctx, base); }
