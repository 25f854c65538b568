#pragma once
// What the shell needs of the part browser frmPartFinder: whether it has been activated, and
// releasing its result set adoRs, which holds the back end open.

namespace korvane {

class IPartBrowserState {
public:
    virtual ~IPartBrowserState() = default;
    // True once the part browser has been activated in this run.
    virtual bool blnIsActivated() const = 0;
    // Releases the part browser's result set (adoRs); harmless when it holds none.
    virtual void ReleaseAdoRs() = 0;
};

namespace detail {
inline IPartBrowserState* g_partBrowser = nullptr;
}

// nullptr while no part browser exists.
inline IPartBrowserState* PartBrowserState() { return detail::g_partBrowser; }
inline IPartBrowserState* SetPartBrowserState(IPartBrowserState* browser)
{
    IPartBrowserState* old = detail::g_partBrowser;
    detail::g_partBrowser = browser;
    return old;
}

} // namespace korvane
