// The table-game scene's short texts: values formatted into a four-byte
// buffer by the bounded runtime formatter.
#include "core/system_services/system_services.h"
#include "velra_pch.h"

// r3 = the 4-byte buffer, r4 = the format, r5..r10 = the values. The values
// go to their slots of the caller's parameter area, which the formatter then
// reads as the argument list. A text that does not fit leaves the buffer
// empty and answers -1; r3 = the formatter's result.
PPC_FUNC_IMPL(__imp__sub_826019D8) { velra::game::services::format_sized(ctx, base, 4); }
