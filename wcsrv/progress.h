// A long operation's progress, for a caller that shows it: called now and
// then with the work done so far and the whole (0 when the whole is not
// known).
#pragma once

#include <cstdint>
#include <functional>

namespace wcsrv {

using ProgressFn = std::function<void(int64_t done, int64_t total)>;

}  // namespace wcsrv
