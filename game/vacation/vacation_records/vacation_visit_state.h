// The visit record shared by the location screen, the shop window and the
// visit (guest 0x82E54008). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::vacation {

struct VacationVisitState {
  uint8_t slot_seen;                 // +0 time slot at the last entry of the location screen
  int8_t place;                      // +1
  guest::be<uint16_t> cursor_place;  // +2
  guest::be<uint16_t> shown_place;   // +4 place last shown
  uint8_t pad6[2];
  guest::be<uint32_t> cursor_frames;     // +8
  guest::be<float> rest_rect[4];         // +12 main window's rest rectangle (x, y, width, height)
  guest::be<float> preview_rect[4];      // +28 item-preview rectangle
  guest::be<uint32_t> shop_list_record;  // +44 the shop's UiListRecord
  guest::be<int32_t> state_frames;       // +48 shop steps in the current state
  guest::be<uint32_t> shop_mode;         // +52 shop window mode: the shop's state 0-15
  guest::be<int32_t> previous_state;     // +56
  guest::be<int32_t> pending_state;      // +60 entered once the messages end; 17 none
  uint8_t purchases;                     // +64 purchases of this visit
  int8_t shop_list;                      // +65 shop kind; 3 = special list
  uint8_t paid;                          // +66 1 after a paid purchase
  uint8_t greeted;                       // +67 1 once the shop has greeted
  uint8_t shop_page;                     // +68
  uint8_t page_count;                    // +69
  guest::be<uint16_t> variant_asset;     // +70 asset of the chosen variant, 0xFFFF none
  uint8_t visit_girl;                    // +72 girl of the visit
  uint8_t collection_at_entry;           // +73 the girl's collection byte when the shop opened
  uint8_t pad74[2];
};
static_assert(offsetof(VacationVisitState, rest_rect) == 12);
static_assert(offsetof(VacationVisitState, shop_mode) == 52);
static_assert(offsetof(VacationVisitState, shop_list) == 65);
static_assert(offsetof(VacationVisitState, shop_page) == 68);
static_assert(offsetof(VacationVisitState, pending_state) == 60);
static_assert(offsetof(VacationVisitState, variant_asset) == 70);
static_assert(offsetof(VacationVisitState, visit_girl) == 72);
static_assert(offsetof(VacationVisitState, collection_at_entry) == 73);

constexpr uint32_t kVisitState = 0x82E54008;
inline VacationVisitState& visit_state(uint8_t* base) {
  return guest::at<VacationVisitState>(base, kVisitState);
}

}  // namespace velra::game::vacation
