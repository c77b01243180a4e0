// SPDX-License-Identifier: BSD-2-Clause
#include "console/line_input.h"

#include "console/input_stream.h"
#include "console/program.h"

namespace igra::console {

// BeginOperation comes first so that an end of input seen by an earlier operation is forgotten; a
// failed read is reported only after the line has been discarded.
void Pause(SourcePlace place) {
  const CodeLocation step{IGRA_CALL_LOCATION(), place};
  InputStream& input = CurrentInput();
  input.BeginOperation(Awaited::kPause);
  input.DiscardLine();
  input.StopIfReadFailed(step);
}

void AskName(Text& name, SourcePlace place) {
  const CodeLocation step{IGRA_CALL_LOCATION(), place};
  InputStream& input = CurrentInput();
  input.BeginOperation(Awaited::kName);
  name.Clear();
  // The run stops before LF, CR or the end mark, and DiscardLine below then consumes the line end.
  if (!input.AppendRun(name, LineRunEnd)) input.StopForAllocationFailure(step);
  input.DiscardLine();
  input.StopIfReadFailed(step);
}

}  // namespace igra::console
