// SPDX-License-Identifier: BSD-2-Clause
#include "console/program.h"

#include <cstdlib>
#include <optional>

#include "console/code_location.h"
#include "console/input_stream.h"
#include "console/report.h"

namespace igra::console {

namespace {

Platform* g_platform = nullptr;
InputStream* g_input = nullptr;
std::uintptr_t g_startup_location = 0;

// Ends the process through the platform.  Its Exit never returns; should a
// faulty one return, the process ends here all the same.
[[noreturn]] void EndProcess(int status) {
  g_platform->Exit(status);
  std::_Exit(status);  // cppcheck-suppress unreachableCode ; the safety net above
}

}  // namespace

void UsePlatform(Platform& platform) {
  static std::optional<InputStream> input;
  input.emplace(platform);
  g_platform = &platform;
  g_input = &*input;
}

void RunProgram(void (&script)(), Platform& platform) {
  UsePlatform(platform);
#if defined(__wasi__)
  // WebAssembly: no return address, so the start-up's location is that of
  // this place; and no exceptions, so nothing to catch (the input grows
  // only in Texts, which answer running out of memory with error 203).
  g_startup_location = CodeLocation{0, SourcePlace::Here()}.address;
  script();
#else
  g_startup_location = CurrentLocation();
  try {
    script();
  } catch (...) {
    // The input grows only in Texts, which answer running out of memory
    // with a result (error 203 with its chain of callers).  The only other
    // exception the library could raise here is an allocation failure too
    // (bad_alloc, length_error): it ends the run with 203, never a crash.
    StopRun(kOutOfMemory, {});
  }
#endif
  ExitNormally();
}

Platform& CurrentPlatform() { return *g_platform; }

InputStream& CurrentInput() { return *g_input; }

std::uintptr_t StartupLocation() { return g_startup_location; }

void ExitNormally() { EndProcess(0); }

void ExitAfterError(int number) { EndProcess(number); }

}  // namespace igra::console
