// The title's user contexts (presence and activity values) as the offline
// console keeps them: a value per user and context id, set by the
// asynchronous user-context request.
#pragma once

#include <cstdint>
#include <optional>

namespace velra::platform::xam {

// The value last set for context `id` of user `user`, if any.
std::optional<uint32_t> UserContext(uint32_t user, uint32_t id);
// Forgets every context value (a fresh console).
void ClearUserContexts();

}  // namespace velra::platform::xam
