// Shared fixtures of the launcher core tests: a temporary folder, fake
// platform services that record what the core asks for, and a canvas that
// records what the pages draw.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/app.h"
#include "core/canvas.h"

namespace launcher::test {

namespace fs = std::filesystem;

// The launcher's files are compared in binary, so expected texts need the line end it writes on
// this platform.
inline const char* kEol =
#ifdef _WIN32
    "\r\n";
#else
    "\n";
#endif

class TempDir {
 public:
  TempDir() {
    // The counter keeps folders of one process apart, the random number those of test processes
    // running at once.
    static std::atomic<int> counter{0};
    std::random_device rd;
    path_ = fs::temp_directory_path() /
            ("velra-launcher-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    fs::create_directories(path_);
  }
  ~TempDir() {
    // With an error code a failed removal throws nothing, which in a destructor would end the
    // program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

inline void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  // Binary mode keeps the bytes as given; an existing file is replaced.
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// A missing file reads as an empty string, so test for existence where the difference matters.
inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The requests of the core are only recorded; no game, timer or thread is started. Tests set the
// public fields to choose the answers and then read the counters and lists.
class FakeServices : public Services {
 public:
  int saves = 0;
  LauncherSettings lastSaved;
  std::set<std::wstring> presentFiles;  // generic strings of present paths
  bool startOk = true;
  uint32_t startError = 5;
  std::vector<std::wstring> started;
  bool gameRunning = false;
  PadInputMask padMask = 0;
  bool padOpen = false;
  ControllerStyle padStyle = ControllerStyle::Xbox;
  int polls = 0;
  std::map<int, int> timers;  // running timers: id -> period
  UpdateChannel channel;
  std::vector<UpdateJob> jobs;
  int restarts = 0;
  int logsOpened = 0;
  std::vector<std::wstring> examples;
  uint32_t tick = 0;

  void SaveSettings(const LauncherSettings& s) override {
    ++saves;
    lastSaved = s;
  }
  Existence FileExists(const fs::path& p) override {
    return presentFiles.count(p.wstring()) ? Existence::Present : Existence::Missing;
  }
  bool StartGame(const std::wstring& cmd, const fs::path&, uint32_t& err) override {
    if (!startOk) {
      // The error is written only on failure; on success the caller's value stays.
      err = startError;
      return false;
    }
    started.push_back(cmd);
    return true;
  }
  bool IsGameRunning() override { return gameRunning; }
  PadInputMask PollGamepads(bool& anyOpen, ControllerStyle& style) override {
    ++polls;
    anyOpen = padOpen;
    // A closed pad reports no style and no input, even when padMask is set.
    style = padOpen ? padStyle : ControllerStyle::None;
    return padOpen ? padMask : 0;
  }
  // Setting a running timer again replaces its period. Nothing fires by itself: the test has to
  // deliver the tick.
  void SetTimer(int id, int ms) override { timers[id] = ms; }
  void KillTimer(int id) override { timers.erase(id); }
  UpdateChannel& Updates() override { return channel; }
  void StartUpdateThread(UpdateJob job) override {
    // A job the channel refuses leaves no entry, so the list holds just the accepted ones.
    if (channel.TryBeginJob()) jobs.push_back(job);
  }
  void RestartLauncher() override { ++restarts; }
  void OpenLogsFolder() override { ++logsOpened; }
  void OpenExampleWindow(Picture, const wchar_t* title) override { examples.push_back(title); }
  // Time stands still until the test changes tick.
  uint32_t TickCount() override { return tick; }
};

// The canvas fills this by position, so the order of the fields matters: a new one in the middle
// would shift the values. Fields left out keep their defaults.
struct DrawCall {
  std::string op;  // "fill", "stroke", "ellipse", "ellipse-stroke", "line", "text", "picture"
  RectF r;
  Argb a = 0, b = 0;
  float radius = 0, width = 0, size = 0;
  bool bold = false;
  std::wstring text;
  Align align = Align::Near, lineAlign = Align::Near;
};

class RecordingCanvas : public Canvas {
 public:
  std::vector<DrawCall> calls;
  bool logoLoaded = true;

  void FillRoundRect(const RectF& r, float radius, Argb top, Argb bottom) override {
    calls.push_back({"fill", r, top, bottom, radius});
  }
  void StrokeRoundRect(const RectF& r, float radius, Argb c, float w) override {
    calls.push_back({"stroke", r, c, 0, radius, w});
  }
  void FillEllipse(const RectF& r, Argb top, Argb bottom) override {
    calls.push_back({"ellipse", r, top, bottom});
  }
  void StrokeEllipse(const RectF& r, Argb c, float w) override {
    calls.push_back({"ellipse-stroke", r, c, 0, 0, w});
  }
  void Line(float x0, float y0, float x1, float y1, Argb c, float w) override {
    // The rectangle holds the start and the signed distance: a line from x 10 to x 4 has a width
    // of -6.
    calls.push_back({"line", RectF{x0, y0, x1 - x0, y1 - y0}, c, 0, 0, w});
  }
  void Text(const std::wstring& t, const RectF& r, float size, bool bold, Argb c, Align al,
            Align la) override {
    DrawCall d{"text", r, c, 0, 0, 0, size, bold, t, al, la};
    calls.push_back(d);
  }
  bool PictureSize(Picture p, float& w, float& h) override {
    // Clearing logoLoaded lets a test draw pages without the logo.
    if (p == Picture::Logo && logoLoaded) {
      w = 1200;
      h = 603;
      return true;
    }
    if (p == Picture::Controller) {
      w = 2000;
      h = 925;
      return true;
    }
    return false;
  }
  void DrawPicture(Picture, const RectF& r) override { calls.push_back({"picture", r}); }

  // Texts drawn in a colour (the shadow pass excluded).
  const DrawCall* FindText(const std::wstring& t) const {
    for (const auto& c : calls) {
      // The pointer leads into calls and is valid only until the next drawing call or a clear.
      if (c.op == "text" && c.text == t && c.a != 0x6E001432) return &c;
    }
    return nullptr;
  }
};

}  // namespace launcher::test
