#include "aton/workflows/frmAtonFileList.h"
#include "aton/workflows/frmAtonFileListTexts.h"

#include "aton/broker/AtonDebugLog.h"
#include "aton/broker/AtonRun.h"
#include "aton/broker/AtonSettings.h"
#include "aton/broker/krvAtonsvr.h"
#include "aton/workflows/AtonLibUpdateReport.h"
#include "aton/workflows/AtonLibraryReader.h"
#include "aton/workflows/AtonLibraryUpdate.h"
#include "aton/workflows/AtonPadsLibraryUpdate.h"
#include "aton/workflows/AtonPtypeIndex.h"
#include "common/DesktopService.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/ListHelpers.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "database/Backend.h"
#include "database/BackendCodePage.h"
#include "database/Preferences.h"
#include "library/formats/BackEndOnly.h"
#include "pads/PadsSessions.h"

#include <QHash>
#include <QSet>

#include <exception>

// The file list's library update from the Aton files (UpdateLibFrAton): each file's records
// compared with the back end and written into it, the changed part types written into their PADS
// libraries, and the report.

namespace korvane {

using atonfilelist::kItemCode;
using atonfilelist::kItemVer;
using atonfilelist::Quoted;

void frmAtonFileList::UpdateLibFrAton(bool blnUpdatePADSlib, const QStringList& sFNs, const QString& sFFolder, bool blnDebug,
                                      bool bUpdatelist, bool bLoop)
{
    UpdateLibFrAton(blnUpdatePADSlib, sFNs, sFFolder, blnDebug, {}, bUpdatelist, bLoop);
}

void frmAtonFileList::UpdateLibFrAton(bool blnUpdatePADSlib, const QStringList& sFNs, const QString& sFFolder, bool blnDebug,
                                      const QList<qint32>& lIDxs, bool bUpdatelist, bool bLoop)
{
    if (sFNs.isEmpty())
        return;
    const QString logPath = AtonLogPath();
    // 1. The fields to compare.
    const bool allFields = GetPrefBool(QStringLiteral("AtonLibUpdateAllFields"));
    QStringList fields;
    if (!allFields) {
        fields = GetPrefList(kAtonFieldsToUpdateKey);
        if (fields.isEmpty()) {
            MsgBox(QStringLiteral("No attributes to update from preferences found. Nothing to update.\nPlease check and retry."),
                   MsgButtons::OK, QStringLiteral("No attributes defined in preferences..."));
            return;
        }
    }
    for (const QString& key : {kItemCode, kItemVer})
        if (!fields.contains(key))
            fields << key;
    // 2-3.
    AtonDebugModeLine(QStringLiteral("Function 'UpdateLibFrAton' begins, input folder: ") + sFFolder);
    QList<PtypeItemCodeRec> index;
    if (!GetptParts(index, m_versionFlag, blnDebug, logPath)) {
        MsgBox(QStringLiteral("No parts with item_code in library? Please check loaded libraries and retry."), MsgButtons::OK,
               QStringLiteral("No parts with item_code?"));
        return;
    }

    QStringList report;
    QStringList section; // the comparison lines of the file in hand
    QStringList processed;
    qint64 totalParts = 0;
    qint64 totalDiffering = 0;
    // The part types the run left in the back end only and those deleted from it meanwhile, each
    // once however many files name it, named in a box (not in the report alone) where the run ends,
    // with why PADS did not take them.
    QList<PartTypeRow> leftInBackEndOnly;
    QList<PartTypeRow> goneFromBackEnd;
    QSet<std::pair<QString, QString>> named;  // (name, library) of those, as first named
    QStringList refusedBy;                    // the lines of the libraries that did not take their part types
    QHash<QString, QString> otherCase;        // the libraries PADS lists only under another spelling
    QSet<qint64> heldWritten; // part types an earlier run left in the back end only, written now
    const auto nameOnce = [&](QList<PartTypeRow>& into, const PartTypeRow& ptype) {
        if (named.contains({ptype.name, ptype.library}))
            return false;
        named.insert({ptype.name, ptype.library});
        into.append(ptype);
        return true;
    };
    const auto leftInBackEndOnlyText = [&] {
        QStringList texts{BackEndOnlyText(leftInBackEndOnly,
                                          QStringLiteral("Running the library update of the same Aton files again writes "
                                                         "them into their libraries once PADS takes them."),
                                          otherCase),
                          GoneText(goneFromBackEnd)};
        texts.removeAll(QString());
        if (!refusedBy.isEmpty() && !leftInBackEndOnly.isEmpty())
            texts << QStringLiteral("Why PADS did not take them:\n") + refusedBy.join(u'\n');
        return texts.join(u'\n');
    };
    const auto writeReport = [&]() {
        const QString reportPath = AtonLibUpdateReportPath(sFFolder);
        AtonDebugModeLine(QStringLiteral("Function 'UpdateLibFrAton' about to write report to file ") + Quoted(reportPath) +
                          QStringLiteral("."));
        bool written = false;
        if (DeleteFileIfExists(reportPath)) {
            written = WriteAtonLibUpdateReport(report, reportPath);
        } else {
            MsgBox(QStringLiteral("Report file \"") + reportPath + QStringLiteral(" in use. Please check and retry."), MsgButtons::OK,
                   QStringLiteral("Could not write report..."));
        }
        AtonDebugModeLine(QStringLiteral("Function 'UpdateLibFrAton' report to file ") + Quoted(reportPath) +
                          QStringLiteral(" completed. Time: ") + SecondsSinceMark());
        if (written)
            m_lastReport = reportPath;
        return written ? reportPath : QString();
    };
    // A stop after the back end may have been written: the report records what was done so far.
    const auto stop = [&](const QString& text, const QString& title) {
        MsgBox(text, MsgButtons::OK, title);
        report << text;
        writeReport();
        Prg.SetVisible(false);
        Redraw();
    };

    try {
        for (qsizetype i = 0; i < sFNs.size(); ++i) {
            const QString& name = sFNs.at(i);
            const qint32 row = lIDxs.value(i, 0);
            // 4.1
            if (bUpdatelist) {
                SetListItemBold(lstFilelist, row, true);
                Redraw();
            }
            // 4.2
            QList<AtonPartRec> parts;
            QStringList libraryNames, duplicates, differences, matching;
            section.clear();
            qint32 matchCount = 0;
            const QString path = JoinPath(sFFolder, name);
            if (!FileExists(path))
                continue; // skipped without a word; the row stays bold
            processed << path;
            // 4.3
            SetUpdLibStat(QStringLiteral("Processing Aton XML file ") + name);
            Prg.SetVisible(true);
            m_mark.restart();
            // 4.4
            qint32 count = 0;
            QStringList readFields = fields;
            const qint32 n = PickAtonLibDataFrXMLAll(path, parts, &Prg, count, allFields, readFields, libraryNames, m_versionFlag,
                                                     duplicates, logPath, index);
            totalParts += n;
            AtonDebugModeLine(QStringLiteral("Function 'PickAtonLibDataFrXMLAll' completed for file ") + Quoted(path) +
                              QStringLiteral(", time: ") + SecondsSinceMark());
            if (n <= 0) {
                // 4.5
                AddNoPartsLines(report, name);
            } else {
                // 4.6
                AddPartLines(report, path, parts, n, duplicates);
                // 4.7
                SetUpdLibStat(QStringLiteral("Processing ") + QString::number(n) + QStringLiteral(" parts..."));
                SetUpdLibStat(QString::number(n) + QStringLiteral(" parts found in XML, comparing parts to library..."));
                AtonDebugModeLine(QStringLiteral("Function 'UpdateLibFrAton' about to compare ") + Quoted(path) +
                                  QStringLiteral(" to db contents. Time: ") + SecondsSinceMark());
                // 4.8
                QStringList compareFields = readFields;
                FileTextPage values;
                if (blnUpdatePADSlib) {
                    // What the update would write goes into the PADS library files too: a text
                    // their code page cannot hold stops it before the back end changes.
                    QList<AtonPartRec> trial = parts;
                    QStringList trialFields = readFields, trialReport, trialMatching;
                    qint32 trialMatches = 0;
                    UpdateDBbyAtonParts(kItemCode, trial, trialFields, trialReport, nullptr, trialMatches, false, false,
                                        trialMatching, allFields);
                    const QString refusal = AtonPartsRefusedByLibraryFile(trial);
                    if (!refusal.isEmpty()) {
                        // The report is in that code page too: it says why without the character.
                        MsgBox(refusal, MsgButtons::OK, QStringLiteral("Illegal characters..."));
                        report << QStringLiteral("Update stopped for file ") + Quoted(name) +
                                      QStringLiteral(": a text of its parts cannot be written to the PADS library in its "
                                                     "code page. Nothing was changed.");
                        writeReport();
                        Prg.SetVisible(false);
                        Redraw();
                        return;
                    }
                    // And PADS takes every library the update writes into, or nothing is changed.
                    QList<std::pair<QString, QString>> written;
                    for (const AtonPartRec& part : std::as_const(trial))
                        if (part.Changed)
                            written.append({part.PtypeName, part.LibraryName});
                    // A library PADS does not list is said as the write into it would say it, before
                    // the back end changes.
                    QString unlisted;
                    bool forLogic = true;
                    QString padsRefusal = AtonMoveRefusal(parts, trial);
                    if (padsRefusal.isEmpty())
                        padsRefusal = RunningPadsLibraryWriteRefusal(written, unlisted, forLogic);
                    const QString missing = unlisted.isEmpty() ? QString() : AtonLibraryNotAvailableText(unlisted, forLogic);
                    if (!missing.isEmpty() || !padsRefusal.isEmpty()) {
                        if (!missing.isEmpty()) {
                            padsRefusal = missing;
                            MsgBox(missing + QStringLiteral(" Please check and retry."), MsgButtons::OK,
                                   QStringLiteral("Library missing from Logic path..."));
                        } else {
                            MsgBox(padsRefusal + QStringLiteral(" Nothing was changed."), MsgButtons::OK,
                                   QStringLiteral("PADS library..."));
                        }
                        report << QStringLiteral("Update stopped for file ") + Quoted(name) + QStringLiteral(": ") + padsRefusal
                                      + QStringLiteral(" Nothing was changed.");
                        writeReport();
                        Prg.SetVisible(false);
                        Redraw();
                        return;
                    }
                    values = AtonPartsTextPage(trial, path);
                    // The part-type file goes through the temporary folder: one that cannot take it
                    // stops the update before the back end changes, so that a retry writes both.
                    bool changes = false;
                    for (const AtonPartRec& part : trial)
                        changes = changes || part.Changed;
                    if (const QString temp = JoinPath(GetTempFolder(), kAtonPtypeExportName);
                        changes && !DeleteFileIfExists(temp)) {
                        stop(QStringLiteral("Cannot access temp file '") + temp + QStringLiteral("'. Please check and retry."),
                             QStringLiteral("Temp file not available..."));
                        return;
                    }
                }
                // The records go into the back end only when its code page is the files' too. Every
                // file of the run goes into the same back end: a refusal is said once, naming the
                // file and the way on, and the run ends there, rather than each file being counted
                // as one of no differences with a box of its own.
                if (DbError refused; values.Matters() && !CheckFileTextPage(adoConn(), values, &refused)) {
                    SetUpdLibStat(QStringLiteral("Update stopped for file ") + Quoted(name) +
                                  QStringLiteral(": nothing of it was stored."));
                    stop(BoxTextOf(refused, QStringLiteral("Error ") + QString::number(refused.number) +
                                                QLatin1Char(' ') + refused.description +
                                                QStringLiteral(" in function 'UpdateLibFrAton'")),
                         QStringLiteral("Code page:"));
                    // The files Aton sends on in the same request would be refused alike: they are
                    // listed to be selected and processed once the code page is set.
                    if (bLoop && m_client)
                        m_client->bContinueUpdate = false;
                    return;
                }
                const FileTextScope fileText(values);
                // A part type the back end holds as updated and its PADS library may not.
                const auto backEndOnly = [&](const QString& ptype, const QString& library) {
                    report << QStringLiteral("In the back end only (not written to the PADS library ") + Quoted(library) +
                                  QStringLiteral("): ") + ptype;
                };
                const auto goneLine = [&](const QString& ptype, const QString& library) {
                    report << QStringLiteral("Deleted from the back end meanwhile (not written to the PADS library ")
                                  + Quoted(library) + QStringLiteral("): ") + ptype;
                };
                // The changed part types of the file into their PADS libraries (4.11): false when the run
                // stops there, its box shown and the report written.
                // Part types no library took: the commit of their values marked them until they are
                // written (Library sync shows their library as changed, and its Update keeps their
                // values unless the user says otherwise); those still marked are named in the report
                // and, where the run ends, in a box.
                const auto leaveInBackEndOnly = [&](const QList<PartTypeRow>& left, const QList<PartTypeRow>& gone) {
                    for (const PartTypeRow& ptype : left)
                        if (nameOnce(leftInBackEndOnly, ptype))
                            backEndOnly(ptype.name, ptype.library);
                    for (const PartTypeRow& ptype : gone)
                        if (nameOnce(goneFromBackEnd, ptype))
                            goneLine(ptype.name, ptype.library);
                };
                // A stop before anything goes to PADS leaves every changed part type of the file
                // in the back end only, as the back end holds it.
                const auto stopBeforePads = [&](const QString& text, const QString& title) {
                    QList<qint64> ids;
                    for (const AtonPartRec& part : std::as_const(parts))
                        if (part.Changed && part.PtypeID > 0)
                            ids << part.PtypeID;
                    leaveInBackEndOnly(BackEndOnlyPartTypesAmong(ids), {});
                    const QString left = leftInBackEndOnlyText();
                    stop(left.isEmpty() ? text : text + u'\n' + left, title);
                };
                WriteBackResult outcome; // what became of the file's changed part types
                const auto updatePads = [&]() {
                    // A part type a record moved goes into the library it moved into.
                    for (const AtonPartRec& part : std::as_const(parts))
                        if (part.Changed && !part.LibraryName.isEmpty() && !libraryNames.contains(part.LibraryName))
                            libraryNames << part.LibraryName;
                    if (libraryNames.isEmpty()) {
                        stopBeforePads(QStringLiteral("Library name list empty for file ") + Quoted(name) + QStringLiteral("."),
                                       QStringLiteral("Problem:"));
                        return false;
                    }
                    const QString temp = JoinPath(GetTempFolder(), kAtonPtypeExportName);
                    if (!DeleteFileIfExists(temp)) {
                        stopBeforePads(QStringLiteral("Cannot access temp file '") + temp +
                                           QStringLiteral("'. Please check and retry."),
                                       QStringLiteral("Temp file not available..."));
                        return false;
                    }
                    SetUpdLibStat(QStringLiteral("Updating Parts to DB..."));
                    AtonDebugModeLine(QStringLiteral("Function 'UpdateLibFrAton' about to Update parts from file ") + Quoted(path) +
                                      QStringLiteral(" to PADS library. Time: ") + SecondsSinceMark());
                    QString failure;
                    bool imported = false;
                    QStringList notExported;
                    if (!UpdatePadsLibraryFromParttypes(parts, libraryNames, &Prg, failure, path, &imported, &notExported,
                                                        &outcome)) {
                        // A library PADS lacks has said so in its own box; each other one that
                        // failed has its line, in the report and in the box where the run ends.
                        if (!failure.isEmpty()) {
                            report << failure.split(u'\n');
                            for (const QString& line : failure.split(u'\n'))
                                if (!refusedBy.contains(line))
                                    refusedBy << line;
                        }
                        SetUpdLibStat(QStringLiteral("Updating Parts to PADS failed for file \"") + name + QStringLiteral("."));
                        AtonDebugModeLine(QStringLiteral("Function 'UpdateLibFrAton', Update parts from file ") + Quoted(path) +
                                          QStringLiteral(" to PADS library failed:") + failure);
                    } else if (!imported) {
                        const QString text = QStringLiteral("PADS libraries not updated for file ") + Quoted(name) +
                                             QStringLiteral(": no PADS session running.");
                        report << text;
                        SetUpdLibStat(text);
                    } else {
                        const QString text =
                            QStringLiteral("Updating Parts to PADS lib completed for file ") + Quoted(name) + QStringLiteral(".");
                        report << text;
                        SetUpdLibStat(text);
                        AtonDebugModeLine(QStringLiteral("Function 'UpdateLibFrAton', Update parts from file ") + Quoted(path) +
                                          QStringLiteral(" to PADS library completed. Time: ") + SecondsSinceMark());
                    }
                    // One deleted meanwhile is said as such below.
                    QSet<QString> deleted;
                    for (const PartTypeRow& ptype : std::as_const(outcome.gone))
                        deleted.insert(ptype.name);
                    for (const QString& ptype : notExported)
                        if (!deleted.contains(ptype))
                            report << QStringLiteral("Not exported (not found in the back end): ") + ptype;
                    otherCase.insert(outcome.otherCase);
                    leaveInBackEndOnly(outcome.left, outcome.gone);
                    Prg.SetValue(0);
                    return true;
                };
                DbError stoppedBy;
                // Writing the back end here is a write-back: each chunk's commit marks the part types
                // it changed, until their write into PADS drops the marks.
                const qint32 differing = [&] {
                    const WriteBack writeBack;
                    return UpdateDBbyAtonParts(kItemCode, parts, compareFields, differences, &Prg, matchCount,
                                               blnUpdatePADSlib, blnDebug, matching, allFields, &stoppedBy);
                }();
                // The back end refused a write (said in its box), the user cancelled a wait for another
                // user's write, or the connection was lost (said in its own box): the run ends here,
                // with no box of its own and no later file. The records stored before the stop go into
                // their PADS libraries too, so that the two agree (but after a lost connection, when
                // the back end cannot be read, and the report names them).
                if (stoppedBy.IsSet()) {
                    bool stored = false;
                    for (const AtonPartRec& part : parts)
                        stored = stored || part.Changed;
                    if (blnUpdatePADSlib && stored) {
                        if (stoppedBy.Kind() == DbFailureKind::Loss) {
                            for (const AtonPartRec& part : parts)
                                if (part.Changed)
                                    backEndOnly(part.PtypeName, part.LibraryName);
                        } else if (!updatePads()) {
                            return;
                        }
                    }
                    const QString text =
                        QStringLiteral("Update stopped for file ") + Quoted(name) +
                        (stoppedBy.Kind() == DbFailureKind::CancelledWait
                             ? QStringLiteral(": the wait for another user's write was cancelled.")
                         : stoppedBy.Kind() == DbFailureKind::Loss
                             ? QStringLiteral(": the connection to the back end was lost.")
                             : QStringLiteral(": the back end refused a write.")) +
                        QStringLiteral(" Parts updated before stay updated; the files after it were not processed.");
                    SetUpdLibStat(text);
                    report << text;
                    writeReport();
                    Prg.SetVisible(false);
                    Redraw();
                    if (const QString left = leftInBackEndOnlyText(); !left.isEmpty())
                        MsgBox(left, MsgButtons::OK, QStringLiteral("PADS library..."));
                    if (bLoop && m_client)
                        m_client->bContinueUpdate = false;
                    return;
                }
                totalDiffering += differing;
                // 4.9
                SetUpdLibStat(QString::number(n) + QStringLiteral(" parts compared, ") + QString::number(differing) +
                              QStringLiteral(" different parts found in file ") + name + QStringLiteral("."));
                AtonDebugModeLine(QStringLiteral("Function 'UpdateLibFrAton' compare ") + Quoted(path) +
                                  QStringLiteral(" to db contents completed. ") + QString::number(differing) +
                                  QStringLiteral(" different parts detected. Time: ") + SecondsSinceMark());
                // 4.10
                AddComparisonLines(section, path, differing, differences, matching, blnDebug);
                report << section;
                if (differing > 0)
                    Redraw();
                // The file's part types that an earlier run left in the back end only go into their
                // libraries with the changed ones, so that a run again writes them; those written are
                // named once the write is done.
                bool heldBefore = false;
                QList<qsizetype> heldPlaces;
                if (blnUpdatePADSlib) {
                    QList<qint64> unchanged;
                    for (const AtonPartRec& part : std::as_const(parts))
                        if (!part.Changed && part.PtypeID > 0)
                            unchanged.append(part.PtypeID);
                    QSet<qint64> held;
                    for (const BackEndOnlyPartType& ptype : BackEndOnlyPartTypesAmong(unchanged))
                        held.insert(ptype.id);
                    for (qsizetype i = 0; i < parts.size(); ++i) {
                        AtonPartRec& part = parts[i];
                        if (part.Changed || !held.contains(part.PtypeID))
                            continue;
                        part.Changed = true;
                        heldBefore = true;
                        heldPlaces << i;
                    }
                }
                // 4.11
                if (blnUpdatePADSlib && (differing > 0 || heldBefore)) {
                    if (differences.isEmpty() && !heldBefore) {
                        Prg.SetVisible(false);
                        SetUpdLibStat(QStringLiteral("Update skipped because no differences found for file \"") + name +
                                      QStringLiteral("."));
                    } else if (!updatePads()) {
                        return;
                    } else {
                        // Written again: those the write left neither marked nor gone, each once.
                        const QSet<qint64> notTaken = outcome.NotTaken();
                        for (const qsizetype i : std::as_const(heldPlaces)) {
                            const AtonPartRec& part = parts.at(i);
                            if (notTaken.contains(part.PtypeID) || heldWritten.contains(part.PtypeID))
                                continue;
                            heldWritten.insert(part.PtypeID);
                            report << QStringLiteral("Held in the back end only by an earlier update, written again: ")
                                          + part.PtypeName;
                        }
                    }
                }
            }
            // 4.12-4.13
            section.clear();
            if (bUpdatelist) {
                SetListItemBold(lstFilelist, row, false);
                Redraw();
            }
        }
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("Error 1 ") + QString::fromLocal8Bit(e.what()) + QStringLiteral(" in function 'UpdateLibFrAton'"));
        const QString reportPath = AtonLibUpdateReportPath(sFFolder);
        if (WriteAtonLibUpdateReport(section, reportPath))
            if (IDesktopService* desktop = DesktopService())
                OpenWithDefaultProgramOrSay(desktop, reportPath);
        Prg.SetVisible(false);
        Redraw();
        return;
    }

    // 5.
    const QString reportPath = writeReport();
    if (!reportPath.isEmpty() && blnUpdatePADSlib)
        RecordAtonLibUpdate(processed);
    // 6.
    const QString total = QStringLiteral("Total ") + QString::number(totalParts) + QStringLiteral(" matching parts. ") +
                          QString::number(totalDiffering) + QStringLiteral(" parts with differences.");
    SetUpdLibStat(total);
    const QString heldText = HeldBeforeWrittenText(heldWritten.size());
    QString backEndOnlyText = leftInBackEndOnlyText();
    if (!backEndOnlyText.isEmpty() && !heldText.isEmpty())
        backEndOnlyText = heldText + u'\n' + backEndOnlyText;
    else if (!heldText.isEmpty() && !bLoop)
        backEndOnlyText = heldText;
    Prg.SetVisible(false);
    Redraw();
    // 7.
    if (bLoop) {
        if (!backEndOnlyText.isEmpty())
            MsgBox(backEndOnlyText, MsgButtons::OK, QStringLiteral("PADS library..."));
        return;
    }
    const QString question = total + QLatin1Char('\n') + (backEndOnlyText.isEmpty() ? QString() : backEndOnlyText + u'\n') +
                             (totalDiffering == 0 ? QStringLiteral("Click \"Yes\" if you want to see matching part lists.")
                                                  : QStringLiteral("Click 'Yes' to open report file(s)."));
    if (MsgBox(question, MsgButtons::YesNo, QStringLiteral("Report:")) == MsgAnswer::Yes && !reportPath.isEmpty())
        if (IDesktopService* desktop = DesktopService())
            OpenWithDefaultProgramOrSay(desktop, reportPath);
}

} // namespace korvane
