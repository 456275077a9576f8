// The copy of the photo and view mode's settings kept in the game state
// (GameStateBlock +0x35D0 to +0x35E3), so that a save of the game state taken
// while the vacation mode runs another activity carries them. Both routines
// run inside a script task and wait frame by frame for the storage work.
#include "core/game_flow/game_flow.h"
#include "core/system_services/photo_files.h"

namespace velra::game::view {
namespace {

using guest::load_u32;
using guest::store_u32;

constexpr uint32_t kState = 0x83986D98;
constexpr uint32_t kSettings = 0x82E25DD8;  // ViewModeSettings
constexpr uint32_t kLooseValue = 0x8343780C;
constexpr uint32_t kProjectionCopy = 0x82D791E4;
constexpr uint32_t kStorageHandle = 0x82E1D0E8;
constexpr uint32_t kStorageState = 0x82E1D360;
constexpr uint32_t kStorageIdle = 7;
// The photo storage check (busy while not 0) and the encoder's buffer.
constexpr uint32_t kWorkBusy = photo::kCheckState;
constexpr uint32_t kWorkBuffer = photo::kEncoderBuffer;

// Byte copies: game-state offset and the settings word whose low byte it holds.
struct ByteField {
  uint32_t state;
  uint32_t setting;
};

bool storage_in_use(uint8_t* base) {
  const uint32_t save = flow::kSaveDataPointer(base);
  return save != 0 && load_u32(base, save + 36) != 0;
}

// Waits for the storage operation to go idle and closes it.
void finish_storage(PPCContext& ctx, uint8_t* base) {
  while (load_u32(base, kStorageState) != kStorageIdle) flow::wait_one_frame(ctx, base, false);
  ctx.r3 = kStorageHandle;
  sub_82413738(ctx, base);
}

void save_byte(uint8_t* base, ByteField f) {
  guest::store_u8(base, kState + f.state,
                  static_cast<uint8_t>(load_u32(base, kSettings + f.setting)));
}
void restore_byte(uint8_t* base, ByteField f) {
  store_u32(base, kSettings + f.setting, guest::load_u8(base, kState + f.state));
}

}  // namespace
}  // namespace velra::game::view

using namespace velra::game;
using namespace velra::game::view;

// Settings into the game state.
PPC_FUNC_IMPL(__imp__sub_82502408) {
  if (storage_in_use(base)) {
    store_u32(base, 0x83296D9C, 0);
    finish_storage(ctx, base);
  }
  for (ByteField f :
       {ByteField{0x35D0, 0x24}, {0x35D1, 0x14}, {0x35D2, 0x88}, {0x35D3, 0x60}, {0x35D4, 0x54}}) {
    save_byte(base, f);
  }
  sub_8258DCC0(ctx, base);
  const uint32_t scale = r32(ctx.r3);
  store_u32(base, kState + 0x35D8, load_u32(base, kLooseValue));
  save_byte(base, {0x35DC, 0x28});
  store_u32(base, kState + 0x35E0, load_u32(base, kSettings + 0xA4));
  save_byte(base, {0x35DD, 0x18});
  guest::store_u16(base, kState + 0x35D6, static_cast<uint16_t>(scale));
  store_u32(base, kSettings + 0x9C, 0);
  store_u32(base, kSettings + 0xA0, 0);
}

// Settings back from the game state, once the storage work has finished.
PPC_FUNC_IMPL(__imp__sub_82502230) {
  while (load_u32(base, kWorkBusy) != 0) flow::wait_one_frame(ctx, base, false);
  if (storage_in_use(base)) {
    finish_storage(ctx, base);
    store_u32(base, 0x83296DB0, 0);
    store_u32(base, 0x83296D9C, 1);
    if (load_u32(base, kStorageHandle) == 0) sub_824122C8(ctx, base);
    const uint32_t buffer = load_u32(base, kWorkBuffer);
    for (uint32_t a : {0x83296DA4u, 0x83296D30u, 0x83296D34u, 0x83296DA0u}) store_u32(base, a, 0);
    if (buffer != 0) {
      ctx.r3 = buffer;
      sub_8286FEA8(ctx, base);
    }
    for (uint32_t a : {0x83296D88u, 0x83296D8Cu, 0x83296D90u, 0x83296D94u, kWorkBuffer})
      store_u32(base, a, 0);
  }
  store_u32(base, kLooseValue, load_u32(base, kState + 0x35D8));
  restore_byte(base, {0x35D3, 0x60});
  store_u32(base, kSettings + 0xA4, load_u32(base, kState + 0x35E0));
  restore_byte(base, {0x35D4, 0x54});
  restore_byte(base, {0x35D2, 0x88});
  restore_byte(base, {0x35D0, 0x24});
  restore_byte(base, {0x35D1, 0x14});
  store_u32(base, 0x83983E74, 1);
  restore_byte(base, {0x35DC, 0x28});
  restore_byte(base, {0x35DD, 0x18});
  store_u32(base, 0x83984904, 0);
  guest::store_f32(base, kProjectionCopy,
                   static_cast<float>(guest::load_u16(base, kState + 0x35D6)));
}
