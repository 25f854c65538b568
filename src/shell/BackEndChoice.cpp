#include "shell/BackEndChoice.h"

#include "common/FileDialogs.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "common/UiServices.h"
#include "database/Backend.h"
#include "database/ColumnChanges.h"
#include "database/SchemaCheck.h"
#include "database/Users.h"
#include "database/ServerSql.h"
#include "database/SqlDialect.h"
#include "shell/BackEndFiles.h"

#include <QFileInfo>

namespace korvane {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kQuote = u'"';

QString Quoted(const QString& text) { return kQuote + text + kQuote; }

bool SameFile(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() && BackendName(a) == BackendName(b);
}

// A chosen back end: a server address as it is, a file with ".mdb".
QString ChosenBackEnd(const QString& chosen)
{
    return IsServerAddress(chosen) ? BackendName(chosen) : WithMdbExtension(chosen);
}

bool HasWildcard(const QString& name)
{
    const QString file = QFileInfo(name).fileName();
    return file.contains(u'*') || file.contains(u'?');
}

// Whether a name that names no back end yet may become a new one: a name with a wildcard is
// refused (`message` says why), any other only after the user said Yes to a question naming it.
bool MayMakeNewBackEnd(const QString& path, QString& message, bool newRequested = false)
{
    if (!IsServerAddress(path) && HasWildcard(path)) {
        message = QStringLiteral("The name ") + Quoted(QFileInfo(path).fileName()) +
                  QStringLiteral(" holds a wildcard ('*' or '?'): no back end is made from it. Choose an existing "
                                 "back end, or type the name of a new one without wildcards.");
        return false;
    }
    if (newRequested)
        return true; // the user asked for a new back end (New): the name is the answer
    const QString what = IsServerAddress(path) ? QStringLiteral("The database '") + BackendName(path) +
                                                     QStringLiteral("' holds no back end yet.")
                                               : QStringLiteral("The back end ") + Quoted(path) +
                                                     QStringLiteral(" does not exist.");
    return MsgBox(what + kCrLf + kCrLf + QStringLiteral("Make a new, empty back end there from the template?"),
                  MsgButtons::YesNo, QStringLiteral("New back end")) == MsgAnswer::Yes;
}

// What became of a name that names no back end yet.
enum class NewBackEnd { Made, Declined, Refused, CopyFailed };

// Makes the back end a name points at from the template, when the user may and wants to: a server
// that does not answer holds no tables either and is not taken for an empty one (Refused, with its
// reason in `message`), as is a name with a wildcard; No to the question is Declined, with no
// message; a copy that fails is CopyFailed, with the copy's message. A back end made gives `path`
// its stored form (a file with its extension, a server address normalized).
NewBackEnd MakeMissingBackEnd(const QString& programFolder, QString& path, bool newRequested,
                              QString& message)
{
    if (DbError err; IsServerAddress(path) && !CanConnectBackendFile(path, &err)) {
        message = err.description;
        return NewBackEnd::Refused;
    }
    if (!MayMakeNewBackEnd(path, message, newRequested))
        return message.isEmpty() ? NewBackEnd::Declined : NewBackEnd::Refused;
    if (!CopyTemplateBackEnd(programFolder, path, message))
        return NewBackEnd::CopyFailed;
    return NewBackEnd::Made;
}

} // namespace

QString AskBackEndFile(IFileDialogs& dialogs)
{
    QString folder = GetFolderFrPath(Backend::strCurDBPath);
    if (folder.isEmpty() || !FolderExists(folder))
        folder = UserDataFolder(); // a place where a new back end can be typed
    bool cancelled = false;
    return GetOpenFileNameDlg(folder,
                              QStringLiteral("Please browse and select the back end database or type a new database name."),
                              DlgFilter(QStringLiteral("Databases (*.mdb)"), QStringLiteral("*.mdb")), dialogs, false,
                              cancelled);
}

QString TypedServerAddress(const QString& typed, QString& message)
{
    ServerAddress address;
    QString why;
    if (!ParseServerAddress(typed, address, &why)) {
        message = QStringLiteral("The server back end cannot be used: ") + why + kCrLf +
                  QStringLiteral("Type it as postgresql://host[:port]/database, or postgresql://user@host/database.");
        return QString();
    }
    return address.Text();
}

QString AskBackEnd(IFileDialogs& dialogs, const QString& typedAddress, QString& message)
{
    if (!typedAddress.trimmed().isEmpty())
        return TypedServerAddress(typedAddress, message);
    const QString answer = AskBackEndFile(dialogs);
    const QString address = AddressTypedAsFileName(answer);
    if (!address.isEmpty())
        return TypedServerAddress(address, message);
    return answer;
}

bool IsUsableBackEnd(const QString& path, const QString& callerTag)
{
    bool daoOpened = false;
    bool upkeep = true;
    return checkDB(path, daoOpened, upkeep, callerTag);
}

BackEndPick PickBackEnd(IFileDialogs& dialogs, const QString& programFolder, bool& daoOpened,
                        const QString& typedAddress, bool newRequested)
{
    BackEndPick pick;
    QString refusal;
    const QString chosen = AskBackEnd(dialogs, typedAddress, refusal);
    if (chosen.isEmpty()) {
        // A cancelled dialog changes nothing and says nothing; a refused address says why.
        pick.gaveUp = refusal.isEmpty();
        pick.cancelled = refusal.isEmpty();
        pick.message = refusal;
        return pick;
    }
    pick.path = ChosenBackEnd(chosen);
    bool upkeep = true;
    if (BackEndExists(pick.path)) {
        const SchemaGateVerdict verdict = CheckBackEnd(pick.path, daoOpened, upkeep);
        if (GateToldWhy(verdict)) {
            // The check's one box said it all; the back end the window shows stays current.
            pick.told = true;
            return pick;
        }
        if (verdict != SchemaGateVerdict::Accepted) {
            pick.gaveUp = true;
            pick.message = QStringLiteral("No valid backend database selected.");
            return pick;
        }
    } else {
        switch (MakeMissingBackEnd(programFolder, pick.path, newRequested, pick.message)) {
        case NewBackEnd::Made:
            break;
        case NewBackEnd::Declined:
            pick.cancelled = true;
            return pick;
        case NewBackEnd::Refused:
            return pick;
        case NewBackEnd::CopyFailed:
            pick.gaveUp = true;
            return pick;
        }
        if (!checkDB(pick.path, daoOpened, upkeep, QStringLiteral("LinkToDatabase")))
            return pick;
    }
    if (!SetCurrentBackEnd(pick.path, QStringLiteral("LinkToDatabase"))) {
        // The connection, the current path and DefaultDB stay with the back end the window shows.
        pick.message = QStringLiteral("Could not connect to ") + Quoted(pick.path) + QStringLiteral(".");
        return pick;
    }
    pick.accepted = true;
    return pick;
}

QString BrowseBackEnd(IFileDialogs& dialogs, const QString& programFolder, const QString& typedAddress)
{
    QString refusal;
    const QString chosen = AskBackEnd(dialogs, typedAddress, refusal);
    if (chosen.isEmpty()) {
        if (!refusal.isEmpty())
            MsgBox(refusal);
        return QString();
    }
    QString path = ChosenBackEnd(chosen);
    if (!BackEndExists(path)) {
        QString message;
        switch (MakeMissingBackEnd(programFolder, path, false, message)) {
        case NewBackEnd::Made:
            break;
        case NewBackEnd::Declined:
            return QString();
        case NewBackEnd::Refused:
            MsgBox(message);
            return QString();
        case NewBackEnd::CopyFailed:
            MsgBox(message.isEmpty() ? QStringLiteral("Database not found") : message);
            return QString();
        }
    }
    if (!IsServerAddress(path) && IsFileReadOnly(path)) {
        MsgBox(QStringLiteral("The selected file ") + kCrLf + path + kCrLf +
               QStringLiteral("is Read Only. Please check and retry."));
        return QString();
    }
    bool daoOpened = false;
    bool upkeep = true;
    const SchemaGateVerdict verdict = CheckBackEnd(path, daoOpened, upkeep);
    if (GateToldWhy(verdict))
        return QString(); // the check's one box said why
    if (verdict != SchemaGateVerdict::Accepted) {
        MsgBox(QStringLiteral("Selected file does not look like a valid back end database."), MsgButtons::OK,
               QStringLiteral("No back end file?"));
        return QString();
    }
    return path;
}

QStringList SortOutBackEnds(const QStringList& files, QStringList& refused)
{
    QStringList accepted;
    for (const QString& file : files) {
        if (IsUsableBackEnd(file, QStringLiteral("lstBEDB")))
            accepted.append(file);
        else
            refused.append(file);
    }
    return accepted;
}

void ReportRefusedBackEnds(const QStringList& refused)
{
    const QString title = QStringLiteral("Database check report:");
    QStringList shown;
    for (const QString& file : refused)
        shown << ShownBackendName(file);
    if (shown.size() == 1) {
        MsgBox(QStringLiteral("File ") + Quoted(shown.first()) +
                   QStringLiteral(" did not look like back end databases and was not added to list."),
               MsgButtons::OK, title);
    } else if (shown.size() > 1) {
        MsgBox(QStringLiteral("Files: ") + kCrLf + shown.join(kCrLf) + kCrLf + kCrLf +
                   QStringLiteral("did not look like back end databases and were not added to list."),
               MsgButtons::OK, title);
    }
}

bool MakeBackEndCurrent(const QString& path, const QString& connectTag, bool upgradeFields)
{
    if (!SetCurrentBackEnd(path, connectTag))
        return false;
    if (upgradeFields)
        UpgradeBEFields(path);
    return true;
}

bool SharedConnectionOnCurrent()
{
    return adoConn().isOpen() && SameFile(ConnectionFilePath(adoConn()), Backend::strCurDBPath);
}

bool ReconnectCurrentBackEnd(const QString& tag12, const QString& tag16, DbError* why)
{
    return SharedConnectionOnCurrent() || SetDBConnACE12(Backend::strCurDBPath, tag12, why) ||
           SetDBConnACE16(Backend::strCurDBPath, tag16, why);
}

bool GateToldWhy(SchemaGateVerdict verdict)
{
    return verdict == SchemaGateVerdict::NeedsOwner || verdict == SchemaGateVerdict::Unreachable
           || verdict == SchemaGateVerdict::NoRights;
}

bool GoOnUnconnected(const QString& path, const DbError& why)
{
    // A server's own answer says why (the address, never a password); a file's box stays as it was.
    QString text = QStringLiteral("Could not establish adodb connection to database '") + ShownBackendName(path) +
                   QStringLiteral("'.");
    if (IsServerAddress(path) && !why.description.trimmed().isEmpty())
        text += kCrLf + why.description.trimmed();
    return MsgBox(text + kCrLf + QStringLiteral("Click 'Cancel' to exit."), MsgButtons::OKCancel) != MsgAnswer::Cancel;
}

DefaultBackEndOpen OpenDefaultBackEnd(const QString& path, bool& daoOpened)
{
    if (path.isEmpty()) {
        MsgBox(QStringLiteral("Tip: If you are using the tool for the first time and don't have a backend database,") +
                   kCrLf + QStringLiteral("please select a location and type a new name in the next dialog."),
               MsgButtons::OK, QStringLiteral("Tip:"));
        return DefaultBackEndOpen::Ask;
    }
    // A server that does not answer is not "not available": the user may go on and connect later.
    if (!IsServerAddress(path) && !BackEndExists(path)) {
        MsgBox(QStringLiteral("Database '") + path + QStringLiteral("' not available?."));
        return DefaultBackEndOpen::Ask;
    }
    // The file is examined before the shared connection goes onto it: connecting switches it to
    // WAL, which only an accepted back end may be.
    if (DbError why; !CanConnectBackendFile(path, &why))
        return GoOnUnconnected(path, why) ? DefaultBackEndOpen::Unconnected : DefaultBackEndOpen::EndRun;
    bool upkeep = false; // only a back end older than the program is brought up to date
    if (!checkDB(path, daoOpened, upkeep, QStringLiteral("Main Load")))
        return DefaultBackEndOpen::Ask;
    if (!SetDBConnACE12(path, QStringLiteral("Main-Load 2"))) {
        MsgBox(QStringLiteral("Problem to connect to the backend database ") + ShownBackendName(path) +
               QStringLiteral("."));
        return DefaultBackEndOpen::Ask;
    }
    return DefaultBackEndOpen::Connected;
}

bool AskForAnotherBackEnd(const QString& why)
{
    // What the pass said about the name chosen comes first, in the same box: a start-up that
    // refused a name says so once, not again about a back end it never had.
    const QString what = !why.isEmpty() ? why
                                        : QStringLiteral("The file ") + Quoted(Backend::strCurDBPath) +
                                              QStringLiteral(" does not appear to be a valid back end database.");
    return MsgBox(what + kCrLf + kCrLf + QStringLiteral("Please click ") + Quoted(QStringLiteral("Yes")) +
                      QStringLiteral(" to type a new name or browse to another file (or click ") +
                      Quoted(QStringLiteral("No")) + QStringLiteral(" to exit application.)"),
                  MsgButtons::YesNo, QStringLiteral("No database")) != MsgAnswer::No;
}

void RegisterLoginInBackEnd()
{
    if (!UserState::strCurUser.isEmpty())
        AddNewUser(UserState::strCurUser, QString());
}

} // namespace korvane
