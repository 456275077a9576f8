// Display gamma: three parameters with a presentation and a settings
// component each, the fade of the presentation component, and the ramp
// (`GammaRamp`, three equal tables of 256 big-endian u16 at 0x834A2C28).
#pragma once

#include "core/main_loop/main_loop.h"

namespace velra::game {

constexpr uint32_t kGammaRamp = 0x834A2C28;

// Addresses of one gamma parameter's words.
struct GammaParameter {
  uint32_t presentation;
  uint32_t settings;
  uint32_t fade_target;
};
constexpr GammaParameter kGammaParameters[3] = {
    {0x834A2C20, 0x834A322C, 0x834A3228},  // gamma (divides the exponent)
    {0x834A3230, 0x834A3240, 0x834A2C18},  // contrast (scales the curve)
    {0x834A3238, 0x834A2C1C, 0x834A3234},  // brightness (shifts it)
};
constexpr Global<be<uint32_t>> kGammaFadeCounter{0x834A2C24};
constexpr Global<be<uint32_t>> kGammaFadeTotal{0x834A323C};

}  // namespace velra::game
