// Tear-down of the statistics view (0x83C24AA0), run from the game's
// exit-time destructor list and when the online screens drop their view.
#include "online/lobby_screens/statistics_screen.h"
#include "velra_pch.h"

using namespace velra::game::online;

// Destroys statistics board r3: its request is closed (a pending read
// cancelled, its handle closed) and freed, its user-id list freed, and all
// eight words cleared (state 0, idle).
PPC_FUNC_IMPL(__imp__sub_82564F48) {
  const uint32_t board = guest::r32(ctx.r3);
  if (const uint32_t request = guest::at<StatisticsView>(base, board).request) {
    ctx.r3 = request;
    sub_82523820(ctx, base);
    ctx.r3 = request;
    sub_829EE200(ctx, base);
    guest::at<StatisticsView>(base, board).request = 0;
  }
  if (const uint32_t list = guest::at<StatisticsView>(base, board).id_list) {
    ctx.r3 = list;
    sub_829EE200(ctx, base);
  }
  guest::fill_guest(base, board, 0, sizeof(StatisticsView));
}
