// What the comparisons with an independent decoder share: a scratch folder,
// Debian's ffmpeg run with arguments the test builds, the encoder's
// arguments for a synthetic MPEG-1 or MPEG-2 video, ffmpeg's own decode to
// raw 4:2:0 pictures and the sample-by-sample comparison with ours. Native
// only: the Windows build has no ffmpeg to run.
#pragma once

#ifndef _WIN32

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sound/pixel_kernels/mpeg1_stream_driver.h"

namespace velra::test::ffmpeg_reference {

using mpeg1_stream::Picture;

// A folder of its own for the files of one test, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velra_mpeg1_XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  bool ok() const { return !path_.empty(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Runs ffmpeg with arguments the test builds itself (fixed options, numbers
// and paths inside the scratch folder), each quoted for the shell.
inline bool run_ffmpeg(const std::vector<std::string>& arguments) {
  std::string command = "ffmpeg -hide_banner -loglevel error -nostdin";
  for (const std::string& a : arguments) command += " '" + a + "'";
  return std::system(command.c_str()) == 0;
}

inline bool ffmpeg_present() { return std::system("ffmpeg -version >/dev/null 2>&1") == 0; }

inline std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 64-entry matrix as ffmpeg's option text.
inline std::string matrix_text(const std::vector<int>& m) {
  std::string text;
  for (size_t i = 0; i < m.size(); ++i) text += (i == 0 ? "" : ",") + std::to_string(m[i]);
  return text;
}

// Matrices that are neither the defaults nor symmetric, so that a matrix
// read in the wrong order or left at its default decodes differently.
inline std::vector<int> custom_intra() {
  std::vector<int> m(64);
  for (int i = 0; i < 64; ++i) m[i] = i == 0 ? 8 : 9 + (i * 7) % 40;
  return m;
}
inline std::vector<int> custom_non_intra() {
  std::vector<int> m(64);
  for (int i = 0; i < 64; ++i) m[i] = 12 + (i * 5) % 23;
  return m;
}

struct StreamCase {
  const char* name;
  uint32_t width, height, qscale, frames;
  bool custom_matrices;
};

// The encoder's arguments for one case: the moving test pattern, I, P and B
// pictures in groups of 6 with 2 B pictures between references, a fixed
// quantiser scale, one thread.
inline std::vector<std::string> encode_arguments(const StreamCase& c, const std::string& out,
                                                 const char* codec, const char* format) {
  std::vector<std::string> a = {
      "-threads",
      "1",
      "-f",
      "lavfi",
      "-i",
      "testsrc2=size=" + std::to_string(c.width) + "x" + std::to_string(c.height) + ":rate=25",
      "-frames:v",
      std::to_string(c.frames),
      "-threads",
      "1",
      "-c:v",
      codec,
      "-bf",
      "2",
      "-g",
      "6",
      "-qscale:v",
      std::to_string(c.qscale)};
  if (c.custom_matrices) {
    a.insert(a.end(), {"-intra_matrix", matrix_text(custom_intra()), "-inter_matrix",
                       matrix_text(custom_non_intra())});
  }
  a.insert(a.end(), {"-f", format, "-y", out});
  return a;
}

// ffmpeg's decode of the stream: raw 4:2:0 pictures in display order, one
// output picture per coded picture. Its floating-point inverse DCT is asked
// for: ours works in single precision too, so the two reconstructions stay
// within 1 down a chain of predictions (with ffmpeg's default integer
// transform the two roundings add up along the chain, to 2 in a few samples).
// The stream is read in `format`: an elementary video stream by default, a
// program stream as "mpeg".
inline std::vector<uint8_t> ffmpeg_decode(const std::string& stream, const std::string& raw,
                                          const char* format = "mpegvideo") {
  if (!run_ffmpeg({"-threads", "1", "-idct", "faani", "-f", format, "-i", stream, "-threads", "1",
                   "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-y",
                   raw})) {
    return {};
  }
  return read_file(raw);
}

struct Differences {
  uint64_t samples = 0, off_by_one = 0, beyond = 0;
};

// Compares our pictures with ffmpeg's raw output; the first sample that
// differs by more than 1 is reported with its picture, plane and position.
inline Differences compare(const std::vector<Picture>& ours, const std::vector<uint8_t>& raw,
                           uint32_t width, uint32_t height) {
  Differences d;
  const uint32_t cw = (width + 1) / 2, ch = (height + 1) / 2;
  const size_t frame = static_cast<size_t>(width) * height + 2 * static_cast<size_t>(cw) * ch;
  EXPECT_EQ(raw.size() % frame, 0u);
  EXPECT_EQ(ours.size(), raw.size() / frame) << "pictures decoded";
  bool reported = false;
  for (size_t k = 0; k < ours.size() && (k + 1) * frame <= raw.size(); ++k) {
    const Picture& p = ours[k];
    const uint8_t* theirs = raw.data() + k * frame;
    const struct {
      const char* name;
      const std::vector<uint8_t>& samples;
      uint32_t w;
      size_t at;
    } planes[] = {{"Y", p.y, width, 0},
                  {"Cb", p.cb, cw, static_cast<size_t>(width) * height},
                  {"Cr", p.cr, cw, static_cast<size_t>(width) * height + cw * ch}};
    for (const auto& plane : planes) {
      for (size_t i = 0; i < plane.samples.size(); ++i) {
        const int ours_v = plane.samples[i], theirs_v = theirs[plane.at + i];
        const int diff = ours_v > theirs_v ? ours_v - theirs_v : theirs_v - ours_v;
        ++d.samples;
        if (diff == 1) ++d.off_by_one;
        if (diff > 1) {
          ++d.beyond;
          if (!reported) {
            reported = true;
            ADD_FAILURE() << "picture " << k << " (type " << p.type << ") " << plane.name << " ("
                          << i % plane.w << ", " << i / plane.w << "): ours " << ours_v
                          << ", ffmpeg " << theirs_v;
          }
        }
      }
    }
  }
  return d;
}

}  // namespace velra::test::ffmpeg_reference

#endif  // _WIN32
