#pragma once
// What the shell needs of the part browser frmPartFinder: whether it has been activated, and
// releasing its result set adoRs, which holds the back end open. The windows that use it are
// handed it when they are made; none stands for a run without a part browser.

namespace korvane {

class IPartBrowserState {
public:
    virtual ~IPartBrowserState() = default;
    // True once the part browser has been activated in this run.
    virtual bool blnIsActivated() const = 0;
    // Releases the part browser's result set (adoRs); harmless when it holds none.
    virtual void ReleaseAdoRs() = 0;
};

// The part browser of the run as the shell holds it: one object for the whole run that answers
// for the window "frmPartFinder" while it is loaded (not activated and nothing to release while
// it is not). The program hands it to the shell and the part editor.
IPartBrowserState& RunPartBrowserState();

// What the library loader asks of the loaded part browser (nothing while none is loaded): its
// refresh at the next activation after a library load, and its return to the caller on closing.
// The program joins them to the library loader's interface.
void SetPartBrowserRefreshOnActivate(bool on);
void SetPartBrowserNoEnd(bool on);

} // namespace korvane
