// SPDX-License-Identifier: BSD-2-Clause
// The program's start, which runs the script on a platform, and its two
// ends: the normal exit and the exit after a run-time error.
#ifndef IGRA_CONSOLE_PROGRAM_H_
#define IGRA_CONSOLE_PROGRAM_H_

#include <cstdint>

#include "console/platform.h"

namespace igra::console {

class InputStream;

/// Takes standard input and output as they are: from now on every console
/// operation works on `platform`, with a new input stream.
void UsePlatform(Platform& platform);

/// Starts the game on `platform`: takes standard input and output as they
/// are and runs `script` from its first step.  Should the script return, the
/// program exits normally.  Does not return.
[[noreturn]] void RunProgram(void (&script)(), Platform& platform);

/// The platform the program runs on.
Platform& CurrentPlatform();

/// The input stream every input operation reads from.
InputStream& CurrentInput();

/// The code location in start-up that runs the script, where the chain of
/// every run-time error report ends; 0 before RunProgram has started it.
std::uintptr_t StartupLocation();

/// The normal exit: nothing is pending on standard output (every operation
/// has handed over its bytes already), so the process ends with status 0.
[[noreturn]] void ExitNormally();

/// The exit after run-time error `number`, its report written: the process
/// ends with status `number`.
[[noreturn]] void ExitAfterError(int number);

}  // namespace igra::console

#endif  // IGRA_CONSOLE_PROGRAM_H_
