// The shop's variant selector: a strip of ten option icons the player slides
// through to choose the variant of an item (guest 0x83986CD8). Main thread
// only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::vacation {

// One option's highlight fade.
struct SelectorFadeRecord {
  guest::be<int32_t> state;  // 0 fade in, 1 highlight, 2 settle, 3 fade out
  guest::be<int32_t> frames;
  guest::be<int32_t> alpha;  // 0-255
};
static_assert(sizeof(SelectorFadeRecord) == 12);

struct VariantSelector {
  guest::be<int32_t> state;          // +0 0 opening, 1 choosing, 2 sliding, 3/4 closing, 5 chosen
  guest::be<int32_t> open_counter;   // +4 11 while fully open, below 0 after a cancel
  guest::be<int32_t> slide_counter;  // +8 frames of the current slide
  guest::be<int32_t> selected;       // +12 option 0-9
  guest::be<int32_t> previous;       // +16 option before the current slide
  guest::be<int32_t> direction;      // +20 0 none, 1 to the lower, 2 to the higher neighbour
  guest::be<float> openness;         // +24
  guest::be<int32_t> buffered;       // +28 option asked for during a slide
  SelectorFadeRecord options[10];    // +32
};
static_assert(sizeof(VariantSelector) == 152);
static_assert(offsetof(VariantSelector, openness) == 24 &&
              offsetof(VariantSelector, options) == 32);

constexpr uint32_t kVariantSelector = 0x83986CD8;
constexpr uint32_t kSelectorOptions = 10;
inline VariantSelector& variant_selector(uint8_t* base) {
  return guest::at<VariantSelector>(base, kVariantSelector);
}
inline uint32_t selector_fade_address(uint32_t k) {
  return kVariantSelector + offsetof(VariantSelector, options) + sizeof(SelectorFadeRecord) * k;
}

}  // namespace velra::game::vacation
