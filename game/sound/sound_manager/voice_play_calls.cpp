// The voice set-up and the voice play dispatch that the voice creation
// calls. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"
