// Least forms of neighbouring routines the game flow calls.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

