// The records of the race effects: the per-racer effect record, its side
// strips, the hull waterline items, the spray particles and the effect
// generator, all big-endian guest memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "minigames/watercraft_race/race_records.h"

namespace velra::game::watercraft {}  // namespace velra::game::watercraft
