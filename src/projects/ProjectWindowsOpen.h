#pragma once
// The project browser frmProjectBrowser as its openers drive it. It registers under
// "frmProjectBrowser"; "frmBatchLoad" and "frmProjectPartsCheck" are opened by name alone
// (common/WindowOpeners.h).

namespace korvane {

class frmProjectBrowserApi {
public:
    virtual ~frmProjectBrowserApi() = default;
    // Reloads the project list and empties the revision list.
    virtual void Refreshlist() = 0;
};

} // namespace korvane
