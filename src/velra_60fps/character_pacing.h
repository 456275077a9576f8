// Character motion pacing: what the jet intro dump reads of it.
#pragma once

#include <cstdint>

namespace velra::native60 {

constexpr uint32_t kCharacterSlots = 8;

// The guest address of the index-th distinct character record the blend hook
// saw (0: none yet, or an index of 8 or more).
uint32_t CharacterSlot(uint32_t index);

}  // namespace velra::native60
