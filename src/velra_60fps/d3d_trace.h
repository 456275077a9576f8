// The Direct3D call trace: every five seconds the render-pass structure of one
// frame (render-target and depth-surface changes, clears and resolves in call
// order, each with its caller, the draw counts between them, and one dump of
// the words of every surface and texture involved) goes to
// logs/d3d_trace_<start time>.txt beside the executable, while velra_d3d_trace
// is on. The hooks of the Direct3D routines feed it; the swap's hook marks the
// frames.
#pragma once

#include <cstdint>
#include <filesystem>

#include "ppc/ppc_context.h"

namespace velra::native60::d3d_trace {

// Before the body of the Direct3D routine at guest address fn (r4 to r7 and
// the link register as the routine received them). For the tiled resolve
// (0x82708CC0) it first writes that routine's in-band marker, whatever the
// trace flag says.
void RecordCall(uint32_t fn, PPCContext& ctx, uint8_t* base);

// Once per frame, before the swap: ends a captured frame (writes it) and
// starts the next capture when five seconds have passed since the last start.
void FrameMark(uint8_t* base);

// The file stops growing at this size; its last line says so.
constexpr uint64_t kFileLimitBytes = uint64_t{64} << 20;
// Lines kept for one captured frame; the ones beyond are counted in a last
// line instead (a frame whose swap never comes must not grow without end).
constexpr size_t kFrameLineLimit = 100'000;

// Tests: the trace file's name once a frame was written (empty before); it
// lies in the diagnostics folder of the seam.
std::filesystem::path FilePathForTest();

}  // namespace velra::native60::d3d_trace
