// Flags of the overlay UI.
#pragma once

#include "orun/cvar_flags.h"

// The debug overlay (frame statistics) is open from start-up; its key bind
// toggles it either way.
ORUN_DECLARE_FLAG_BOOL(velra_fps_overlay);
