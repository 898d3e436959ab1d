// The end of the program when the session ends (logout, shutdown, the terminal closed): nothing can
// answer a question then, so the program gives back what a waiting publish changed and ends.
#pragma once

#include "common/app.h"

namespace emblemora {

// A printer publish that waits or asks ends as Cancel would (the user's printer and the file set
// aside given back), the working folder goes as at any decided end, and the process ends.
[[noreturn]] void EndOnSessionEnd(App& app);

}  // namespace emblemora
