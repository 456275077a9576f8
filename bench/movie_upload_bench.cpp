// The movie service's plane upload of one 1280 x 720 picture (a full-size
// first plane and two half-size planes copied row by row into their locked
// textures) against host row memcpy of the same planes. Both are checked
// against each other before timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "guest_world.h"
#include "platform/d3d/d3d.h"
#include "sound/archive_movie_client/movie_client.h"

namespace velra::bench {
namespace {

using namespace velra::game::movie_client;

constexpr uint32_t kWidth = 1280, kHeight = 720;
constexpr uint32_t kPicture = 0x83E00000;
constexpr uint32_t kTextureData = 0x52000000;  // six planes, 1 MiB apart
constexpr uint32_t kPlaneWidths[3] = {kWidth, kWidth / 2, kWidth / 2};
constexpr uint32_t kPlaneRows[3] = {kHeight, kHeight / 2, kHeight / 2};

// The picture's planes one after the other from its block, as the decoder
// lays them out: the luminance plane, then the two chroma planes.
constexpr uint32_t kPlaneOffsets[3] = {0, kWidth* kHeight,
                                       kWidth* kHeight + kWidth / 2 * kHeight / 2};
uint32_t source_plane(uint32_t p) { return kBufferA + kPlaneOffsets[p]; }

// Textures of both buffers with data pages of their own, and a picture whose
// block holds its planes with a byte pattern.
void set_up(GuestWorld& world) {
  uint8_t* base = world.base;
  PPCContext& ctx = world.ctx;
  auto& frames = frame_set(base, kFrameSet);
  uint32_t data = kTextureData;
  for (uint32_t b = 0; b < 2; ++b) {
    for (uint32_t p = 0; p < 3; ++p) {
      ctx.r3 = kPlaneWidths[p], ctx.r4 = kPlaneRows[p], ctx.r5 = 1, ctx.r6 = 1, ctx.r7 = 0;
      ctx.r8 = 0x04900002, ctx.r9 = 0, ctx.r10 = 3;
      sub_826F6B80(ctx, base);
      const uint32_t texture = guest::r32(ctx.r3);
      auto& header = guest::at<platform::d3d::TextureHeader>(base, texture);
      header.fetch[1] = data | (header.fetch[1] & 0x3F);
      data += 0x100000;
      (p == 0   ? frames.first_plane
       : p == 1 ? frames.second_plane
                : frames.third_plane)[b] = texture;
    }
  }
  for (uint32_t p = 0; p < 3; ++p) {
    uint8_t* plane = world.host(source_plane(p));
    for (uint32_t i = 0; i < kPlaneWidths[p] * kPlaneRows[p]; ++i) {
      plane[i] = static_cast<uint8_t>(i * 7 + p);
    }
  }
  guest::store_u32(base, kPicture + kPictureWord, kBufferA);
  guest::store_u32(base, kPicture + kPictureWidth, kWidth);
  guest::store_u32(base, kPicture + kPictureHeight, kHeight);
}

void upload(GuestWorld& world) {
  world.ctx.r3 = 0x40A00000;
  world.ctx.r4 = kPicture;
  world.ctx.r5 = kFrameSet;
  sub_826B1798(world.ctx, world.base);
}

void host_upload(const std::vector<std::vector<uint8_t>>& source,
                 std::vector<std::vector<uint8_t>>& out) {
  for (uint32_t p = 0; p < 3; ++p) {
    for (uint32_t r = 0; r < kPlaneRows[p]; ++r) {
      std::memcpy(out[p].data() + r * kPlaneWidths[p], source[p].data() + r * kPlaneWidths[p],
                  kPlaneWidths[p]);
    }
  }
}

std::vector<std::vector<uint8_t>> host_planes(GuestWorld& world) {
  std::vector<std::vector<uint8_t>> planes;
  for (uint32_t p = 0; p < 3; ++p) {
    const uint8_t* at = world.host(source_plane(p));
    planes.emplace_back(at, at + kPlaneWidths[p] * kPlaneRows[p]);
  }
  return planes;
}

void Upload_Ours(benchmark::State& state) {
  GuestWorld world;
  set_up(world);
  upload(world);  // into buffer 1
  const auto expected = host_planes(world);
  for (uint32_t p = 0; p < 3; ++p) {
    const uint8_t* texture = world.host(kTextureData + 0x100000 * (3 + p));
    if (std::memcmp(texture, expected[p].data(), expected[p].size()) != 0) {
      std::fprintf(stderr, "movie upload: plane %u differs from the reference\n", p);
      std::exit(1);
    }
  }
  for (auto _ : state) {
    upload(world);
    benchmark::ClobberMemory();
  }
}

void Upload_Host(benchmark::State& state) {
  GuestWorld world;
  set_up(world);
  const auto source = host_planes(world);
  std::vector<std::vector<uint8_t>> out;
  for (uint32_t p = 0; p < 3; ++p) out.emplace_back(source[p].size());
  host_upload(source, out);
  if (out != source) {
    std::fprintf(stderr, "movie upload: host reference differs\n");
    std::exit(1);
  }
  for (auto _ : state) {
    host_upload(source, out);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(Upload_Ours)->Name("movie_plane_upload/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(Upload_Host)->Name("movie_plane_upload/host")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velra::bench
