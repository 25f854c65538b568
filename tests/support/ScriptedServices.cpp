/*
 * Puts the scripted input box and file dialogs into the shared services and, before those members
 * are destroyed, restores the saved pointers.
 */
#include "support/ScriptedServices.h"

namespace korvane::test {

ScriptedServices::ScriptedServices()
    : m_previousInput(AppServices().inputBox), m_previousDialogs(AppServices().fileDialogs)
{
    AppServices().inputBox = &input;
    AppServices().fileDialogs = &dialogs;
}

ScriptedServices::~ScriptedServices()
{
    AppServices().inputBox = m_previousInput;
    AppServices().fileDialogs = m_previousDialogs;
}

} // namespace korvane::test
