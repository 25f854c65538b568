#include "verify/frmDesignVerifyLocalAttrs.h"

#include "common/ListHelpers.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/RunState.h"
#include "common/workbook/Workbook.h"
#include "database/ColumnLists.h"
#include "database/IgnoreLists.h"
#include "database/Preferences.h"
#include "library/formats/PartDataLookups.h"
#include "library/formats/PtypeRecords.h"
#include "pads/DesignOperations.h"
#include "pads/LayoutPartAttrs.h"
#include "pads/PadsSessions.h"
#include "pads/load/LogicVerifyLoader.h"
#include "verify/LogicExportWatch.h"
#include "verify/VerifyLookups.h"
#include "verify/VerifyNavigation.h"

#include <QScopeGuard>
#include <QSet>

#include <cmath>

namespace korvane {

namespace {

QStringList NonEmpty(const QStringList& list)
{
    QStringList kept;
    for (const QString& entry : list)
        if (!entry.isEmpty())
            kept.append(entry);
    return kept;
}

} // namespace

frmDesignVerifyLocalAttrs::frmDesignVerifyLocalAttrs(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmDesignVerifyLocalAttrs"), parent), m_services(services)
{
    lstAttrs.SetColumns({{QStringLiteral("Attribute name"), 1440}});
    lstParts.SetColumns({{QStringLiteral("RefDes"), 1440}});
    lstAttrs.SetLabelEdit(1);
    lstParts.SetLabelEdit(1);
    lstAttrs.SetMultiSelect(false);
    lstParts.SetMultiSelect(false);
}

// ---- lifecycle

void frmDesignVerifyLocalAttrs::Form_Load()
{
    RunState& run = CurrentRun();
    run.blnUseRemapping = GetPrefBool(QStringLiteral("UseRemapping"));
    if (run.blnUseRemapping)
        run.strRemapAttribute = GetPrefValue(QStringLiteral("RemapAttribute"));
    LocalAttrPartCount = 0;
    const bool running = IsLogicRunning() || IsLayoutRunning();
    // Logic is the option shown whether or not a PADS application runs.
    optLogic = true;
    optLayout = false;
    Form_Resize(Width, Height);
    if (!running)
        MsgBox(QStringLiteral("No PADS session detected..."), MsgButtons::OK, QStringLiteral("PADS?"));
}

void frmDesignVerifyLocalAttrs::Form_Resize(int width, int height)
{
    Width = qMax(width, kMinWidth);
    Height = qMax(height, kMinHeight);
    ButtonsLeft = Width - 1700;
    prgbarWidth = Width - prgbarLeft - 350;
    vbGWidth = Width - vbGLeft - 350;
    ListHeight = Height - ListTop - 800;
    vbGHeight = Height - vbGTop - 800;
    ApplyLocalAttrGridWidths();
    emit changed();
}

void frmDesignVerifyLocalAttrs::Form_Unload() { LeaveVerifyWindow(*this, true); }

// ---- the run

void frmDesignVerifyLocalAttrs::FailRun(int number, const QString& description)
{
    lblStat.clear();
    prgbarVisible = false;
    emit changed();
    MsgBox(QStringLiteral("Error ") + QString::number(number) + QLatin1Char(' ') + description +
           QStringLiteral(" in function 'cmdRun'."));
}

void frmDesignVerifyLocalAttrs::cmdRun_Click()
{
    lblStat = QStringLiteral("Running comparison...");
    emit changed();
    // A run that stops before its count (its box said why) leaves no comparison running on show.
    bool counted = false;
    const auto stopped = qScopeGuard([this, &counted] {
        if (counted)
            return;
        lblStat.clear();
        prgbarVisible = false;
        emit changed();
    });

    DbError err;
    const QStringList suppressed = GetIgnoredAttrs(QStringLiteral("SuppressedLF"), &err);
    const QStringList ignored = err.IsSet() ? QStringList() : GetIgnoredAttrs(kGlobalIgnoreList, &err);
    const QString avAttr = err.IsSet() ? QString() : GetPrefValue(QStringLiteral("AVAttrName"), &err);
    if (err.IsSet())
        return FailRun(err.number, err.description);

    LocalAttrNames.clear();
    LocalAttrParts.clear();
    lstAttrs.Clear();
    lstParts.Clear();
    LocalAttrPartCount = 0;

    const bool libraries = LibraryHasParttypes(&err);
    if (err.IsSet())
        return FailRun(err.number, err.description);
    if (!libraries) {
        emit changed();
        MsgBox(QStringLiteral("No Libraries loaded. Please load and retry."), MsgButtons::OK,
               QStringLiteral("No libraries..."));
        return;
    }
    prgbarVisible = true;
    prgbar.SetValue(0);
    emit changed();

    const QStringList families = NonEmpty(suppressed);
    const QString nothingToCompare =
        QStringLiteral("No parts to compare loaded. Check suppressed Logic families and retry.");
    if (optLogic) {
        std::shared_ptr<ILogicApplication> app;
        if (!GetLogicApp(app))
            return;
        const std::shared_ptr<ILogicDocument> doc = app->ActiveDocument();
        const std::shared_ptr<ILogicComponents> components = doc ? doc->Components() : nullptr;
        if (!components || components->Count() < 1) {
            MsgBox(QStringLiteral("No parts in current Logic session. Please check and retry."), MsgButtons::OK,
                   QStringLiteral("No parts?"));
            return;
        }
        LogicExportWatch watched(app);
        QList<DesignPartRec> parts;
        if (!LoadLogicPartsForVerify(watched, false, avAttr, false, families, ignored, parts, &prgbar)) {
            if (watched.LastExport() && !watched.LastExport()->ok)
                return FailRun(watched.LastExport()->number, watched.LastExport()->description);
            MsgBox(nothingToCompare, MsgButtons::OK, QStringLiteral("Nothing to compare"));
            return;
        }
        DesignParts = parts;
    } else {
        std::shared_ptr<ILayoutApplication> app;
        if (!GetLayoutAppObject(app))
            return;
        QList<DesignPartRec> parts;
        PadsStatus status;
        if (!ReadLayoutPartsWithAttrs(*app, parts, ignored, MetricConversion(), &prgbar, &status)) {
            if (!status.ok)
                return FailRun(status.number, status.description);
            MsgBox(nothingToCompare, MsgButtons::OK, QStringLiteral("Nothing to compare"));
            return;
        }
        DesignParts = parts;
    }
    if (!families.isEmpty())
        DesignParts = DropPartsOfLogicFamilies(DesignParts, families);
    if (DesignParts.isEmpty())
        return;

    QStringList userColumns;
    GetParttypesUserFields(userColumns, false);
    const qsizetype n = DesignParts.size();
    prgbar.SetMax(static_cast<int>(n));
    // The library is asked for every part at once, a chunk of part types per statement.
    QList<PartLocalAttrs> localAttrs;
    if (!FindLocalDesignAttrs(DesignParts, userColumns, localAttrs, &err))
        return FailRun(err.number, err.description);
    qsizetype notFound = 0;
    for (qsizetype j = 0; j < n; ++j) {
        prgbar.SetValue(static_cast<int>(j));
        const DesignPartRec& part = DesignParts[j];
        if (!localAttrs[j].found) {
            ++notFound;
            continue;
        }
        DesignPartRec localPart;
        localPart.RefDes = part.RefDes;
        localPart.Parttype = part.Parttype;
        for (qsizetype a = 0; a < part.Attributes.size(); ++a) {
            const NameValueRec& attr = part.Attributes[a];
            if (!localAttrs[j].local.value(a))
                continue;
            localPart.Attributes.append(attr);
            if (!LocalAttrNames.contains(attr.Name))
                LocalAttrNames.append(attr.Name);
        }
        localPart.AttrCount = localPart.Attributes.size();
        if (localPart.AttrCount > 0)
            LocalAttrParts.append(localPart);
    }
    LocalAttrPartCount = LocalAttrParts.size();

    QStringList refDeses;
    for (const DesignPartRec& part : LocalAttrParts)
        refDeses.append(part.RefDes);
    FillListViewFromArray(lstParts, refDeses);
    FillListViewFromArray(lstAttrs, LocalAttrNames);
    ClearListViewSelection(lstParts);
    ClearListViewSelection(lstAttrs);
    prgbarVisible = false;
    counted = true;
    lblStat = QString::number(n) + QStringLiteral(" parts checked. ") + QString::number(LocalAttrPartCount) +
              QStringLiteral(" parts with local attributes.");
    if (notFound > 0)
        lblStat += QStringLiteral("\r\n") + QString::number(notFound) + QStringLiteral(" parts not found from library");
    emit changed();
}

// ---- lists and grid

void frmDesignVerifyLocalAttrs::cmdShowAll_Click()
{
    QStringList refDeses;
    for (const DesignPartRec& part : LocalAttrParts)
        refDeses.append(part.RefDes);
    FillListViewFromArray(lstParts, refDeses);
    FillListViewFromArray(lstAttrs, LocalAttrNames);
    ClearListViewSelection(lstParts);
    ClearListViewSelection(lstAttrs);
    emit changed();
}

void frmDesignVerifyLocalAttrs::lstAttrs_Click()
{
    for (int row = 0; row < lstAttrs.Count(); ++row) {
        if (lstAttrs.Item(row).Selected) {
            ShowPartsWithAttr(row);
            return;
        }
    }
}

void frmDesignVerifyLocalAttrs::lstParts_Click()
{
    for (int row = 0; row < lstParts.Count(); ++row) {
        const ListViewItem& item = lstParts.Item(row);
        if (item.Selected) {
            if (!item.Text.isEmpty())
                ShowPartLocalAttrs(item.Text);
            return;
        }
    }
}

void frmDesignVerifyLocalAttrs::ShowPartsWithAttr(qsizetype position)
{
    if (position < 0 || position >= LocalAttrNames.size())
        return;
    vbG.SetSize(0, vbG.Columns());
    const QString& name = LocalAttrNames[position];
    QStringList refDeses;
    QSet<QString> listed;
    for (const DesignPartRec& part : LocalAttrParts) {
        for (const NameValueRec& attr : part.Attributes) {
            if (attr.Name == name) {
                if (!listed.contains(part.RefDes)) {
                    listed.insert(part.RefDes);
                    refDeses.append(part.RefDes);
                }
                break;
            }
        }
    }
    FillListViewFromArray(lstParts, refDeses);
    ClearListViewSelection(lstParts);
    emit changed();
}

void frmDesignVerifyLocalAttrs::ShowPartLocalAttrs(const QString& refDes)
{
    for (const DesignPartRec& part : LocalAttrParts) {
        if (part.RefDes != refDes)
            continue;
        QList<QStringList> table{{QStringLiteral("Attribute name"), QStringLiteral("Value")}};
        for (const NameValueRec& attr : part.Attributes)
            table.append({attr.Name, attr.Value});
        FillLocalAttrGrid(table);
        break;
    }
    if (chkCrossProbe)
        SelectRefdesInPADS(optLogic ? SelectInLogic : SelectInLayout, refDes, chkPantoSel);
}

void frmDesignVerifyLocalAttrs::FillLocalAttrGrid(const QList<QStringList>& table)
{
    GridFilled = false;
    GetLocalAttrGridWidths(vbGWidths[0], vbGWidths[1]);
    if (table.isEmpty()) {
        vbG.SetSize(0, 0);
        emit changed();
        return;
    }
    const QStringList& titles = table.first();
    vbG.SetSize(0, 0);
    vbG.SetSize(static_cast<int>(table.size() - 1), 2);
    vbG.SetColumnHeader(0, titles.value(0));
    vbG.SetColumnHeader(1, titles.value(1));
    for (int r = 1; r < table.size(); ++r) {
        vbG.SetCellText(r - 1, 0, table[r].value(0));
        vbG.SetCellText(r - 1, 1, table[r].value(1));
    }
    GridFilled = true;
    emit changed();
}

void frmDesignVerifyLocalAttrs::GetLocalAttrGridWidths(int& first, int& second) const
{
    const long u = std::lround((std::lround(static_cast<double>(vbGWidth)) - 50) / 14.0);
    first = static_cast<int>(std::lround(u * 0.3));
    second = static_cast<int>(std::lround(u * 0.6));
}

void frmDesignVerifyLocalAttrs::ApplyLocalAttrGridWidths()
{
    if (GridFilled)
        GetLocalAttrGridWidths(vbGWidths[0], vbGWidths[1]);
}

// ---- report

void frmDesignVerifyLocalAttrs::WriteLocalAttrsSheet(workbook::Worksheet& sheet) const
{
    const double factors[] = {1, 2, 2, 4, 4};
    for (int c = 1; c <= 5; ++c)
        sheet.setColumnWidth(c, sheet.columnWidth(c) * factors[c - 1]);
    const QStringList titles{QStringLiteral("RefDes"), QStringLiteral("Parttype"), QStringLiteral("Attribute name"),
                             QStringLiteral("Attribute contents")};
    for (int c = 1; c <= titles.size(); ++c) {
        sheet.setText(1, c, titles[c - 1]);
        sheet.setBold(1, c);
        sheet.setFontColor(1, c, 3);
    }
    int row = 3;
    for (const DesignPartRec& part : LocalAttrParts) {
        sheet.setText(row, 1, part.RefDes);
        sheet.setText(row, 2, part.Parttype);
        ++row;
        for (const NameValueRec& attr : part.Attributes) {
            sheet.setText(row, 3, attr.Name);
            sheet.setText(row, 4, attr.Value);
            ++row;
        }
    }
}

void frmDesignVerifyLocalAttrs::cmdReportToExcel_Click()
{
    if (LocalAttrPartCount == 0) {
        MsgBox(QStringLiteral("Nothing to report."), MsgButtons::OK, QStringLiteral("No diff..."));
        return;
    }
    workbook::Workbook book;
    WriteLocalAttrsSheet(*book.activeSheet());
    QString saved;
    QString error;
    if (!workbook::ShowWorkbookToUser(book, QString(), saved, error) && saved.isEmpty())
        MsgBox(QStringLiteral("No Excel available..."), MsgButtons::OK, QStringLiteral("No Excel"));
}

// ---- navigation

void frmDesignVerifyLocalAttrs::cmdClose_Click()
{
    if (MainWindowApi* api = MainWindow())
        api->blnFrCmdline = false;
    ReturnToMainWindow();
    LocalAttrPartCount = 0;
    Windows().Unload(this);
}

void frmDesignVerifyLocalAttrs::mnuMain_Click()
{
    Hide();
    ReturnToMainWindow();
}

void frmDesignVerifyLocalAttrs::mnuNewParts_Click()
{
    SwitchToVerifyWindow(QStringLiteral("frmDesignVerifyNew"), *this);
}

void frmDesignVerifyLocalAttrs::mnuAttributes_Click()
{
    SwitchToVerifyWindow(QStringLiteral("frmDesignVerifyAttrs"), *this);
}

void frmDesignVerifyLocalAttrs::mnuUpdateSelectedAttributes_Click()
{
    SwitchToVerifyWindow(QStringLiteral("frmVerifyUpdateSelAttrs"), *this);
}

} // namespace korvane
