#include "browser/PartBrowserState.h"

#include "browser/frmPartFinder.h"
#include "common/WindowRegistry.h"

namespace korvane {

namespace {

class LoadedPartBrowser : public IPartBrowserState {
public:
    bool blnIsActivated() const override
    {
        const frmPartFinder* browser = Loaded();
        return browser && browser->blnIsActivated();
    }
    void ReleaseAdoRs() override
    {
        if (frmPartFinder* browser = Loaded())
            browser->ReleaseAdoRs();
    }

private:
    static frmPartFinder* Loaded() { return dynamic_cast<frmPartFinder*>(Windows().Find(QStringLiteral("frmPartFinder"))); }
};

} // namespace

IPartBrowserState& RunPartBrowserState()
{
    static LoadedPartBrowser state;
    return state;
}

} // namespace korvane
