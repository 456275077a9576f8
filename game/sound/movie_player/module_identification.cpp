// The header analyser's static table, whose address the header library
// set-up keeps for the analysis.
#include "velra_pch.h"

namespace {
constexpr uint32_t kHeaderAnalyserTable = 0x8204CACC;
}  // namespace

// Address of the header analyser's table in the image's data.
PPC_FUNC_IMPL(__imp__sub_829C4720) { ctx.r3 = kHeaderAnalyserTable; }
