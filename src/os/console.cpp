#include "os/console.h"

namespace zeb {

// Started from the desktop, a Linux program's streams go where the
// desktop sends them (a log of the session): there is always somewhere.
bool connectToTerminal() { return true; }

}  // namespace zeb
