/*
 * Keeps the state of a simulated PADS Logic and PADS Layout in one text file, so that several
 * processes see the same running applications, open documents and window titles. Queries read the
 * file afresh, while a change goes through a locked read, edit and rewrite of the whole file. The
 * design being edited lives beside it as a working copy with a document lock of its own, taken
 * before the session lock where both are needed. Edits not yet in that copy are registered per
 * thread as a writer, which runs before the copy is kept, replaced or dropped.
 */
#include "pads/sim/PadsSession.h"

#include "common/Folders.h"
#include "common/TextFiles.h"
#include "pads/PadsSessions.h"
#include "pads/sim/LayoutBoard.h"
#include "pads/sim/LogicDesign.h"
#include "pads/sim/SimApplications.h"
#include "pads/sim/SimLayoutDocument.h"
#include "pads/sim/SimLogicDocument.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QTextStream>

namespace korvane {

namespace {

// Headers are written with these spellings and recognised in any letter case.
const QString kLogicGroup = QStringLiteral("Logic");
const QString kLayoutGroup = QStringLiteral("Layout");
const QString kWindowsGroup = QStringLiteral("Windows");

// The whole session file in memory. A change rewrites the file from this struct, so a line the
// reader does not place here is gone after the next change.
struct SessionData {
    PadsAppState logic;
    PadsAppState layout;
    QStringList windows;

    PadsAppState& of(PadsApp app) { return app == PadsApp::Logic ? logic : layout; }
};

// "True" in any letter case and any integer but zero count as true, so "-1" is true. Text that is
// no number, such as "yes", converts to 0 and is false.
bool ReadBool(const QString& value)
{
    const QString v = value.trimmed();
    return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || (v.toInt() != 0);
}

QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// Sets one field from one line of a group. An unknown key is ignored and a repeated one overwrites
// the earlier value, except "Selected": its lines add up, in file order, to the selection list.
void ReadKey(PadsAppState& s, const QString& key, const QString& value)
{
    // The key is lowered once, so the names compared below must be in lower case to match.
    const QString k = key.toLower();
    if (k == QLatin1String("running"))
        s.Running = ReadBool(value);
    else if (k == QLatin1String("version"))
        s.Version = value;
    else if (k == QLatin1String("programfolder"))
        s.ProgramFolder = value;
    else if (k == QLatin1String("inifolder"))
        s.IniFolder = value;
    else if (k == QLatin1String("filefolder"))
        s.FileFolder = value;
    else if (k == QLatin1String("document"))
        s.Document = value;
    else if (k == QLatin1String("modified"))
        s.Modified = ReadBool(value);
    else if (k == QLatin1String("changedby"))
        s.ChangedBy = value;
    else if (k == QLatin1String("visible"))
        s.Visible = ReadBool(value);
    else if (k == QLatin1String("demo"))
        s.Demo = ReadBool(value);
    else if (k == QLatin1String("busy"))
        s.Busy = ReadBool(value);
    else if (k == QLatin1String("selected"))
        s.Selection << value;
    else if (k == QLatin1String("activesheet"))
        s.ActiveSheet = value;
    else if (k == QLatin1String("view"))
        s.View = value;
    else if (k == QLatin1String("editoritem"))
        s.EditorItem = value;
}

// A missing or unreadable file is a session where nothing runs.
SessionData ReadSession(const QString& path)
{
    SessionData data;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return data;
    const QString text = QString::fromUtf8(file.readAll());
    enum { None, Logic, Layout, Windows } group = None;
    for (const QString& raw : SplitFileLines(text)) {
        const QString line = raw.trimmed();
        // An unknown group name switches to None, so that its keys are skipped instead of landing
        // in the group before it.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            if (name.compare(kLogicGroup, Qt::CaseInsensitive) == 0)
                group = Logic;
            else if (name.compare(kLayoutGroup, Qt::CaseInsensitive) == 0)
                group = Layout;
            else if (name.compare(kWindowsGroup, Qt::CaseInsensitive) == 0)
                group = Windows;
            else
                group = None;
            continue;
        }
        // The split is at the first "=", so a value may contain more of them; a line with none, or
        // with nothing before it, is skipped. The value comes from the untrimmed line because
        // blanks at its ends belong to it: "Title= a=b" gives the title " a=b".
        const qsizetype eq = raw.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = raw.left(eq).trimmed();
        const QString value = raw.mid(eq + 1);
        if (group == Logic)
            ReadKey(data.logic, key, value);
        else if (group == Layout)
            ReadKey(data.layout, key, value);
        else if (group == Windows && key.compare(QLatin1String("Title"), Qt::CaseInsensitive) == 0)
            data.windows << value;
    }
    return data;
}

// Counterpart of ReadKey: a field written here but not read there, or the reverse, is lost at the
// next change of either application. An empty text is written as a bare "Key=" and reads back as
// empty, which keeps the default in force for the version and the folders.
void WriteGroup(QTextStream& out, const QString& name, const PadsAppState& s)
{
    out << '[' << name << "]\n";
    out << "Running=" << BoolText(s.Running) << '\n';
    out << "Version=" << s.Version << '\n';
    out << "ProgramFolder=" << s.ProgramFolder << '\n';
    out << "IniFolder=" << s.IniFolder << '\n';
    out << "FileFolder=" << s.FileFolder << '\n';
    out << "Document=" << s.Document << '\n';
    out << "Modified=" << BoolText(s.Modified) << '\n';
    out << "ChangedBy=" << s.ChangedBy << '\n';
    out << "Visible=" << BoolText(s.Visible) << '\n';
    out << "Demo=" << BoolText(s.Demo) << '\n';
    out << "Busy=" << BoolText(s.Busy) << '\n';
    for (const QString& ref : s.Selection)
        out << "Selected=" << ref << '\n';
    out << "ActiveSheet=" << s.ActiveSheet << '\n';
    out << "View=" << s.View << '\n';
    out << "EditorItem=" << s.EditorItem << '\n';
    out << '\n';
}

bool HasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Every stored text is one line of the file.
PadsStatus CheckStorable(const SessionData& data)
{
    // Both applications are checked even when only one was changed, as both are written again. A
    // break inside a value would make its rest a line of its own: a title "a", break, "[Logic]"
    // would open a group when read back.
    for (const PadsAppState* s : {&data.logic, &data.layout}) {
        const QStringList texts = QStringList{s->Version,  s->ProgramFolder, s->IniFolder, s->FileFolder, s->Document,
                                              s->ChangedBy, s->ActiveSheet,  s->View,      s->EditorItem}
                                  + s->Selection;
        for (const QString& t : texts)
            if (HasLineBreak(t))
                return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("A line break cannot be stored: ") + t);
    }
    for (const QString& t : data.windows)
        if (HasLineBreak(t))
            return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("A line break cannot be stored: ") + t);
    return PadsStatus::Success();
}

PadsStatus WriteSession(const QString& path, const SessionData& data)
{
    if (PadsStatus check = CheckStorable(data); !check)
        return check;
    // QSaveFile makes its temporary file next to the target and does not create the folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Unbuffered: a write that does not fit fails at the flush below, before commit() could rename
    // a cut file over the session.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return PadsStatus::Error(PadsStatus::PermissionDenied, file.errorString() + QStringLiteral(": ") + path);
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    WriteGroup(out, kLogicGroup, data.logic);
    WriteGroup(out, kLayoutGroup, data.layout);
    out << '[' << kWindowsGroup << "]\n";
    for (const QString& title : data.windows)
        out << "Title=" << title << '\n';
    out.flush();
    if (out.status() != QTextStream::Ok || file.error() != QFileDevice::NoError) {
        // The text is taken first because cancelWriting() sets an error of its own. The commit()
        // after it then discards the temporary file and leaves the old session in place.
        const QString error = file.errorString();
        file.cancelWriting();
        file.commit();
        return PadsStatus::Error(PadsStatus::PermissionDenied, error + QStringLiteral(": ") + path);
    }
    // The new file replaces the old one in a single step, which is why ReadSession can do without
    // the lock: it meets either the old session or the new one, not half of each.
    if (!file.commit())
        return PadsStatus::Error(PadsStatus::PermissionDenied, file.errorString() + QStringLiteral(": ") + path);
    return PadsStatus::Success();
}

// Changes of the session by several processes follow one another.
class SessionLock {
public:
    // Waits up to 10 seconds for the lock file beside the session; the caller must ask locked()
    // before going on. A lock file older than 30 seconds may be taken for one left by a crash, so
    // work under the lock has to stay short. The destructor of m_lock releases it.
    explicit SessionLock(const QString& sessionFile) : m_lock(sessionFile + QStringLiteral(".lock"))
    {
        QDir().mkpath(QFileInfo(sessionFile).absolutePath());
        m_lock.setStaleLockTime(30000);
        m_locked = m_lock.tryLock(10000);
    }
    bool locked() const { return m_locked; }

private:
    QLockFile m_lock;
    bool m_locked = false;
};

// Reads, changes and writes the session under one lock, so that a change by another process in
// between is not overwritten. When the change returns an error nothing is written, though what it
// did to other files stays done. The change must not call UpdateSession for the same file: the
// lock is not recursive, so the inner call would wait 10 seconds and fail.
template <class Change>
PadsStatus UpdateSession(const QString& path, Change change)
{
    SessionLock lock(path);
    if (!lock.locked())
        return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The session file is locked: ") + path);
    SessionData data = ReadSession(path);
    if (PadsStatus status = change(data); !status)
        return status;
    return WriteSession(path, data);
}

// Folders are kept without a trailing separator, with "/" between their parts.
QString CleanFolder(const QString& folder)
{
    // Empty means "not set" and has to stay so; the steps below would turn it into the current
    // folder.
    if (folder.isEmpty())
        return folder;
    // A relative folder is fixed against the current folder of this process, as another process
    // reading the session may run elsewhere. With "/work" as current folder, "a\..\b\" becomes "b"
    // and then "/work/b".
    QString f = QDir::cleanPath(QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (QDir::isRelativePath(f))
        f = QDir::cleanPath(QDir::current().absoluteFilePath(f));
    return f;
}

// Succeeds as well when the folder is already there.
PadsStatus MakeFolder(const QString& folder)
{
    if (QDir().mkpath(folder))
        return PadsStatus::Success();
    return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The folder cannot be made: ") + folder);
}

// Decides from its first line whether a file is a design of the application.
PadsStatus CheckDesignFile(PadsApp app, const QString& path)
{
    // A folder fails this test just as a missing path does, and both are answered with
    // FileNotFound.
    if (!QFileInfo(path).isFile())
        return PadsStatus::Error(PadsStatus::FileNotFound, QStringLiteral("File not found: ") + path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return PadsStatus::Error(PadsStatus::PermissionDenied, file.errorString() + QStringLiteral(": ") + path);
    // The rule every command asks of a design file (pads/PadsSessions.h): the file's first line.
    const PadsDesignApp wanted = app == PadsApp::Logic ? PadsDesignApp::Logic : PadsDesignApp::Layout;
    if (const QString refusal = NotADesignOfAppText(wanted, ReadDesignFirstLine(file)); !refusal.isEmpty())
        return PadsStatus::BadFile(path, 1, refusal);
    // A design that does not read whole (cut off, a damaged count) is refused before it replaces
    // the open one, whoever opens it: the command line as the applications.
    file.seek(0);
    const QByteArray bytes = file.readAll();
    if (app == PadsApp::Logic) {
        // The parsed design only serves as a test and is thrown away; its status is the answer.
        LogicDesign design;
        return design.Parse(bytes, path);
    }
    return LayoutBoard::Parse(bytes, path).status;
}

} // namespace

// The stored fields stay empty until they are set, and these getters supply the defaults. An unset
// program folder therefore follows the version: with none stored it ends in "/pads/9.5".
QString PadsAppState::version() const { return Version.isEmpty() ? QStringLiteral("9.5") : Version; }

QString PadsAppState::programFolder() const
{
    return ProgramFolder.isEmpty() ? UserDataFolder() + QStringLiteral("/pads/") + version() : ProgramFolder;
}

// Falls back to programFolder(), not to the stored field, so the default of the program folder
// carries over.
QString PadsAppState::iniFolder() const { return IniFolder.isEmpty() ? programFolder() : IniFolder; }

// The default does not depend on the version, so designs stay in one folder when the version
// changes.
QString PadsAppState::fileFolder() const
{
    return FileFolder.isEmpty() ? UserDataFolder() + QStringLiteral("/pads/designs") : FileFolder;
}

PadsSession::PadsSession() : m_file(DefaultSessionFile()) {}

PadsSession::PadsSession(const QString& sessionFile) : m_file(sessionFile) {}

// QSettings is used here only to learn where the settings file lies; no setting is read.
QString PadsSession::DefaultSessionFile()
{
    const QSettings settings(QStringLiteral("Varnholt"), QStringLiteral("Korvane"));
    return QFileInfo(settings.fileName()).absolutePath() + QStringLiteral("/padssession.ini");
}

// Derived from the folder of the session file and not from its name, so two session files in one
// folder share their working copies.
QString PadsSession::WorkFolder() const { return QFileInfo(m_file).absolutePath() + QStringLiteral("/padssim"); }

// Has the pending edits of this thread written first, so that the file is up to date when the
// caller reads or copies it. Where only the name is wanted, as for the lock file, WorkingCopyPath
// gives it without that side effect.
QString PadsSession::WorkingCopy(PadsApp app) const
{
    const QString path = WorkingCopyPath(app);
    WritePendingEdits(path);
    return path;
}

QString PadsSession::WorkingCopyPath(PadsApp app) const
{
    return WorkFolder() + (app == PadsApp::Logic ? QStringLiteral("/logic.asc") : QStringLiteral("/layout.asc"));
}

// Quit and OpenDocument remove the working copy alone, so what is kept in here outlasts them.
QString PadsSession::RecoveryFolder() const { return WorkFolder() + QStringLiteral("/recovered"); }

QString PadsSession::AppName(PadsApp app)
{
    return app == PadsApp::Logic ? QStringLiteral("PADS Logic") : QStringLiteral("PADS Layout");
}

// StartByProgramFile recognises the same names without ".exe"; the two have to agree.
QString PadsSession::ProgramFileName(PadsApp app)
{
    return app == PadsApp::Logic ? QStringLiteral("powerlogic.exe") : QStringLiteral("powerpcb.exe");
}

QStringList PadsSession::NewIniLines()
{
    // The sections in the order PADS keeps them: the logic families, the macros with their count
    // line, the library search list, and a section after it (PADS's own readers never take the
    // file's last line as a row of the list).
    return {QStringLiteral("[General]"),  QStringLiteral("[Logic_Family_List]"),
            QStringLiteral("[macros]"),   QStringLiteral("ScriptCount=0"),
            QStringLiteral("[Library_List]"), QString(),
            QStringLiteral("[Options]")};
}

QString PadsSession::IniFileName(PadsApp app)
{
    return app == PadsApp::Logic ? QStringLiteral("powerlogic.ini") : QStringLiteral("powerpcb.ini");
}

// Null when the application is not running, which callers must test. Otherwise each call makes a
// new object on the same session file.
std::shared_ptr<ILogicApplication> PadsSession::Logic() const
{
    if (!State(PadsApp::Logic).Running)
        return nullptr;
    return std::make_shared<SimLogicApplication>(m_file);
}

std::shared_ptr<ILayoutApplication> PadsSession::Layout() const
{
    if (!State(PadsApp::Layout).Running)
        return nullptr;
    return std::make_shared<SimLayoutApplication>(m_file);
}

// Reads the file on each call and returns a copy. Two calls in a row may differ when another
// process changes the session between them, so a decision that leads to a change belongs inside
// Update.
PadsAppState PadsSession::State(PadsApp app) const { return ReadSession(m_file).of(app); }

// The state handed to the change is a part of the data about to be written; the reference is valid
// during the call only.
PadsStatus PadsSession::Update(PadsApp app, const std::function<PadsStatus(PadsAppState&)>& change)
{
    return UpdateSession(m_file, [&](SessionData& data) { return change(data.of(app)); });
}

// Starts an application that is not running; for one that runs already, the options and the design
// are ignored and the answer is success. Options left empty keep what an earlier start stored.
PadsStatus PadsSession::Start(PadsApp app, const PadsStartOptions& options)
{
    // WriteSession would refuse these texts too, but only after folders with such names had been
    // made.
    for (const QString* text : {&options.Version, &options.ProgramFolder, &options.IniFolder, &options.FileFolder})
        if (HasLineBreak(*text))
            return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("A line break cannot be stored: ") + *text);
    bool wasRunning = false;
    const PadsStatus started = Update(app, [&](PadsAppState& s) {
        wasRunning = s.Running;
        if (wasRunning)
            return PadsStatus::Success();
        if (!options.Version.isEmpty())
            s.Version = options.Version;
        if (!options.ProgramFolder.isEmpty())
            s.ProgramFolder = CleanFolder(options.ProgramFolder);
        if (!options.IniFolder.isEmpty())
            s.IniFolder = CleanFolder(options.IniFolder);
        if (!options.FileFolder.isEmpty())
            s.FileFolder = CleanFolder(options.FileFolder);
        // Tests whether the option was given, not its value: a given false switches a stored demo
        // mode off.
        if (options.Demo)
            s.Demo = *options.Demo;
        // The folders come before the files below, which are written into them. The getters are
        // used so that default folders are made as well.
        for (const QString& folder : {s.programFolder(), s.iniFolder(), s.fileFolder()})
            if (PadsStatus made = MakeFolder(folder); !made)
                return made;
        // An INI file that exists is left alone, with whatever library list and settings it holds.
        const QString ini = s.iniFolder() + QLatin1Char('/') + IniFileName(app);
        if (!QFileInfo::exists(ini) && !WriteArrayToFile(PadsSession::NewIniLines(), ini))
            return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The INI file cannot be written: ") + ini);
        // The program file FullName() names, left in the program folder as an empty marker, so that
        // the folder is found as the PADS program folder while no session runs.
        const QString program = s.programFolder() + QLatin1Char('/') + ProgramFileName(app);
        // Opening for writing would empty an existing file, so the existence test must stay in
        // front of open(). Constructing the QFile touches nothing on disk.
        if (QFile marker(program); !QFileInfo::exists(program) && !marker.open(QIODevice::WriteOnly))
            return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The program file cannot be written: ") + program);
        s.Running = true;
        s.Visible = true;
        return PadsStatus::Success();
    });
    if (!started || wasRunning || options.Design.isEmpty())
        return started;
    // Called after Update has released the session lock, as OpenDocument takes it again itself.
    // When the design is refused the application stays running without it.
    return OpenDocument(app, options.Design);
}

// Takes the application from the file name alone, ignoring letter case and a final ".exe":
// "C:\pads\PowerPCB.exe" and "powerpcb" both start PADS Layout. The file itself need not exist.
PadsStatus PadsSession::StartByProgramFile(const QString& path)
{
    const QString unixPath = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString name = unixPath.section(QLatin1Char('/'), -1).toLower();
    if (name.endsWith(QLatin1String(".exe")))
        name.chop(4);
    PadsApp app;
    if (name == QLatin1String("powerlogic"))
        app = PadsApp::Logic;
    else if (name == QLatin1String("powerpcb"))
        app = PadsApp::Layout;
    else
        return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("Not a PADS program file: ") + path);
    PadsStartOptions options;
    const QString folder = QFileInfo(unixPath).absolutePath();
    // For a bare name absolutePath() gives the current folder, which must not be stored as the
    // program folder; hence the test for a "/". A folder that does not exist is passed over too,
    // and the stored or default one stays.
    if (unixPath.contains(QLatin1Char('/')) && QFileInfo(folder).isDir())
        options.ProgramFolder = folder;
    return Start(app, options);
}

PadsStatus PadsSession::Quit(PadsApp app)
{
    // A run of edits of this process is written and one of another process waited for before the
    // working copy goes.
    std::optional<PadsDocumentLock> lock;
    // The lock is an optional because it is taken only for a running application, yet has to last
    // until the Update below is done.
    if (State(app).Running) {
        WritePendingEdits(WorkingCopyPath(app));
        lock.emplace(*this, app);
        if (!lock->locked())
            return lock->Refusal();
    }
    return Update(app, [&](PadsAppState& s) {
        // Tested again under the session lock, as another process may have quit the application
        // since the first test.
        if (!s.Running)
            return PadsStatus::Success();
        // Must come before the removal: if the unsaved edits cannot be kept, Quit fails with the
        // working copy and the session as they were.
        if (PadsStatus saved = SaveRecovery(app, s); !saved)
            return saved;
        // PADS starts empty again: the working copy belonged to the design that was open.
        QFile::remove(WorkingCopy(app));
        // Version, folders and demo mode are not cleared, so the next Start without options takes
        // them up again.
        s.Running = false;
        s.Visible = false;
        s.Document.clear();
        s.Modified = false;
        s.ChangedBy.clear();
        s.Selection.clear();
        s.ActiveSheet.clear();
        s.View.clear();
        s.EditorItem.clear();
        return PadsStatus::Success();
    });
}

// Replaces the open document; an empty path opens an empty, untitled one. The new file is checked
// before anything else happens, so a bad file costs the user neither the open design nor its
// edits. Unsaved edits are then saved, refused or set aside in the recovery folder, as `edits`
// says.
PadsStatus PadsSession::OpenDocument(PadsApp app, const QString& path, UnsavedEdits edits)
{
    const QString file = path.isEmpty() ? QString() : QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).absoluteFilePath();
    if (!State(app).Running)
        return PadsStatus::Error(PadsStatus::NoDocument, AppName(app) + QStringLiteral(" is not running"));
    if (!file.isEmpty())
        if (PadsStatus check = CheckDesignFile(app, file); !check)
            return check;
    // As in Quit.
    WritePendingEdits(WorkingCopyPath(app));
    const PadsDocumentLock lock(*this, app);
    if (!lock.locked())
        return lock.Refusal();
    // Saved before the session is changed: the save changes it itself. No edit comes between,
    // as every edit takes the document lock held here.
    // The save is PADS's own, answering its user: it goes into the design open, whatever design
    // the command that opens another names for its writes.
    if (edits == UnsavedEdits::Save && State(app).Modified) {
        const DesignWrites own = DesignWrites::AnyOpenDesign(app == PadsApp::Layout ? PadsDesignApp::Layout
                                                                                     : PadsDesignApp::Logic);
        if (PadsStatus saved = SaveDocument(app); !saved)
            return saved;
    }
    const QString title = DocumentTitle(app);
    // Running and Modified are tested here, under the session lock, on the same state that is then
    // changed; the tests above only saw an earlier reading.
    return Update(app, [&](PadsAppState& s) {
        if (!s.Running)
            return PadsStatus::Error(PadsStatus::NoDocument, AppName(app) + QStringLiteral(" is not running"));
        if (s.Modified && edits == UnsavedEdits::Refuse)
            return PadsStatus::Error(PadsStatus::UnsavedChanges,
                                     QStringLiteral("%1 holds unsaved changes of %2: they are neither saved nor "
                                                    "discarded, so %2 stays open")
                                         .arg(AppName(app), title));
        // Does nothing unless the state is still marked as modified. A failure ends the open
        // before the working copy is removed.
        if (PadsStatus saved = SaveRecovery(app, s); !saved)
            return saved;
        // The design model reads the new document into the working copy when it is first used.
        QFile::remove(WorkingCopy(app));
        s.Document = file;
        s.Modified = false;
        s.ChangedBy.clear();
        s.Selection.clear();
        s.ActiveSheet.clear();
        s.View.clear();
        return PadsStatus::Success();
    });
}

QString PadsSession::DocumentTitle(PadsApp app) const
{
    const QString document = State(app).Document;
    return document.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(document).fileName();
}

// Not to be called from inside a change given to Update: the save makes its own change to the
// session and would wait for the lock its caller holds.
PadsStatus PadsSession::SaveDocument(PadsApp app)
{
    if (app == PadsApp::Layout)
        return SaveLayoutBoard(m_file);
    return SimLogicDocument(m_file).Save();
}

// Edits that were never saved and are dropped (by Quit, or by an open told to discard them) are
// kept in a file of their own rather than lost.
PadsStatus PadsSession::SaveRecovery(PadsApp app, const PadsAppState& state)
{
    // The state comes from the caller because this runs inside Update, on data not yet written.
    const QString working = WorkingCopy(app);
    if (!state.Modified || !QFileInfo::exists(working))
        return PadsStatus::Success();
    QDir().mkpath(RecoveryFolder());
    // Only the last suffix is dropped: "amp.v2.asc" gives a name starting with "amp.v2-", followed
    // by the time to the millisecond, which keeps several recoveries of one design apart.
    const QString base = state.Document.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(state.Document).completeBaseName();
    const QString target = RecoveryFolder() + QLatin1Char('/') + base + QLatin1Char('-')
                           + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"))
                           + QStringLiteral(".asc");
    // QFile::copy does not overwrite, so a name already taken is reported as an error and the
    // older recovery survives.
    if (!QFile::copy(working, target))
        return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("Unsaved edits cannot be kept in ") + target);
    Log(QStringLiteral("%1: unsaved edits of %2 kept in %3")
            .arg(AppName(app), state.Document.isEmpty() ? QStringLiteral("Untitled") : state.Document, target));
    return PadsStatus::Success();
}

// A log that cannot be opened is passed over silently, so logging does not make the calling
// operation fail.
void PadsSession::Log(const QString& line) const
{
    QDir().mkpath(WorkFolder());
    QFile log(WorkFolder() + QStringLiteral("/padssim.log"));
    if (!log.open(QIODevice::Append | QIODevice::Text))
        return;
    log.write((QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + line + QLatin1Char('\n')).toUtf8());
}

// Built from a single reading of the state, so that its parts agree. A modified "amp.asc" in demo
// mode gives "*amp.asc - Demonstration - PADS Layout".
QString PadsSession::MainWindowTitle(PadsApp app) const
{
    const PadsAppState s = State(app);
    QString title = s.Document.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(s.Document).fileName();
    if (s.Demo)
        title += QStringLiteral(" - Demonstration");
    title += QStringLiteral(" - ") + AppName(app);
    if (s.Modified)
        title.prepend(QLatin1Char('*'));
    return title;
}

QStringList PadsSession::OtherWindows() const { return ReadSession(m_file).windows; }

// Main windows are derived from the running state and not stored; the extra titles follow in the
// order they were added.
QStringList PadsSession::WindowTitles() const
{
    QStringList titles;
    for (PadsApp app : {PadsApp::Logic, PadsApp::Layout})
        if (State(app).Running)
            titles << MainWindowTitle(app);
    return titles + OtherWindows();
}

// A title added twice is listed twice.
PadsStatus PadsSession::AddWindow(const QString& title)
{
    if (HasLineBreak(title))
        return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("A window title is one line"));
    return UpdateSession(m_file, [&](SessionData& data) {
        data.windows << title;
        return PadsStatus::Success();
    });
}

// Removes the added titles only; the main windows of running applications are still listed by
// WindowTitles.
PadsStatus PadsSession::ClearWindows()
{
    return UpdateSession(m_file, [](SessionData& data) {
        data.windows.clear();
        return PadsStatus::Success();
    });
}

// Shows version and folders through the getters, so a value that was never set appears as the
// default in use.
QString PadsSession::StatusText() const
{
    QString text;
    QTextStream out(&text);
    out << "Session: " << m_file << '\n';
    for (PadsApp app : {PadsApp::Logic, PadsApp::Layout}) {
        const PadsAppState s = State(app);
        out << AppName(app) << ": " << (s.Running ? "running" : "not running") << '\n';
        out << "  Version: " << s.version() << '\n';
        out << "  Program folder: " << s.programFolder() << '\n';
        out << "  INI folder: " << s.iniFolder() << '\n';
        out << "  File folder: " << s.fileFolder() << '\n';
        out << "  Document: " << (s.Document.isEmpty() ? QStringLiteral("Untitled") : s.Document) << '\n';
        out << "  Modified: " << BoolText(s.Modified) << ", Visible: " << BoolText(s.Visible)
            << ", Demo: " << BoolText(s.Demo) << '\n';
        out << "  Selection: " << s.Selection.join(QLatin1Char(' ')) << '\n';
        if (s.Running)
            out << "  Window: " << MainWindowTitle(app) << '\n';
    }
    out << "Other windows:\n";
    for (const QString& title : OtherWindows())
        out << "  " << title << '\n';
    return text;
}

PadsStatus CheckWritableValue(const QString& value)
{
    if (HasLineBreak(value))
        return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("A line break cannot be written: ") + value);
    return PadsStatus::Success();
}

// A name has one more restriction than a value, since it may stand between double quotes, where a
// quote of its own would end it early. The line break test is shared with CheckWritableValue.
PadsStatus CheckWritableName(const QString& name)
{
    if (name.contains(QLatin1Char('"')))
        return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("A double quote cannot be written in a name: ") + name);
    return CheckWritableValue(name);
}

namespace {

// The edit locks this thread holds: an edit inside an edit must not wait for itself.
QSet<QString>& HeldDocumentLocks()
{
    // Kept per thread, so another thread of the same process still waits for the lock file as
    // another process would.
    thread_local QSet<QString> held;
    return held;
}

// The owner pointer serves as an identity: it is compared and not followed.
struct PendingEdits {
    const void* owner = nullptr;
    std::function<void()> write;
};

// The documents of this thread with edits not yet in their working copy, by its path.
QHash<QString, PendingEdits>& PendingEditsByWorkingCopy()
{
    // One entry per working copy and thread. Setting, clearing and writing must happen on the same
    // thread, as another one has its own table and finds nothing here.
    thread_local QHash<QString, PendingEdits> pending;
    return pending;
}

} // namespace

// Replaces an entry already there for the path, whoever owns it, without running its writer.
void SetPendingEdits(const QString& workingCopy, const void* owner, std::function<void()> write)
{
    PendingEditsByWorkingCopy().insert(workingCopy, PendingEdits{owner, std::move(write)});
}

// Removes the entry only if it still belongs to this owner, so a document that finishes late does
// not drop the edits another one has registered since.
void ClearPendingEdits(const QString& workingCopy, const void* owner)
{
    auto& pending = PendingEditsByWorkingCopy();
    const auto found = pending.find(workingCopy);
    if (found != pending.end() && found->owner == owner)
        pending.erase(found);
}

// Runs the writer registered for the path, if there is one; `except` lets an owner have the edits
// of others written without its own. The writer has to clear its entry itself, otherwise the next
// call would run it again.
void WritePendingEdits(const QString& workingCopy, const void* except)
{
    auto& pending = PendingEditsByWorkingCopy();
    const auto found = pending.constFind(workingCopy);
    if (found == pending.cend() || found->owner == except)
        return;
    // The writer clears its entry; it is copied first, as that destroys the one in the table.
    const std::function<void()> write = found->write;
    write();
}

// Takes the edit lock of the working copy, waiting up to 30 seconds. When this thread holds it
// already the object counts as locked but owns nothing: m_held stays false and m_lock empty, so
// the release is left to the outermost lock.
PadsDocumentLock::PadsDocumentLock(const PadsSession& session, PadsApp app)
    : m_path(session.WorkingCopyPath(app) + QStringLiteral(".edit.lock"))
{
    if (HeldDocumentLocks().contains(m_path)) {
        m_locked = true;
        return;
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(30000);
    m_locked = m_lock->tryLock(30000);
    if (m_locked) {
        m_held = true;
        HeldDocumentLocks().insert(m_path);
    }
}

// Must run on the thread that took the lock, as the entry to remove is in the table of that
// thread.
PadsDocumentLock::~PadsDocumentLock()
{
    if (m_held) {
        HeldDocumentLocks().remove(m_path);
        m_lock->unlock();
    }
}

// Meant for the case where locked() is false; it does not test this itself.
PadsStatus PadsDocumentLock::Refusal() const
{
    return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The document is locked: ") + m_path);
}

} // namespace korvane
