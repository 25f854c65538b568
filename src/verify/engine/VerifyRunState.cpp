/*
 * Holds the verification state of the process, built at first use.
 */
#include "verify/engine/VerifyRunState.h"

namespace korvane {

VerifyRunState& VerifyRun()
{
    static VerifyRunState state;
    return state;
}

} // namespace korvane
