/*
 * Keeps the three option flags, signals every assignment through changed(), and on either button
 * passes them to the Variant Manager before unloading.
 */
#include "variants/output/layout/frmVariantsToLayout.h"

#include "variants/model/VariantOutputCommands.h"

namespace korvane {

frmVariantsToLayout::frmVariantsToLayout() : Form(QStringLiteral("frmVariantsToLayout")) {}

void frmVariantsToLayout::SetCompareCurrent(bool on)
{
    chkCompareCurrent = on;
    emit changed();
}

void frmVariantsToLayout::SetUseAttributes(bool on)
{
    chkUseAttributes = on;
    emit changed();
}

void frmVariantsToLayout::SetAddOnly(bool on)
{
    chkAddOnly = on;
    emit changed();
}

QList<bool> frmVariantsToLayout::Flags(bool continueRun) const
{
    // With only chkUseAttributes set, Continue gives {true, false, true, false}.
    return {continueRun, chkCompareCurrent, chkUseAttributes, chkAddOnly};
}

void frmVariantsToLayout::HandOver(bool continueRun)
{
    // A form that is not found or does not implement IVariantManagerOptions gives null here, and
    // the window still unloads.
    if (auto* manager = dynamic_cast<IVariantManagerOptions*>(Windows().Find(QStringLiteral("frmVariantManager"))))
        manager->Setpms(Flags(continueRun));
    Windows().Unload(this);
}

void frmVariantsToLayout::cmdContinue_Click() { HandOver(true); }

void frmVariantsToLayout::cmdCancel_Click() { HandOver(false); }

} // namespace korvane
