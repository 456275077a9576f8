// The fade walk of the location scene classes: a class draws the props
// named by its fade records, each with a draw command carrying the record's
// fixed value and the current value of its fade envelope, and gives each
// its draw variant through the class's own lookup routine. One engine over
// one row per record table.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::location_scenes {

// The envelope value of a fade record (r3 = the record; f1 = the value).
constexpr uint32_t kFadeEnvelope = 0x82614FC0;
// Draw command class of the fade command {+0 class, +4 next, +8 the
// record's +12, +12 the envelope value}.
constexpr uint32_t kFadeCommandClass = 0x823C1458;

struct FadeWalkRow {
  uint32_t records;  // 48-byte fade records {+0 amplitude, +12 value, +24/+28/+32 phase ends,
                     // +40 prop index, +44 position}
  uint32_t count;
  uint32_t lookup;  // the class's draw variant routine (r3 = the prop, r4 = 1)
};

// The prop's draw command list on the stack, started empty with the prop's
// own command (sub_825B49E8), and the model draw that takes it
// (sub_825B3F78); both called by address.
void open_command_list(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t list);
void queue_model_draw(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t list);

// r3 = the scene object: each record's prop in table order.
void fade_walk(PPCContext& ctx, uint8_t* base, const FadeWalkRow& row);

}  // namespace velra::game::location_scenes
