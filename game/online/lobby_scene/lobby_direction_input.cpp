// The lobby's direction input with auto-repeat: each axis gives -1, 0 or +1
// per frame; a new direction steps at once, a held one again after the
// record's delay and then every interval. One engine serves both routines;
// they differ only in where a direction comes from (the source rule).
#include <cmath>

#include "online/lobby_scene/lobby_direction_repeat.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

constexpr uint32_t kActivePadRoutine = 0x821E32DC;  // word: the routine's address
constexpr uint32_t kInputUsers = 0x83DC78F8 + 88;   // enabling byte of user k at +600 k
constexpr uint32_t kInputUserBytes = 600;
constexpr uint32_t kStandInUser = 5;
constexpr uint32_t kStandInIndex = 0x83DC8604;
constexpr uint32_t kCastRecords = 0x834A3508;  // 44 bytes a pad: +0 held, +20/+24 stick
constexpr uint32_t kCastRecordBytes = 44;
constexpr uint32_t kDeadZone = 0x820BD90C;
constexpr uint32_t kCentre = 0x823E9434;
constexpr uint32_t kGatedPadKind = 4;
constexpr uint32_t kGateBit = 0x20;

// Where the directions come from.
struct DirectionSource {
  bool stick;      // the left stick beyond the dead zone comes before the d-pad
  bool kind_gate;  // pads of the gated kind give directions only while the gate bit is held
};
constexpr DirectionSource kStickAndPad{true, false};
constexpr DirectionSource kPadOnly{false, true};

struct Axis {
  uint32_t stick;       // offset of the stick value in the CastRecord
  bool stick_up_first;  // vertical: a value above the centre is -1
  uint32_t minus_bit, plus_bit;
};
constexpr Axis kHorizontal{20, false, 0x4, 0x8};
constexpr Axis kVertical{24, true, 0x1, 0x2};

uint32_t pad_index(PPCContext& ctx, uint8_t* base) {
  guest::call_indirect(ctx, base, guest::load_u32(base, kActivePadRoutine));
  return r32(ctx.r3);
}

uint32_t cast_record(uint32_t index) { return kCastRecords + kCastRecordBytes * index; }

bool user_enabled(PPCContext& ctx, uint8_t* base) {
  uint32_t user = pad_index(ctx, base);
  if (user == kStandInUser) user = guest::load_u32(base, kStandInIndex);
  return guest::load_u8(base, kInputUsers + kInputUserBytes * user) != 0;
}

int32_t direction(PPCContext& ctx, uint8_t* base, const DirectionSource& source, const Axis& axis,
                  bool gate_open) {
  if (!user_enabled(ctx, base) || !gate_open) return 0;
  if (source.stick) {
    const float value = guest::load_f32(base, cast_record(pad_index(ctx, base)) + axis.stick);
    if (std::fabs(value) > guest::load_f32(base, kDeadZone)) {
      const float centre = guest::load_f32(base, kCentre);
      const bool minus = axis.stick_up_first ? value > centre : value < centre;
      return minus ? -1 : 1;
    }
  }
  if ((guest::load_u32(base, cast_record(pad_index(ctx, base))) & axis.minus_bit) != 0) return -1;
  if ((guest::load_u32(base, cast_record(pad_index(ctx, base))) & axis.plus_bit) != 0) return 1;
  return 0;
}

void repeat(int32_t dir, be<int32_t>& out, be<int32_t>& last, be<int32_t>& count,
            const DirectionRepeat& r) {
  if (dir == 0) {
    last = 0;
    count = r.delay;
  } else if (dir != last) {
    out = dir;
    last = dir;
    count = r.delay;
  } else if (count > 0) {
    count = count - 1;
  } else {
    out = dir;
    count = r.interval;
  }
}

void read_directions(PPCContext& ctx, uint8_t* base, const DirectionSource& source) {
  auto& r = guest::at<DirectionRepeat>(base, r32(ctx.r3));
  r.dx = 0;
  r.dy = 0;
  bool gate_open = true;
  if (source.kind_gate) {
    ctx.r3 = pad_index(ctx, base);
    sub_8258D618(ctx, base);
    if (r32(ctx.r3) == kGatedPadKind) {
      gate_open = (guest::load_u32(base, cast_record(pad_index(ctx, base))) & kGateBit) != 0;
    }
  }
  repeat(direction(ctx, base, source, kHorizontal, gate_open), r.dx, r.last_dx, r.count_x, r);
  repeat(direction(ctx, base, source, kVertical, gate_open), r.dy, r.last_dy, r.count_y, r);
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Direction input from the left stick (beyond the dead zone) or else the
// d-pad: r3 = the DirectionRepeat record. Writes its words +0 to +20; left
// before right and up before down when both are held.
PPC_FUNC_IMPL(__imp__sub_825818A8) { read_directions(ctx, base, kStickAndPad); }

// The d-pad-only twin used by the chat log's scrolling: r3 = the
// DirectionRepeat record; a pad of kind 4 gives directions only while bit
// 0x20 is held.
PPC_FUNC_IMPL(__imp__sub_82581628) { read_directions(ctx, base, kPadOnly); }
