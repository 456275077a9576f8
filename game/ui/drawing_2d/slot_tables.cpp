// The tables of the 84 texture slots of the 2D layer: the ready test, the
// registration of a loaded bundle into the slot's reference records, unloading,
// and the dropping or eviction of slots whose memory lies outside the 2D area
// or under a new load.
#include "sound/sound_manager/sound_records.h"
#include "ui/drawing_2d/resource_slots.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::drawing_2d;
using guest::r32;

constexpr uint32_t kUnknownResource = 0xFFFF;
constexpr uint32_t kReadWrite = 4;

uint32_t call1(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t a) {
  ctx.r3 = a;
  fn(ctx, base);
  return r32(ctx.r3);
}

// The format word of level 0 of the resource whose header is at `header`.
uint32_t resource_format(PPCContext& ctx, uint8_t* base, uint32_t header) {
  guest::Frame frame(ctx, base, 32);
  const uint32_t scratch = frame.local(0);
  guest::store_u32(base, scratch, 0);
  ctx.r3 = header;
  ctx.r4 = 0;
  ctx.r5 = scratch;
  sub_826F5BD0(ctx, base);
  return guest::load_u32(base, scratch);
}

bool inside_area(const Resource2DArea& area, uint32_t address) {
  const uint32_t start = area.pairs[0].start;
  return address >= start && address < start + area.total;
}

}  // namespace

// Ready test: r3 = slot, r4 = the content address expected (0 = any). r3 = 1
// when the slot holds a registered bundle that the streaming manager reports
// loaded into its content address.
PPC_FUNC_IMPL(__imp__sub_824DBB98) {
  const uint32_t slot = r32(ctx.r3), expected = r32(ctx.r4);
  const uint32_t content = slot_record(base, slot).content;
  if (content == 0 || (expected != 0 && expected != content) ||
      guest::load_u32(base, slot_refs(base, slot)) == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = slot_resource_id(base, slot);
  ctx.r4 = content;
  sub_8266A0B0(ctx, base);
  ctx.r3 = r32(ctx.r3) != 0 ? 1 : 0;
}

// Reference records of a bundle: r3 = bundle, r4 = Resource2DRef array, r5 =
// expected count. 'USER' entries are skipped; a resource of the companion
// format takes the entry behind it as its companion. r3 = the references
// written, 0 when the bundle is refused or the walk reaches 4096 entries.
PPC_FUNC_IMPL(__imp__sub_824DBE78) {
  const uint32_t bundle = r32(ctx.r3), refs = r32(ctx.r4);
  const auto expected = static_cast<int32_t>(r32(ctx.r5));
  if (call1(ctx, base, sub_82744398, bundle) == 0 || expected <= 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t entries = bundle + 16;
  auto header_of = [&](uint32_t index) {
    return bundle + 12 + guest::load_u32(base, entries + 16 * index + 4);
  };
  uint32_t index = 0;
  int32_t count = 0;
  while (true) {
    if (index >= kBundleEntryLimit) {
      ctx.r3 = 0;
      return;
    }
    if (guest::load_u32(base, entries + 16 * index) != kBundleUserTag) {
      auto& ref = guest::at<Resource2DRef>(base, refs + 8 * uint32_t(count));
      const uint32_t header = header_of(index);
      ref.header = header;
      if (resource_format(ctx, base, header) == kCompanionFormat) {
        ++index;
        ref.companion = header_of(index);
      } else {
        ref.companion = 0;
      }
      ++count;
    }
    ++index;
    if (count >= expected) break;
  }
  ctx.r3 = index >= kBundleEntryLimit ? 0 : static_cast<uint32_t>(count);
}

// Registers the bundle loaded into slot r3. r3 = 1 when it carries the bundle
// mark and yields exactly the slot's expected count of references.
PPC_FUNC_IMPL(__imp__sub_824DC1C8) {
  const uint32_t slot = r32(ctx.r3);
  const Resource2DSlot& record = slot_record(base, slot);
  const uint32_t content = record.content;
  const uint32_t expected = record.expected_count;
  if (guest::load_u32(base, content) != kBundleMagic) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = content;
  ctx.r4 = slot_refs(base, slot);
  ctx.r5 = expected;
  sub_824DBE78(ctx, base);
  ctx.r3 = r32(ctx.r3) == expected ? 1 : 0;
}

namespace velra::game::drawing_2d {

void unload_slot(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  Resource2DSlot& record = slot_record(base, slot);
  const uint32_t content = record.content;
  if (content != 0) {
    if ((call1(ctx, base, sub_8266A258, content) & 0xFFFF) != kUnknownResource) {
      if ((call1(ctx, base, sub_8266A208, content) & 0xFFFF) == kUnknownResource) {
        call1(ctx, base, sub_8266A128, content);
      } else {
        call1(ctx, base, sub_8266A3B8, content);
        ctx.r3 = content;
        ctx.r4 = 12 + guest::load_u32(base, content + 4) + guest::load_u32(base, content + 8);
        ctx.r5 = kReadWrite;
        sub_82782550(ctx, base);
      }
    }
    slot_record(base, slot).content = 0;
  }
  const uint32_t refs = slot_refs(base, slot);
  const uint32_t count = slot_record(base, slot).expected_count;
  for (uint32_t k = 0; k < count; ++k) guest::store_u32(base, refs + 8 * k, 0);
}

bool load_on_its_way(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t buffer) {
  namespace sm = velra::game::sound_manager;
  ctx.r3 = id;
  ctx.r4 = buffer;
  sub_8266A0B0(ctx, base);
  if (r32(ctx.r3) != 0) return true;
  for (const sm::LoadRequest& r : sm::load_queue(base).requests) {
    if (r.state != sm::kRequestFree && r.resource_id == (id & 0xFFFF) && r.buffer == buffer)
      return true;
  }
  return false;
}

bool slot_load_known(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  return load_on_its_way(ctx, base, slot_resource_id(base, slot), slot_record(base, slot).content);
}

void ask_again_if_lost(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t buffer,
                       int32_t priority) {
  if (load_on_its_way(ctx, base, id, buffer)) return;
  ctx.r3 = id;
  ctx.r4 = buffer;
  ctx.r5 = guest::sign_extend(priority);
  ctx.r6 = 0;
  sub_82669FF8(ctx, base);
}

}  // namespace velra::game::drawing_2d

// Unloads slot r3: the streaming manager forgets its content (a queued load
// is cancelled; a loaded bundle gets its memory back as read-write), the slot
// is emptied and the headers of its references are cleared.
PPC_FUNC_IMPL(__imp__sub_824DBF68) { unload_slot(ctx, base, r32(ctx.r3)); }

// Unloads every slot whose content lies outside the 2D memory area (the end
// of the area counts as outside); slots inside it survive.
PPC_FUNC_IMPL(__imp__sub_824DC040) {
  for (uint32_t slot = 0; slot < kResource2DSlotCount; ++slot) {
    const uint32_t content = slot_record(base, slot).content;
    if (content == 0 || inside_area(guest::at<Resource2DArea>(base, kResource2DArea), content))
      continue;
    ctx.r3 = slot;
    sub_824DBF68(ctx, base);
  }
}

// Eviction before slot r4 is loaded at r3: every other slot whose range
// overlaps the new one is unloaded (ranges that only touch do not overlap).
// A new range that starts inside the 2D area but runs past its end evicts
// nothing.
PPC_FUNC_IMPL(__imp__sub_824DC0C0) {
  const uint32_t begin = r32(ctx.r3), own = r32(ctx.r4);
  const uint32_t end = begin + slot_info(base, own).size;
  const auto& area = guest::at<Resource2DArea>(base, kResource2DArea);
  if (inside_area(area, begin) && end > area.pairs[0].start + area.total) return;
  for (uint32_t slot = 0; slot < kResource2DSlotCount; ++slot) {
    if (slot == (own & 0xFFFF)) continue;
    const uint32_t c = slot_record(base, slot).content;
    if (c == 0) continue;
    const uint32_t e = c + slot_info(base, slot).size;
    const bool overlaps =
        (c < begin && begin < e) || (c < end && end < e) || (begin <= c && e <= end);
    if (!overlaps) continue;
    ctx.r3 = slot;
    sub_824DBF68(ctx, base);
  }
}
