/*
 * Drives two request chains of the broker client, the release of the open design and the creation
 * of a new part, and holds the check that empties the BOM load folder. A release starts in
 * ReleaseDocN; its answer reaches ReleaseDocAnswer, and SendNextReleaseStep then works through the
 * PDF import, the zip import and the BOM load, with ImportAnswer leading back into it after each
 * import. Creating a part takes two requests, both answered in CreatePartAnswer. What must survive
 * between answers sits on the client c: AtonStat names the pending request and strAtonStatSub the
 * phase, so both are set before a request goes out.
 */
#include "aton/workflows/AtonRequests.h"
#include "aton/workflows/AtonRequestsShared.h"

#include "aton/broker/AtonDebugLog.h"
#include "aton/broker/AtonLayoutHelpers.h"
#include "aton/broker/AtonRun.h"
#include "aton/broker/AtonSettings.h"
#include "aton/broker/AtonWindows.h"
#include "aton/broker/krvAtonsvr.h"
#include "aton/workflows/AtonDocSupport.h"
#include "common/DesktopService.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/StringArrays.h"
#include "common/WindowRegistry.h"
#include "database/Preferences.h"
#include "pads/DesignFieldOps.h"
#include "pads/ListProbes.h"
#include "pads/PadsSessions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvane {

using namespace aton_requests;

namespace {

IAtonNewPartWindow* NewPartWindow() { return FindAtonWindow<IAtonNewPartWindow>(kAtonNewPartWindowName); }

// Does nothing when the new part window is not found, so callers report progress without testing
// for the window first.
void SetPartStat(const QString& text)
{
    if (IAtonNewPartWindow* window = NewPartWindow()) {
        window->lblStat = text;
        window->SetStatus(text);
    }
}

// The action word of a release operation; "" for one that is not a release action.
QString ReleaseActionWord(const QString& op)
{
    if (op == QLatin1String("1_NEWITEM"))
        return QStringLiteral("New Item");
    if (op == QLatin1String("1_NEWDOC"))
        return QStringLiteral("NEW Document");
    if (op == QLatin1String("2_NEWREV"))
        return QStringLiteral("NEW Revision");
    if (op == QLatin1String("3_UPDATE"))
        return QStringLiteral("UPDATE");
    return QString();
}

QString ReleaseDebugWord(const QString& op)
{
    // The debug log spells one operation differently from the status text: "1_NEWITEM" gives "NEW
    // Item" here and "New Item" in ReleaseActionWord. The other operations share one word.
    return op == QLatin1String("1_NEWITEM") ? QStringLiteral("NEW Item") : ReleaseActionWord(op);
}

} // namespace

// ---- release, BOM and new part

bool AtonRequests::ResetLoadFolder()
{
    // All the checks on the folder and its contents come before the first deletion, so a refusal
    // for a missing folder, too many files or a foreign file type leaves everything in place.
    const QString folder = AtonSetting(QStringLiteral("AtonXMLinFolder"));
    if (folder.isEmpty()) {
        MsgBox(QStringLiteral("Missing Aton input folder definition. Please check and retry"), MsgButtons::OK,
               QStringLiteral("No folder definition..."));
        return false;
    }
    if (!FolderExists(folder)) {
        MsgBox(QStringLiteral("Aton input folder \"") + folder + QStringLiteral("\" does not exist. Please check and retry."),
               MsgButtons::OK, QStringLiteral("Folder does not exist..."));
        return false;
    }
    // Hidden and system files are listed too, so they count towards the limit and can block the
    // reset. Subfolders are not listed and therefore neither block it nor get removed.
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    const qsizetype n = files.size();
    if (n == 0)
        return true;
    const QString retry = QStringLiteral("Make sure that the folder location is correct, remove files if they are obsolete and retry.");
    // A large count is taken as a sign that the setting points at the wrong folder: nine files go
    // on to the type check, ten are refused whatever their type.
    if (n >= 10) {
        MsgBox(QStringLiteral("Aton BOM load folder contains abnormally many files (") + QString::number(n) +
                   QStringLiteral(").\n") + retry,
               MsgButtons::OK, QStringLiteral("BOM Folder not empty..."));
        return false;
    }
    QStringList others;
    for (const QFileInfo& file : files) {
        // Compares the last four characters without regard to case: "A.XML" passes, while
        // "a.xml.bak" ends in ".bak" and is collected. The names are gathered first so that one
        // box can show them all.
        if (file.fileName().right(4).toLower() != QLatin1String(".xml"))
            others.append(file.fileName());
    }
    if (!others.isEmpty()) {
        MsgBox(QStringLiteral("Aton BOM load folder '") + folder + QStringLiteral("' contains other than .xml files:\n\n") +
                   others.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + retry,
               MsgButtons::OK, QStringLiteral("BOM Folder not empty..."));
        return false;
    }
    // Deletion runs in name order and stops at the first failure without restoring anything. With
    // a.xml, a read-only b.xml and c.xml, a.xml is gone, b.xml and c.xml stay, and the result is
    // false.
    for (const QFileInfo& file : files) {
        // Without force: a read-only file is not deleted.
        if (!(file.permissions() & QFile::WriteOwner) || !QFile::remove(file.absoluteFilePath())) {
            MsgBox(QStringLiteral("Error in resetting bom load folder: %1 %2")
                       .arg(PadsStatus::PermissionDenied)
                       .arg(QStringLiteral("Permission denied: ") + file.fileName()));
            return false;
        }
    }
    return true;
}

void AtonRequests::ReleaseDocN(int intA, bool bIncludeBom)
{
    // Both arguments are kept on the client because the answers arrive later with nothing but the
    // client. intAppS (1 for Logic, 2 for Layout) also selects the design that
    // CheckFileStyleReadOnlyOK looks at, so it has to be set before that call.
    c.intAppS = intA;
    c.blnIncludeBom = bIncludeBom;
    // Has to stay ahead of the check further down, which can fill strDocID from the design;
    // clearing after it could wipe the ID that goes into the request.
    ClearIdValues();
    if (!c.GetPrefWcheck(QStringLiteral("AtonDocIDFldNm"), c.strAtonDocIDFldNm)) {
        MsgBox(QStringLiteral("Parameter 'doc_id' missing from Aton settings. Please check and retry."), MsgButtons::OK,
               QStringLiteral("Missing parameter..."));
        return;
    }
    c.strXMLinFolder = AtonSetting(QStringLiteral("AtonXMLinFolder"));
    if (c.strXMLinFolder.isEmpty()) {
        MsgBox(QStringLiteral("Parameter for Xml input folder is missing. Please open Settings, update and retry."),
               MsgButtons::OK, QStringLiteral("Parameter missing..."));
        return;
    }
    if (!CheckFileStyleReadOnlyOK(c.strAtonDocIDFldNm, c.strDocID, true)) {
        c.SetDocStatus(kCancelled, false);
        return;
    }
    c.AtonStat = kReleaseDoc;
    if (!CheckInputFolders(c.strXMLinFolder)) {
        MsgBox(QStringLiteral("Aton input folders not defined correctly. Please check settings and retry."));
        return;
    }
    // ReleaseDocAnswer acts on the release operation only while this phase is set, so it must be
    // in place before the request is sent.
    c.strAtonStatSub = QStringLiteral("ReleaseDocA");
    // The document ID and the module path are encoded because they are free text: an ID such as
    // "A&B" put in as it is would end doc_id at "A" and start a new parameter. The remaining
    // parameters are fixed words.
    const QString url = c.BaseURL() +
                        QStringLiteral("/common/wizard?wizard_name=release_ecad_document&cad_name=PADS&show_warning=false"
                                       "&transfer_structure=false&doc_id=") +
                        Encode(c.strDocID) + QStringLiteral("&exec_path=") + Encode(CurrentRun().strAtonModulePath);
    AtonDebugFlagLine(QStringLiteral("Function 'ReleaseDocN' (exe), broker call: ") + url);
    c.SendBrokerRequest(url, AtonStatusNone);
}

void AtonRequests::ReleaseDocAnswer(const AtonAnswer& answer)
{
    // A time-out is let through here on purpose of the test: having no response_code, it ends in
    // the branch for an empty code below and is reported as a cancelled request, not as a broker
    // failure.
    if (answer.parseError && !IsTimedOutAnswer(answer)) {
        c.SetDocStatus(BrokerFailureText(answer), false);
        return;
    }
    const QString op = Text(answer, QStringLiteral("release_operation"));
    const QString rc = Text(answer, QStringLiteral("response_code"));
    if (rc == QLatin1String("1")) {
        c.SetDocStatus(kCancelled, false);
        return;
    }
    if (rc.isEmpty()) {
        c.SetDocStatus(QStringLiteral("Request cancelled by Aton."), false);
        return;
    }
    // Remembers the success so that the next request is sent only after the document window has
    // been refreshed.
    bool released = false;
    if (c.strAtonStatSub == QLatin1String("ReleaseDocA")) {
        const QString word = ReleaseActionWord(op);
        // For the four operations that have an action word, "2" is the only code that counts as
        // released. With "3_UPDATE" and code "5", for instance, the status names the 5 and the
        // chain ends, since released stays false.
        if (!word.isEmpty() && rc != QLatin1String("2")) {
            c.SetDocStatus(QStringLiteral("Release document Failed. Aton response code: \"") + rc + QStringLiteral("\"."), true);
            c.strAtonStatSub = QStringLiteral("LoadBomLogic");
        } else if (!word.isEmpty()) {
            // Stays empty when the document window is not visible; the Logic status below then has
            // its first line followed by an empty one.
            QString text;
            if (DocWindowVisible()) {
                text = QStringLiteral("Release document, action \"") + word + QStringLiteral("\".");
                c.SetDocStatus(text, true);
            }
            AtonDebugFlagLine(QStringLiteral("Release by '") + ReleaseDebugWord(op) + QStringLiteral("'."));
            // Only a Logic release gets the line about the BOM, matching SendNextReleaseStep,
            // which loads a BOM for Logic alone. With the window visible, blnIncludeBom false and
            // "3_UPDATE", the status reads "Released without loading BOM." and, on a second line,
            // the action "UPDATE".
            if (c.intAppS == 1) {
                const QString first = c.blnIncludeBom ? QStringLiteral("Load BOM command sent to Aton. Loading may take a while...")
                                                      : QStringLiteral("Released without loading BOM.");
                c.SetDocStatus(first + QLatin1Char('\n') + text, false);
            }
            // The phase moves on here although PDF and zip imports may still come first. That does
            // no harm to them, because their answers are routed by kind and do not look at the
            // phase.
            c.strAtonStatSub = QStringLiteral("LoadBomLogic");
            // Marks the one path that continues the chain; a discard, a failure and an unknown
            // operation all leave it false.
            released = true;
        } else if (op == QLatin1String("4_DISCARD")) {
            // "4_DISCARD" has no action word, so it gets here with any code other than "1" or an
            // empty one. Nothing was released, hence no imports and no BOM follow.
            AtonDebugFlagLine(QStringLiteral("Release by '4_DISCARD'."));
            c.ClearAPP();
            c.SetDocStatus(QStringLiteral("Release document completed by Discard Changes."), true);
        }
    }
    if (IAtonDocWindow* window = DocWindow())
        window->Showstatus();
    if (released)
        SendNextReleaseStep(kReleaseDoc);
}

void AtonRequests::SendNextReleaseStep(const QString& done)
{
    // The steps are tried in a fixed order, and each one that sends returns at once, which keeps a
    // single request pending. A step that is switched off or whose file is missing falls through
    // to the next: after kReleaseDoc with no PDF on disk, the zip is tried in the same call.
    if (done == kReleaseDoc && c.bPDF) {
        if (FileExists(c.sPdfNm)) {
            // Set before sending, since it names the kind under which the answer comes back;
            // ImportAnswer then calls this method again with kLoadPDF as the finished step.
            c.AtonStat = kLoadPDF;
            const QString url = BuildPdfImportUrl(c, c.sPdfNm, c.strDocID);
            AtonDebugFlagLine(QStringLiteral("PDF file '") + c.sPdfNm +
                              QStringLiteral("' detected, about to request broker to pick by command: ") + url);
            c.SendBrokerRequest(url, AtonStatusDocWindow);
            c.SetDocStatus(QStringLiteral("Waiting response from Aton for pdf..."), true);
            return;
        }
        AtonDebugFlagLine(QStringLiteral("PDF file '") + c.sPdfNm + QStringLiteral("' not detected."));
    }
    // Accepts both predecessors, so the zip follows directly on the release when there was no PDF
    // to import. When done is kLoadAsciiZip this block and the one above are both skipped, which
    // prevents the same file from being sent twice.
    if ((done == kReleaseDoc || done == kLoadPDF) && c.bAsciiZip) {
        if (FileExists(c.sAsciiZipname)) {
            const QString url = BuildZipImportUrl(c, c.sAsciiZipname, c.strDocID);
            c.AtonStat = kLoadAsciiZip;
            AtonDebugFlagLine(QStringLiteral("Ascii Zip file '") + c.sAsciiZipname +
                              QStringLiteral("' detected, about to request broker to pick by command ") + url);
            c.SendBrokerRequest(url, AtonStatusDocWindow);
            c.SetDocStatus(QStringLiteral("Waiting response from Aton for ascii zip file..."), true);
            return;
        }
        AtonDebugFlagLine(QStringLiteral("Zip file '") + c.sAsciiZipname + QStringLiteral("' not detected."));
    }
    // The last step. For a Layout design, or without the BOM flag, the chain ends here without
    // another request or status text.
    if (c.intAppS == 1 && c.blnIncludeBom)
        LoadBomCommand();
}

void AtonRequests::ImportAnswer(const AtonAnswer& answer, const QString& kind)
{
    // A failed or timed-out import ends the release chain.
    if (answer.parseError) {
        c.SetDocStatus(IsTimedOutAnswer(answer) ? QStringLiteral("Request cancelled by Aton.") : BrokerFailureText(answer),
                       false);
        return;
    }
    // kind is the import that has just been answered, so kLoadPDF leads on to the zip and
    // kLoadAsciiZip to the BOM.
    SendNextReleaseStep(kind);
}

void AtonRequests::LoadBomCommand()
{
    // Ends the release chain: the answer goes to BomLoaded, which sends nothing further.
    c.AtonStat = kLoadBomCommand;
    c.SendBrokerRequest(c.BaseURL() + QStringLiteral("/common/data/import?cad_name=PADS"), AtonStatusDocWindow);
}

bool AtonRequests::BomLoaded(const AtonAnswer& answer)
{
    // The result is handed back to the run by the handler of kLoadBomCommand, so it matters beyond
    // the status text: true is returned for code "2" alone.
    const QString rc = Text(answer, QStringLiteral("response_code"));
    const QString op = Text(answer, QStringLiteral("release_operation"));
    if (rc == QLatin1String("2")) {
        c.SetDocStatus(QStringLiteral("BOM upload completed."), false);
        AtonDebugFlagLine(QStringLiteral("    Function 'BomLoaded', completed, Response code=") + rc +
                          QStringLiteral(", Release operation: ") + op + QLatin1Char('.'));
        return true;
    }
    // The broker's own failure text is added only when the answer could not be read for a reason
    // other than a time-out. An answer that was read but carries, say, code "3" gives the bare
    // "BOM upload failed.", with the raw answer in the debug log.
    c.SetDocStatus(answer.parseError && !IsTimedOutAnswer(answer)
                       ? QStringLiteral("BOM upload failed. ") + BrokerFailureText(answer)
                       : QStringLiteral("BOM upload failed."),
                   false);
    AtonDebugFlagLine(QStringLiteral("    Function 'BomLoaded', Failed, Response code=") + rc +
                      QStringLiteral(",Release operation: ") + op + QLatin1Char('.'));
    AtonDebugFlagLine(QStringLiteral("Fail return message:\n") + QString::fromUtf8(answer.rawText));
    return false;
}

void AtonRequests::CreatePart(const QString& strLibNm)
{
    // Kept on the client because the library name is needed only after the second answer, when the
    // part editor is opened.
    c.strLibNm = strLibNm;
    if (AtonSetting(QStringLiteral("AtonLibUpdateAllFields")) == QLatin1String("1")) {
        // With all fields wanted, strAttrList is not rebuilt; the flag travels beside the list
        // into both attribute pickers.
        c.blnPartAllFields = true;
    } else {
        c.blnPartAllFields = false;
        c.strAttrList = GetPrefList(QStringLiteral("AtonFieldsToUpdate"));
        // The code and version are requested whatever the setting lists: a stored list of
        // "material" and "item_code" gains only "item_ver".
        AddStrIfNew(QStringLiteral("item_code"), c.strAttrList);
        AddStrIfNew(QStringLiteral("item_ver"), c.strAttrList);
    }
    SetPartStat(QStringLiteral("Waiting response from Aton...phase 1 of 5"));
    c.AtonStat = kCreatePart;
    // Both answers of this chain come back under kCreatePart, and this phase is what tells
    // CreatePartAnswer which of them it has.
    c.strAtonStatSub = QStringLiteral("CreatePart1");
    c.SendBrokerRequest(c.BaseURL() + QStringLiteral("/common/wizard?wizard_name=create_ecad_component&cad_name=PADS"),
                        AtonStatusNewPartWindow);
}

void AtonRequests::CreatePartAnswer(const AtonAnswer& answer)
{
    // An answer that never loaded stops the new part where it is, with a box naming why (a time-out
    // has had its box from the client); nothing reaches PADS.
    if (answer.parseError) {
        const QString text = BrokerFailureText(answer);
        AtonDebugModeLine(QStringLiteral("Function 'CreatePartAnswer', ") + c.strAtonStatSub + QStringLiteral(": ") + text);
        SetPartStat(text);
        if (!IsTimedOutAnswer(answer))
            MsgBox(text, MsgButtons::OK, QStringLiteral("Aton broker failure"));
        return;
    }
    try {
        if (c.strAtonStatSub == QLatin1String("CreatePart1")) {
            SetPartStat(QStringLiteral("Processing response from Aton...phase 2 of 5"));
            const QString rc = Text(answer, QStringLiteral("response_code"));
            // The answer was readable but has no code, so the chain stops before any attribute is
            // taken from it.
            if (rc.isEmpty()) {
                MsgBox(QStringLiteral("No response from Aton, check if broker is running."));
                return;
            }
            // A cancel in the wizard was the user's own choice, so it shows in the status line
            // without a box.
            if (rc == QLatin1String("1")) {
                SetPartStat(QStringLiteral("Cancelled in Aton..."));
                return;
            }
            const QString code = Text(answer, QStringLiteral("item_code"));
            // The version may come under either of two tags; "item_version" is read only when
            // "item_ver" is empty or absent.
            QString version = Text(answer, QStringLiteral("item_ver"));
            if (version.isEmpty())
                version = Text(answer, QStringLiteral("item_version"));
            // No item behind the answer: no part type is made for it.
            if (code.isEmpty()) {
                MsgBox(QStringLiteral("No item created in Aton, response code: ") + rc + QLatin1Char('.'));
                return;
            }
            // Takes the first set of attributes from the wizard's answer. The count goes into the
            // window before SetPAttrsA is called, and the second answer repeats the pattern with
            // nPb and SetPAttrsB.
            const int n = c.PickTechnicalAttributesN(answer, c.strAttrList, c.blnPartAllFields);
            if (IAtonNewPartWindow* window = NewPartWindow()) {
                window->nPa = n;
                window->SetPAttrsA();
            }
            SetPartStat(QStringLiteral("Requesting Item attributes \"") + code + QStringLiteral("\"...phase 3 of 5"));
            // Must change before the request is sent; with "CreatePart1" still set, the answer
            // about the item would be treated as another wizard answer.
            c.strAtonStatSub = QStringLiteral("CreatePart2");
            c.SendBrokerRequest(c.BaseURL() + QStringLiteral("/common/portalapi?cmd=item/GetInfo&code=") + Encode(code) +
                                    QStringLiteral("&ver=") + Encode(version) + QStringLiteral("&infosetid=attributes"),
                                AtonStatusNewPartWindow);
        } else if (c.strAtonStatSub == QLatin1String("CreatePart2")) {
            SetPartStat(QStringLiteral("Processing Item attributes phase 4 of 5"));
            const QString message = Text(answer, QStringLiteral("message"));
            const QString code = Text(answer, QStringLiteral("code"));
            // Stops only when a message is present and the code is neither "2" nor "9". A message
            // that comes with one of those two codes is not shown and the part goes on.
            if (code != QLatin1String("2") && code != QLatin1String("9") && !message.isEmpty()) {
                MsgBox(message, MsgButtons::OK, QStringLiteral("Return message from Aton:"));
                return;
            }
            const int n = c.PickTechnicalAttributesDocN2(answer, c.strAttrList, c.blnPartAllFields);
            // The editor is opened last, once both attribute sets have been passed to the window.
            // If the window has been closed meanwhile, no part is opened.
            if (IAtonNewPartWindow* window = NewPartWindow()) {
                window->nPb = n;
                window->SetPAttrsB();
                window->CreateAndOpenPartInLogicPartEditor(c.strLibNm);
            }
        }
    } catch (...) {
    }
}

} // namespace korvane
