// What a run of the program that ended in the middle of a printer publish (killed, crashed, the
// machine stopped) left changed, put right by the next start.
#pragma once

#include "common/app.h"

namespace emblemora {

// The user's printer settings that ended runs changed are given back (unless the user changed them
// since), and the files they set aside come back to their names. Failures are logged; the start goes on.
void RecoverEndedPublishes(App& app);
// The files alone: what ended runs set aside comes back, and what they made for a moment goes.
void RecoverEndedRunsFiles(App& app);

}  // namespace emblemora
