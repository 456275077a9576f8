// `AssetMemoryLayout` at 0x833B87A8: the cut of the asset pool into the
// buffers the asset streaming manager loads into, for the current layout mode
// (0 to 18, 255 none), plus the buffers that never move.
#pragma once

#include "core/main_loop/main_loop.h"

namespace velra::game::layout {

constexpr uint32_t kLayout = 0x833B87A8;
constexpr uint32_t kLayoutSize = 1556;

// Offsets of the record.
constexpr uint32_t kSetRecords = 16;      // 4 x 64
constexpr uint32_t kTwoSlot = 272;        // 2 x 12
constexpr uint32_t kSeventeenSlot = 296;  // 17 x 12
constexpr uint32_t kFourPair = 544;       // 4 x 8
constexpr uint32_t kStreamRegions = 600;  // regions 1..15, 16 bytes each
constexpr uint32_t kSoundChannels = 852;  // 17 x 36
constexpr uint32_t kPoolBase = 1500;
constexpr uint32_t kMode = 1504;
constexpr uint32_t kPoolSize = 1508;
constexpr uint32_t kSetCount = 1512;
constexpr uint32_t kTwoSlotCount = 1516;
constexpr uint32_t kSeventeenCount = 1520;
constexpr uint32_t kFourPairCount = 1524;
constexpr uint32_t kCharRegionCount = 1528;
constexpr uint32_t kRegion1Count = 1532;
constexpr uint32_t kRegion10Count = 1536;
constexpr uint32_t kRegion12Count = 1540;
constexpr uint32_t kSeventeenLarge = 1544;
constexpr uint32_t kTwoSlotLarge = 1548;
constexpr uint32_t kRegion1Large = 1552;

constexpr uint32_t kModeNone = 255;

inline uint32_t region(uint32_t n) { return kStreamRegions + 16 * (n - 1); }

}  // namespace velra::game::layout
