#pragma once
// What the variant subsystem hands to the project browser, which sits below it and cannot name it:
// the browser's "Check Substitute Attributes" button runs CheckSubstAttrsAllProjects through the
// browser's hook `checkSubstAttrsAllProjects`.

namespace korvane {

// Wraps the registered opener of "frmProjectBrowser" so that every browser it makes has the hook
// set. Call after the projects' openers are registered; without an opener nothing happens.
void LinkProjectBrowserToVariants();

} // namespace korvane
