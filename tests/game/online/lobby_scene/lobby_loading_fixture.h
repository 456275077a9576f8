// Fixture of the lobby character tests: calls of routines not translated yet
// are seen (and may be answered), the image floats the lobby code reads hold
// values of the test's choosing, and small builders place a model (holder,
// model object, data header with its sections), a character catalogue and a
// character's loaded files.
#pragma once

#include <vector>

#include "online/lobby_scene/lobby_loading.h"
#include "orun/kernel/kernel_state.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {

using namespace velra::game::online;

class LobbyLoadingFixture : public AnsweredCallsFixture {
 protected:
  // The image floats, chosen so that every product is exact.
  static constexpr float kZero = 0.75f;       // 0x823E9434
  static constexpr float kValueScale = 0.5f;  // 0x823EBE14

  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    put_f32(kLobbyZero, kZero);
    put_f32(kFileValueScale, kValueScale);
  }

  orun::KernelState& kernel = orun::CurrentKernelState();

  // ---- Models ----
  //
  // Data header D with section k at D + 0x100 (k + 1): 0 the directory
  // (sections 3 = joints, code 16, and 4 = code 18; texture sections from
  // word +12 on), 1 the mesh table, 2 the node kind table, 3 the joint
  // section. Tables: u32 count at +20, address of the entry array at +32.
  struct Joint {
    uint16_t index;
    int16_t parent;  // position in the joint section's array
  };
  struct Model {
    uint32_t holder, object, data;
    uint32_t section(uint32_t k) const { return data + 0x100 * (k + 1); }
  };
  static constexpr uint32_t kTextureBase = 5;  // section number of texture 0

  // meshes = mesh table entries (0 = empty entry); skins = node kind entries'
  // skin counts; joints = the joint section's records (a null entry where the
  // index is 0xFFFF); matrices = node matrices of the model object.
  Model place_model(uint32_t at, const std::vector<uint32_t>& meshes,
                    const std::vector<uint32_t>& skins, const std::vector<Joint>& joints,
                    const std::vector<std::vector<float>>& matrices = {}) {
    Model m{at, at + 0x10, at + 0x1000};
    put_u32(m.holder, m.object);
    put_u32(m.object, m.data);
    for (uint32_t k = 0; k < 16; ++k) put_u32(m.data + 20 + 16 * k, 0x100 * (k + 1) - 12);
    const uint32_t directory = m.section(0);
    put_u32(directory + 4, 5);
    put_u32(directory + 12, kTextureBase);
    put_u32(directory + 32 + 12, 16);
    put_u32(directory + 32 + 16, 18);
    uint32_t arrays = m.data + 0x2000;
    auto table = [&](uint32_t k, const std::vector<uint32_t>& entries) {
      put_u32(m.section(k) + 20, static_cast<uint32_t>(entries.size()));
      put_u32(m.section(k) + 32, arrays);
      for (size_t i = 0; i < entries.size(); ++i) put_u32(arrays + 4 * i, entries[i]);
      arrays += 0x200;
    };
    table(1, meshes);
    std::vector<uint32_t> kinds, records;
    for (size_t i = 0; i < skins.size(); ++i) {
      const uint32_t entry = m.data + 0x4000 + 0x80 * static_cast<uint32_t>(i);
      put_u32(entry + 60, skins[i]);
      kinds.push_back(entry);
    }
    table(2, kinds);
    for (size_t i = 0; i < joints.size(); ++i) {
      const uint32_t record = m.data + 0x8000 + 0x80 * static_cast<uint32_t>(i);
      put_u16(record + 64, joints[i].index);
      put_u16(record + 66, static_cast<uint16_t>(joints[i].parent));
      records.push_back(joints[i].index == 0xFFFF ? 0 : record);
    }
    table(3, records);
    const uint32_t nodes = m.data + 0xC000;
    put_u32(m.object + 100, nodes);
    put_u32(m.object + 104, nodes + 64 * static_cast<uint32_t>(matrices.size()));
    for (size_t j = 0; j < matrices.size(); ++j)
      put_matrix(nodes + 64 * static_cast<uint32_t>(j), matrices[j]);
    return m;
  }

  void put_matrix(uint32_t at, const std::vector<float>& m) {
    for (uint32_t i = 0; i < 16; ++i) put_f32(at + 4 * i, m[i]);
  }
  std::vector<float> matrix(uint32_t at) const {
    std::vector<float> m(16);
    for (uint32_t i = 0; i < 16; ++i) m[i] = f32(at + 4 * i);
    return m;
  }
  // Row-vector transforms: scale s, then translation (x, y, z).
  static std::vector<float> placed(float s, float x, float y, float z) {
    return {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, x, y, z, 1};
  }

  // ---- Data files ----

  // Writes the words at `at` and answers the address after them.
  uint32_t put_words(uint32_t at, const std::vector<uint32_t>& words) {
    for (uint32_t w : words) put_u32(at, w), at += 4;
    return at;
  }
  void put_list(uint32_t at, const std::vector<uint8_t>& list) {
    put_bytes(at, list.data(), list.size());
  }
};

}  // namespace velra::test
