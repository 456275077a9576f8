// The Japanese input-method engine of the offline console: it has no
// dictionary, so the engine does not open and no kana conversion runs. The
// operations on an engine refuse; closing succeeds.
#include "velra_pch.h"

namespace {

constexpr uint32_t kGeneralFailure = 0x80004005;

}  // namespace

// Open: r3 = the engine's creation routine, r4 = its block. Refused.
PPC_FUNC_IMPL(__imp__sub_82995910) { ctx.r3 = kGeneralFailure; }
// Composition limit: refused (no engine is open).
PPC_FUNC_IMPL(__imp__sub_82995CB8) { ctx.r3 = kGeneralFailure; }
// Command: refused.
PPC_FUNC_IMPL(__imp__sub_82995B40) { ctx.r3 = kGeneralFailure; }
// Read the composition: refused, nothing written.
PPC_FUNC_IMPL(__imp__sub_82995D30) { ctx.r3 = kGeneralFailure; }
// Learn a conversion: refused.
PPC_FUNC_IMPL(__imp__sub_82996058) { ctx.r3 = kGeneralFailure; }
// The conversion services on an open engine: refused, as none is open.
PPC_FUNC_IMPL(__imp__sub_82995D00) { ctx.r3 = kGeneralFailure; }
PPC_FUNC_IMPL(__imp__sub_82995F78) { ctx.r3 = kGeneralFailure; }
PPC_FUNC_IMPL(__imp__sub_82995FB0) { ctx.r3 = kGeneralFailure; }
PPC_FUNC_IMPL(__imp__sub_82995FE8) { ctx.r3 = kGeneralFailure; }
PPC_FUNC_IMPL(__imp__sub_82996018) { ctx.r3 = kGeneralFailure; }
// Close: nothing is open; 0.
PPC_FUNC_IMPL(__imp__sub_82995AC0) { ctx.r3 = 0; }
