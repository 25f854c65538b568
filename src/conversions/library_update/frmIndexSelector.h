#pragma once
// The window frmIndexSelector, "Select Index": lists the candidate names a caller gives and hands
// the selection back to the caller's RetVal (conversions/IndexSelectorApi.h). Registered under
// "frmIndexSelector".

#include "common/ListModels.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "conversions/IndexSelectorApi.h"

namespace korvane {

class frmIndexSelector : public Form, public frmIndexSelectorApi {
    Q_OBJECT
public:
    explicit frmIndexSelector(const Services& services, QObject* parent = nullptr);

    static QString Caption() { return QStringLiteral("Select Index"); }

    ListViewModel lstV;

    void ShowList(const QStringList& names) override;
    // "Set": the selected names to the caller's RetVal, then the caller cleared and the picker hidden.
    void cmdSet_Click();
    // "Cancel": the caller cleared and the picker hidden; RetVal is not called.
    void cmdClose_Click();
    // "General Settings": that window on its main-table page, with the picker as its caller.
    void cmdOpenGeneralSettings_Click();

private:
    Services m_services;
};

} // namespace korvane
