/*
 * Keeps the one run state of the process, built on first use.
 */
#include "common/RunState.h"

namespace korvane {

RunState& CurrentRun()
{
    static RunState state;
    return state;
}

} // namespace korvane
