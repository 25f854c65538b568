/*
 * Registers and releases the design open in PADS Logic or PADS Layout, and holds the smaller PDF,
 * BOM and item operations. Registering and releasing share one pattern: attach to the session,
 * refuse a design without a file, save it, then hand over to AtonRequests on the shared client.
 * Questions to the user come before the save when registering, so a refusal leaves the file as it
 * was. A release also sets the PDF and zip options on the client and clears those whose files are
 * older than the saved design. Answers to requests arrive later through the run's handlers.
 */
#include "aton/workflows/frmAtonDoc.h"

#include "aton/broker/AtonDebugLog.h"
#include "aton/broker/AtonLayoutHelpers.h"
#include "aton/broker/AtonRun.h"
#include "aton/broker/AtonSettings.h"
#include "aton/broker/krvAtonsvr.h"
#include "aton/workflows/AtonDocSupport.h"
#include "aton/workflows/AtonDocTexts.h"
#include "aton/workflows/AtonMessageChecks.h"
#include "aton/workflows/AtonRequests.h"
#include "aton/workflows/frmAtonSetup.h"
#include "common/Clock.h"
#include "common/DebugLog.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/TextFiles.h"
#include "common/WindowOpeners.h"
#include "database/MenuRights.h"
#include "database/Preferences.h"
#include "pads/ComponentAttrValues.h"
#include "pads/DesignFieldOps.h"
#include "pads/PadsMacroFile.h"
#include "pads/PadsSessions.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QTimer>

namespace korvane {

using namespace atondoc;

// ---- register

bool frmAtonDoc::GetPrevRegInfo(bool logic, QStringList& lines)
{
    // Emptied first, so that the early returns for a missing session or holder leave no lines from
    // an earlier call. Callers here look at the list and ignore the result.
    lines.clear();
    QString code, version, docCode, docRev;
    if (logic) {
        std::shared_ptr<ILogicApplication> app;
        if (!GetLogicApp(app))
            return false;
        code = GetLogicDocField(app.get(), QStringLiteral("item_code"));
        version = GetLogicDocField(app.get(), QStringLiteral("item_ver"));
        if (version.isEmpty())
            version = GetLogicDocField(app.get(), QStringLiteral("item_version"));
        docCode = GetLogicDocField(app.get(), QStringLiteral("doc_code"));
        docRev = GetLogicDocField(app.get(), QStringLiteral("doc_rev"));
    } else {
        std::shared_ptr<ILayoutApplication> app;
        if (!GetLayoutApp(app))
            return false;
        // The board keeps its values in one of two places; the same four values are read from
        // whichever the settings name.
        if (AtonValuesInDesignAttributes()) {
            code = GetLayoutDocAttr(*app, QStringLiteral("item_code"));
            version = GetLayoutDocAttr(*app, QStringLiteral("item_ver"));
            if (version.isEmpty())
                version = GetLayoutDocAttr(*app, QStringLiteral("item_version"));
            docCode = GetLayoutDocAttr(*app, QStringLiteral("doc_code"));
            docRev = GetLayoutDocAttr(*app, QStringLiteral("doc_rev"));
        } else {
            // The holder part type without a component carries nothing.
            const QString holder = AtonSetting(QStringLiteral("AtonPtypNm"));
            bool found = false;
            code = GetPtypeFirstCompAttr(*app, holder, QStringLiteral("item_code"), found);
            // Tested after the first read only: no component of the holder type means there is
            // nothing to read. A component that exists but has an empty item code does not stop
            // here, since its version or document values still count as an earlier registration.
            if (!found)
                return false;
            version = GetPtypeFirstCompAttr(*app, holder, QStringLiteral("item_ver"), found);
            if (version.isEmpty())
                version = GetPtypeFirstCompAttr(*app, holder, QStringLiteral("item_version"), found);
            docCode = GetPtypeFirstCompAttr(*app, holder, QStringLiteral("doc_code"), found);
            docRev = GetPtypeFirstCompAttr(*app, holder, QStringLiteral("doc_rev"), found);
        }
    }
    // Only values that are present get a line. With item code "A1", document code "D7" and no
    // version or revision, the list is "Item code: A1" and "Document code: D7", and the result is
    // true.
    if (!code.isEmpty())
        lines << QStringLiteral("Item code: ") + code;
    if (!version.isEmpty())
        lines << QStringLiteral("Item version: ") + version;
    if (!docCode.isEmpty())
        lines << QStringLiteral("Document code: ") + docCode;
    if (!docRev.isEmpty())
        lines << QStringLiteral("Document revision: ") + docRev;
    return !lines.isEmpty();
}

// The button's way to register. The application comes from the option button, and intApp is set to
// match. Any of the four earlier values brings up the question, whereas RegisterDoc asks only
// about the item code.
void frmAtonDoc::cmdRegisterDoc_Click()
{
    if (!EnsureAtonClient()) {
        NoClientBox();
        return;
    }
    if (m_itemIdFldNm.isEmpty()) {
        m_itemIdFldNm = AtonSetting(QStringLiteral("AtonItemIdFldNm"));
        if (m_itemIdFldNm.isEmpty())
            m_itemIdFldNm = QStringLiteral("item_id");
    }
    // In debug mode the log file has to be free before anything else happens, so a busy log stops
    // the registration with the design neither saved nor sent.
    if (chkDebug) {
        RunState& run = CurrentRun();
        run.blnDebug = true;
        run.strAtonLogPath = DebugLogFile();
        if (!FreeFile(run.strAtonLogPath)) {
            MsgBox(QStringLiteral("log file busy, pls check and retry."), MsgButtons::OK,
                   QStringLiteral("could not occupy log.txt..."));
            return;
        }
        AppendToLog(QStringLiteral("Register doc log ") + DateTimeText(), run.strAtonLogPath);
    }
    // The design goes to Aton by its file: an untitled one, which has none, is refused; the
    // question about an earlier registration comes before the save, so that No writes nothing.
    QStringList lines;
    QString gap;
    // Only the pointer of the chosen application gets filled. The save steps further down rely on
    // this: the non-null pointer selects which design is saved.
    std::shared_ptr<ILogicApplication> logic;
    std::shared_ptr<ILayoutApplication> layout;
    if (optLogic) {
        intApp = 1;
        chkIncludeBomVisible = true;
        chkIncludeBom = true;
        if (!GetLogicApp(logic)) {
            MsgBox(QStringLiteral("No Logic session?"), MsgButtons::OK, kNoApplicationTitle);
            return;
        }
        // The file name is checked before the earlier values are read and before the save, so an
        // untitled design ends here without further questions.
        if (!RequireDesignFile(PadsDesignApp::Logic, ActiveDocumentFullName(*logic)))
            return;
        GetPrevRegInfo(true, lines);
        gap = QStringLiteral("\n\n");
    } else {
        intApp = 2;
        chkIncludeBomVisible = false;
        if (!GetLayoutApp(layout)) {
            MsgBox(QStringLiteral("No Layout session?"), MsgButtons::OK, kNoApplicationTitle);
            return;
        }
        if (!RequireDesignFile(PadsDesignApp::Layout, ActiveDocumentFullName(*layout)))
            return;
        GetPrevRegInfo(false, lines);
        gap = QStringLiteral("\n");
    }
    if (!lines.isEmpty()) {
        const MsgAnswer answer =
            MsgBox(QStringLiteral("Previous registration information detected:") + gap + lines.join(QLatin1Char('\n')) + gap +
                       QStringLiteral("Click ") + Quoted(QStringLiteral("Yes")) + QStringLiteral(" to register anyway."),
                   MsgButtons::YesNo, QStringLiteral("Document already registered?"));
        // Anything but Yes stops, so closing the box in another way does not register the design.
        if (answer != MsgAnswer::Yes)
            return;
    }
    // Aton receives the design by its file, so unsaved changes would be missing from the
    // registration. A failed save therefore ends it.
    if (logic && !SaveLogicDoc(*logic)) {
        MsgBox(QStringLiteral("Failed to save Logic file, please check and retry."));
        return;
    }
    if (layout && !SaveLayoutDoc(*layout)) {
        MsgBox(QStringLiteral("Could not save Layout file. Please save manually and retry."));
        return;
    }
    SetStat(QStringLiteral("Connecting to Aton..."));
    // intApp was set from the option button above, so the request is for the same application
    // whose design was just saved.
    AtonRequests(*Client()).RegisterPadsDocument(intApp);
    Showstatus();
}

// The way to register for the main window and the command words; it goes by intApp. The checks run
// in a fixed order: setting, session, read-only status, design file, earlier item code, save. Each
// one that fails returns at once, so the request at the end goes out only for a design that passed
// them all and was saved. A missing session or application also ends a command-word run.
void frmAtonDoc::RegisterDoc()
{
    m_itemCodeFldNm = AtonSetting(QStringLiteral("AtonItemCodeFldNm"));
    if (m_itemCodeFldNm.isEmpty()) {
        MsgBox(QStringLiteral("Parameter 'item_code' missing from Aton settings. Please check and retry."), MsgButtons::OK,
               kMissingParameter);
        return;
    }
    // For "RegLogicDoc" this runs before the first activation: the name is read (and an empty
    // setting given its default) here too, so the registration's own check finds it.
    ReadStatusAttrName();
    const QString statusName = m_statusAttrNm;
    // Shared by both branches, so that Logic and Layout ask the same question; true only for Yes.
    const auto viewOnly = [&statusName] {
        return MsgBox(ViewOnlyText(statusName), MsgButtons::YesNo, QStringLiteral("Warning - View only file")) ==
               MsgAnswer::Yes;
    };
    const auto saveFailed = [] {
        MsgBox(QStringLiteral("Failed to save current file. Please check if the file is read-only."), MsgButtons::OK,
               QStringLiteral("Save failed?"));
    };
    if (intApp == 1) {
        std::shared_ptr<ILogicApplication> app;
        if (!GetLogicApp(app)) {
            MsgBox(kLogicRequired, MsgButtons::OK, kNoLogicSessionTitle);
            EndCommandWordRun();
            return;
        }
        // The schematic registered is the one open now; one opened meanwhile gets nothing.
        const DesignWrites writes = WriteIntoOpenDesign(PadsDesignApp::Logic);
        // A read-only design is not registered in this call, whatever the answer. Yes clears the
        // status attribute, which puts the design in edit mode, and the user then starts the
        // registration again. The status line changes only if the write succeeded.
        if (GetLogicDocField(app.get(), statusName) == kReadonly) {
            if (viewOnly() && SetDesignField(*app, statusName, QString()))
                SetStat(QStringLiteral("Completed."));
            return;
        }
        // Registered by its file: an untitled schematic has none. The question comes before the
        // save, so that Cancel writes nothing.
        if (!RequireDesignFile(PadsDesignApp::Logic, writes.File()))
            return;
        // The attribute name comes from the settings, not from the fixed "item_code" that the
        // panel reads, so a renamed field is found here.
        const QString code = GetLogicDocField(app.get(), m_itemCodeFldNm);
        if (!code.isEmpty()) {
            // Shown on the panel before the question, so that the user can compare the code in the
            // box with the window behind it.
            txbItemCode = code;
            emit changed();
            if (MsgBox(QStringLiteral("The document is already registered (item code:") + code + QLatin1Char('.') +
                           QLatin1Char('\n') + QStringLiteral("Register as new?"),
                       MsgButtons::OKCancel) == MsgAnswer::Cancel)
                return;
        }
        // The last step that can stop a Logic registration. It follows the questions, and after it
        // the file on disk matches what PADS shows.
        if (!SaveLogicDoc(*app)) {
            saveFailed();
            return;
        }
    } else if (intApp == 2) {
        std::shared_ptr<ILayoutApplication> app;
        if (!GetLayoutApp(app)) {
            MsgBox(kLayoutRequired, MsgButtons::OK, kNoLayoutSessionTitle);
            EndCommandWordRun();
            return;
        }
        // The board registered is the one open now; one opened meanwhile gets nothing.
        const DesignWrites writes = WriteIntoOpenDesign(PadsDesignApp::Layout);
        const QString holder = AtonSetting(QStringLiteral("AtonPtypNm")).toUpper();
        // Checked before it is known where the board keeps its values, so the part type name is
        // required even when they are in design attributes.
        if (holder.isEmpty()) {
            MsgBox(QStringLiteral("Parameter 'Parttype name to save design parameters' missing from Aton settings. Please "
                                  "check and retry."),
                   MsgButtons::OK, kMissingParameter);
            return;
        }
        // Used for this one status read only; the item code below is looked up by part type again.
        QString holderRefdes;
        if (LayoutPanelValue(*app, statusName, holderRefdes) == kReadonly) {
            if (viewOnly() && SaveAtonIdsToLayout(*app, statusName, QString()))
                SetStat(QStringLiteral("Completed."));
            return;
        }
        // Registered by its file: an untitled board has none. The question and the library check
        // come before the save, so that Cancel writes nothing.
        if (!RequireDesignFile(PadsDesignApp::Layout, writes.File()))
            return;
        // Stays false when the values are in design attributes, because then no component is
        // looked for. The library check below reads that as "not known to be placed".
        bool holderPlaced = false;
        const QString code = AtonValuesInDesignAttributes()
                                 ? GetLayoutDocAttr(*app, m_itemCodeFldNm)
                                 : GetPtypeFirstCompAttr(*app, holder, m_itemCodeFldNm, holderPlaced);
        if (!code.isEmpty()) {
            txbItemCode = code;
            emit changed();
            if (MsgBox(QStringLiteral("Item code '") + code + QStringLiteral("' found from the current file.") +
                           QStringLiteral("You are supposed to release the doc. Click Cancel or OK to register as new."),
                       MsgButtons::OKCancel) == MsgAnswer::Cancel)
                return;
        }
        // The library is searched only when the setting asks for it and no holder component was
        // found on the board; one already placed makes the search unnecessary. The test stands
        // before the save, so a missing part leaves the board file untouched.
        if (AtonSetting(QStringLiteral("AtonSaveToPtype")) == QLatin1String("2") && !holderPlaced &&
            !IsItemInLibraryPCB(*app, holder)) {
            MsgBox(QStringLiteral("Title block item ") + Quoted(holder) +
                       QStringLiteral(" not found in current Layout libraries. Please check and retry."),
                   MsgButtons::OK, QStringLiteral("Title block part missing from library..."));
            return;
        }
        if (!SaveLayoutDoc(*app)) {
            saveFailed();
            return;
        }
    } else {
        // Reached when intApp is neither 1 nor 2, for instance still 0 because no application was
        // chosen or found running.
        MsgBox(QStringLiteral("No application parameter?"));
        EndCommandWordRun();
        return;
    }
    SetStat(QStringLiteral("connecting..."));
    // Both branches meet here with their design saved. The item and document values are not known
    // yet at this point; they come with the answer.
    AtonRequests(*Client()).RegisterPadsDocument(intApp);
}

// ---- release

bool frmAtonDoc::MakeReleasePdf(ILogicApplication& app, const QString& designPath, krvAtonsvr& client)
{
    // The result means "go on with the release", not "a PDF exists": it is also true when creation
    // failed and the user chose to continue.
    if (CreatePdfOfDesign(app))
        return true;
    const MsgAnswer answer =
        MsgBox(QStringLiteral("Failed to generate PDF from file ") + designPath + QLatin1Char('.') + QLatin1Char('\n') +
                   QStringLiteral("Click ") + Quoted(QStringLiteral("Ok")) + QStringLiteral(" to continue or ") +
                   Quoted(QStringLiteral("Cancel")) + QStringLiteral(" to interrupt."),
               MsgButtons::OKCancel, QStringLiteral("Problem:"));
    if (answer == MsgAnswer::Cancel)
        return false;
    // Continuing without a PDF has to clear the option on the client, otherwise the release would
    // still try to send a file that was not made.
    client.bPDF = false;
    return true;
}

void frmAtonDoc::DropOldReleaseFiles(const QString& designPath, krvAtonsvr& client)
{
    // A PDF or zip older than the design just saved belongs to an earlier state of it.
    const QDateTime saved = QFileInfo(designPath).lastModified();
    // Only an existing file that is strictly older counts as old. With the design saved at
    // 10:05:00, a PDF from 10:04:59 is dropped and one from 10:05:00 is kept. A missing file is
    // not old, so its option is left as it is.
    const auto old = [&saved](const QString& file) {
        return FileExists(file) && QFileInfo(file).lastModified() < saved;
    };
    QStringList notes;
    // The option is cleared and the file itself stays on disk; the release simply leaves it out.
    if (client.bPDF && old(client.sPdfNm)) {
        client.bPDF = false;
        AtonDebugFlagLine(QStringLiteral("PDF file '") + client.sPdfNm + QStringLiteral("' not detected."));
        notes << QStringLiteral("Old PDF not sent.");
    }
    if (client.bAsciiZip && old(client.sAsciiZipname)) {
        client.bAsciiZip = false;
        AtonDebugFlagLine(QStringLiteral("Zip file '") + client.sAsciiZipname + QStringLiteral("' not detected."));
        notes << QStringLiteral("Old zip not sent.");
    }
    // The notes share one status line: with both files old it reads "Old PDF not sent. Old zip not
    // sent.". With neither old, the status is left alone.
    if (!notes.isEmpty())
        SetStat(notes.join(QLatin1Char(' ')));
}

// Releases the design chosen by the option button, whether started by the button or by the words
// "RelLogicDoc" and "RelLayoutDoc". Each branch saves its design and settles which files go along;
// the common end clears the load folder and sends the request.
void frmAtonDoc::cmdRelDoc_Click()
{
    if (!EnsureAtonClient()) {
        NoClientBox();
        return;
    }
    // A reference to the run's shared client, not a copy: the PDF and zip options set here are
    // seen by the requests below and stay set after this method returns.
    krvAtonsvr& client = *Client();
    const QString modulePath = AtonSetting(QStringLiteral("padsupdatepath"));
    CurrentRun().strAtonModulePath = modulePath;
    if (!FileExists(modulePath)) {
        const QString name = ModuleFileName();
        MsgBox(QStringLiteral("The path to ") + name + QStringLiteral(" file not found. Please install and launch ") + name +
               QStringLiteral(" once and retry.") + QLatin1Char('\n') + QStringLiteral("Cannot complete Release."));
    }
    if (optLogic) {
        // Kept in step with the option button, because the end of the method chooses the request
        // by intApp.
        intApp = 1;
        // Both options are read from the preferences at each Logic release, which restores what an
        // earlier release cleared for a failed PDF or an old file.
        client.bPDF = GetPrefBool(QStringLiteral("AtonGeneratePDF"));
        client.bAsciiZip = GetPrefBool(QStringLiteral("AtonGenerateAscii"));
        std::shared_ptr<ILogicApplication> app;
        if (!GetLogicApp(app)) {
            MsgBox(QStringLiteral("No Logic session?"), MsgButtons::OK, kNoApplicationTitle);
            return;
        }
        // Released by its file, with files named after it: an untitled schematic has none.
        if (!RequireDesignFile(PadsDesignApp::Logic, ActiveDocumentFullName(*app)))
            return;
        // The save must come before the PDF is made and before file times are compared. A PDF made
        // first would be older than the design and would be dropped.
        if (!SaveLogicDoc(*app)) {
            MsgBox(QStringLiteral("Failed to save Logic file, please check and retry."));
            return;
        }
        const QString design = ActiveDocumentFullName(*app);
        if (client.bPDF) {
            client.sPdfNm = DesignStem(design) + QStringLiteral(".pdf");
            AtonDebugModeLine(QStringLiteral("About to upload PDF file name '") + client.sPdfNm + QStringLiteral("'."));
            // The release sends the PDF of the design as just saved.
            if (!MakeReleasePdf(*app, design, client)) {
                // The user cancelled after a failed PDF. The design is saved by now but nothing
                // has been sent, and a command-word run has to be ended here because no answer
                // will follow.
                EndCommandWordRun();
                return;
            }
        }
        if (client.bAsciiZip) {
            client.sAsciiZipname = DesignStem(design) + QStringLiteral(".zip");
            AtonDebugModeLine(QStringLiteral("About to upload ZIP file name '") + client.sAsciiZipname + QStringLiteral("'."));
        }
        // Comes after the PDF was made, so that a fresh one has a later time than the save and
        // passes the comparison.
        DropOldReleaseFiles(design, client);
        if (chkTestpdf)
            AtonRequests(client).ReleaseDocN(1, true);
    } else {
        intApp = 2;
        std::shared_ptr<ILayoutApplication> app;
        if (!GetLayoutApp(app)) {
            MsgBox(QStringLiteral("No Layout session?"), MsgButtons::OK, kNoApplicationTitle);
            return;
        }
        if (!RequireDesignFile(PadsDesignApp::Layout, ActiveDocumentFullName(*app)))
            return;
        if (!SaveLayoutDoc(*app)) {
            MsgBox(QStringLiteral("Could not save Layout file. Please save manually and retry."));
            return;
        }
        // The PDF and zip options stay as a Logic release left them on the shared client; the
        // files they name are older than the board just saved and do not go with this release.
        DropOldReleaseFiles(ActiveDocumentFullName(*app), client);
    }
    AtonRequests requests(client);
    // Without a cleared load folder the release stops before the request below, so files left from
    // an earlier one cannot mix with it.
    if (!requests.ResetLoadFolder())
        return;
    AtonDebugFlagLine(QStringLiteral("About to release layout..."));
    if (intApp == 1) {
        // Only a Logic release carries the BOM choice from the check box; a Layout release always
        // passes false, which matches the box being hidden for Layout.
        requests.ReleaseDocN(1, chkIncludeBom);
    } else {
        requests.ReleaseDocN(2, false);
        AtonDebugFlagLine(QStringLiteral("Release layout completed."));
    }
}

// Loads the BOM separately from a release. It neither saves the design nor changes intApp.
void frmAtonDoc::cmdManualBom_Click()
{
    if (!EnsureAtonClient()) {
        MsgBox(QStringLiteral("No connection to Aton services..."), MsgButtons::OK, kBrokerTitle);
        return;
    }
    AtonRequests(*Client()).LoadBomCommand();
}

void frmAtonDoc::cmdPDFtoAton_Click()
{
    // Works on Logic only and leaves intApp and the option buttons alone, so the panel's choice is
    // not disturbed.
    std::shared_ptr<ILogicApplication> app;
    if (!GetLogicApp(app)) {
        MsgBox(QStringLiteral("no logic?"));
        return;
    }
    // The PDF is named after the design's file: an untitled design has none.
    if (!RequireDesignFile(PadsDesignApp::Logic, ActiveDocumentFullName(*app)))
        return;
    const QString pdf = DesignStem(ActiveDocumentFullName(*app)) + QStringLiteral(".pdf");
    // The PDF must already exist beside the name derived from the design; this method does not
    // create it.
    if (!FileExists(pdf)) {
        MsgBox(QStringLiteral("PDF file '") + pdf + QStringLiteral("' not found?"));
        return;
    }
    // The import request is prepared only: the release sends the PDF.
    const QString url = BuildPdfImportUrl(*Client(), pdf, GetLogicDocField(app.get(), QStringLiteral("doc_id")));
    AtonDebugModeLine(QStringLiteral("PDF import prepared, not sent: ") + url);
}

void frmAtonDoc::cmdTest_Click()
{
    std::shared_ptr<ILogicApplication> app;
    if (!GetLogicApp(app)) {
        MsgBox(QStringLiteral("no logic?"));
        return;
    }
    // With PDF generation switched off in the preferences the test ends without a message.
    if (!GetPrefBool(QStringLiteral("AtonGeneratePDF")))
        return;
    if (!RequireDesignFile(PadsDesignApp::Logic, ActiveDocumentFullName(*app)))
        return;
    // Tries the PDF step on its own, without a save or a request to Aton. A success is silent.
    // After a failure the answer to the box makes no difference, since nothing follows it.
    if (CreatePdfOfDesign(*app))
        return;
    MsgBox(QStringLiteral("Failed to generate PDF from file ") + ActiveDocumentFullName(*app) + QLatin1Char('.') +
               QLatin1Char('\n') + QStringLiteral("Click ") + Quoted(QStringLiteral("Ok")) +
               QStringLiteral(" to continue or ") + Quoted(QStringLiteral("Cancel")) + QStringLiteral(" to interrupt."),
           MsgButtons::OKCancel, QStringLiteral("Problem:"));
}

void frmAtonDoc::cmdRelLogItem_Click()
{
    // ReleaseItem goes by intApp, so it has to be set from the option button before the call.
    intApp = optLogic ? 1 : 2;
    ReleaseItem();
}

void frmAtonDoc::ReleaseItem()
{
    MsgBox(QStringLiteral("not in use"));
    const struct {
        const char* key;
        const char* word;
    } names[] = {{"AtonItemIdFldNm", "item_id"}, {"AtonItemVerFldNm", "item_ver"}, {"AtonItemCodeFldNm", "item_code"}};
    QString itemIdName;
    // All three settings must be present, and the first empty one is named in the box by its word.
    // The item ID's name is simply the first value met, so its entry has to stay first in the
    // array. With names "id", "ver" and "code", itemIdName becomes "id" and the other two are only
    // checked.
    for (const auto& n : names) {
        const QString value = AtonSetting(QString::fromLatin1(n.key));
        if (value.isEmpty()) {
            MsgBox(QStringLiteral("Parameter '") + QString::fromLatin1(n.word) +
                       QStringLiteral("' field name missing from Aton settings. Please check and retry."),
                   MsgButtons::OK, kMissingParameter);
            return;
        }
        if (itemIdName.isEmpty())
            itemIdName = value;
    }
    QString itemId;
    if (intApp == 1) {
        std::shared_ptr<ILogicApplication> app;
        if (!GetLogicApp(app)) {
            MsgBox(kLogicRequired);
            EndCommandWordRun();
            return;
        }
        // Read under the name from the settings, so a design with a renamed ID field is handled
        // too.
        itemId = GetLogicDocField(app.get(), itemIdName);
    } else if (intApp == 2) {
        std::shared_ptr<ILayoutApplication> app;
        if (!GetLayoutApp(app)) {
            MsgBox(kLayoutRequired);
            EndCommandWordRun();
            return;
        }
        if (AtonSetting(QStringLiteral("AtonPtypNm")).isEmpty()) {
            MsgBox(QStringLiteral("Parameter 'Parttype name' for design parameters' missing from Aton settings. Please "
                                  "check and retry."));
            return;
        }
        itemId = ReadPmFrLayout(app.get(), itemIdName);
    } else {
        MsgBox(QStringLiteral("No application parameter?"));
        EndCommandWordRun();
        return;
    }
    // An item ID is what a registration leaves in the design; without one there is nothing to
    // refer to, and the status line is not touched.
    if (itemId.isEmpty()) {
        MsgBox(QStringLiteral("No Item_ID?"));
        return;
    }
    SetStat(QStringLiteral("connecting..."));
    if (intApp == 1) {
        txbItemCode.clear();
        txbDocID = itemId;
        emit changed();
    }
}

void frmAtonDoc::cmdBOM_Click()
{
    // Even though only a message follows, the application choice is updated, so a later Showstatus
    // goes by the option button.
    intApp = optLogic ? 1 : 2;
    MsgBox(QStringLiteral("not in use"));
}

} // namespace korvane
