// The four menu input users: once per frame each records the set of
// directions its player holds and for how many frames that set has stayed
// unchanged; a change of the player's input status resets it. The horizontal
// selector steps an index left and right with wrap-around on top of the
// auto-repeat tests.
#include "ui/screen_manager/menu_input.h"
#include "velra_pch.h"

namespace velra::game::screens {
namespace {

using guest::load_u32;

constexpr uint32_t kSlotInput = 0x83426228;  // four words: input index of a slot
constexpr uint32_t kInputFromWord = 5;       // input 5: the index held in kIndirectInput

// Status byte of an input index: 0 for no input.
uint8_t input_status(const uint8_t* base, uint32_t input) {
  if (input == kNoInput) return 0;
  if (input == kInputFromWord) input = load_u32(base, kIndirectInput.address);
  return guest::load_u8(base, kInputRecords + kInputRecordSize * input + kInputStatus);
}

uint8_t slot_status(const uint8_t* base, uint32_t slot) {
  return input_status(base, load_u32(base, kSlotInput + 4 * slot));
}

MenuInputUser& user_record(uint8_t* base, uint32_t address) {
  return guest::at<MenuInputUser>(base, address);
}

// The direction set held on a pad word: 0x01 up, 0x02 down, 0x04 left,
// 0x08 right, from the first or the second button layout.
uint8_t held_set(uint32_t held) {
  const bool second = (held & kSecondLayout) != 0;
  uint8_t set = 0;
  for (const DirectionBits& bits : kDirectionBits)
    if (held & (second ? bits.second : bits.first)) set |= bits.held;
  return set;
}

bool repeat_test(PPCContext& ctx, uint8_t* base, PPCFunc* test, uint32_t user) {
  ctx.r3 = user;
  ctx.r4 = 3;
  ctx.r5 = 10;
  test(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

}  // namespace
}  // namespace velra::game::screens

using namespace velra::game::screens;

// Update of the menu input users: r3 = force flag (every status taken as 1).
// The status is looked up by the user's position; a changed status resets the
// user; a user with status 0 keeps its last held set and count.
PPC_FUNC_IMPL(__imp__sub_825A1AA0) {
  const bool force = guest::r32(ctx.r3) != 0;
  for (uint32_t k = 0; k < kMenuInputUserCount; ++k) {
    const uint32_t address = menu_input_user(k);
    const uint8_t status = force ? 1 : slot_status(base, k);
    if (status != user_record(base, address).status) {
      ctx.r3 = address;
      sub_825A19A8(ctx, base);
      user_record(base, address).status = status;
    }
    MenuInputUser& user = user_record(base, address);
    if (user.status == 0) continue;
    if (user.initialised == 0) {
      user.frames = 0;
      user.initialised = 1;
    }
    const uint8_t set = held_set(load_u32(base, pad_record(ctx, base, user.slot)));
    MenuInputUser& now = user_record(base, address);
    if (set == 0) {
      now.held = 0;
      now.frames = 0;
    } else if (set == now.held) {
      now.frames = now.frames + 1;
    } else {
      now.held = set;
      now.frames = 0;
    }
  }
}

// Reset of the menu input user r3: initialised, nothing held, the status of
// the input its slot byte names.
PPC_FUNC_IMPL(__imp__sub_825A19A8) {
  MenuInputUser& user = user_record(base, guest::r32(ctx.r3));
  user.initialised = 1;
  const uint8_t status = slot_status(base, user.slot);
  user.frames = 0;
  user.held = 0;
  user.status = status;
}

// Horizontal selector: r3 = index, r4 = entry count, r5 = menu input user.
// Left and right with auto-repeat (interval 3, delay 10) step the index with
// wrap-around; both are tested on every call. r3 = the new index.
PPC_FUNC_IMPL(__imp__sub_825A1E48) {
  int32_t index = static_cast<int32_t>(guest::r32(ctx.r3));
  const int32_t count = static_cast<int32_t>(guest::r32(ctx.r4));
  const uint32_t user = guest::r32(ctx.r5);
  if (repeat_test(ctx, base, sub_8258EEF0, user)) {
    if (--index < 0) index = count - 1;
  }
  if (repeat_test(ctx, base, sub_8258EFA0, user)) {
    if (++index >= count) index = 0;
  }
  ctx.r3 = guest::sign_extend(index);
}
