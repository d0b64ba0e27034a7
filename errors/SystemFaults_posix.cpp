/*
 * Gives the start-up call something to link to where no handler is installed.
 */
#include "errors/Faults.h"

namespace tsifromer {

void InstallSystemFaultHandler() {}

}  // namespace tsifromer
