#pragma once
// The index attribute picker "frmIndexSelector" as its callers drive it, and what a caller offers
// in return. A caller sets the picker's frmCaller to itself, calls ShowList with the candidate
// names and shows the picker; "Set" hands the selected names to the caller's RetVal. The library
// update window and the remap window use it.

#include <QStringList>

namespace korvane {

class IIndexSelectorCaller {
public:
    virtual ~IIndexSelectorCaller() = default;
    // The selected names in list order; empty when none was selected.
    virtual void RetVal(const QStringList& names) = 0;
};

class frmIndexSelectorApi {
public:
    virtual ~frmIndexSelectorApi() = default;
    // Lists the names in order, none selected; does not show the picker.
    virtual void ShowList(const QStringList& names) = 0;
};

// What the picker's "General Settings" asks of the General Settings window ("frmGeneralSettings"):
// to show its main-table attributes page. The General Settings window implements it.
class IGeneralSettingsMainTable {
public:
    virtual ~IGeneralSettingsMainTable() = default;
    virtual void SelectMainTableAttributesTab() = 0;
};

} // namespace korvane
