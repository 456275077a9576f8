// Shader and vertex-declaration creation. The objects are guest records on
// the guest C runtime's heap with one reference; the microcode stays where
// the caller keeps it (the shader records its address).
#include <fmt/format.h>

#include "d3d.h"
#include "platform/crt/crt.h"

namespace {

using namespace velra::platform::d3d;

using guest::r32;
uint32_t create_shader(uint8_t* base, uint32_t microcode, uint32_t type, std::string_view what) {
  if (microcode == 0) {
    log_error(fmt::format("{}: no microcode", what));
    return 0;
  }
  const uint32_t object = velra::crt::heap_allocate(base, sizeof(ShaderObject));
  if (object == 0) {
    log_error(fmt::format("{}: out of memory", what));
    return 0;
  }
  guest::fill_guest(base, object, 0, sizeof(ShaderObject));
  auto& shader = guest::at<ShaderObject>(base, object);
  shader.header.common = type;
  shader.header.reference_count = 1;
  shader.microcode = microcode;
  return object;
}

}  // namespace

// Create pixel shader from the microcode at r3: the object, or 0.
// Logged {microcode, object}.
PPC_FUNC_IMPL(__imp__sub_826FAB90) {
  const uint32_t microcode = r32(ctx.r3);
  const uint32_t object = create_shader(base, microcode, kResourcePixelShader, "CreatePixelShader");
  record_call(0x826FAB90, "CreatePixelShader", {microcode, object});
  ctx.r3 = object;
}

// Create vertex shader from the microcode at r3: the object, or 0.
PPC_FUNC_IMPL(__imp__sub_826FAF48) {
  const uint32_t microcode = r32(ctx.r3);
  const uint32_t object =
      create_shader(base, microcode, kResourceVertexShader, "CreateVertexShader");
  record_call(0x826FAF48, "CreateVertexShader", {microcode, object});
  ctx.r3 = object;
}

// Create vertex declaration from the element list at r3 (12-byte elements,
// ended by stream 0xFF): the declaration, or 0 for a missing list or one
// without an end within 64 elements. Logged {list, element count, object}.
PPC_FUNC_IMPL(__imp__sub_826FB278) {
  const uint32_t list = r32(ctx.r3);
  uint32_t count = 0;
  bool ended = false;
  if (list != 0) {
    for (; count <= kMaxVertexElements; ++count) {
      if (guest::load_u16(base, list + count * sizeof(VertexElement)) == 0xFF) {
        ended = true;
        break;
      }
    }
  }
  uint32_t object = 0;
  if (!ended) {
    log_error(fmt::format("CreateVertexDeclaration: list {:08X} has no end marker", list));
  } else {
    const uint32_t bytes = sizeof(VertexDeclarationObject) + count * sizeof(VertexElement);
    object = velra::crt::heap_allocate(base, bytes);
    if (object == 0) {
      log_error("CreateVertexDeclaration: out of memory");
    } else {
      guest::fill_guest(base, object, 0, sizeof(VertexDeclarationObject));
      auto& declaration = guest::at<VertexDeclarationObject>(base, object);
      declaration.header.common = kResourceVertexDeclaration;
      declaration.header.reference_count = 1;
      declaration.element_count = count;
      guest::copy_guest(base, object + sizeof(VertexDeclarationObject), list,
                        count * sizeof(VertexElement));
    }
  }
  record_call(0x826FB278, "CreateVertexDeclaration", {list, ended ? count : 0, object});
  ctx.r3 = object;
}
