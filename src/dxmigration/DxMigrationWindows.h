#pragma once
// What the migration windows ask of windows above or beside them, found through the window
// registry by name:
// - "frmGeneralSettings" (the General Settings window of the shell, which implements
//   IDxNumberTypeFields): its numeric-value-field mode, opened from "Select number type fields";
// - "frmPartFinder" (the part browser): the family filters of a Dx table. A window that implements
//   IPartFinderFilters is driven through it; the part browser itself is reached through its own
//   members (DxPartBrowser.cpp).

#include <QString>

#include <memory>

namespace korvane {

class Form;

class IDxNumberTypeFields {
public:
    virtual ~IDxNumberTypeFields() = default;
    // Shows the window on its main-table attributes with the numeric-value fields listed, the
    // migration window as its caller.
    virtual void ShowFromDxSettings(Form* dxSettings) = 0;
};

class IPartFinderFilters {
public:
    virtual ~IPartFinderFilters() = default;
    virtual void EraseColFilters() = 0;
    virtual void SetOrMode(bool on) = 0;                        // b_OR
    virtual void SetSelectedColumn(const QString& column) = 0;  // strSelectedColumn
    virtual void SetFilt(const QString& value) = 0;
    virtual void cmdApply_Click() = 0;
    virtual void ShowFilterList() = 0;                          // lstFilters made visible
    virtual void cmdClearF_Click() = 0;
};

// The part browser's filters when a window "frmPartFinder" is loaded; nullptr when none is, or
// it offers none. `owned` keeps an adapter alive for the caller.
IPartFinderFilters* PartFinderFilters(std::unique_ptr<IPartFinderFilters>& owned);

} // namespace korvane
