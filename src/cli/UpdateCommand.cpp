// ostrel update: the updater on a terminal. (The updater's step machine is shared with the
// window; until it is in, the command says so.)

#include "cli/CommandSupport.h"
#include "cli/Commands.h"

namespace ostrel::cli {

int RunUpdateCommand(const CliRequest&, CliEnvironment& env) {
    PrintError(env, "update is not available in this build");
    return kExitRefused;
}

}  // namespace ostrel::cli
