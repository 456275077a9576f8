// The poolside scene's presentation draw: the props its presentation codes
// call for, and element 61 at its fixed pose in the plain draw mode.
#include "scene/poolside_scenes/poolside_transforms.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;
using guest::r32;

// Draws the scene's presentation props for whichever pass the caller names. The entry point runs a
// guest test and then draws either the first prop or, in mode 0 only, element 61 at a pose built
// from constants. Two further props follow when the presentation code calls for them.
constexpr uint32_t kTwinCodesTest = 0x825F35C0;
constexpr uint32_t kDrawProp = 0x825A6F18;
constexpr uint32_t kDrawElement = 0x825B4458;
constexpr uint32_t kFirstProp = 0x82E3AFD0;
constexpr uint32_t kSecondProp = 0x82E3B120;
constexpr uint32_t kThirdProp = 0x82E3B270;
constexpr uint32_t kPresentationFlag = 0x833B4C68;
constexpr uint32_t kPresentationCode = 0x833B4C6E;
constexpr uint32_t kPosedElement = 61;
constexpr uint32_t kSetMatrixSlot = 8;
constexpr uint32_t kDrawParameter = 0x82063DE0;

void draw_prop(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t mode) {
  ctx.r3 = prop;
  ctx.r4 = mode;
  guest::call_indirect(ctx, base, kDrawProp);
}

bool presentation_code(const uint8_t* base, uint16_t code) {
  // The flag must be exactly 1; any other nonzero value hides the props as well.
  return guest::load_u8(base, kPresentationFlag) == 1 &&
         guest::load_u16(base, kPresentationCode) == code;
}

void draw_posed_element(PPCContext& ctx, uint8_t* base, uint32_t object) {
  guest::Frame frame(ctx, base, 256);
  const float turn = load_f32(base, 0x823EB8F8);
  // The second and third angles read one address, the float other files call kZero, so they are
  // equal.
  const float angles[3] = {turn * load_f32(base, 0x821E2790), turn * load_f32(base, 0x823E9434),
                           turn * load_f32(base, 0x823E9434)};
  const float position[3] = {load_f32(base, 0x823EC74C), load_f32(base, 0x823EC750),
                             load_f32(base, 0x823EC754)};
  const engine::Mat4 m = placed(ctx, base, frame.local(160), angles, position);
  // Elements are 40 bytes apart, which puts number 61 at 2440 bytes past the array address held at
  // object + 4.
  const uint32_t element = guest::load_u32(base, object + 4) + 40 * kPosedElement;
  engine::pass_matrix(ctx, base, m, 1);
  guest::call_virtual(ctx, base, element, kSetMatrixSlot);
  // The matrix call may overwrite r3, so the element is loaded again for the draw.
  ctx.r3 = element;
  ctx.f1 = load_f32(base, kDrawParameter);
  guest::call_indirect(ctx, base, kDrawElement);
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

PPC_FUNC_IMPL(__imp__sub_825F3800) {
  // Both arguments are saved first, since the test call returns its answer in r3 and may change
  // r4.
  const uint32_t object = r32(ctx.r3);
  const uint32_t mode = r32(ctx.r4);
  guest::call_indirect(ctx, base, kTwinCodesTest);
  if (r32(ctx.r3) == 1) {
    draw_prop(ctx, base, kFirstProp, mode);
  } else if (mode == 0) {
    draw_posed_element(ctx, base, object);
  }
  // These two checks do not depend on the test above, so a prop can be added to either outcome.
  // The code is read afresh for each check.
  if (presentation_code(base, 159)) draw_prop(ctx, base, kSecondProp, mode);
  if (presentation_code(base, 212)) draw_prop(ctx, base, kThirdProp, mode);
}
