// Where the title's console executable lies in guest memory: its code range
// and its whole image. The indirect-call table follows the image.
#pragma once

#include <cstdint>

namespace velra::title {

constexpr uint32_t kCodeBase = 0x82410000;
constexpr uint32_t kCodeSize = 0x006696C4;
constexpr uint32_t kImageBase = 0x82000000;
constexpr uint32_t kImageSize = 0x01E90000;

}  // namespace velra::title
