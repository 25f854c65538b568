#pragma once
// The part browser frmPartFinder as its openers drive it: the members they set before showing it.
// The window registers under the name "frmPartFinder" (common/WindowOpeners.h); the decal browser
// "frmDecalFinder", "frmFindByAnyAttribute" and "frmPartBrowserSettings" are opened by name alone.

namespace korvane {

class frmPartFinderApi {
public:
    virtual ~frmPartFinderApi() = default;
    bool blnSortAsc = false; // sort the result ascending
    bool blnNoEnd = false;   // closing returns to frmCaller instead of ending a command-line run
    // After the part editor saved an entry: requery the result set and rebind the grid, its key
    // column hidden. Whether the window is visible and giving it the focus are its Form's.
    virtual void RefreshAfterEdit() {}

    // Reads the records again with the field preferences of the 'default' rows, keeping the sort
    // and the filters (the settings window calls it when it closes back to the part browser).
    virtual void ShowRecordsOnLoad() {}
    // What the window's load does: the family list, the preferences and the first records.
    virtual void LoadForm() {}
};

} // namespace korvane
