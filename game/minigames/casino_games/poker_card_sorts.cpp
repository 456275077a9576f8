// Rank sorts of the poker table's cards (highest first, lowest first, and by
// same-rank groups). Their bodies are the exchange sort of poker_card_sort.h
// once translated.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8245FCC0) { velra::game::unbuilt_routine(ctx, base, 0x8245FCC0); }
PPC_FUNC_IMPL(__imp__sub_8245FDB8) { velra::game::unbuilt_routine(ctx, base, 0x8245FDB8); }
PPC_FUNC_IMPL(__imp__sub_8245FEB0) { velra::game::unbuilt_routine(ctx, base, 0x8245FEB0); }
