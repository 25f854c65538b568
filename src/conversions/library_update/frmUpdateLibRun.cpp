#include "conversions/library_update/frmUpdateLib.h"

#include "common/CodePage.h"
#include "common/DesktopService.h"
#include "common/MessageBox.h"
#include "conversions/library_update/LibraryUpdateEngine.h"
#include "conversions/library_update/LinkedTableStore.h"
#include "conversions/library_update/UpdateReport.h"
#include "database/BackendCodePage.h"
#include "library/formats/BackEndOnly.h"
#include "library/manage/PartTypeWriteBack.h"
#include "pads/PadsSessions.h"

#include <optional>
#include <utility>

// Update Library from Excel's Run: the compare or update of the loaded rows, the write-back of the
// changed part types into their PADS libraries, and the report.

namespace korvane {

// ---- the run

void frmUpdateLib::cmdRun_Click()
{
    // Rows of a workbook, titles row or index column the window no longer shows are never
    // compared, written or stored.
    if (!LoadedRowsAreCurrent()) {
        cmdRunEnabled = false;
        emit changed();
        MsgBox(QStringLiteral("No data loaded. Please load and retry."));
        return;
    }
    if (const QString unread = bLoaddata ? QString() : UnreadRunSettings(); !unread.isEmpty()) {
        cmdRunEnabled = false;
        emit changed();
        MsgBox(unread, MsgButtons::OK, QStringLiteral("Korvane: settings"));
        return;
    }
    if (bLoaddata) {
        LinkedTableInput input;
        input.sheet = arrSheet;
        input.indexColumn = intIdxCol;
        input.tableName = txbTblNm;
        input.indexTitle = txbEIndex;
        input.libIndexAttr = txbCurrentIndex;
        input.crosslinked = chkCrosslinked;
        input.workbookName = strWorkbookName;
        input.workbookPath = strWorkbookPath;
        input.workbookSaved = datWorkbookSaved;
        input.sIdxFld = sIdxFld;
        input.sIdxFldPads = sIdxFldPads;
        SaveSheetAsLinkedTable(input);
        return;
    }
    // Every run counts from nothing: the count and the bar of an earlier one go.
    Label7.clear();
    prg.SetVisible(false);
    emit changed();
    bUpdate = optShow == 2;
    std::shared_ptr<ILogicApplication> logic;
    if (bUpdate && !GetLogicApp(logic)) {
        MsgBox(QStringLiteral("You need an open Logic session for this option."), MsgButtons::OK, QStringLiteral("No Logic?"));
        return;
    }
    FileTextPage values;
    if (bUpdate) {
        // The changed part types go back into the PADS libraries in the user's code page: a value it
        // cannot hold stops the run before the back end changes, so the two never disagree.
        QStringList texts;
        QStringList fields;
        for (const AtonPartRec& part : arrParts) {
            for (const NameValueRec& attr : part.Attributes) {
                texts << attr.Name << attr.Value;
                fields << QStringLiteral("attribute name") << QStringLiteral("attribute %1 of %2").arg(attr.Name, part.ItemCode);
            }
        }
        const QString refusal = CheckTextsForFile(texts, fields, QString(), UserAnsiCodePage());
        if (!refusal.isEmpty()) {
            MsgBox(refusal, MsgButtons::OK, QStringLiteral("Illegal characters..."));
            return;
        }
        values = PageOfValuesWrittenToFiles(strWorkbookPath, texts);
    }
    // And that page must be the back end's, read in the update's own transaction.
    const FileTextScope fileText(values);
    // Before the commit, with every changed part type known: PADS Logic still answers and takes
    // each of their libraries, or the update is rolled back and nothing is written anywhere.
    BeforeCommit padsTakesThem;
    if (bUpdate)
        padsTakesThem = [](const QList<ChangedPtype>& changedPtypes) {
            QList<std::pair<QString, QString>> ptypes;
            for (const ChangedPtype& c : changedPtypes)
                ptypes.append({c.name, c.library});
            std::shared_ptr<ILogicApplication> now;
            return PadsLibraryWriteRefusal(GetLogicApp(now) ? now.get() : nullptr, ptypes);
        };
    // "Update DB and PADS Library" is a write-back: its commit marks the part types it changed, until
    // their write into PADS below drops the marks.
    std::optional<WriteBack> writeBack;
    if (bUpdate)
        writeBack.emplace();
    const LibraryUpdateResult result = RunCompareUpdate(
        txbCurrentIndex, arrParts, bUpdate, txbIgnoredAttribute, &prg,
        [this](const QString& text) {
            Label7 = text;
            emit changed();
        },
        padsTakesThem);
    writeBack.reset();
    if (!result.refusal.isEmpty())
        MsgBox(result.refusal + QStringLiteral(" Nothing was written to the back end or the PADS libraries."),
               MsgButtons::OK, QStringLiteral("PADS library..."));
    if (!result.ran) {
        // The count and the bar stood where the run stopped: neither says a run that ended.
        Label7 = bUpdate ? QStringLiteral("The update stopped: nothing was written to the back end or the PADS library.")
                         : QStringLiteral("The compare stopped: no report.");
        prg.SetVisible(false);
        prg.SetValue(0);
        emit changed();
        return;
    }
    if (result.stopped) {
        Label7 = QStringLiteral("The compare stopped at an error: only the rows before it were compared.");
        prg.SetVisible(false);
    }
    // The part types PADS did not take, marked with their values: the report names those still
    // marked, and those deleted meanwhile, beside the differences. The sheet's part types that an
    // earlier run left in the back end only are written with them, so that the run again brings
    // them into their libraries.
    WriteBackResult written;
    QString heldBefore;
    if (bUpdate) {
        prg.SetVisible(true);
        const QList<ChangedPtype> held = HeldInBackEndOnly(arrParts, result.changed);
        written = SaveChangedPtypesToPads(result.changed + held);
        heldBefore = HeldBeforeText(held, written);
        prg.SetValue(0);
    }
    const QList<PartTypeRow>& backEndOnly = written.left;
    const QString backEndOnlyText =
        BackEndOnlyText(backEndOnly,
                        QStringLiteral("Running \"Update DB and PADS Library\" again with the same sheet writes them into "
                                       "their libraries once PADS takes them."),
                        written.otherCase)
            .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QString goneText = GoneText(written.gone).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // Rows left out because several part types share their key are said as the differences are,
    // every one of them in the report.
    if (result.lines.isEmpty() && result.leftOut.isEmpty()) {
        // A compare that an error stopped has said so: it found no differences, but did not end.
        if (!result.stopped || !heldBefore.isEmpty() || !backEndOnly.isEmpty() || !goneText.isEmpty()) {
            QString box = QStringLiteral("Comparison completed. No differences found.");
            for (const QString& more : {heldBefore, backEndOnlyText, goneText})
                if (!more.isEmpty())
                    box += QStringLiteral("\r\n\r\n") + more;
            MsgBox(box, MsgButtons::OK,
                   backEndOnly.isEmpty() && goneText.isEmpty() ? QString() : QStringLiteral("Fail..."));
        }
        prg.SetValue(0);
        emit changed();
        return;
    }
    QStringList lines = result.lines;
    lines.prepend(kUpdateReportHeader);
    QList<QStringList> fields = result.fields;
    fields.prepend(kUpdateReportHeader.split(QLatin1Char('\t')));
    QString box = result.leftOut.isEmpty() ? UpdateReportBoxText(result.fields, bUpdate)
                                           : LeftOutReportBoxText(result.fields, bUpdate, txbCurrentIndex, result.leftOut);
    for (const QStringList& leftOut : LeftOutReportFields(result.leftOut)) {
        lines << leftOut.join(QLatin1Char('\t'));
        fields << leftOut;
    }
    if (!heldBefore.isEmpty())
        box += QStringLiteral("\r\n\r\n") + heldBefore;
    // The part types not written: a section of the report each, those held in the back end only and
    // those deleted from it meanwhile.
    const auto section = [&](const QString& title, const QList<PartTypeRow>& ptypes) {
        if (ptypes.isEmpty())
            return;
        QList<QStringList> rows{QStringList(), {title, QStringLiteral("Library")}};
        for (const PartTypeRow& ptype : ptypes)
            rows << QStringList{ptype.name, ptype.library};
        for (const QStringList& row : std::as_const(rows)) {
            lines << row.join(QLatin1Char('\t'));
            fields << row;
        }
    };
    for (const QString& more : {backEndOnlyText, goneText})
        if (!more.isEmpty())
            box += QStringLiteral("\r\n\r\n") + more;
    section(QStringLiteral("Not written to PADS (in the back end only)"), backEndOnly);
    section(QStringLiteral("Not written to PADS (deleted from the back end)"), written.gone);
    if (MsgBox(box, MsgButtons::YesNo, QStringLiteral("Report")) != MsgAnswer::Yes) {
        prg.SetValue(0);
        emit changed();
        return;
    }
    QString textPath;
    QString workbookPath;
    if (!WriteUpdateReport(lines, fields, textPath, workbookPath)) {
        MsgBox(QStringLiteral("You need an Excel session."), MsgButtons::OK, QStringLiteral("No Excel session?"));
        return;
    }
    IDesktopService* desktop = m_services.desktop ? m_services.desktop : DesktopService();
    // A workbook the default program did not open has been said so, naming it: the text report is
    // named, not said to be open.
    if (desktop && OpenWithDefaultProgramOrSay(desktop, workbookPath))
        MsgBox(QStringLiteral("See the report '") + textPath + QStringLiteral("' open in Excel."));
    else
        MsgBox(QStringLiteral("See the report '") + textPath + QStringLiteral("'."));
    prg.SetValue(0);
    emit changed();
}

QList<ChangedPtype> frmUpdateLib::HeldInBackEndOnly(const QList<AtonPartRec>& rows, const QList<ChangedPtype>& changed)
{
    QSet<qint64> changedIds;
    for (const ChangedPtype& c : changed)
        changedIds.insert(c.id);
    QList<qint64> ids;
    for (const AtonPartRec& row : rows)
        if (row.Found && row.PtypeID > 0 && !changedIds.contains(row.PtypeID))
            ids << row.PtypeID;
    DbError err;
    const QList<ChangedPtype> held = BackEndOnlyPartTypesAmong(ids, &err);
    // Unread, they stay in the back end only, as they were: the next run tries again.
    if (err.IsSet() && !err.alreadySaid)
        MsgBox(QStringLiteral("The part types that an earlier update left in the back end only could not be read (error "
                              "%1 %2): they were not written into their PADS libraries.")
                   .arg(err.number)
                   .arg(err.description));
    return held;
}

QString frmUpdateLib::HeldBeforeText(const QList<ChangedPtype>& held, const WriteBackResult& written)
{
    // Written now: those the write left neither marked nor gone.
    const QSet<qint64> notTaken = written.NotTaken();
    QSet<qint64> counted;
    for (const ChangedPtype& ptype : held)
        if (!notTaken.contains(ptype.id))
            counted.insert(ptype.id);
    return HeldBeforeWrittenText(counted.size());
}

WriteBackResult frmUpdateLib::SaveChangedPtypesToPads(const QList<ChangedPtype>& changed)
{
    prg.SetMax(static_cast<int>(changed.size()));
    prg.SetVisible(true);
    // A part type refused by the write itself (a library PADS lists only in another letter case,
    // one held now only in the back end too) keeps its mark; the others are still written. A part
    // type PADS refuses has shown its box. PADS Logic gone since the commit writes none of them.
    WriteBackRequest request;
    request.ptypes = changed;
    std::shared_ptr<ILogicApplication> logic;
    if (GetLogicApp(logic))
        request.app = logic.get();
    request.written = [this](qsizetype i) { prg.SetValue(int(i) + 1); };
    WriteBackResult written = WritePartTypesBack(request);
    prg.SetValue(0);
    return written;
}

} // namespace korvane
