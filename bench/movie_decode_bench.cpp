// A short MPEG-1 video stream (176x120, 12 pictures of types I, P and B;
// bench/data/README.md tells how it was made) decoded whole by our video
// decoder through its header driver and decode entry, against libavcodec's
// MPEG-1 decoder on one thread over the same bytes. Before timing, every
// picture of both decodes is checked to agree within 1 per sample.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "guest_world.h"
#include "sound/pixel_kernels/decoder_image_fixture.h"
#include "sound/pixel_kernels/mpeg1_stream_driver.h"

namespace velra::bench {
namespace {

using test::mpeg1_stream::Picture;

constexpr uint32_t kLibraryBlock = 0x40200000;
constexpr uint32_t kStream = 0x40800000;
constexpr size_t kPictures = 12;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "movie_decode: %s\n", what);
  std::exit(1);
}

std::vector<uint8_t> load_stream() {
  std::ifstream in(std::string(VELRA_BENCH_DATA) + "/mpeg1_176x120_ipb.m1v", std::ios::binary);
  std::vector<uint8_t> s{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (s.empty()) fail("the stream bench/data/mpeg1_176x120_ipb.m1v could not be read");
  return s;
}

// Our decoder: the image constants, the library set up for one instance,
// the memory ports, the stream in guest memory.
class OurDecoder {
 public:
  explicit OurDecoder(const std::vector<uint8_t>& stream) : size_(stream.size()) {
    test::decoder_image::put_decoder_image(world_.base);
    test::mpeg1_stream::place_memory_ports(world_.ctx, world_.base);
    world_.ctx.r3 = 1;
    world_.ctx.r4 = kLibraryBlock;
    sub_829D6490(world_.ctx, world_.base);
    if (guest::r32(world_.ctx.r3) != 0) fail("the decoder library refused its set-up");
    sub_829D6640(world_.ctx, world_.base);
    instance_ = guest::r32(world_.ctx.r3);
    if (instance_ == 0) fail("no decoder instance");
    guest::copy_to_guest(world_.base, kStream, stream.data(), stream.size());
  }
  std::vector<Picture> decode() {
    test::mpeg1_stream::StreamDriver driver(world_.ctx, world_.base, instance_);
    return driver.decode(kStream, static_cast<uint32_t>(size_)).pictures;
  }

 private:
  GuestWorld world_;
  uint32_t instance_ = 0;
  size_t size_;
};

// libavcodec's MPEG-1 decoder on one thread: its parser cuts the stream into
// pictures, every output picture is copied out.
class HostDecoder {
 public:
  explicit HostDecoder(const std::vector<uint8_t>& stream) : padded_(stream) {
    padded_.resize(stream.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MPEG1VIDEO);
    if (codec == nullptr) fail("libavcodec has no MPEG-1 decoder");
    context_ = avcodec_alloc_context3(codec);
    context_->thread_count = 1;
    // Its floating-point inverse DCT, as in the comparison test: with the
    // default integer one the two decodes drift apart by 2 in a few samples.
    context_->idct_algo = FF_IDCT_FAAN;
    if (avcodec_open2(context_, codec, nullptr) != 0) fail("libavcodec refused to open");
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    size_ = static_cast<int>(stream.size());
  }
  ~HostDecoder() {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&context_);
  }
  std::vector<Picture> decode() {
    std::vector<Picture> out;
    AVCodecParserContext* parser = av_parser_init(AV_CODEC_ID_MPEG1VIDEO);
    const uint8_t* data = padded_.data();
    int left = size_;
    // The parser holds the last picture until it is called with no data.
    for (bool flushed = false; !flushed;) {
      uint8_t* chunk = nullptr;
      int chunk_size = 0;
      const int used = av_parser_parse2(parser, context_, &chunk, &chunk_size, data, left,
                                        AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
      flushed = left == 0 && chunk_size == 0;
      data += used;
      left -= used;
      if (chunk_size > 0) {
        packet_->data = chunk;
        packet_->size = chunk_size;
        send(packet_, out);
      }
    }
    send(nullptr, out);
    av_parser_close(parser);
    avcodec_flush_buffers(context_);
    return out;
  }

 private:
  void send(const AVPacket* packet, std::vector<Picture>& out) {
    if (avcodec_send_packet(context_, packet) != 0) fail("libavcodec refused a packet");
    while (avcodec_receive_frame(context_, frame_) == 0) {
      Picture p;
      p.width = static_cast<uint32_t>(frame_->width);
      p.height = static_cast<uint32_t>(frame_->height);
      p.type = frame_->pict_type == AV_PICTURE_TYPE_B ? 3 : 1;
      copy_plane(p.y, 0, p.width, p.height);
      copy_plane(p.cb, 1, (p.width + 1) / 2, (p.height + 1) / 2);
      copy_plane(p.cr, 2, (p.width + 1) / 2, (p.height + 1) / 2);
      out.push_back(std::move(p));
    }
  }
  void copy_plane(std::vector<uint8_t>& to, int plane, uint32_t w, uint32_t h) const {
    to.resize(static_cast<size_t>(w) * h);
    for (uint32_t r = 0; r < h; ++r) {
      const uint8_t* row =
          frame_->data[plane] + static_cast<ptrdiff_t>(r) * frame_->linesize[plane];
      std::copy(row, row + w, to.begin() + static_cast<ptrdiff_t>(r) * w);
    }
  }

  std::vector<uint8_t> padded_;
  int size_ = 0;
  AVCodecContext* context_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
};

bool within_one(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] > b[i] + 1 || b[i] > a[i] + 1) return false;
  }
  return true;
}

// Both decodes give the same pictures within 1, or the program ends.
void check_agreement(const std::vector<Picture>& ours, const std::vector<Picture>& host) {
  if (ours.size() != kPictures || host.size() != kPictures) {
    std::fprintf(stderr, "movie_decode: %zu and %zu pictures\n", ours.size(), host.size());
    fail("a decode lost pictures");
  }
  for (size_t k = 0; k < kPictures; ++k) {
    if (!within_one(ours[k].y, host[k].y) || !within_one(ours[k].cb, host[k].cb) ||
        !within_one(ours[k].cr, host[k].cr)) {
      fail("our pictures differ from libavcodec's by more than 1");
    }
  }
}

void Decode_Ours(benchmark::State& state) {
  const auto stream = load_stream();
  OurDecoder ours(stream);
  HostDecoder host(stream);
  check_agreement(ours.decode(), host.decode());
  for (auto _ : state) benchmark::DoNotOptimize(ours.decode());
}

void Decode_Host(benchmark::State& state) {
  const auto stream = load_stream();
  HostDecoder host(stream);
  if (host.decode().size() != kPictures) fail("libavcodec lost pictures");
  for (auto _ : state) benchmark::DoNotOptimize(host.decode());
}

BENCHMARK(Decode_Ours)->Name("movie_decode/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(Decode_Host)->Name("movie_decode/host")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velra::bench
