// Fixture of the node hierarchy classes: a scene object whose slot resource
// set holds a small engine model (node, mesh and hierarchy sections, instance
// slots, rest matrices), the node props' class table with recording methods,
// a scratch ring and a mounted game root for the name files.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "orun/vfs.h"
#include "render/frame_services/scratch_allocator.h"
#include "scene/location_scenes/node_hierarchy.h"

namespace velra::test {

namespace ls = velra::game::location_scenes;
using game::engine::Mat4;

// One call of a prop method.
struct NodePropCall {
  uint32_t slot;
  uint32_t prop;
  uint32_t r4;                  // slot 3: the resource set; slot 6: the command chain
  Mat4 matrix{};                // slot 8
  uint32_t instance;            // slot 8
  std::vector<uint32_t> chain;  // slot 6: the commands of the chain, in order
};

class NodeHierarchyTest : public GameTest {
 protected:
  static constexpr uint32_t kObject = 0x83E00000;
  static constexpr uint32_t kResources = 0x83E00080;
  static constexpr uint32_t kModel = 0x83E00100;
  static constexpr uint32_t kData = 0x83E01000;
  static constexpr uint32_t kNodeTable = 0x83E02000;
  static constexpr uint32_t kDescriptors = 0x83E02100;
  static constexpr uint32_t kMeshTable = 0x83E03000;
  static constexpr uint32_t kMeshes = 0x83E03100;  // 0x100 each
  static constexpr uint32_t kEntryTable = 0x83E08000;
  static constexpr uint32_t kEntries = 0x83E08100;  // 0x50 each
  static constexpr uint32_t kSlotLists = 0x83E0A000;
  static constexpr uint32_t kSlots = 0x83E10000;  // 0x1000 per node
  static constexpr uint32_t kRest = 0x83E30000;
  static constexpr uint32_t kRing = 0x83E40000;
  static constexpr uint32_t kLoadFn = 0x82500400, kPrepareFn = 0x82500404, kMatrixFn = 0x82500408;
  static constexpr uint32_t kViewModeWord = 0x82E2DDD8;

  static std::vector<NodePropCall>& calls() {
    static std::vector<NodePropCall> log;
    return log;
  }

  void SetUp() override {
    GameTest::SetUp();
    calls().clear();
    root_ = std::filesystem::temp_directory_path() /
            ("node_hierarchy_" + std::to_string(std::random_device{}()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_ / "game");
    orun::vfs::FileSystem::Global().Reset({root_ / "game", root_ / "user", root_ / "cache"});

    put_u32(ls::kNodePropClass + 4 * ls::kPropLoad, kLoadFn);
    put_u32(ls::kNodePropClass + 24, kPrepareFn);
    put_u32(ls::kNodePropClass + 4 * ls::kPropSetMatrix, kMatrixFn);
    fake(
        kLoadFn, +[](PPCContext& c, uint8_t*) {
          calls().push_back({ls::kPropLoad, guest::r32(c.r3), guest::r32(c.r4)});
        });
    fake(
        kMatrixFn, +[](PPCContext& c, uint8_t* b) {
          NodePropCall call{ls::kPropSetMatrix, guest::r32(c.r3), 0};
          call.matrix = game::engine::matrix_argument(c, b, 1);
          call.instance = guest::stack_arg<uint32_t>(c, b, 10);
          calls().push_back(call);
        });
    fake(
        kPrepareFn, +[](PPCContext& c, uint8_t* b) {
          NodePropCall call{6, guest::r32(c.r3), guest::r32(c.r4)};
          for (uint32_t n = guest::load_u32(b, call.r4); n != 0; n = guest::load_u32(b, n + 4))
            call.chain.push_back(n);
          calls().push_back(call);
        });
    // The model draw stops after the prepare call: view mode 5 is not in the
    // props' view mask.
    put_u32(kViewModeWord, 5);

    put_u32(kObject + 40, kResources);
    put_u32(kResources, kModel);
    put_u32(kModel, kData);
    put_u32(kData + 20, 0x400);  // section directory
    put_u32(kData + 0x40C + 4, 4);
    put_u32(kData + 36, 0x100);  // node section
    put_u32(kData + 0x100 + 44, kNodeTable);
    put_u32(kData + 52, 0x200);  // mesh section
    put_u32(kData + 0x200 + 44, kMeshTable);
    put_u32(kData + 68, 0x300);  // hierarchy section
    put_u32(kData + 0x30C + 32, kEntryTable);
    put_u32(kModel + 80 + 4, kSlotLists);
    put_u32(kModel + 96 + 4, kRest);

    auto& ring = game::kScratchRing(base);
    ring.begin = kRing;
    ring.capacity = 0x1000;
    ring.next = kRing;
  }
  void TearDown() override {
    orun::vfs::FileSystem::Global().Reset({});
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    GameTest::TearDown();
  }

  // n nodes with `slots` instance slots each and rest matrix p = T(p, 0, 0).
  void set_nodes(uint32_t n, uint32_t slots = 1) {
    put_u32(kData + 0x100 + 32, n);
    for (uint32_t p = 0; p < n; ++p) {
      put_u32(kNodeTable + 4 * p, kDescriptors + 16 * p);
      const uint32_t list = kSlotLists + 16 * p, first = kSlots + 0x1000 * p;
      put_u32(list + 4, first);
      put_u32(list + 8, first + 144 * slots);
      put_u32(list + 12, first + 144 * slots);
      for (uint32_t k = 0; k < slots; ++k) put_matrix(first + 144 * k, scale(1.0f + k));
      put_matrix(kRest + 64 * p, translation(static_cast<float>(p), 0, 0));
    }
    put_u32(kModel + 80 + 8, kSlotLists + 16 * n);
    put_u32(kModel + 96 + 8, kRest + 64 * n);
    put_matrix(kModel + 16, kIdentity);
  }
  // Mesh p with the given bone nodes (-1: none).
  void set_mesh(uint32_t p, const std::vector<int16_t>& bones) {
    const uint32_t mesh = kMeshes + 0x100 * p;
    put_u32(kMeshTable + 4 * p, mesh);
    put_u32(mesh + 60, static_cast<uint32_t>(bones.size()));
    for (size_t i = 0; i < bones.size(); ++i)
      put_u16(mesh + 144 + 2 * static_cast<uint32_t>(i), static_cast<uint16_t>(bones[i]));
    if (p + 1 > u32(kData + 0x200 + 32)) put_u32(kData + 0x200 + 32, p + 1);
  }
  // Hierarchy entry i: its local matrix, its prop and its parent.
  void set_entry(uint32_t i, const Mat4& local, uint16_t prop, int16_t parent) {
    const uint32_t entry = kEntries + 0x50 * i;
    put_u32(kEntryTable + 4 * i, entry);
    put_matrix(entry, local);
    put_u16(entry + 64, prop);
    put_u16(entry + 66, static_cast<uint16_t>(parent));
    if (i + 1 > u32(kData + 0x30C + 20)) put_u32(kData + 0x30C + 20, i + 1);
    put_u32(kData + 0x40C + 32 + 12, ls::kHierarchySectionType);
  }

  void write_file(const std::string& name, const std::string& text) {
    std::ofstream(root_ / "game" / name, std::ios::binary) << text;
  }

  void put_matrix(uint32_t a, const Mat4& m) { game::engine::store_mat4(base, a, m); }
  Mat4 matrix(uint32_t a) const { return game::engine::load_mat4(base, a); }

  static Mat4 translation(float x, float y, float z) {
    Mat4 m = kIdentity;
    m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z;
    return m;
  }
  static Mat4 scale(float s) {
    Mat4 m = kIdentity;
    m.m[0][0] = m.m[1][1] = m.m[2][2] = s;
    return m;
  }
  static void expect_matrix(const Mat4& got, const Mat4& want, const std::string& what) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(got.m[i][j], want.m[i][j], 1e-5f) << what << " [" << i << "][" << j << "]";
  }
  std::vector<NodePropCall> calls_of(uint32_t slot) const {
    std::vector<NodePropCall> out;
    for (const auto& c : calls())
      if (c.slot == slot) out.push_back(c);
    return out;
  }

  static constexpr Mat4 kIdentity = ls::kIdentityMatrix;
  std::filesystem::path root_;
};

}  // namespace velra::test
