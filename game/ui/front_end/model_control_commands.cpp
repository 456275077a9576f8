// Script commands that write the per-model control values of the characters
// on stage: three mode/value channels, two enabled float parameters, a
// frame-stamped value and a second stamp. Each completes in the same frame.
// An actor, a character or a model slot outside 0 to 3 would address past
// the four records: such a command completes without effect.
#include "ui/front_end/script_thread.h"
#include "velra_pch.h"

namespace velra::game::front_end {
namespace {

constexpr uint32_t kModelControlRecords = 0x833A10D0;  // four records of 384 bytes
constexpr uint32_t kModelSlotCount = 4;
constexpr uint32_t kFrameCounter = 0x833B8DE4;

constexpr uint32_t kChannelMode[3] = {100, 212, 324};
constexpr uint32_t kParameterA = 336;
constexpr uint32_t kParameterB = 340;
constexpr uint32_t kStampedValue = 348;
constexpr uint32_t kEnableBits = 352;
constexpr uint32_t kChannelStamp = 356;
constexpr uint32_t kValueStamp = 360;
constexpr uint32_t kParameterAStamp = 364;
constexpr uint32_t kParameterBStamp = 368;
constexpr uint32_t kSecondStamp = 376;

uint32_t record_of_slot(uint32_t slot) { return kModelControlRecords + 384 * slot; }

// The control record of the current command's actor, or false when the
// actor, its character or the character's model slot is out of range.
bool actor_record(const uint8_t* base, uint32_t thread, uint32_t& record) {
  uint32_t character = 0;
  if (!command_character(base, thread, character)) return false;
  const uint32_t slot = guest::load_u8(
      base, character_state_address(character) + offsetof(CharacterState, model_slot));
  if (slot >= kModelSlotCount) return false;
  record = record_of_slot(slot);
  return true;
}

uint32_t frame_counter(const uint8_t* base) { return guest::load_u32(base, kFrameCounter); }

// Parameter A or B: operand 2 times the scale constant, kept and enabled when
// above zero; otherwise the parameter's enable bit (and every bit but the
// other parameter's) is cleared.
void set_parameter(uint8_t* base, uint32_t thread, uint32_t value_offset, uint32_t own_bit,
                   uint32_t stamp_offset) {
  uint32_t record = 0;
  if (actor_record(base, thread, record)) {
    const float p =
        static_cast<float>(operand_s16(base, thread, 2)) * guest::load_f32(base, kScaleConstant);
    const uint32_t bits = guest::load_u32(base, record + kEnableBits);
    if (static_cast<double>(p) > static_cast<double>(guest::load_f32(base, kZeroConstant))) {
      guest::store_f32(base, record + value_offset, p);
      guest::store_u32(base, record + kEnableBits, bits | own_bit);
    } else {
      guest::store_u32(base, record + kEnableBits, bits & (3u & ~own_bit));
    }
    guest::store_u32(base, record + stamp_offset, frame_counter(base));
  }
  complete_command(base, thread);
}

}  // namespace
}  // namespace velra::game::front_end

using namespace velra::game::front_end;

// Sets all three channels of the actor's record to operand 2 (sign-extended)
// with mode 0x7FFFFFFF when it is 1, else mode 0, stamped with the frame.
PPC_FUNC_IMPL(__imp__sub_824BB270) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t record = 0;
  if (actor_record(base, thread, record)) {
    const int32_t value = operand_s16(base, thread, 2);
    const uint32_t mode = value == 1 ? 0x7FFFFFFFu : 0u;
    for (const uint32_t channel : kChannelMode) {
      guest::store_u32(base, record + channel, mode);
      guest::store_u32(base, record + channel + 4, static_cast<uint32_t>(value));
    }
    guest::store_u32(base, record + kChannelStamp, frame_counter(base));
  }
  complete_command(base, thread);
}

// Parameter A of the actor's record (enable bit 0).
PPC_FUNC_IMPL(__imp__sub_824BB418) {
  set_parameter(base, guest::r32(ctx.r3), kParameterA, 1, kParameterAStamp);
}

// Parameter B of the actor's record (enable bit 1).
PPC_FUNC_IMPL(__imp__sub_824BB4E0) {
  set_parameter(base, guest::r32(ctx.r3), kParameterB, 2, kParameterBStamp);
}

// Stores operand 2 as the actor's stamped value and drops the enable bit of
// each parameter that was not written in this same frame.
PPC_FUNC_IMPL(__imp__sub_824BB340) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t record = 0;
  if (actor_record(base, thread, record)) {
    const uint32_t now = frame_counter(base);
    guest::store_u32(base, record + kStampedValue,
                     static_cast<uint32_t>(operand_s16(base, thread, 2)));
    guest::store_u32(base, record + kValueStamp, now);
    if (guest::load_u32(base, record + kParameterAStamp) != now) {
      guest::store_u32(base, record + kEnableBits, guest::load_u32(base, record + kEnableBits) & 2);
    }
    if (guest::load_u32(base, record + kParameterBStamp) != now) {
      guest::store_u32(base, record + kEnableBits, guest::load_u32(base, record + kEnableBits) & 1);
    }
  }
  complete_command(base, thread);
}

// Stamps model slot operand 1 (no actor lookup) with the frame counter plus
// 0x80000000.
PPC_FUNC_IMPL(__imp__sub_824BB5A8) {
  const uint32_t thread = guest::r32(ctx.r3);
  const int32_t slot = operand_s16(base, thread, 1);
  if (slot >= 0 && static_cast<uint32_t>(slot) < kModelSlotCount) {
    guest::store_u32(base, record_of_slot(static_cast<uint32_t>(slot)) + kSecondStamp,
                     frame_counter(base) + 0x80000000u);
  }
  complete_command(base, thread);
}
