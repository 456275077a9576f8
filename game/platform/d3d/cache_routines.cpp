// Writing the CPU data cache back over an address range, so that the GPU
// sees what the CPU wrote there. Guest memory is shared with the GPU here and
// no cache stands between them, so the write-back is a log entry.
#include "d3d.h"
#include "velra_pch.h"

using velra::platform::d3d::record_call;

// Write back the data cache from r3 to r4: every 128-byte line from the one
// that holds r3 up to (not including) r4. Logged {first line, end address}.
PPC_FUNC_IMPL(__imp__sub_82706998) {
  record_call(0x82706998, "WriteBackCache", {guest::r32(ctx.r3) & ~0x7Fu, guest::r32(ctx.r4)});
}
