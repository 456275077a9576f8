// The girls' delivery-candidate lists: a work area rebuilt at every new
// vacation (not saved), one record per girl {u16 count, u16 item ids...}.
#pragma once

#include <cstdint>

namespace velra::game::vacation {

constexpr uint32_t kCandidateLists = 0x83D9FAE0;
constexpr uint32_t kCandidateListSize = 1592;

}  // namespace velra::game::vacation
