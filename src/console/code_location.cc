// SPDX-License-Identifier: BSD-2-Clause
#include "console/code_location.h"

namespace igra::console {

std::uintptr_t CurrentLocation() { return IGRA_CALL_LOCATION(); }

}  // namespace igra::console
