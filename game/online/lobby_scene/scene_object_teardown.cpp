// Destructor of the lobby flow root (0x82E2A4E0), also run from the exit
// list: r3 = the root. Its own part and its base part each destroy the
// active child through its slot 4; the child stays linked and nothing is
// freed, and the root is left with the base table word.
#include "online/lobby_scene/lobby_flow_tree.h"
#include "velra_pch.h"

using namespace velra::game::online;

PPC_FUNC_IMPL(__imp__sub_8258A660) {
  flow_tree_routine(ctx, base, {.klass = FlowClass::Root, .op = FlowOp::Destruct});
}
