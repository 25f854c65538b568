/*
 * Answers for the part browser by looking it up in the window registry on each call, so no pointer
 * is kept that could outlive the window; without a loaded browser the calls do nothing or return
 * false.
 */
#include "browser/PartBrowserState.h"

#include "browser/frmPartFinder.h"
#include "common/WindowRegistry.h"

namespace korvane {

namespace {

// Null when Find returns null or a window of another class.
frmPartFinder* LoadedBrowser()
{
    return dynamic_cast<frmPartFinder*>(Windows().Find(QStringLiteral("frmPartFinder")));
}

class LoadedPartBrowser : public IPartBrowserState {
public:
    bool blnIsActivated() const override
    {
        const frmPartFinder* browser = LoadedBrowser();
        return browser && browser->blnIsActivated();
    }
    void ReleaseAdoRs() override
    {
        if (frmPartFinder* browser = LoadedBrowser())
            browser->ReleaseAdoRs();
    }
};

} // namespace

IPartBrowserState& RunPartBrowserState()
{
    static LoadedPartBrowser state;
    return state;
}

void SetPartBrowserRefreshOnActivate(bool on)
{
    if (frmPartFinder* browser = LoadedBrowser())
        browser->blnRefreshOnActivate = on;
}

void SetPartBrowserNoEnd(bool on)
{
    if (frmPartFinder* browser = LoadedBrowser())
        browser->blnNoEnd = on;
}

} // namespace korvane
