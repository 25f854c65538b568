/*
 * Finds the running PADS applications, checks their versions and windows, and guards writes so
 * that they land in the intended design. Lookups go through PadsSessionInForce; results shared
 * between steps are kept in PadsRun and CurrentRun. A command that writes first obtains a
 * DesignWrites, which holds an entry in a process-wide list for as long as it lives.
 * DesignWriteAllowed then compares the innermost entry for the application with the design that is
 * open, and refuses when there is none or the files differ. The object must therefore outlive the
 * writes it covers.
 */
#include "pads/PadsSessions.h"

#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "pads/LayoutDesignScan.h"
#include "pads/PadsSessionService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <utility>

namespace korvane {

namespace {

// The classic number and description of a failed conversion of text to a number.
constexpr int kTypeMismatch = 13;
const QString kTypeMismatchText = QStringLiteral("Type mismatch");

// The titles of the desktop's windows, as the platform's enumeration gives them: at most 255
// characters, cut at the first NUL.
QString TrimAtNul(const QString& title)
{
    QString t = title.left(255);
    const qsizetype nul = t.indexOf(QChar(u'\0'));
    return nul < 0 ? t : t.left(nul);
}

} // namespace

// One state for the whole process, created on first use. It has no lock of its own.
PadsRunState& PadsRun()
{
    static PadsRunState state;
    return state;
}

// `app` is assigned only on success; when Logic does not run, the caller's pointer keeps what it
// held.
bool GetLogicApp(std::shared_ptr<ILogicApplication>& app)
{
    std::shared_ptr<ILogicApplication> running = PadsSessionInForce().Logic();
    if (!running)
        return false;
    app = std::move(running);
    return true;
}

bool GetLogicAppObject(std::shared_ptr<ILogicApplication>& app) { return GetLogicApp(app); }

bool GetLayoutApp(std::shared_ptr<ILayoutApplication>& app)
{
    std::shared_ptr<ILayoutApplication> running = PadsSessionInForce().Layout();
    if (!running)
        return false;
    app = std::move(running);
    return true;
}

bool GetLayoutApp2(std::shared_ptr<ILayoutApplication>& app) { return GetLayoutApp(app); }
bool GetLayoutAppObject(std::shared_ptr<ILayoutApplication>& app) { return GetLayoutApp(app); }

bool IsLogicRunning()
{
    std::shared_ptr<ILogicApplication> app;
    return GetLogicApp(app);
}

bool IsLayoutRunning()
{
    std::shared_ptr<ILayoutApplication> app;
    return GetLayoutApp(app);
}

bool LaunchLogic()
{
    std::shared_ptr<ILogicApplication> app;
    // The order matters: the object is fetched only after the start succeeded, and its name is
    // asked only once there is an object. An empty name counts as a failed launch.
    if (PadsSessionInForce().StartLogic() && GetLogicAppObject(app) && !app->Name().isEmpty()) {
        app->SetVisible(true);
        return true;
    }
    MsgBox(QStringLiteral("Launching Logic not successful using API. Please start Logic manually and retry."));
    return false;
}

// With Logic already running there is no question, and the result tells whether the design opened,
// or true when none was given. Otherwise the user is asked first, and the result is that of the
// launch.
bool RequireLogicSession(const QString& prompt, const QString& designFile)
{
    std::shared_ptr<ILogicApplication> app;
    if (GetLogicAppObject(app))
        return designFile.isEmpty() || OpenDocInLogic(designFile);
    const QString text = prompt.isEmpty()
                             ? QStringLiteral("PADS Logic session required to use this feature. Press OK to open PADS Logic.")
                             : prompt;
    if (MsgBox(text, MsgButtons::YesNo, QStringLiteral("kRV ")) != MsgAnswer::Yes)
        return false;
    const bool launched = LaunchLogic();
    if (launched && !designFile.isEmpty())
        OpenDocInLogic(designFile);
    return launched;
}

bool OpenDocInLogic(const QString& designFile)
{
    std::shared_ptr<ILogicApplication> app;
    // Logic not running is turned into an error status, so it ends in the same failure message as
    // a document that would not open.
    const PadsStatus opened = GetLogicAppObject(app) ? app->OpenDocument(designFile)
                                                     : PadsStatus::Error(PadsStatus::NoDocument, QString());
    if (opened.ok)
        return true;
    // Cancel at PADS's question about the open design's unsaved changes keeps it open: the
    // user's answer, nothing to add.
    if (opened.number == PadsStatus::UnsavedChanges)
        return false;
    MsgBox(QStringLiteral("Opening file ") + designFile + QStringLiteral(" failed."), MsgButtons::OK,
           QStringLiteral("Error in opening file..."));
    return false;
}

void CheckPADSRootEnv()
{
    const QString root = qEnvironmentVariable("PADS_ROOT");
    // An unset or empty variable leaves the flag as it was; only a set one is checked against the
    // disk.
    if (!root.isEmpty())
        PadsRun().blnPadsRootEnvExists = FolderExists(root);
}

// Removes one separator at most, and changes the caller's text in place.
void StripLastCharIfBackslash(QString& text)
{
    // Paths of this port end in "/" as often as in "\".
    if (text.endsWith(QLatin1Char('\\')) || text.endsWith(QLatin1Char('/')))
        text.chop(1);
}

// Accepts a bare version or a folder path. "9.5" and "2007.4" are decided by their start; for
// "D:\Tools\9.5PADS\" the last folder name, "9.5PADS", decides and gives "9". The caller's text
// loses its trailing separator even when the result is false, while strLibExtension changes only
// on true.
bool SetstrLibExtensionByVersion(QString& folderOrVersion)
{
    if (folderOrVersion.isEmpty())
        return false;
    StripLastCharIfBackslash(folderOrVersion);
    QString& extension = CurrentRun().strLibExtension;
    if (folderOrVersion.startsWith(QLatin1Char('9'))) {
        extension = QStringLiteral("9");
        return true;
    }
    if (folderOrVersion.startsWith(QLatin1String("2007"))) {
        extension = QStringLiteral("07");
        return true;
    }
    // Either separator may come last, so the later one counts. With none, both searches give -1
    // and the whole text is taken.
    const qsizetype separator = std::max(folderOrVersion.lastIndexOf(QLatin1Char('\\')), folderOrVersion.lastIndexOf(QLatin1Char('/')));
    const QString last = folderOrVersion.mid(separator + 1);
    if (last.startsWith(QLatin1Char('9')) || last.left(6).toUpper() == QLatin1String("PADSVX")) {
        extension = QStringLiteral("9");
        return true;
    }
    return false;
}

// Reads the parts between dots as successive decimal digits: "9.5" gives 9.5. A text without a dot
// gives 0 and still counts as good; a part that is no whole number, as in "9.x", gives 0 with `ok`
// false. `ok` may be null.
double VersionTextToNumber(const QString& text, bool* ok)
{
    if (ok)
        *ok = true;
    if (!text.contains(QLatin1Char('.')))
        return 0;
    const QStringList parts = text.split(QLatin1Char('.'));
    const auto number = [&](const QString& part, double& value) {
        bool good = false;
        value = part.trimmed().toLongLong(&good);
        if (!good && ok)
            *ok = false;
        return good;
    };
    double result = 0;
    if (!number(parts[0], result))
        return 0;
    int digits = 0;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        // The digit count adds up over the parts, so each part stands behind the ones before it:
        // "9.3.1" becomes 9 + 3/10 + 1/100 = 9.31.
        digits += static_cast<int>(parts[i].size());
        double value = 0;
        if (!number(parts[i], value))
            return 0;
        result += value / std::pow(10.0, digits);
    }
    return result;
}

// Only the first library is looked at. Its path is expected without an extension, since ".pt9" is
// appended.
bool IsPt9Library(const QStringList& libraryPaths)
{
    return !libraryPaths.isEmpty() && FileExists(libraryPaths.first() + QStringLiteral(".pt9"));
}

namespace {

// The common steps of the two version checks; `debugBox` shows the version found first.
bool CheckPadsVersion(IPadsApplication& app, const QString& noLibraries, const QString& function, bool debugBox)
{
    const std::shared_ptr<IPadsLibraries> libraries = app.Libraries();
    if (!libraries || libraries->Count() == 0) {
        // The message text itself goes into strLibExtension, so after a false result that field
        // may hold `noLibraries` instead of a version word.
        CurrentRun().strLibExtension = noLibraries;
        return false;
    }
    const QString version = app.Version();
    bool ok = false;
    const double number = VersionTextToNumber(version, &ok);
    if (!ok) {
        MsgBox(QStringLiteral("Error %1, %2 in function '%3'.").arg(kTypeMismatch).arg(kTypeMismatchText, function));
        return false;
    }
    if (debugBox && GetDebugMode())
        MsgBox(QStringLiteral("Detected layout version: ") + version);
    if (number > 9) {
        PadsRun().strPadsVersion = QStringLiteral("9");
        CurrentRun().strLibExtension = QStringLiteral("9");
        return true;
    }
    return false;
}

} // namespace

bool CheckPadsVerByLogic(ILogicApplication& app)
{
    return CheckPadsVersion(app, QStringLiteral("No libraries in Logic?"), QStringLiteral("CheckPadsVerByLogic"), false);
}

bool CheckPadsVerByLayout(ILayoutApplication& app)
{
    return CheckPadsVersion(app, QStringLiteral("No libraries in Layout?"), QStringLiteral("CheckPadsVerByLayout"), true);
}

// Appends to strFoundTitles and reads strTitleSought, so callers clear the one and set the other
// beforehand. The match is case-sensitive, unlike the one in CountPadsMainWindows.
void CollectWindowTitles()
{
    PadsRunState& run = PadsRun();
    for (const QString& raw : PadsSessionInForce().WindowTitles()) {
        const QString title = TrimAtNul(raw);
        if (title.contains(run.strTitleSought))
            run.strFoundTitles << title;
    }
}

// Counts every matching window but reduces `titles` to the distinct ones: two windows both called
// "untitled - PADS Logic" give a count of 2 and one title. For an unknown application `titles`
// stays as it was and the result is 0.
int CountPadsMainWindows(QStringList& titles, const QString& appText)
{
    const QString app = appText.toLower();
    QString untitled;
    QString suffix;
    if (app.contains(QLatin1String("logic"))) {
        untitled = QStringLiteral("untitled - pads logic");
        suffix = QStringLiteral(".sch - pads logic");
    } else if (app.contains(QLatin1String("layout"))) {
        untitled = QStringLiteral("untitled - pads layout");
        suffix = QStringLiteral(".pcb - pads layout");
    } else {
        MsgBox(QStringLiteral("Unknown title to detect. Please report to kRV vendor."));
        return 0;
    }
    int count = 0;
    QStringList counted;
    for (const QString& title : titles) {
        // Asterisks and case are dropped for the comparison only; the list keeps the title as
        // shown. The size test demands a file name before the suffix.
        const QString t = QString(title).remove(QLatin1Char('*')).toLower();
        if (t == untitled || (t.size() > suffix.size() && t.endsWith(suffix))) {
            ++count;
            if (!counted.contains(title))
                counted << title;
        }
    }
    titles = counted;
    return count;
}

bool IsSeveralPadsSessions(const QString& appText)
{
    PadsRunState& run = PadsRun();
    run.strFoundTitles.clear();
    run.strTitleSought = appText;
    CollectWindowTitles();
    // Fewer than two hits cannot be several sessions, so the closer count is skipped.
    if (run.strFoundTitles.size() < 2)
        return false;
    return CountPadsMainWindows(run.strFoundTitles, appText) > 1;
}

bool IsWindowTitleFound(const QString& text)
{
    PadsRunState& run = PadsRun();
    run.strFoundTitles.clear();
    run.strTitleSought = text;
    CollectWindowTitles();
    return !run.strFoundTitles.isEmpty();
}

// ---- Which design ----

QString PadsAppName(PadsDesignApp app)
{
    return app == PadsDesignApp::Logic ? QStringLiteral("PADS Logic") : QStringLiteral("PADS Layout");
}

QString PadsAppWord(PadsDesignApp app)
{
    return app == PadsDesignApp::Logic ? QStringLiteral("Logic") : QStringLiteral("Layout");
}

namespace {

// A cleaned path with forward slashes; `windows` records whether it had a drive letter or share
// form, which decides how case is treated.
struct DesignPath {
    QString path;
    bool windows = false;
};

// A Windows path (a drive letter or a share) is only cleaned: made absolute here it would hang
// under the current folder.
DesignPath NormalDesignPath(const QString& file)
{
    const QString slashed = QString(file).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (slashed.size() >= 2 && slashed.at(1) == QLatin1Char(':') && slashed.at(0).isLetter())
        return {QDir::cleanPath(slashed), true};
    // The two leading slashes are set aside during cleaning and put back, so that they are not
    // merged into one: "\\server\share\a.sch" becomes "//server/share/a.sch".
    if (slashed.startsWith(QLatin1String("//")))
        return {QStringLiteral("//") + QDir::cleanPath(slashed.mid(2)), true};
    return {QDir::cleanPath(QFileInfo(slashed).absoluteFilePath()), false};
}

} // namespace

// Compares paths as text, without asking whether the files exist. Two empty names match, which
// lets an untitled design equal an untitled one; an empty name never matches a real one.
// "C:\Work\A.sch" and "c:/work/old/../a.sch" are the same, because case is ignored when both are
// Windows paths.
bool IsSameDesignFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && b.isEmpty();
    const DesignPath first = NormalDesignPath(a);
    const DesignPath second = NormalDesignPath(b);
    const Qt::CaseSensitivity cs = first.windows && second.windows ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return first.path.compare(second.path, cs) == 0;
}

// No value means the application is not running. An empty string is a different answer, which the
// callers treat as an untitled design.
std::optional<QString> OpenDesignFile(PadsDesignApp app)
{
    if (app == PadsDesignApp::Logic) {
        std::shared_ptr<ILogicApplication> logic;
        if (!GetLogicApp(logic) || !logic)
            return std::nullopt;
        return ActiveDocumentFullName(*logic);
    }
    std::shared_ptr<ILayoutApplication> layout;
    if (!GetLayoutApp(layout) || !layout)
        return std::nullopt;
    return ActiveDocumentFullName(*layout);
}

// ---- What a design file is ----

std::optional<PadsDesignApp> DesignAppOfFirstLine(const QString& firstLine)
{
    if (firstLine.startsWith(QLatin1String("*PADS-LOGIC")) || firstLine.startsWith(QLatin1String("*PADS-POWERLOGIC")))
        return PadsDesignApp::Logic;
    // The "!PADS-" start alone is not enough: LayoutFirstLineRefusal must also return no
    // objection.
    if (firstLine.startsWith(QLatin1String("!PADS-")) && LayoutFirstLineRefusal(firstLine).isEmpty())
        return PadsDesignApp::Layout;
    return std::nullopt;
}

// An empty result means the line does belong to a design of this application. For Layout, the
// specific refusal is preferred to the general sentence when there is one.
QString NotADesignOfAppText(PadsDesignApp app, const QString& firstLine)
{
    if (DesignAppOfFirstLine(firstLine) == app)
        return QString();
    if (app == PadsDesignApp::Layout && firstLine.startsWith(QLatin1String("!PADS-")))
        if (const QString refusal = LayoutFirstLineRefusal(firstLine); !refusal.isEmpty())
            return refusal;
    return QStringLiteral("Not a %1 design").arg(PadsAppName(app));
}

QString ReadDesignFirstLine(QIODevice& file)
{
    // The limit keeps a file without line breaks from being read whole; 256 bytes are ample for
    // the marks compared.
    QByteArray first = file.readLine(256);
    while (first.endsWith('\n') || first.endsWith('\r'))
        first.chop(1);
    // The marks are plain ASCII; what follows them is not read.
    return QString::fromLatin1(first);
}

std::optional<PadsDesignApp> AsciiDesignAppOfFile(const QString& file)
{
    // Only a plain file is read: a pipe or a device would wait for a writer that never comes.
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    QFile read(file);
    if (!read.open(QIODevice::ReadOnly))
        return std::nullopt;
    return DesignAppOfFirstLine(ReadDesignFirstLine(read));
}

// A ".sch" or ".pcb" ending settles the matter without touching the file, so even a missing file
// gets an answer. Any other ending is decided by the first line.
std::optional<PadsDesignApp> DesignAppOfFile(const QString& file)
{
    const QString ending = file.right(4).toLower();
    if (ending == QLatin1String(".sch"))
        return PadsDesignApp::Logic;
    if (ending == QLatin1String(".pcb"))
        return PadsDesignApp::Layout;
    return AsciiDesignAppOfFile(file);
}

// ---- Writes go into the design named ----

namespace {

// One entry of the list. With `any` set, `file` is ignored and every open design of the
// application is accepted.
struct NamedDesign {
    quint64 id = 0;
    PadsDesignApp app = PadsDesignApp::Logic;
    QString file;
    bool any = false;
};

// The designs named by the commands running now, innermost last. A command may write from
// another thread than the one that named its design, so the list is the process's.
struct NamedDesigns {
    QMutex mutex;
    QList<NamedDesign> named;
    // Numbering starts at 1, which leaves 0 to mark a DesignWrites without an entry.
    quint64 next = 1;
};

NamedDesigns& Named()
{
    static NamedDesigns designs;
    return designs;
}

// Appending at the end is what makes the newest entry the innermost one. The number is drawn under
// the same lock, so no two entries share one.
quint64 AddNamed(PadsDesignApp app, const QString& file, bool any)
{
    NamedDesigns& designs = Named();
    const QMutexLocker lock(&designs.mutex);
    const quint64 id = designs.next++;
    designs.named.append({id, app, file, any});
    return id;
}

} // namespace

DesignWrites::DesignWrites(PadsDesignApp app, const QString& file)
    : m_id(AddNamed(app, file, false)), m_app(app), m_file(file)
{
}

// For commands that may write into whatever design is open. DesignWritesCommand and
// DesignWritesCommandRunning pass over such entries.
DesignWrites DesignWrites::AnyOpenDesign(PadsDesignApp app)
{
    DesignWrites writes;
    writes.m_id = AddNamed(app, QString(), true);
    writes.m_app = app;
    return writes;
}

// Takes over the entry and leaves 0 behind, so the destructor of the moved-from object does not
// remove it.
DesignWrites::DesignWrites(DesignWrites&& other) noexcept
    : m_id(std::exchange(other.m_id, 0)), m_app(other.m_app), m_file(std::move(other.m_file))
{
}

DesignWrites& DesignWrites::operator=(DesignWrites&& other) noexcept
{
    // Without this test, assigning an object to itself would release the entry it should keep.
    if (this != &other) {
        Release();
        m_id = std::exchange(other.m_id, 0);
        m_app = other.m_app;
        m_file = std::move(other.m_file);
    }
    return *this;
}

DesignWrites::~DesignWrites() { Release(); }

// Removes by number, not by position, because commands may end in any order. Setting the number to
// 0 makes a second call harmless.
void DesignWrites::Release()
{
    if (m_id == 0)
        return;
    NamedDesigns& designs = Named();
    const QMutexLocker lock(&designs.mutex);
    designs.named.removeIf([this](const NamedDesign& d) { return d.id == m_id; });
    m_id = 0;
}

// Keeps the running command valid when its design gets another file name: later checks in
// DesignWriteAllowed compare with the new one. The entry keeps its number and place.
void DesignWrites::Rename(const QString& file)
{
    m_file = file;
    if (m_id == 0)
        return;
    NamedDesigns& designs = Named();
    const QMutexLocker lock(&designs.mutex);
    for (NamedDesign& d : designs.named)
        if (d.id == m_id)
            d.file = file;
}

QString DesignNameText(const QString& file)
{
    return file.isEmpty() ? QStringLiteral("an untitled design") : QLatin1Char('"') + file + QLatin1Char('"');
}

// Begins with a space because callers put their own words in front. With "a.sch" expected and
// "b.sch" open in Logic it reads: "a.sch", but PADS Logic has "b.sch" open. Nothing was written.
QString OtherDesignOpenText(PadsDesignApp app, const QString& expected, const std::optional<QString>& open)
{
    const QString where = !open ? PadsAppName(app) + QStringLiteral(" is not running")
                                : PadsAppName(app) + QStringLiteral(" has ") + DesignNameText(*open) +
                                      QStringLiteral(" open");
    return QLatin1Char(' ') + DesignNameText(expected) + QStringLiteral(", but ") + where +
           QStringLiteral(". Nothing was written.");
}

// Registers the open design under the name the application reports, not the spelling in
// `expected`. On a mismatch, or when the application does not run, it shows the box and returns an
// object without an entry, which the caller must test before writing.
DesignWrites WriteIntoDesign(PadsDesignApp app, const QString& expected, const QString& lead, const QString& advice,
                             IMessageBox* boxes)
{
    const std::optional<QString> open = OpenDesignFile(app);
    if (open && IsSameDesignFile(expected, *open))
        return DesignWrites(app, *open);
    MsgBoxThrough(boxes,
                  lead + OtherDesignOpenText(app, expected, open) + (advice.isEmpty() ? QString() : QLatin1Char(' ') + advice),
                  MsgButtons::OK, QStringLiteral("Another design open?"));
    return {};
}

// Meant for checks in the middle of a command, since the user can switch designs after
// WriteIntoDesign succeeded. An object that names nothing gives false without a box.
bool NamedDesignStillOpen(const DesignWrites& writes, IMessageBox* boxes)
{
    if (!writes)
        return false;
    const std::optional<QString> open = OpenDesignFile(writes.App());
    if (open && IsSameDesignFile(writes.File(), *open))
        return true;
    MsgBoxThrough(boxes,
                  QStringLiteral("This command writes into") + OtherDesignOpenText(writes.App(), writes.File(), open) +
                      QStringLiteral(" Please open it in ") + PadsAppName(writes.App()) + QStringLiteral(" and retry."),
                  MsgButtons::OK, QStringLiteral("Another design open?"));
    return false;
}

QString UntitledDesignText(PadsDesignApp app)
{
    return PadsAppName(app) + QStringLiteral(" has an untitled design open: it has no file to go by. Please save it "
                                             "under a name in ") +
           PadsAppName(app) + QStringLiteral(" and retry. Nothing was written.");
}

// The returned status carries the same text as the box, so a caller that passes it on need not
// word it again.
PadsStatus RequireDesignFile(PadsDesignApp app, const QString& openFile, IMessageBox* boxes)
{
    if (!openFile.isEmpty())
        return PadsStatus::Success();
    const QString text = UntitledDesignText(app);
    MsgBoxThrough(boxes, text, MsgButtons::OK, QStringLiteral("Untitled design?"));
    return PadsStatus::Error(PadsStatus::UntitledDesign, text);
}

// Takes the open design as the target without comparing it to an expected one. When the
// application does not run, the result has no entry and no box is shown.
DesignWrites WriteIntoOpenDesign(PadsDesignApp app)
{
    const std::optional<QString> open = OpenDesignFile(app);
    return open ? DesignWrites(app, *open) : DesignWrites();
}

namespace {

// Entry numbers start at 1 in every process, so the process id is put in front: entry 7 of process
// 4120 gives "4120:7".
QString CommandMark(quint64 id)
{
    return QStringLiteral("%1:%2").arg(QCoreApplication::applicationPid()).arg(id);
}

} // namespace

QString DesignWritesCommand(PadsDesignApp app)
{
    NamedDesigns& designs = Named();
    const QMutexLocker lock(&designs.mutex);
    // Searches from the oldest entry, so a nested command reports the mark of the outermost one
    // that named a design. DesignWriteAllowed searches from the other end.
    for (const NamedDesign& d : designs.named)
        if (d.app == app && !d.any)
            return CommandMark(d.id);
    return {};
}

// True while the marked entry is still in this process's list. A mark from another process does
// not match, as its process id differs.
bool DesignWritesCommandRunning(const QString& mark)
{
    if (mark.isEmpty())
        return false;
    NamedDesigns& designs = Named();
    const QMutexLocker lock(&designs.mutex);
    return std::any_of(designs.named.cbegin(), designs.named.cend(),
                       [&](const NamedDesign& d) { return !d.any && CommandMark(d.id) == mark; });
}

// If an outer command names "a.sch" and an inner one "b.sch", only "b.sch" may be written until
// the inner one ends; then "a.sch" counts again. With no entry for the application the write is
// refused, so a command that forgot to name its design writes nothing.
PadsStatus DesignWriteAllowed(PadsDesignApp app, const QString& openFile)
{
    std::optional<NamedDesign> innermost;
    {
        NamedDesigns& designs = Named();
        const QMutexLocker lock(&designs.mutex);
        for (auto it = designs.named.crbegin(); it != designs.named.crend(); ++it)
            if (it->app == app) {
                // The entry is copied so that the lock can be dropped before the paths are
                // compared and texts are built; another thread may remove the original meanwhile.
                innermost = *it;
                break;
            }
    }
    if (!innermost)
        return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("Nothing was written into ") + DesignNameText(openFile) +
                                                         QStringLiteral(": no design of ") + PadsAppName(app) +
                                                         QStringLiteral(" was named for the write."));
    if (innermost->any || IsSameDesignFile(innermost->file, openFile))
        return PadsStatus::Success();
    return PadsStatus::Error(PadsStatus::Failed, PadsAppName(app) + QStringLiteral(" has ") + DesignNameText(openFile) +
                                                     QStringLiteral(" open, not ") + DesignNameText(innermost->file) +
                                                     QStringLiteral(". Nothing was written."));
}

} // namespace korvane
