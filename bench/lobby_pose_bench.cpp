// The joint pose of the lobby characters: 17 characters of 24 joints each,
// composed by the translated pose routine once per character (joint list,
// joint records searched in the model's joint section, scale x bind x
// parent, then the two adjusted joints with their rotations, offsets and
// scales), against a plain host loop over host-order arrays doing the same
// steps with the host's sine and cosine.
//
// Every character shares one model whose joint j has parent (j - 1) / 2;
// its records are stored in reverse joint order, so the search walks half
// the array on average. Joints 5 and 9 are the adjusted ones.
//
// The pair is lobby_pose/{ours,host}.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/engine/shader_state.h"
#include "guest_world.h"
#include "online/lobby_scene/lobby_actor.h"

namespace velra::bench {
namespace {

using game::engine::Mat4;
namespace online = game::online;

// make_world builds the bind matrices, scales, offsets, joint records and joint list; put_world
// lays the same data out in guest memory. run_ours and run_host then compose the characters one by
// one, walking joints in rising order so that a parent's pose is ready before its children need
// it. LobbyPose_Ours runs both sides once, compares the poses, and then times its own side. A host
// pass rebuilds each pose from bind data that it leaves unchanged, so repeating it gives the same
// result.
constexpr uint32_t kCharacters = 17, kJoints = 24;
constexpr int kAdjustedH = 5, kAdjustedD = 9;
constexpr uint32_t kHolders = kBufferA, kModel = kBufferA + 0x100, kData = kBufferA + 0x200;
// Section offsets count from kData + 12, not from kData; put_world stores 0x200 as this section's
// offset, and the two must agree.
constexpr uint32_t kSection = kData + 12 + 0x200;
constexpr uint32_t kRecordArray = kBufferA + 0x1000, kRecords = kBufferA + 0x2000;  // 0x50 each
constexpr uint32_t kList = kBufferA + 0x4000;
// The composed poses start at offset 0 and the bind matrices at 3072, with 64 bytes a matrix.
constexpr uint32_t kBlocks = kBufferB;  // 6144 bytes a character

struct HostCharacter {
  std::array<Mat4, kJoints> bind, pose;
  std::array<float, kJoints> scale;
  // Values 0 to 2 move the first adjusted joint and 3 to 5 are its x, y and z angles; 6 to 8 and 9
  // to 11 do the same for the second.
  float offsets[12];
};
struct HostJointRecord {
  uint16_t joint;
  int16_t parent;  // array position
};
struct HostWorld {
  std::vector<HostCharacter> characters;
  std::vector<HostJointRecord> records;
  std::vector<std::array<int16_t, 2>> list;
};

// Translation sits in the last row, so vectors are rows and the left factor applies first: in a x
// b, a acts before b.
Mat4 host_multiply(const Mat4& a, const Mat4& b) {
  Mat4 o{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      o.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                  a.m[i][3] * b.m[3][j];
  return o;
}
Mat4 scaling(float s) { return {{{s, 0, 0, 0}, {0, s, 0, 0}, {0, 0, s, 0}, {0, 0, 0, 1}}}; }
Mat4 moved(float x, float y, float z) {
  return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}
// Axis 0 is x and 1 is y; other values give z. The sine signs suit row vectors, so transposing one
// matrix would turn the other way.
Mat4 rotation(int axis, float a) {
  const float c = std::cos(a), s = std::sin(a);
  if (axis == 0) return {{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}};
  if (axis == 1) return {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}};
  return {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

HostWorld make_world() {
  HostWorld w;
  for (uint32_t k = 0; k < kJoints; ++k) {
    const uint32_t j = kJoints - 1 - k;
    // The parent joint number becomes a place in the reversed array: joint 5 has parent 2, which
    // is stored at 23 - 2 = 21. The root gets -1.
    const int parent = j == 0 ? -1 : static_cast<int>(kJoints - 1 - (j - 1) / 2);
    w.records.push_back({static_cast<uint16_t>(j), static_cast<int16_t>(parent)});
  }
  // The two numbers of a pair differ and none is -1, so run_host neither skips a joint nor ends
  // the list early.
  for (uint32_t j = 0; j < kJoints; ++j)
    w.list.push_back({static_cast<int16_t>(j), static_cast<int16_t>(j + 1)});
  for (uint32_t c = 0; c < kCharacters; ++c) {
    HostCharacter h{};
    for (uint32_t j = 0; j < kJoints; ++j) {
      // Makes the matrices vary by joint and character: joint 10 of character 2 gives f = 10.2,
      // hence an angle of 0.51 and a scale of 1.102.
      const float f = static_cast<float>(j) + 0.1f * static_cast<float>(c);
      h.bind[j] =
          host_multiply(rotation(static_cast<int>(j % 3), 0.05f * f), moved(0.1f * f, 1, 0));
      h.scale[j] = 1.0f + 0.01f * f;
    }
    const float v[12] = {0.1f, 0.2f, 0.3f, 0.4f, -0.5f, 0.6f, -0.1f, 0.0f, 0.2f, 0.3f, 0.2f, -0.1f};
    for (int i = 0; i < 12; ++i) h.offsets[i] = v[i] * (1.0f + 0.05f * static_cast<float>(c));
    w.characters.push_back(h);
  }
  return w;
}

void put_world(GuestWorld& g, const HostWorld& w) {
  uint8_t* b = g.base;
  using guest::store_u16;
  using guest::store_u32;
  put_sine_cosine_constants(b);
  guest::store_f32(b, 0x823E9434, 0.0f);
  // The model is reached in steps: holder, model, data, then a directory at data + 12 + 0x100.
  // Section 3's offset is stored at data + 20 + 3 * 16 and leads to kSection, which holds the
  // joint count and the address of the record pointers.
  store_u32(b, kHolders, kModel);
  store_u32(b, kModel, kData);
  store_u32(b, kData + 20, 0x100);
  store_u32(b, kData + 12 + 0x100 + 4, 4);
  store_u32(b, kData + 12 + 0x100 + 32 + 12, 16);
  store_u32(b, kData + 20 + 48, 0x200);
  store_u32(b, kSection + 20, kJoints);
  store_u32(b, kSection + 32, kRecordArray);
  for (uint32_t k = 0; k < kJoints; ++k) {
    const uint32_t record = kRecords + 0x50 * k;
    store_u32(b, kRecordArray + 4 * k, record);
    store_u16(b, record + 64, w.records[k].joint);
    // The root's -1 is stored as 0xFFFF, the same 16 bits.
    store_u16(b, record + 66, static_cast<uint16_t>(w.records[k].parent));
    store_u16(b, kList + 4 * k, static_cast<uint16_t>(w.list[k][0]));
    store_u16(b, kList + 4 * k + 2, static_cast<uint16_t>(w.list[k][1]));
  }
  for (uint32_t c = 0; c < kCharacters; ++c) {
    store_u32(b, 0x839471B8 + 4 * c, kHolders);  // every character shares the model
    online::LobbyActor& a = online::lobby_actor(b, c);
    const HostCharacter& h = w.characters[c];
    a.present = 1;
    a.index = static_cast<uint8_t>(c);
    a.joint_list = kList;
    a.matrix_block = kBlocks + 6144 * c;
    a.joint_count = kJoints;
    a.adjusted_joints[0] = kAdjustedH;
    a.adjusted_joints[1] = kAdjustedD;
    for (int i = 0; i < 12; ++i) a.joint_offsets[i] = h.offsets[i];
    for (uint32_t j = 0; j < kJoints; ++j) {
      a.joint_scales[j] = h.scale[j];
      game::engine::store_mat4(b, a.matrix_block + 3072 + 64 * j, h.bind[j]);
    }
  }
}

void run_ours(GuestWorld& g) {
  for (uint32_t c = 0; c < kCharacters; ++c) {
    g.ctx.r3 = online::lobby_actor_address(c);
    sub_8256BDC0(g.ctx, g.base);
  }
}

void run_host(HostWorld& w) {
  for (HostCharacter& h : w.characters) {
    for (uint32_t j = 0; j < kJoints; ++j) {
      if (w.list[j][0] == -1) break;
      if (w.list[j][0] == w.list[j][1]) continue;
      // Identity stands in for the parent when the record has none, which leaves the root's own
      // matrix as its pose.
      Mat4 parent = scaling(1.0f);
      for (const HostJointRecord& r : w.records) {
        if (r.joint != j) continue;
        // The parent field is a place in the array, so it takes a second lookup to get the joint:
        // 21 leads to joint 2, whose pose was composed earlier in this loop.
        if (r.parent >= 0 && static_cast<size_t>(r.parent) < w.records.size())
          parent = h.pose[w.records[static_cast<size_t>(r.parent)].joint];
        break;
      }
      // The two adjusted joints go through the loop unscaled because their scale is part of the
      // adjustment below; using it here too would apply it twice.
      const bool adjusted = j == kAdjustedH || j == kAdjustedD;
      h.pose[j] =
          host_multiply(host_multiply(scaling(adjusted ? 1.0f : h.scale[j]), h.bind[j]), parent);
    }
    const float* v = h.offsets;
    Mat4 m = host_multiply(host_multiply(rotation(0, v[3]), rotation(1, v[4])), rotation(2, v[5]));
    // This joint rotates, moves and then scales, so its offset is scaled as well. The second joint
    // scales first and moves last, so its offset keeps its length.
    m = host_multiply(host_multiply(m, moved(v[0], v[1], v[2])), scaling(h.scale[kAdjustedH]));
    h.pose[kAdjustedH] = host_multiply(m, h.pose[kAdjustedH]);
    m = host_multiply(scaling(h.scale[kAdjustedD]), rotation(0, v[9]));
    m = host_multiply(host_multiply(m, rotation(1, v[10])), rotation(2, v[11]));
    m = host_multiply(m, moved(v[6], v[7], v[8]));
    // The adjustments follow the loop, so children of the two joints, such as 11 and 12 under 5,
    // were composed from the unadjusted poses. Moving this step into the loop would change them.
    h.pose[kAdjustedD] = host_multiply(m, h.pose[kAdjustedD]);
  }
}

// The tolerance grows with the expected value: 0.001 near zero, 0.01 for an element of 9.
bool close(const Mat4& a, const Mat4& b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(a.m[i][j] - b.m[i][j]) > 1e-3f * (1.0f + std::fabs(b.m[i][j]))) return false;
  return true;
}

void LobbyPose_Ours(benchmark::State& state) {
  GuestWorld world;
  HostWorld want = make_world();
  put_world(world, want);
  // Fills in the expected poses; until this pass they are zero matrices from make_world.
  run_host(want);
  run_ours(world);
  for (uint32_t c = 0; c < kCharacters; ++c) {
    const uint32_t block = kBlocks + 6144 * c;
    for (uint32_t j = 0; j < kJoints; ++j) {
      if (!close(game::engine::load_mat4(world.base, block + 64 * j), want.characters[c].pose[j])) {
        state.SkipWithError("the translated joint pose differs from the host loop's");
        return;
      }
    }
  }
  for (auto _ : state) {
    run_ours(world);
    benchmark::DoNotOptimize(world.base[kBlocks]);
  }
}

void LobbyPose_Host(benchmark::State& state) {
  HostWorld world = make_world();
  for (auto _ : state) {
    run_host(world);
    benchmark::DoNotOptimize(world.characters.data());
  }
}

}  // namespace

BENCHMARK(LobbyPose_Ours)->Name("lobby_pose/ours");
BENCHMARK(LobbyPose_Host)->Name("lobby_pose/host");

}  // namespace velra::bench
