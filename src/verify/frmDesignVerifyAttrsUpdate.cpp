#include "verify/frmDesignVerifyAttrs.h"

// Update Selected of the attribute window: the library value of the selected attribute written
// into the parts of the verified design open in PADS Logic.

#include "common/MessageBox.h"
#include "common/RunState.h"
#include "common/WindowOpeners.h"
#include "library/formats/PtypeRecords.h"
#include "pads/DesignOperations.h"
#include "pads/PadsSessions.h"
#include "verify/engine/AttrCompare.h"
#include "verify/engine/VerifyRunState.h"
#include "verify/frmSelectDialog.h"

#include "pads/LayoutObjects.h"
#include "pads/LogicObjects.h"

namespace korvane {

namespace {

// The attribute the component holds that PADS would write a value of `attrName` into while it is
// another attribute here (the part's "HÖHE" for the library's "Höhe"); empty when there is none or
// the component cannot be read.
QString HeldInstead(ILogicApplication& app, const QString& refDes, const QString& attrName)
{
    try {
        const std::shared_ptr<ILogicDocument> doc = app.ActiveDocument();
        const std::shared_ptr<ILogicComponents> components = doc ? doc->Components() : nullptr;
        const std::shared_ptr<ILogicComponent> component = components ? components->Item(refDes) : nullptr;
        const std::shared_ptr<IPadsAttributes> attributes = component ? component->Attributes() : nullptr;
        if (!attributes)
            return QString();
        QStringList held;
        for (const std::shared_ptr<IPadsAttribute>& attribute : *attributes)
            if (attribute)
                held << attribute->Name();
        return HeldAttrPadsTakesFor(held, attrName);
    } catch (...) {
        return QString();
    }
}

} // namespace

bool frmDesignVerifyAttrs::OpenDesignIsVerified(bool logic)
{
    const PadsDesignApp app = logic ? PadsDesignApp::Logic : PadsDesignApp::Layout;
    const std::optional<QString> open = OpenDesignFile(app);
    if (!open || VerifiedFile.isEmpty())
        return true;
    if (VerifiedApp == PadsAppWord(app) && IsSameDesignFile(VerifiedFile, *open))
        return true;
    const QString verified = VerifiedApp == PadsAppWord(app)
                                 ? DesignNameText(VerifiedFile)
                                 : DesignNameText(VerifiedFile) + QStringLiteral(" of PADS ") + VerifiedApp;
    MsgBox(QStringLiteral("The differences shown were found in %1, but %2 has %3 open. Nothing was changed. Please "
                          "run Verify and retry.")
               .arg(verified, PadsAppName(app), DesignNameText(*open)),
           MsgButtons::OK, QStringLiteral("Another design open?"));
    return false;
}

// ---- Update Selected

void frmDesignVerifyAttrs::cmdUpdateSelected_Click()
{
    const QString attrName = CellText(vbGSelRow, vbGSelCol);
    if (vbGSelRow == 0 || vbGSelCol == 0 || attrName.isEmpty()) {
        MsgBox(QStringLiteral("Please select an attribute to update and retry."), MsgButtons::OK,
               QStringLiteral("No attribute selected..."));
        return;
    }
    const RunState& run = CurrentRun();
    if (run.blnUseRemapping && attrName.toLower() == run.strRemapAttribute.toLower()) {
        MsgBox(QStringLiteral("Selected attribute is reserved for Remapping. Cannot delete."), MsgButtons::OK,
               QStringLiteral("Reserved attribute"));
        return;
    }
    // The candidates come from the current result set, never from a grid click made before the
    // set last changed, so every write uses the part's own row. A substitute row names no component:
    // it is never written.
    CollectAttrParts(attrName, true);
    if (iAttrPartCount == 0) {
        MsgBox(QStringLiteral("Nothing selected for update."), MsgButtons::OK, QStringLiteral("No selection..."));
        return;
    }
    if (!IsLogicRunning()) {
        MsgBox(QStringLiteral("No Logic session detected. Please check and retry."), MsgButtons::OK,
               QStringLiteral("No Logic?"));
        return;
    }
    // The differences belong to the design they were found in; another design open gets nothing.
    if (!OpenDesignIsVerified(true))
        return;
    // The design checked is the one written: one opened meanwhile gets nothing.
    const DesignWrites writes = WriteIntoOpenDesign(PadsDesignApp::Logic);
    bool all = true;
    qsizetype position = 0;
    if (iAttrPartCount >= 2 && txtLastSelected.isEmpty()) {
        const MsgAnswer answer =
            MsgBox(QStringLiteral("Update attribute \"") + attrName + QStringLiteral("\" to ") +
                       QString::number(iAttrPartCount) + QStringLiteral(" parts at once?"),
                   MsgButtons::OKCancel, QStringLiteral("Update multiple parts..."));
        if (answer != MsgAnswer::OK)
            return;
    } else if (iAttrPartCount >= 2) {
        Form* form = LoadWindow(QStringLiteral("frmSelectDialog"));
        if (!form)
            form = Windows().Load(new frmSelectDialog);
        auto* dialog = qobject_cast<frmSelectDialog*>(form);
        if (!dialog)
            return;
        dialog->frmCaller = this;
        dialog->SetSel({QStringLiteral("Update all"),
                        QStringLiteral("Update just \"") + txtLastSelected + QStringLiteral("\""),
                        QStringLiteral("Cancel")});
        dialog->Exec(iSel);
        Windows().Unload(dialog);
        if (iSel == 1) {
            position = strAttrParts.indexOf(txtLastSelected);
            if (position < 0)
                return;
            all = false;
        } else if (iSel != 0) {
            return;
        }
    } else {
        all = false;
    }
    // A part holding another attribute of ours that PADS takes for this one keeps its value: the
    // library value of this name would replace it. The others are written when the user says so.
    QStringList left;
    {
        std::shared_ptr<ILogicApplication> app;
        if (GetLogicApp(app) && app)
            for (qsizetype k = all ? 0 : position; k <= (all ? iAttrPartCount - 1 : position); ++k) {
                const QString held = k >= 0 && k < strAttrParts.size() ? HeldInstead(*app, strAttrParts[k], attrName)
                                                                       : QString();
                if (!held.isEmpty())
                    left << strAttrParts[k] + QStringLiteral(": \"") + held + QLatin1Char('"');
            }
    }
    if (!left.isEmpty()) {
        const qsizetype candidates = all ? iAttrPartCount : 1;
        const QString text = QStringLiteral("PADS takes these attributes of the parts for \"") + attrName +
                             QStringLiteral("\" (it does not tell letter case apart); their values are left as they "
                                            "are:") +
                             QStringLiteral("\r\n\r\n") + left.join(QStringLiteral("\r\n")) +
                             QStringLiteral("\r\n\r\n");
        if (left.size() >= candidates) {
            MsgBox(text + QStringLiteral("Nothing was written."), MsgButtons::OK, QStringLiteral("One attribute in PADS"));
            return;
        }
        if (MsgBox(text + QStringLiteral("Click \"OK\" to update the others."), MsgButtons::OKCancel,
                   QStringLiteral("One attribute in PADS")) != MsgAnswer::OK)
            return;
    }
    bool emptied = false;
    if (!UpdateAttrInParts(attrName, all, position, emptied)) {
        MsgBox(QStringLiteral("Failed to update attribute '") + attrName + QStringLiteral("'."), MsgButtons::OK,
               QStringLiteral("Failed..."));
        return;
    }
    if (emptied) {
        ShowDifferingAttributes();
        lstParts.Clear();
        ShowPartsWithDifferences();
    } else {
        ShowPartDifferences(txtLastSelected, true);
    }
}

bool frmDesignVerifyAttrs::UpdateAttrInParts(const QString& attrName, bool all, qsizetype position, bool& emptied)
{
    std::shared_ptr<ILogicApplication> app;
    if (!GetLogicApp(app))
        return false;
    const qsizetype first = all ? 0 : position;
    const qsizetype last = all ? iAttrPartCount - 1 : position;
    for (qsizetype k = first; k <= last; ++k) {
        if (k < 0 || k >= strAttrParts.size() || k >= iAttrPartRows.size())
            return false;
        const qsizetype row = iAttrPartRows[k];
        // The run's own decal-list entry is shown, never written into a part under an attribute name.
        bool userAttr = false;
        for (const AttrPairRec& p : VerifyRun().VerifyResults.Results.value(row).Pairs)
            userAttr = userAttr || (!IsDecalListEntry(p.First) && !IsDecalListEntry(p.Second)
                                    && (p.First.Name == attrName || p.Second.Name == attrName));
        // Never into another attribute of ours that PADS takes for this one; its row stays.
        if (!userAttr || !HeldInstead(*app, strAttrParts[k], attrName).isEmpty())
            continue;
        const QString value = GetLibValueFrResult(row, attrName);
        if (!WriteAttrToComponent(*app, strAttrParts[k], attrName, value))
            return false;
        RemoveAttrFrResult(row, attrName, emptied);
    }
    CompactVerifyResults();
    return true;
}

QString frmDesignVerifyAttrs::GetLibValueFrResult(qsizetype row, const QString& attrName) const
{
    const CompareResultSet& set = VerifyRun().VerifyResults;
    if (row < 0 || row >= set.Results.size())
        return QString();
    for (const AttrPairRec& pair : set.Results[row].Pairs)
        if ((pair.Second.Name == attrName || pair.First.Name == attrName) && !IsDecalListEntry(pair.Second))
            return pair.Second.Value;
    return QString();
}

bool frmDesignVerifyAttrs::WriteAttrToComponent(ILogicApplication& app, const QString& refDes,
                                                const QString& attrName, const QString& value)
{
    const std::shared_ptr<ILogicDocument> doc = app.ActiveDocument();
    const std::shared_ptr<ILogicComponents> components = doc ? doc->Components() : nullptr;
    const std::shared_ptr<ILogicComponent> component = components ? components->Item(refDes) : nullptr;
    if (!component)
        return false;
    NameValueRec rec;
    rec.Name = attrName;
    rec.Value = value;
    return SetObjAttribute(*component, rec);
}

void frmDesignVerifyAttrs::RemoveAttrFrResult(qsizetype row, const QString& attrName, bool& emptied)
{
    CompareResultSet& set = VerifyRun().VerifyResults;
    if (row < 0 || row >= set.Results.size())
        return;
    CompareResultRec& result = set.Results[row];
    // Every pair of the name goes, whatever their number; the count is what is kept.
    QList<AttrPairRec> kept;
    for (const AttrPairRec& pair : result.Pairs)
        if (pair.First.Name != attrName && pair.Second.Name != attrName)
            kept.append(pair);
    result.Pairs = kept;
    result.PairCount = kept.size();
    emptied = kept.isEmpty();
    if (emptied)
        result.AnyDifference = false;
}

void frmDesignVerifyAttrs::CompactVerifyResults()
{
    CompareResultSet& set = VerifyRun().VerifyResults;
    QList<CompareResultRec> kept;
    for (qsizetype i = 0; i < set.Count && i < set.Results.size(); ++i)
        if (set.Results[i].PairCount != 0)
            kept.append(set.Results[i]);
    set.Results = kept;
    set.Count = kept.size();
}

} // namespace korvane
