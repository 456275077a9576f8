// Static initialisers and exit routines of the model object library's static
// objects: the 17 ModelObject objects of the game's characters and props and
// the DefaultModelObject.
//
// A new object joins the front of the object ring (head 0x8398A420, next word
// +28, previous word +24), releases whatever parts it holds and points at the
// library's default objects until parts of its own are attached. At exit the
// objects are destroyed in the reverse order of their construction.
#include "init/game_globals/initialiser_rows.h"
#include "velra_pch.h"

namespace {

using velra::game::game_globals::register_exit;

constexpr uint32_t kObjectVtable = 0x823E9824;
constexpr uint32_t kDefaultObjectVtable = 0x823E985C;
constexpr guest::Global<guest::be<uint32_t>> kRingHead{0x8398A420};
constexpr uint32_t kFrameTime = 0x823EB700;  // double
constexpr uint32_t kStaticObjects = 0x83C29AFC;
constexpr uint32_t kStaticObjectCount = 17;
constexpr uint32_t kObjectBytes = 32;
constexpr uint32_t kDefaultObject = 0x82E55030;

// The default data holder, animator set, channel store and draw part, as the
// words +4, +8, +12 and +16 of a model object.
constexpr uint32_t kDefaultParts[4] = {0x82E55054, 0x82E5505C, 0x82E55070, 0x82E55058};

// Joins the object to the front of the ring, releases its parts and points it
// at the default objects.
void join_ring(PPCContext& ctx, uint8_t* base, uint32_t object) {
  guest::store_f32(base, object + 20, static_cast<float>(guest::load_f64(base, kFrameTime)));
  const uint32_t head = kRingHead(base);
  guest::store_u32(base, object + 28, head);
  if (head != 0) guest::store_u32(base, head + 24, object);
  kRingHead(base) = object;
  ctx.r3 = object;
  sub_8275C888(ctx, base);
  for (uint32_t i = 0; i < 4; ++i) guest::store_u32(base, object + 4 + 4 * i, kDefaultParts[i]);
}

void destroy(PPCContext& ctx, uint8_t* base, uint32_t object) {
  guest::store_u32(base, object, kObjectVtable);
  ctx.r3 = object;
  sub_8275C800(ctx, base);
}

}  // namespace

// Constructs the 17 static model objects at 0x83C29AFC in address order and
// registers their exit routine.
PPC_FUNC_IMPL(__imp__sub_82A10AE0) {
  guest::Frame frame(ctx, base, 112);
  for (uint32_t i = 0; i < kStaticObjectCount; ++i) {
    const uint32_t object = kStaticObjects + kObjectBytes * i;
    guest::store_u32(base, object, kObjectVtable);
    for (uint32_t offset = 4; offset <= 16; offset += 4) guest::store_u32(base, object + offset, 0);
    guest::store_u32(base, object + 24, 0);
    join_ring(ctx, base, object);
  }
  register_exit(ctx, base, 0x82A71F60);
}

// Constructs the DefaultModelObject at 0x82E55030 (its parts words are taken
// as they stand, its previous word is left) and registers its exit routine.
PPC_FUNC_IMPL(__imp__sub_82A71310) {
  guest::Frame frame(ctx, base, 96);
  join_ring(ctx, base, kDefaultObject);
  guest::store_u32(base, kDefaultObject, kDefaultObjectVtable);
  register_exit(ctx, base, 0x82A72B58);
}

// Exit: destroys the 17 static model objects from the last down to the first.
PPC_FUNC_IMPL(__imp__sub_82A71F60) {
  guest::Frame frame(ctx, base, 96);
  for (uint32_t i = kStaticObjectCount; i-- > 0;) {
    destroy(ctx, base, kStaticObjects + kObjectBytes * i);
  }
}

// Exit: destroys the DefaultModelObject.
PPC_FUNC_IMPL(__imp__sub_82A72B58) {
  guest::Frame frame(ctx, base, 96);
  destroy(ctx, base, kDefaultObject);
}
