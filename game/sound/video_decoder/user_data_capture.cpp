// The user data of the video stream handed to the player's sinks. Not built
// yet: it reports its call and takes nothing from the port.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// User data (instance r3, port r4 on the user_data_start_code): 0.
PPC_FUNC_IMPL(__imp__sub_829D8398) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829D8398, 0);
}
