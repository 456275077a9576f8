// Short texts of the network layer, formatted into a 16-byte buffer by the
// bounded runtime formatter.
#include "core/system_services/system_services.h"
#include "velra_pch.h"

// r3 = the 16-byte buffer, r4 = the format, r5..r10 = the values; r3 = the
// formatter's result.
PPC_FUNC_IMPL(__imp__sub_82525488) { velra::game::services::format_sized(ctx, base, 16); }
