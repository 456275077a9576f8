// The movie header's version switches: one row per header field
// (header_version_switches.csv), each naming the reader of the version-1
// and of the version-2 layout.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::movie_player {

struct HeaderVersionSwitchRow {
  PPCFunc* version1 = nullptr;
  PPCFunc* version2 = nullptr;
};

// r3 = the header-info entry: hands every argument unchanged to the reader
// of the entry's format version (100 or 200) and answers its result; any
// other version answers 0 and leaves the result words.
void header_version_switch(PPCContext& ctx, uint8_t* base, const HeaderVersionSwitchRow& row);

}  // namespace velra::game::movie_player
