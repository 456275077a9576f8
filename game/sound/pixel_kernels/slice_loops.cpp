// Slice-data routines of I, P and B pictures: the picture header installs one
// per picture type in the decoder instance (+732) and the slice header calls
// it with (decoder, stream port) to decode the macroblocks of one slice,
// moving the decoder's macroblock address (+852) on. Not built yet: each
// reports its call and decodes nothing (the address stays where the slice
// header put it, so the picture's end routine fills the picture).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Macroblocks of one slice of an I picture.
PPC_FUNC_IMPL(__imp__sub_82A73A00) { unbuilt_routine(ctx, base, 0x82A73A00); }
// Macroblocks of one slice of a P picture.
PPC_FUNC_IMPL(__imp__sub_82A74630) { unbuilt_routine(ctx, base, 0x82A74630); }
// Macroblocks of one slice of a B picture.
PPC_FUNC_IMPL(__imp__sub_82A73FD8) { unbuilt_routine(ctx, base, 0x82A73FD8); }
