// Set-up and per-frame routines of the graphics and model layer's records
// that live in a model slot (attached meshes, effect records, 16-, 96-,
// 240- and 208-byte records) and the slot's reference points. Not translated
// yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
