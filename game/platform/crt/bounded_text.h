// Wide formatting and appending into a buffer of known size, for game code
// that puts texts of any length (localised formats and texts) into fixed
// guest buffers. They read their registers as swprintf and wcscat do and
// never write past the buffer: a longer text is cut and always terminated.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::crt {

// swprintf bounded to `units` 16-bit units (terminator included): r3 = wide
// destination, r4 = wide format, r5.. = values. At most units - 1 units of
// the text are written, never the first half of a pair cut off from its
// second; the buffer is always terminated. r3 = the length written, or -1
// when the text was cut (the buffer holds what fitted) or the format was
// refused (the buffer is left empty). Nothing is written when r3 or `units`
// is 0.
void format_wide_bounded(PPCContext& ctx, uint8_t* base, uint32_t units);

// wcscat bounded to `units` units: appends the text at r4 to the text at r3
// as far as the buffer holds it, terminated. A destination with no
// terminator inside the buffer is ended at its last unit. r3 stays the
// destination.
void append_wide_bounded(PPCContext& ctx, uint8_t* base, uint32_t units);

}  // namespace velra::crt
