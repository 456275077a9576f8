// The per-slot records of the card table's 3D presentation (guest data next
// to the CasinoTableView at 0x83A920E0) and the 32-bit handles that name
// them: top byte (kind << 2) | table slot, kind 1 adds the card index in bits
// 21-23, kinds 7 and 8 a parameter byte in bits 16-23. Main thread only.
#pragma once

#include <cstdint>
#include <optional>

namespace velra::game::minigame_presentation {

constexpr uint32_t kCasinoTableView = 0x83A920E0;
constexpr uint32_t kTableSlots = 4;
constexpr uint32_t kHandCards = 5;

// Kinds of presentation slot.
constexpr uint32_t kSlotCard = 1;
constexpr uint32_t kSlotThrowIn = 2;
constexpr uint32_t kSlotDropOut = 3;
constexpr uint32_t kSlotReveal = 4;
constexpr uint32_t kSlotHand = 5;
constexpr uint32_t kSlotToss = 6;
constexpr uint32_t kSlotChipsBet = 7;
constexpr uint32_t kSlotChipsAnte = 8;
constexpr uint32_t kSlotTableItem = 9;
constexpr uint32_t kSlotWinner = 10;

// Where each kind keeps its record for table slot k: base + stride x k (the
// kind-1 card slots add 12 bytes per card of the seat's 60). Kinds 9 and 10
// have one record for the whole table.
struct SlotKindRow {
  uint32_t kind;
  uint32_t base;
  uint32_t stride;
};
inline constexpr SlotKindRow kSlotKinds[] = {
    {kSlotCard, 0x83A95D80, 60},      {kSlotThrowIn, 0x83A92F60, 176},
    {kSlotDropOut, 0x83A93910, 416},  {kSlotReveal, 0x83A92150, 128},
    {kSlotHand, 0x83A93F90, 156},     {kSlotToss, 0x83A93220, 416},
    {kSlotChipsBet, 0x83A92350, 528}, {kSlotChipsAnte, 0x83A92350, 528},
    {kSlotTableItem, 0x83A938A0, 0},  {kSlotWinner, 0x83A92134, 0},
};
constexpr uint32_t kCardSlotSize = 12;

// The record of a kind for a table slot, or nothing for a kind outside 1-10
// or a table slot past the four records.
inline std::optional<uint32_t> slot_record(uint32_t kind, uint32_t table_slot) {
  if (table_slot >= kTableSlots) return std::nullopt;
  for (const SlotKindRow& row : kSlotKinds)
    if (row.kind == kind) return row.base + row.stride * table_slot;
  return std::nullopt;
}

// The kind-1 card slot of card `card` (0-4) of table slot `table_slot`.
inline std::optional<uint32_t> card_slot_record(uint32_t table_slot, uint32_t card) {
  if (card >= kHandCards) return std::nullopt;
  const auto seat = slot_record(kSlotCard, table_slot);
  if (!seat) return std::nullopt;
  return *seat + kCardSlotSize * card;
}

// The parts of a handle.
constexpr uint32_t handle_kind(uint32_t handle) { return handle >> 26; }
constexpr uint32_t handle_table_slot(uint32_t handle) { return (handle >> 24) & 3; }
constexpr uint32_t handle_card(uint32_t handle) { return (handle >> 21) & 7; }

}  // namespace velra::game::minigame_presentation
