// The entry's fixed order: flags, early logging, application context, COM,
// the app's start-up and message loop, then teardown.
#include "entry.h"

#if defined(_WIN32)
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#endif

#include "orun/cvar.h"
#include "orun/logging.h"
#include "orun/ui/app_context.h"
#include "orun/ui/windowed_app.h"
#include "seam.h"
#include "velra_app.h"

namespace velra {

#if defined(_WIN32)
// Turns the process's arguments into a running title app and its outcome into an exit code. On
// Windows the wide command line is first split and converted to UTF-8; the resulting list feeds
// the flag parser and the seam, and what the parser returns as positional goes to the app. Nested
// scopes destroy the app before its context, and both before COM is closed.
std::vector<std::string> CommandLineToUtf8Args(const wchar_t* command_line) {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(command_line, &count);
  if (!wide) return args;
  for (int i = 0; i < count; ++i) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    // With a length of -1 the byte count includes the terminating zero: "ab" reports 3 and the
    // string holds 2, while a count of 1 or 0 gives an empty argument.
    std::string arg(bytes > 1 ? static_cast<size_t>(bytes - 1) : 0, '\0');
    if (bytes > 1) {
      WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), bytes, nullptr, nullptr);
    }
    args.push_back(std::move(arg));
  }
  LocalFree(wide);
  return args;
}
#endif

int RunGame(const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  // The pointers borrow from args, which must outlive argv; the closing null is not in the count
  // passed to Init.
  argv.push_back(nullptr);
  const std::vector<std::string> positional =
      orun::cvar::Init(static_cast<int>(args.size()), argv.data());
  orun::cvar::ApplyEnvironment();
  native60::seam::SetEntryArguments(args);
  orun::InitLoggingEarly();

  // Stays 1 unless the message loop runs, so a refused start-up exits as a failure.
  int exit_code = 1;
  {
    orun::ui::SDLWindowedAppContext context;
    if (!context.Initialize()) return 1;
#if defined(_WIN32)
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
#endif
    {
      std::unique_ptr<orun::ui::WindowedApp> app = CreateApp()(context);
      app->set_positional_options(
          orun::ui::PairPositionalOptions(app->positional_option_names(), positional));
      if (app->OnStartup()) exit_code = context.RunMainMessageLoop();
      context.ExecutePendingFunctionsFromUIThread(false);
      app->OnTeardown();
    }
  }
#if defined(_WIN32)
  CoUninitialize();
#endif
  orun::FlushLogging();
  return exit_code;
}

}  // namespace velra
