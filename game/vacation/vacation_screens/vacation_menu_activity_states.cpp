// Placeholder until the activity states are built: steps nothing.
#include "vacation/vacation_screens/vacation_menu_states.h"

namespace velra::game::vacation {

void menu_activity_states(PPCContext&, uint8_t*, uint32_t, uint32_t) {}

}  // namespace velra::game::vacation
