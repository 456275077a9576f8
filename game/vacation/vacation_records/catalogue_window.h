// The argument record of the vacation catalogue window (UI window 23): the
// item storage screen's record, which opens it, and the catalogue's item
// lists. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"
#include "vacation/vacation_screens/storage_screen_record.h"

namespace velra::game::vacation {

// The catalogue window draws the item storage screen's record.
using CatalogueWindowState = StorageScreenRecord;

inline constexpr uint32_t kCatalogueWindowState = kStorageScreen;
inline constexpr uint32_t kCatalogueCells = kStorageCells;
inline constexpr uint32_t kCatalogueLists = kStorageGroups;
// The three list heads (u16 start at +0 of each 4-byte head) and the ids.
inline constexpr uint32_t kCatalogueHeads = kItemCatalogue;
inline constexpr uint32_t kCatalogueIds = kItemCatalogueIds;

}  // namespace velra::game::vacation
