// Bone-pinned attachment callbacks: event routines of a simulation block that
// place again, after the generic placement, the attachment items of one bone
// (8 or 14) through a frame that follows that bone's origin and the tilt of
// its reference axis, but the orientation of the skeleton's first matrix, so
// that points pinned there do not twist with the bone. Placed points can be
// kept above the ground. The model instance set-up installs them with the
// instance record as user data.
#include "render/model_instances/limb_colliders.h"
#include "render/model_slots/part_frames.h"
#include "velra_pch.h"

using namespace velra::game::model_instances;
using namespace velra::game::model_slots;
using guest::r32;

namespace {

// DeformUnit words read here.
constexpr uint32_t kBlockSettings = 32;     // settings record: u32 +60 flag word
constexpr uint32_t kBlockAttachments = 44;  // AttachmentSet
constexpr uint32_t kSettingsFlags = 60;
constexpr uint32_t kKeepAboveGround = 0x100;
// ModelInstance: its matrix at +0, its bone matrix array at +76.
constexpr uint32_t kInstanceBones = 76;

constexpr uint32_t kGroundMargin = 0x8228A5F0;  // placed points stay this far above the ground
constexpr uint32_t kPlaceEvent = 2;

// The bone each callback serves.
struct PinnedBone {
  uint32_t bone;
};
constexpr PinnedBone kPinnedBones[] = {{8}, {14}};

// Event routine body: r3 = event code, r4 = DeformUnit, r5 = the
// ModelInstance. Only the placement event (2) is served.
void place_pinned_items(PPCContext& ctx, uint8_t* base, const PinnedBone& pinned) {
  if (r32(ctx.r3) != kPlaceEvent) return;
  const uint32_t block = r32(ctx.r4), instance = r32(ctx.r5);
  const uint32_t bones = guest::load_u32(base, instance + kInstanceBones);
  if (bones == 0) return;
  const engine::Mat4 world = engine::load_mat4(base, instance);
  // The tilt-only frame of the bone (alignment turn x origin x first
  // matrix), carried into the world by the instance matrix.
  const engine::Mat4 f = engine::multiply(tilt_only_frame(ctx, base, bones, pinned.bone), world);
  const Vec4 f0 = engine::row(f, 0), f1 = engine::row(f, 1), f2 = engine::row(f, 2);
  const Vec4 f3 = engine::row(f, 3);
  const uint32_t settings = guest::load_u32(base, block + kBlockSettings);
  const bool keep_above =
      (guest::load_u32(base, settings + kSettingsFlags) & kKeepAboveGround) != 0;
  const auto& set =
      guest::at<AttachmentSet>(base, guest::load_u32(base, block + kBlockAttachments));
  const uint32_t items = set.items, count = set.count;
  for (uint32_t i = 0; i < count; ++i) {
    const auto& item = guest::at<AttachmentItem>(base, items + 32 * i);
    if (static_cast<uint32_t>(static_cast<int32_t>(item.bone)) != pinned.bone) continue;
    const Vec4 l = engine::get(item.local);
    const uint32_t vectors = guest::at<SimPoint>(base, item.point).vectors;
    auto& target = guest::at<SimPointVectors>(base, vectors);
    if ((item.flags & kAttachmentDirection) != 0) {
      engine::put(target.direction, madd(f0, l[0], madd(f2, l[2], scale(f1, l[1]))));
      continue;
    }
    Vec4 p = engine::transform_point(f0, f1, f2, f3, l[0], l[1], l[2]);
    if (keep_above) {
      ctx.f1 = p[0];
      ctx.f2 = p[2];
      sub_82489918(ctx, base);
      const float floor = static_cast<float>(ctx.f1) + image_float(base, kGroundMargin);
      p[1] = p[1] < floor ? floor : p[1];
    }
    engine::put(target.position, p);
  }
}

}  // namespace

// Bone 8 attachment callback: places the items bound to bone 8 (see
// place_pinned_items).
PPC_FUNC_IMPL(__imp__sub_824ADFA0) { place_pinned_items(ctx, base, kPinnedBones[0]); }

// Bone 14 attachment callback: places the items bound to bone 14.
PPC_FUNC_IMPL(__imp__sub_824AE568) { place_pinned_items(ctx, base, kPinnedBones[1]); }
