/*
 * Gives the migration one filter interface to the open part browser, whether that window
 * implements IPartFinderFilters itself or is a frmPartFinder that needs a wrapper. The wrapper
 * keeps no state of its own and passes each call to the window.
 */
#include "browser/frmPartFinder.h"
#include "common/WindowRegistry.h"
#include "dxmigration/DxMigrationWindows.h"

namespace korvane {

namespace {

// The part browser's members as the migration sets them.
class PartFinderAdapter : public IPartFinderFilters {
public:
    // The window is borrowed, not owned, so the adapter must not be used after the window is
    // destroyed.
    explicit PartFinderAdapter(frmPartFinder* finder) : m_finder(finder) {}
    void EraseColFilters() override { m_finder->EraseColFilters(); }
    void SetOrMode(bool on) override { m_finder->b_OR = on; }
    void SetSelectedColumn(const QString& column) override { m_finder->strSelectedColumn = column; }
    void SetFilt(const QString& value) override { m_finder->SetFilt(value); }
    void cmdApply_Click() override { m_finder->cmdApply_Click(); }
    void ShowFilterList() override
    {
        // Setting the field notifies nobody, so the changed signal is emitted by hand after it.
        m_finder->lstFiltersVisible = true;
        emit m_finder->changed();
    }
    void cmdClearF_Click() override { m_finder->cmdClearF_Click(); }

private:
    frmPartFinder* m_finder;
};

} // namespace

// Gives null when no such window is registered or it fits neither type. `owned` is filled only
// when a wrapper is made; the caller has to keep it alive as long as it uses the returned pointer.
IPartFinderFilters* PartFinderFilters(std::unique_ptr<IPartFinderFilters>& owned)
{
    Form* form = Windows().Find(QStringLiteral("frmPartFinder"));
    if (!form)
        return nullptr;
    if (auto* filters = dynamic_cast<IPartFinderFilters*>(form))
        return filters;
    if (auto* finder = qobject_cast<frmPartFinder*>(form)) {
        owned = std::make_unique<PartFinderAdapter>(finder);
        return owned.get();
    }
    return nullptr;
}

} // namespace korvane
