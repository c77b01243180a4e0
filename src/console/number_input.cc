// SPDX-License-Identifier: BSD-2-Clause
#include "console/number_input.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "console/blank_run.h"
#include "console/extended.h"
#include "console/input_stream.h"
#include "console/parse_number.h"
#include "console/program.h"
#include "console/report.h"

namespace igra::console {

namespace {

// A number token: up to a blank byte or the end mark.
const char* TokenRunEnd(const char* first, const char* last) {
  return std::find_if(first, last,
                      [](char b) { return IsBlank(b) || b == static_cast<char>(kEndMark); });
}

}  // namespace

std::optional<double> StoredValue(const Extended& value) {
  const double stored = value.ToDouble();
  if (!std::isfinite(stored)) return std::nullopt;
  return stored;
}

void AskNumber(double& answer, SourcePlace place) {
  const CodeLocation step{IGRA_CALL_LOCATION(), place};
  InputStream& input = CurrentInput();
  input.BeginOperation(Awaited::kNumber);

  Extended result;
  bool convert = true;
  Text token;
  if (!input.AtEnd()) {
    if (!input.SkipRun(BlankRunEnd)) {
      convert = false;  // only blank bytes were left: the answer is 0
    } else if (!input.AppendRun(token, TokenRunEnd)) {
      input.StopForAllocationFailure(step);
    }
  }
  if (convert) {
    const ParsedNumber parsed = ParseNumber(token.View());
    token.Clear();  // released before a stop: exit does not unwind this frame
    if (parsed.outcome == ParsedNumber::Outcome::kNotNumber) StopRun(kNotANumber, {step});
    if (parsed.outcome == ParsedNumber::Outcome::kOverflow) StopRun(kOverflow, {step});
    result = parsed.value;
  }

  const std::optional<double> stored = StoredValue(result);
  input.DiscardLine();
  if (!stored) StopRun(kOverflow, {step});
  input.StopIfReadFailed(step);
  answer = *stored;
}

}  // namespace igra::console
