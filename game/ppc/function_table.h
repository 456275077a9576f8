// The guest function table of the binary being linked: every translated
// function with its guest address, in increasing address order, ended by a zero
// pair. Generated at build time for each binary from its bodies and hooks.
#pragma once

#include <cstddef>

#include "orun/image_info.h"

namespace velra {
extern const orun::GuestFunctionEntry kGuestFunctionTable[];
extern const size_t kGuestFunctionCount;
}  // namespace velra
