#pragma once
// The options window "Save Variants to Layout options" (frmVariantsToLayout): three check boxes
// and "Continue" / "Cancel", which hand the flags to the Variant Manager's Setpms and unload the
// window. It is opened by name only; nothing reads the flags.

#include "common/WindowRegistry.h"

#include <QList>

namespace korvane {

class frmVariantsToLayout : public Form {
    Q_OBJECT
public:
    frmVariantsToLayout();

    static QString Caption() { return QStringLiteral("Save Variants to Layout options"); }

    // The check boxes.
    bool chkCompareCurrent = false; // "Compare current"
    bool chkUseAttributes = false;  // "Use Attributes"
    bool chkAddOnly = false;        // "Add only"

    void SetCompareCurrent(bool on);
    void SetUseAttributes(bool on);
    void SetAddOnly(bool on);

    // Hand the flags (0 true for Continue, false for Cancel; 1 to 3 the boxes)
    // to the Variant Manager found under "frmVariantManager", when it is loaded and takes them,
    // and unload the window.
    void cmdContinue_Click();
    void cmdCancel_Click();

    // The flags as they would be handed over.
    QList<bool> Flags(bool continueRun) const;

private:
    void HandOver(bool continueRun);
};

} // namespace korvane
