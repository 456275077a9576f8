// The 3D item list the card games fill with placed card models.
#pragma once

#include <cstdint>

namespace velra::game::casino {

constexpr uint32_t kCardItemList = 0x83A1B330;
constexpr int32_t kItemListCapacity = 256;
constexpr uint32_t kItemBytes = 80;
constexpr uint32_t kItemListCountOffset = kItemBytes * kItemListCapacity;  // +20480
constexpr int32_t kModelRanks = 14;  // columns of a suit's row in the model table

}  // namespace velra::game::casino
