// The voice-chat engine of the offline console: there is no voice hardware
// behind it, so the engine cannot be created and voice chat stays off.
#include "velra_pch.h"

// Engine creation: r3 = 48-byte creation block, r4 = address of the worker
// thread handle word, r5 = address of the engine pointer word. Neither word
// is written; 0x80004005.
PPC_FUNC_IMPL(__imp__sub_82985070) { ctx.r3 = 0x80004005; }
