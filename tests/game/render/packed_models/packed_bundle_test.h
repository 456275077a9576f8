// PackedBundleTest: a small ModelBundle in guest memory. The bundle's
// resource table points at records the test places; blocks are TaggedBlocks
// with their table offsets still self-relative, as a bundle arrives.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "packed_model_test.h"
#include "render/packed_models/packed_model_bundle.h"

namespace velra::test {

class PackedBundleTest : public PackedModelTest {
 protected:
  static constexpr uint32_t kBundle = 0x5F000000;
  static constexpr uint32_t kDirectory = kBundle + 0x1000;
  static constexpr uint32_t kModel = 0x40080000;  // a PackedModel's bundle word
  static constexpr uint32_t kCell = 0x40080100;   // a holder cell of kModel

  void SetUp() override {
    PackedModelTest::SetUp();
    using namespace game::packed_models;
    // Tags of the block kinds, zero-terminated; the texts are the test's own.
    // The node hierarchy's tag has only four bytes before the next one.
    const std::pair<uint32_t, const char*> tags[] = {
        {kTagNodeHierarchy, "NOD"},         {kTagModelBlock, "MODLBLK"},
        {kTagPartExtraBlock, "PARTXBK"},    {kTagModelPart, "MODPART"},
        {kTagPartExtra, "PARTXTR"},         {kTagMeshSet, "MESHSET"},
        {kTagModelLibrary, "LIBDATA"},      {kTagModelLibraryFirst, "LIBFRST"},
        {kTagModelLibrarySecond, "LIBSCND"}};
    for (const auto& [address, text] : tags) put_string(address, text);
    put_u32(kModel, kBundle);
    put_u32(kCell, kModel);
  }

  // Resource k's record lies at `record`.
  void set_resource(uint32_t k, uint32_t record) {
    put_u32(kBundle + 20 + 16 * k, record - kBundle - 12);
  }
  // Resource 0: the directory with one type code per resource and the first
  // texture, vertex-buffer and index-buffer resource indices.
  void put_directory(const std::vector<uint32_t>& codes, uint32_t first_texture = 0,
                     uint32_t first_vertex_buffer = 0, uint32_t first_index_buffer = 0) {
    put_u32(kBundle + 12, static_cast<uint32_t>(codes.size()));
    set_resource(0, kDirectory);
    put_u32(kDirectory + 4, static_cast<uint32_t>(codes.size()));
    put_u32(kDirectory + 12, first_texture);
    put_u32(kDirectory + 20, first_vertex_buffer);
    put_u32(kDirectory + 28, first_index_buffer);
    for (size_t k = 0; k < codes.size(); ++k) put_u32(kDirectory + 32 + 4 * k, codes[k]);
  }
  // A TaggedBlock at `block` carrying the 8-character `tag`, with `entries`
  // (offsets from the block, 0 = none) in a table at +0x40.
  void put_block(uint32_t block, const char* tag, const std::vector<uint32_t>& entries) {
    char name[8] = {};
    std::memcpy(name, tag, std::min<size_t>(std::strlen(tag), 8));
    put_bytes(block, name, 8);
    put_u8(block + 8, 0xFF);
    put_u8(block + 9, 0);
    put_u8(block + 10, 1);
    put_u32(block + 20, static_cast<uint32_t>(entries.size()));
    put_u32(block + 32, 0x40);
    put_u32(block + 36, 0);
    put_u32(block + 40, 0);
    for (size_t i = 0; i < entries.size(); ++i) put_u32(block + 0x40 + 4 * i, entries[i]);
  }
  bool prepared(uint32_t block) { return u8(block + 9) == 1; }
  // Lines of the "cpu" log that name `needle` (a routine address).
  size_t count_log(std::string_view needle) const {
    size_t n = 0;
    for (const auto& text : log_texts("cpu")) n += text.find(needle) != std::string::npos;
    return n;
  }

  uint32_t call(void (*fn)(PPCContext&, uint8_t*), uint32_t r3, uint32_t r4 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    fn(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

}  // namespace velra::test
