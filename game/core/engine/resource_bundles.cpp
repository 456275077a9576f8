// Packed resource bundles ("XPR2"): a header area with a directory of tagged
// resources, then the raw GPU data. Registration fixes the protection of both
// areas, turns each directory entry's name offset into an address and rebases
// every texture, vertex-buffer and index-buffer header onto the data area.
#include "core/engine/shader_state.h"

using namespace velra::game::engine;

namespace {

struct BundleHeader {
  be<uint32_t> magic;
  be<uint32_t> header_size;  // bytes from +12 to the data area
  be<uint32_t> data_size;
  be<uint32_t> entry_count;
};
static_assert(sizeof(BundleHeader) == 16);

struct BundleEntry {
  be<uint32_t> tag;
  be<uint32_t> header_offset;  // from bundle + 12
  be<uint32_t> size;
  be<uint32_t> name;  // offset from bundle + 12, then the name's address
};
static_assert(sizeof(BundleEntry) == 16);

constexpr uint32_t kTagTexture2D = 0x54583244;     // "TX2D"
constexpr uint32_t kTagTexture3D = 0x54583344;     // "TX3D"
constexpr uint32_t kTagTextureCube = 0x5458434D;   // "TXCM"
constexpr uint32_t kTagVertexBuffer = 0x56425546;  // "VBUF"
constexpr uint32_t kTagIndexBuffer = 0x49425546;   // "IBUF"
constexpr uint32_t kTagUser = 0x55534552;          // "USER"

void protect(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t size, uint32_t protection) {
  ctx.r3 = address;
  ctx.r4 = size;
  ctx.r5 = protection;
  sub_82782550(ctx, base);
}

}  // namespace

// Register a bundle: r3 = its guest address. r3 = 1 when every entry carried a
// known tag, else 0 (the other entries are still registered).
PPC_FUNC_IMPL(__imp__sub_82744398) {
  const uint32_t bundle = r32(ctx.r3);
  const uint32_t header_size = guest::at<BundleHeader>(base, bundle).header_size;
  const uint32_t data_size = guest::at<BundleHeader>(base, bundle).data_size;
  const uint32_t area = bundle + 12;
  const uint32_t data = area + header_size;
  protect(ctx, base, bundle, header_size + 12, 4);
  protect(ctx, base, data, data_size, 0x402);
  uint32_t result = 1;
  for (uint32_t i = 0; i < guest::at<BundleHeader>(base, bundle).entry_count; ++i) {
    auto& entry = guest::at<BundleEntry>(base, bundle + 16 + 16 * i);
    entry.name = area + entry.name;
    const uint32_t tag = entry.tag;
    const uint32_t resource = area + entry.header_offset;
    if (tag == kTagTextureCube || tag == kTagTexture2D || tag == kTagTexture3D) {
      ctx.r3 = resource;
      ctx.r4 = data;
      ctx.r5 = data;
      sub_8286EE18(ctx, base);
    } else if (tag == kTagVertexBuffer || tag == kTagIndexBuffer) {
      ctx.r3 = resource;
      ctx.r4 = data;
      sub_8286EE80(ctx, base);
    } else if (tag != kTagUser) {
      result = 0;
    }
  }
  ctx.r3 = result;
}
