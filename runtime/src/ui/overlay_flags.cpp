// Flags of the overlay UI.
#include "orun/ui/overlay_flags.h"

ORUN_DEFINE_FLAG_BOOL(velra_fps_overlay, false, "ORUN",
                      "Show the debug overlay (frame statistics) from start-up");
