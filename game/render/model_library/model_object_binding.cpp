// A model object's parts and its binding to a model: building the four parts
// from the first library heap, dropping them for the default objects, binding
// the channel store to a model and attaching the draw part and the animator
// set to it, handing over the model-library data, and fading channels back
// to the zero coefficient. Also the model counting that decides which parts
// of a model get channels: a part whose meshes carry more than one vertex
// stream gets one channel per stream.
#include "render/model_library/model_library.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

// Model records read here: the model block's +20 is the part count (signed),
// +32 the part table; a part's +20 is its batch count, +32 its batch table; a batch's +12 is
// its mesh, whose +4 is its vertex stream count.
constexpr uint32_t kCount = 20;
constexpr uint32_t kTable = 32;
constexpr uint32_t kBatchMesh = 12;
constexpr uint32_t kMeshStreams = 4;

// The largest stream count over the meshes of part i of the model (0 for no
// model, a part index beyond the parts, an empty part entry or no batches).
uint32_t stream_count(uint8_t* base, uint32_t model, uint32_t i) {
  if (model == 0) return 0;
  const uint32_t block = packed_model_block(base, model);
  if (i >= guest::load_u32(base, block + kCount)) return 0;
  const uint32_t part = guest::load_u32(base, guest::load_u32(base, block + kTable) + 4 * i);
  if (part == 0) return 0;
  const int32_t batches = static_cast<int32_t>(guest::load_u32(base, part + kCount));
  const uint32_t table = guest::load_u32(base, part + kTable);
  uint32_t streams = 0;
  for (int32_t b = 0; b < batches; ++b) {
    const uint32_t batch = guest::load_u32(base, table + 4 * static_cast<uint32_t>(b));
    const uint32_t mesh = guest::load_u32(base, batch + kBatchMesh);
    const uint32_t count = guest::load_u32(base, mesh + kMeshStreams);
    if (count > streams) streams = count;
  }
  return streams;
}

// Number of parts of the model with more than one stream.
uint32_t multi_stream_parts(uint8_t* base, uint32_t model) {
  if (model == 0) return 0;
  const int32_t parts =
      static_cast<int32_t>(guest::load_u32(base, packed_model_block(base, model) + kCount));
  uint32_t multi = 0;
  for (int32_t i = 0; i < parts; ++i) {
    if (stream_count(base, model, static_cast<uint32_t>(i)) > 1) ++multi;
  }
  return multi;
}

// The model a cell holds (no cell: no model).
uint32_t cell_model(uint8_t* base, uint32_t cell) {
  return cell != 0 ? guest::load_u32(base, cell) : 0;
}

// A new part of the given class from the first heap: its class table and
// zero words from +4 up to byte cleared, or 0 when the heap cannot give it.
uint32_t new_part(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t class_table,
                  uint32_t cleared) {
  const uint32_t part = library_allocate(ctx, base, kObjectHeap, size);
  if (part == 0) return 0;
  guest::fill_guest(base, part + 4, 0, cleared - 4);
  guest::store_u32(base, part, class_table);
  return part;
}

// Binding of r3 = object to the model handle r4 (a PackedModel, or a cell
// holding one) with the model-library data block r5. The store binds through
// store_slot with the handle as it is.
void bind_model(PPCContext& ctx, uint8_t* base, uint32_t model, uint32_t store_slot) {
  const uint32_t object = guest::r32(ctx.r3);
  const uint32_t handle = guest::r32(ctx.r4);
  const uint32_t data = guest::r32(ctx.r5);
  if (multi_stream_parts(base, model) == 0) {
    ctx.r3 = object;
    sub_8275CAD0(ctx, base);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = object;
  sub_8275C940(ctx, base);
  if (guest::r32(ctx.r3) == 0) {
    ctx.r3 = 0;
    return;
  }
  bool ok = false;
  if (handle != 0) {
    const uint32_t store = guest::at<ModelObject>(base, object).channel_store;
    ctx.r4 = handle;
    ok = (call_slot_u32(ctx, base, store, store_slot) & 0xFF) != 0;
    for (const uint32_t word : {16u, 8u}) {
      if (!ok) break;
      ctx.r4 = store;
      ok =
          (call_slot_u32(ctx, base, guest::load_u32(base, object + word), kPartAttach) & 0xFF) != 0;
    }
  }
  if (!ok) {
    ctx.r3 = object;
    sub_8275CAD0(ctx, base);
  }
  ctx.r3 = object;
  ctx.r4 = data;
  sub_8275CB30(ctx, base);
  ctx.r3 = ok ? 1 : 0;
}

}  // namespace

// Stream count of part r4 of the PackedModel r3 (or 0), as above.
PPC_FUNC_IMPL(__imp__sub_8275E628) {
  ctx.r3 = stream_count(base, guest::r32(ctx.r3), guest::r32(ctx.r4));
}

// The same for a cell holding the PackedModel: r3 = cell, r4 = part index.
PPC_FUNC_IMPL(__imp__sub_8275E750) {
  ctx.r3 = stream_count(base, cell_model(base, guest::r32(ctx.r3)), guest::r32(ctx.r4));
}

// Number of multi-stream parts of the PackedModel r3 (0 for no model).
PPC_FUNC_IMPL(__imp__sub_8275E5A0) { ctx.r3 = multi_stream_parts(base, guest::r32(ctx.r3)); }

// The same for a cell holding the PackedModel: the lobby asks it whether a
// character needs a model object of its own.
PPC_FUNC_IMPL(__imp__sub_8275E6C0) {
  ctx.r3 = multi_stream_parts(base, cell_model(base, guest::r32(ctx.r3)));
}

// Builds new parts for the model object r3 from the first heap, after
// releasing the present ones: a data holder, an animator set (attached to no
// store, stepping by the unit value), a channel store and a draw part, all
// empty. Every allocation is tried; when any failed the object is reset to
// the default parts and r3 = 0, else r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8275C940) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t object = guest::r32(ctx.r3);
  sub_8275C888(ctx, base);
  auto& o = guest::at<ModelObject>(base, object);

  const uint32_t holder = new_part(ctx, base, 8, kDataHolderClassTable, 8);
  o.data_holder = holder;
  const uint32_t set = new_part(ctx, base, sizeof(AnimatorSet), kAnimatorSetClassTable, 20);
  if (set != 0) {
    ctx.r3 = set;
    ctx.r4 = 0;
    sub_827618F8(ctx, base);
    guest::at<AnimatorSet>(base, set).step = guest::load_f32(base, kLibraryUnit);
  }
  o.animator_set = set;
  const uint32_t store = new_part(ctx, base, sizeof(ChannelStore), kChannelStoreClassTable, 28);
  o.channel_store = store;
  const uint32_t draw = new_part(ctx, base, sizeof(DrawPart), kDrawPartClassTable, 20);
  o.draw_part = draw;

  if (holder != 0 && set != 0 && store != 0 && draw != 0) {
    ctx.r3 = 1;
    return;
  }
  ctx.r3 = object;
  sub_8275CAD0(ctx, base);
  ctx.r3 = 0;
}

// Resets the model object r3 to the default parts: its parts are released
// and the default objects stored in their words.
PPC_FUNC_IMPL(__imp__sub_8275CAD0) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t object = guest::r32(ctx.r3);
  sub_8275C888(ctx, base);
  store_default_parts(base, object);
}

// Hands the model-library data block r4 to the model object r3: the animator
// set drops all its curve records and the data holder keeps the block;
// r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8275CB30) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t object = guest::r32(ctx.r3);
  const uint32_t data = guest::r32(ctx.r4);
  ctx.r4 = data;
  guest::call_virtual(ctx, base, guest::at<ModelObject>(base, object).animator_set,
                      kAnimatorClearAll);
  ctx.r4 = data;
  guest::call_virtual(ctx, base, guest::at<ModelObject>(base, object).data_holder,
                      kDataHolderSetBlock);
  ctx.r3 = 1;
}

// Slot 3: binds the model object r3 to the PackedModel r4 with data block r5.
PPC_FUNC_IMPL(__imp__sub_8275C528) { sub_8275CEA8(ctx, base); }

// Slot 2: binds the model object r3 to the model in cell r4 with data r5.
PPC_FUNC_IMPL(__imp__sub_8275C530) { sub_8275CFA0(ctx, base); }

// Binds the model object r3 to the PackedModel r4: a model without a
// multi-stream part resets the object to its default parts (r3 = 0, the data
// is not handed over). Otherwise new parts are built, the channel store is
// bound to the model and the draw part and the animator set attached to the
// store; any failure resets the object. The data block r5 is handed over in
// both cases; r3 = 1 when the object is bound.
PPC_FUNC_IMPL(__imp__sub_8275CEA8) {
  guest::Frame frame(ctx, base, 112);
  bind_model(ctx, base, guest::r32(ctx.r4), kStoreBindModel);
}

// The same for r4 = a cell holding the PackedModel.
PPC_FUNC_IMPL(__imp__sub_8275CFA0) {
  guest::Frame frame(ctx, base, 112);
  bind_model(ctx, base, cell_model(base, guest::r32(ctx.r4)), kPartBindCell);
}

// Fades the channels of block r4 of the model object r3 back to the zero
// coefficient over f1: every channel from 1 on whose value is not the zero
// coefficient gets a ramp from its present value. After a channel the store
// rejects or a ramp that cannot be installed no further channel is touched;
// r3 = 1 when every fade was installed.
PPC_FUNC_IMPL(__imp__sub_8275CD80) {
  guest::Frame frame(ctx, base, 128);
  const uint32_t object = guest::r32(ctx.r3);
  const uint32_t block = guest::r32(ctx.r4);
  const double time = ctx.f1;
  const float zero = guest::load_f32(base, kLibraryZero);
  const auto& o = guest::at<ModelObject>(base, object);
  auto value = [&](uint32_t channel) {
    ctx.r4 = block;
    ctx.r5 = channel;
    guest::call_virtual(ctx, base, o.channel_store, kStoreValue);
    return static_cast<float>(ctx.f1);
  };
  bool ok = true;
  ctx.r4 = block;
  const uint32_t channels = call_slot_u32(ctx, base, o.channel_store, kStoreChannelCount);
  for (uint32_t channel = 1; channel < channels; ++channel) {
    if (value(channel) == zero || !ok) continue;
    ctx.r4 = block;
    ctx.r5 = channel;
    if (call_slot_u32(ctx, base, o.channel_store, kStoreChannelCheck) == 0) {
      ok = false;
      continue;
    }
    ctx.f1 = static_cast<double>(value(channel));
    ctx.r4 = block;
    ctx.r5 = channel;
    ctx.f2 = static_cast<double>(zero);
    ctx.f3 = time;
    ok = call_slot_u32(ctx, base, o.animator_set, kAnimatorRamp) != 0;
  }
  ctx.r3 = ok ? 1 : 0;
}
