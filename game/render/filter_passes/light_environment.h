// The light environment: the record that says which light preset fits the
// current place and view mode and keeps the light set applied last, the two
// transition blocks that blend it towards a keyed light set, and the fog
// record of the preset. Also the read-only preset banks of the game image
// that the selection routines pick from.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::filter_passes {

// A LightSetRecord is 352 bytes: two global colours and four 80-byte light
// slots (slot i at +32 + 80 x i).
constexpr uint32_t kLightSetSize = 352;
constexpr uint32_t kLightSlotSize = 80;
constexpr uint32_t kLightSlots = 32;
// A FogRecord is 48 bytes (twelve floats).
constexpr uint32_t kFogRecordSize = 48;

// A LightTransitionBlock is 432 bytes: six 12-byte element controls {mode,
// frames, third word} at +0, 8 more header bytes, the light set at +80.
constexpr uint32_t kTransitionBlockSize = 432;
constexpr uint32_t kTransitionHeaderSize = 72;
constexpr uint32_t kTransitionElementSize = 12;
constexpr uint32_t kTransitionElements = 6;
constexpr uint32_t kTransitionLightSet = 80;
// The keyed transition blocks of the game image, by entry number.
constexpr uint32_t kTransitionTable = 0x82B9BCB0;

// The global light environment and its applied light set (+64).
constexpr uint32_t kLightEnvironment = 0x83C21AF0;
constexpr uint32_t kAppliedLightSet = 0x83C21B30;

// LightEnvironment fields.
namespace environment {
constexpr uint32_t kMode = 0;             // 2 preset, 3 keyed transition
constexpr uint32_t kEntryA = 4;           // transition entry shown in block A
constexpr uint32_t kFirstEntry = 8;       // first entry since the count was 0
constexpr uint32_t kPreviousEntry = 12;   // what +4 held before the last selection
constexpr uint32_t kEntryB = 16;          // transition entry shown in block B
constexpr uint32_t kTransitionSet = 24;   // mode 3: 1 = apply the block's light set
constexpr uint32_t kSelectionCount = 28;  // grows with every script selection
constexpr uint32_t kGroup = 32;           // place code of the selection (0 to 43)
constexpr uint32_t kSlot = 36;            // slot byte of the selection
constexpr uint32_t kViewMode = 40;        // 0 to 3
constexpr uint32_t kPosition = 44;        // list position of the preset
constexpr uint32_t kBlockChoice = 48;     // 0 block A, otherwise block B
constexpr uint32_t kApplied = 64;         // the applied light set
constexpr uint32_t kPreset = 768;         // the copy of the chosen preset
constexpr uint32_t kExtraLightSets[2] = {1120, 1472};
constexpr uint32_t kBlockA = 1824;
constexpr uint32_t kBlockB = 2256;
constexpr uint32_t kFog = 2688;  // the FogRecord of the preset
}  // namespace environment

constexpr uint32_t kMaxPlaceCodes = 44;
constexpr uint32_t kViewModes = 4;

// A preset bank: its light sets, and per (group, view mode) a list pointer
// and a count at group x 16 + view mode x 4.
struct LightPresetBank {
  uint32_t records;
  uint32_t lists;
  uint32_t counts;
};
// Bank A also has a fog record per record number.
constexpr LightPresetBank kBankA{0x82B8FF40, 0x82B96FA8, 0x82B97268};
constexpr LightPresetBank kBankB{0x82B8CE60, 0x82B8F9B8, 0x82B8FC78};
constexpr uint32_t kBankAFog = 0x82B960E0;

// The place code of each slot byte (codes 0 to 43 have presets of their own).
constexpr uint32_t kPlaceCodes = 0x833B851C;

// The record number that the preset selection rule picks: a group outside 0
// to 43 counts as 0, the view mode is taken as given, and a position outside
// 0 to count - 1 counts as 0 (so an empty list still gives its first word).
inline uint32_t preset_number(const uint8_t* base, const LightPresetBank& bank, int32_t group,
                              uint32_t view_mode, int32_t position) {
  if (group < 0 || group >= static_cast<int32_t>(kMaxPlaceCodes)) group = 0;
  const uint32_t entry = static_cast<uint32_t>(group) * 16 + view_mode * 4;
  const auto count = static_cast<int32_t>(guest::load_u32(base, bank.counts + entry));
  if (position < 0 || position >= count) position = 0;
  const uint32_t list = guest::load_u32(base, bank.lists + entry);
  return guest::load_u32(base, list + 4 * static_cast<uint32_t>(position));
}

inline uint32_t preset_light_set(const LightPresetBank& bank, uint32_t number) {
  return bank.records + kLightSetSize * number;
}
inline uint32_t preset_fog(uint32_t number) { return kBankAFog + kFogRecordSize * number; }

}  // namespace velra::game::filter_passes
