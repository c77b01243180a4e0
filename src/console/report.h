// SPDX-License-Identifier: BSD-2-Clause
// Run-time errors: the numbers the game raises, and the report that ends a
// run stopped by one.
#ifndef IGRA_CONSOLE_REPORT_H_
#define IGRA_CONSOLE_REPORT_H_

#include <initializer_list>

#include "console/code_location.h"

namespace igra::console {

/// Run-time error numbers the game itself raises; a failed read stops the
/// run with a number taken from the system's error code instead.
enum RunTimeError : int {
  kWriteFailed = 101,
  kNotANumber = 106,
  kOutOfMemory = 203,
  kOverflow = 205,
};

/// Stops the run with run-time error `number`: writes the run-time error
/// report to standard output, ignoring failures of those writes, and exits
/// with status `number`.  `chain` starts at the location where the error
/// was found and goes outward through its callers; the start-up location
/// that runs the script closes it.
///
/// The report is a heading "Runtime error N at $XXXXXXXX" (the image offset
/// of the location found, in 8 upper-case hexadecimal digits), one
/// back-trace line for that location and each caller, nine lines at the
/// most after its own with the start-up line among them, and an empty line.
/// A back-trace line is "  $XXXXXXXX", then "  routine" and ",  line N of
/// file" as far as they are known, cut at 255 bytes; each line ends in CR
/// LF.
[[noreturn]] void StopRun(int number, std::initializer_list<CodeLocation> chain);

}  // namespace igra::console

#endif  // IGRA_CONSOLE_REPORT_H_
