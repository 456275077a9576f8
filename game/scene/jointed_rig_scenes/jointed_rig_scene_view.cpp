// JointedRigScene: the secondary view pass (its viewpoint per scene
// sequence, its props drawn into the pass), the three elements placed by the
// shared placement block, and the model of sequence 144 under the global
// transform.
#include <array>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/offscreen_passes.h"
#include "scene/location_scenes/walker_scene_passes.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
namespace engine = velra::game::engine;
namespace sb = velra::game::soft_body;
using guest::load_f32;
using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::store_f32;
using guest::store_u16;
using guest::store_u32;

constexpr uint32_t kModeByte = 0x833B851B;
constexpr uint32_t kSequenceSub = ls::kEventRecord + 4;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kFirstPoint = 0x833B53C0, kSecondPoint = 0x833B5BC0;
constexpr uint32_t kMidScale = 0x820BD90C;
constexpr std::array<uint32_t, 3> kShotDirection{0x823EC9BC, 0x823EC9C0, 0x823EBDC0};

constexpr uint32_t kModelObjects = 0x82E4E2B0;  // 336-byte animated models
constexpr uint32_t kModelSize = 336;
constexpr uint32_t kSequence144Model = 0x82E4F8A0;
constexpr uint32_t kModelDraw = 0x825A6F18;
constexpr uint32_t kPassView = 3;

// Where a shot's focus lies.
enum class Focus : uint8_t { kFirst, kMid, kSecond, kFixed };

struct Shot {
  Focus focus;
  uint32_t distance;
  uint32_t a, b, c;                 // floats of the view's parameters A, B, C
  std::array<uint32_t, 3> fixed{};  // the focus floats of kFixed
};

constexpr Shot kShot1{Focus::kFirst, 0x821CE444, 0x82E71D64, 0x821CE374, 0x821CE7D4};
constexpr Shot kShot7{Focus::kMid, 0x821CE444, 0x82E71D5C, 0x8228B9D8, 0x821E2790};
constexpr Shot kShot7Late{Focus::kSecond, 0x821CE444, 0x82E71D64, 0x8228B9D8, 0x821E2790};
constexpr Shot kShot11{Focus::kMid, 0x821E2CE4, 0x82E71D60, 0x821CE354, 0x821E2790};
constexpr Shot kShot12{Focus::kMid, 0x821CE35C, 0x82E71D60, 0x821CE374, 0x821E2790};
constexpr Shot kShot12Close{Focus::kSecond, 0x821CD584, 0x823EBB90, 0x821CE374, 0x821E2790};
constexpr Shot kShot13{Focus::kFixed, 0x821CE7D4, 0x823EC9D8,
                       0x821CE444,    0x821CD584, {kZero, 0x82194838, 0x823EC9DC}};
constexpr Shot kShot13Late{Focus::kFixed, 0x821E277C, 0x823EBB94,
                           0x821CE688,    0x821E2EC4, {kZero, kZero, kZero}};
constexpr Shot kShot30{Focus::kMid, 0x821E2CE4, 0x82E71D64, 0x821CE354, 0x821E2790};

bool in_window(int32_t frame, int32_t first, uint32_t span) {
  return static_cast<uint32_t>(frame - first) < span;
}

// The shot of sequence n at its sub-number and frame; none outside the
// sequences with their own viewpoint.
const Shot* sequence_shot(uint16_t n, uint16_t sub, int32_t frame) {
  switch (n) {
    case 1: return &kShot1;
    case 7: return sub == 10 && in_window(frame, 701, 100) ? &kShot7Late : &kShot7;
    case 11: return &kShot11;
    case 12: return in_window(frame, 181, 45) ? &kShot12Close : &kShot12;
    case 13: return frame < 226 ? &kShot13 : &kShot13Late;
    case 30: return &kShot30;
    default: return nullptr;
  }
}

engine::Vec4 shot_focus(const uint8_t* base, const Shot& shot) {
  switch (shot.focus) {
    case Focus::kFirst: return sb::load_vec(base, kFirstPoint);
    case Focus::kSecond: return sb::load_vec(base, kSecondPoint);
    case Focus::kMid:
      return sb::scale(sb::add(sb::load_vec(base, kFirstPoint), sb::load_vec(base, kSecondPoint)),
                       load_f32(base, kMidScale));
    case Focus::kFixed: break;
  }
  return {load_f32(base, shot.fixed[0]), load_f32(base, shot.fixed[1]),
          load_f32(base, shot.fixed[2]), 0.0f};
}

// While a scene sequence runs (or in mode 2) and the sequence has its own
// shot: the focus, the eye at the shot's distance along the fixed direction
// from it, and the shot's view parameters. Otherwise the view set-up places
// the view.
bool jointed_rig_shot(PPCContext&, uint8_t* base, uint32_t view) {
  const auto& sequence = guest::at<ls::EventRecord>(base, ls::kEventRecord);
  if (sequence.active != 1 && load_u8(base, kModeByte) != 2) return false;
  const Shot* shot = sequence_shot(sequence.id, load_u16(base, kSequenceSub),
                                   guest::to_s32(static_cast<float>(sequence.time)));
  if (shot == nullptr) return false;
  const engine::Vec4 focus = shot_focus(base, *shot);
  const engine::Vec4 direction{load_f32(base, kShotDirection[0]), load_f32(base, kShotDirection[1]),
                               load_f32(base, kShotDirection[2]), 0.0f};
  const engine::Vec4 eye =
      sb::add(focus, sb::scale(sb::normalized(direction), load_f32(base, shot->distance)));
  for (uint32_t k = 0; k < 3; ++k) {
    store_f32(base, view + ls::kViewTarget + 4 * k, focus[k]);
    store_f32(base, view + ls::kViewEye + 4 * k, eye[k]);
  }
  store_f32(base, view + ls::kViewExtra, load_f32(base, shot->a));
  store_f32(base, view + ls::kViewExtra + 4, load_f32(base, shot->b));
  store_f32(base, view + ls::kViewExtra + 8, load_f32(base, shot->c));
  return true;
}

bool sequence_is(uint8_t* base, uint16_t n) {
  const auto& sequence = guest::at<ls::EventRecord>(base, ls::kEventRecord);
  return sequence.active == 1 && sequence.id == n;
}

void draw_model(PPCContext& ctx, uint8_t* base, uint32_t model) {
  ctx.r3 = model;
  ctx.r4 = kPassView;
  guest::call_indirect(ctx, base, kModelDraw);
}

// An element drawn into the secondary view pass: draw kind 2 while it is
// drawn with the off-screen command heading its list, kind 0 after.
void pass_view_draw(PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t list,
                    uint32_t parameters) {
  store_u16(base, element + 8, 2);
  store_u32(base, element + 12, 0);
  ls::extra_command_draw(ctx, base, element, list, parameters);
  store_u16(base, element + 8, 0);
  store_u32(base, element + 12, 0);
}

uint32_t model(uint32_t k) { return kModelObjects + kModelSize * k; }

// Sequence-bound models drawn into the pass: sequence, first and last model.
struct SequenceModels {
  uint16_t sequence;
  uint32_t first, count;
};
constexpr std::array<SequenceModels, 5> kSequenceModels{{
    {226, 2, 1},
    {230, 3, 2},
    {39, 1, 1},
    {252, 8, 1},
    {209, 7, 1},
}};

// The pass's props: in event 0 element 88 with the off-screen command, the
// scene's instance set, the placed elements, model 0 while its sequence
// holds, the sequence-bound models, the jointed rig and the model of
// sequence 144.
void jointed_rig_pass_draws(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  guest::Frame frame(ctx, base, 0x70);
  if (load_u32(base, ls::kEventActiveWord) != 0 && load_u32(base, ls::kRunningEventId) == 0) {
    pass_view_draw(ctx, base, load_u32(base, scene + 4) + 40 * 88, frame.local(0x50), 0);
  }
  ctx.r3 = 0x83C87240;
  ctx.r4 = kPassView;
  ctx.r5 = 0;
  guest::call_indirect(ctx, base, 0x825BA400);
  ctx.r3 = scene;
  ctx.r4 = kPassView;
  guest::call_indirect(ctx, base, 0x826186E0);
  guest::call_indirect(ctx, base, 0x82618918);
  if (guest::r32(ctx.r3) != 0) draw_model(ctx, base, model(0));
  for (const SequenceModels& s : kSequenceModels) {
    if (!sequence_is(base, s.sequence)) continue;
    for (uint32_t k = 0; k < s.count; ++k) draw_model(ctx, base, model(s.first + k));
  }
  const auto& sequence = guest::at<ls::EventRecord>(base, ls::kEventRecord);
  if (sequence.active == 1 &&
      (sequence.id == load_u32(base, 0x82B79164) || sequence.id == load_u32(base, 0x82B79160))) {
    ctx.r3 = kPassView;
    guest::call_indirect(ctx, base, 0x8261BAB0);
  }
  guest::call_indirect(ctx, base, 0x8261BB20);
  if (guest::r32(ctx.r3) != 0) {
    ctx.r3 = kPassView;
    guest::call_indirect(ctx, base, 0x8261BF80);
  }
}

constexpr ls::TargetPassRow kJointedRigView{.pass = ls::kTargetPassRecord,
                                            .view = 0x82E4E1A0,
                                            .fill_view = ls::fill_default_view,
                                            .extra_draw = nullptr,
                                            .place_view = jointed_rig_shot,
                                            .object_draw = jointed_rig_pass_draws};

// The placement block: its transform and the two words that make it valid.
constexpr uint32_t kPlacementMatrix = 0x8398A4E0;
constexpr uint32_t kPlacementValidA = 0x8398A528, kPlacementValidB = 0x8398A530;
constexpr uint32_t kPlacedElements = 0x82B78FD4;  // three element indices
constexpr uint32_t kGlobalTransform = 0x833B5450;

}  // namespace

// The secondary view pass of the 154-element scene (r3): the shot of the
// running sequence or the view set-up, the pass's props, and the slot's
// camera preset back at the end.
PPC_FUNC_IMPL(__imp__sub_82617560) { ls::target_pass(ctx, base, kJointedRigView); }

// The three listed elements of the scene (r3) drawn with the placement
// block's transform while both its words are set; in draw mode r4 = 3 into
// the secondary view pass with the off-screen command heading their lists.
PPC_FUNC_IMPL(__imp__sub_826186E0) {
  const uint32_t scene = guest::r32(ctx.r3), mode = guest::r32(ctx.r4);
  if (load_u32(base, kPlacementValidB) == 0 || load_u32(base, kPlacementValidA) == 0) return;
  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t matrix = frame.local(0x60), list = frame.local(0xA0);
  for (uint32_t n = 0; n < 3; ++n) {
    guest::copy_guest(base, matrix, kPlacementMatrix, 64);
    const uint32_t element =
        load_u32(base, scene + 4) + 40 * load_u32(base, kPlacedElements + 4 * n);
    if (mode == kPassView) {
      pass_view_draw(ctx, base, element, list, matrix);
      continue;
    }
    store_u32(base, list, 0);
    store_u32(base, list + 4, 0);
    ctx.r3 = element;
    ctx.r4 = list;
    ctx.r5 = matrix;
    guest::call_indirect(ctx, base, 0x825B4B50);
    ctx.r3 = element;
    ctx.r4 = list;
    guest::call_indirect(ctx, base, 0x825B3F78);
  }
}

// The model of sequence 144 drawn in draw mode r3, both its transforms set to
// the global transform first.
PPC_FUNC_IMPL(__imp__sub_8261BF80) {
  const uint32_t mode = guest::r32(ctx.r3);
  guest::copy_guest(base, kSequence144Model + 160, kGlobalTransform, 64);
  guest::copy_guest(base, kSequence144Model + 224, kGlobalTransform, 64);
  ctx.r3 = kSequence144Model;
  ctx.r4 = mode;
  guest::call_indirect(ctx, base, kModelDraw);
}
