// The menu input step run over the users' slots, shared by the list
// selectors of the online menus.
#include "velra_pch.h"

namespace {

constexpr uint32_t kNoUser = 0xFFFFFFFF;
constexpr uint32_t kUsers = 4;

}  // namespace

// Menu input over the users: r3 = menu list record, r4 = passed on, r5 =
// address of a user-index word or 0, r6 = address of the selection word;
// r3 = the action code, 0 = nothing. A user-index word that names a user
// (not -1) steps that user's input only; otherwise users 0 to 3 are tried in
// order and the first with a non-zero code is stored in the word (or in a
// local word when r5 is 0).
PPC_FUNC_IMPL(__imp__sub_82564B68) {
  const uint32_t menu = guest::r32(ctx.r3), selection = guest::r32(ctx.r6);
  const uint64_t passed = ctx.r4;
  const uint32_t user_word = guest::r32(ctx.r5);
  guest::Frame frame(ctx, base, 0x70);
  auto step = [&](uint32_t user) {
    ctx.r3 = menu;
    ctx.r4 = passed;
    ctx.r5 = user;
    ctx.r6 = selection;
    sub_82564C00(ctx, base);
    return guest::r32(ctx.r3);
  };
  if (user_word != 0 && guest::load_u32(base, user_word) != kNoUser) {
    ctx.r3 = step(guest::load_u32(base, user_word));
    return;
  }
  const uint32_t target = user_word != 0 ? user_word : frame.local(0x50);
  uint32_t code = 0;
  for (uint32_t user = 0; user < kUsers && code == 0; ++user) {
    code = step(user);
    if (code != 0) guest::store_u32(base, target, user);
  }
  ctx.r3 = code;
}
