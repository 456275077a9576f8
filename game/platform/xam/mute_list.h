// The local users' mute lists as the offline console keeps them: empty on a
// fresh console; the block query of the online layer answers from them.
#pragma once

#include <cstdint>

namespace velra::platform::xam {

// Puts player `id` on (or takes it off) the mute list of user `user`.
void SetMuted(uint32_t user, uint64_t id, bool muted);
// Empties every mute list (a fresh console).
void ClearMuteLists();

}  // namespace velra::platform::xam
