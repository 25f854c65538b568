#include "common/MessageBox.h"

#include "common/CommandEnd.h"
#include "common/Folders.h"
#include "common/Services.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace korvane {

MsgAnswer DefaultAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK:
    case MsgButtons::OKCancel: return MsgAnswer::OK;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
    case MsgButtons::SaveDiscardCancel: return MsgAnswer::Yes;
    case MsgButtons::YesNoDefaultNo:
    case MsgButtons::YesNoCancelDefaultNo: return MsgAnswer::No;
    }
    return MsgAnswer::OK;
}

namespace {
// The command whose notices are hushed, by the event-loop depth it runs at; a box of a command
// started inside one of its event loops (deeper) is shown. One user-interface thread shows boxes.
bool g_hushed = false;
int g_hushedDepth = 0;
// The failures told for the command at that depth.
QStringList g_told;
int g_toldDepth = 0;

bool RepeatsAFailureTold(const QString& text)
{
    if (g_told.isEmpty() || CommandDepth() > g_toldDepth)
        return false;
    return std::any_of(g_told.cbegin(), g_told.cend(), [&text](const QString& told) { return text.contains(told); });
}
} // namespace

void FailureToldForThisCommand(const QString& failure)
{
    if (failure.isEmpty())
        return;
    if (g_told.isEmpty()) {
        g_toldDepth = CommandDepth();
        AtEndOfCommand([] { g_told.clear(); });
    }
    g_told << failure;
}

void HushNoticesForThisCommand()
{
    if (g_hushed)
        return;
    g_hushed = true;
    g_hushedDepth = CommandDepth();
    AtEndOfCommand([] { g_hushed = false; });
}

void HushEnded()
{
    g_hushed = false;
}

bool NoticesHushed()
{
    return g_hushed && CommandDepth() <= g_hushedDepth;
}

namespace {
std::function<void(const QString&)>& BoxOpeningCheck()
{
    static std::function<void(const QString&)> check;
    return check;
}
} // namespace

void SetBoxOpeningCheck(std::function<void(const QString& box)> check)
{
    BoxOpeningCheck() = std::move(check);
}

void BoxOpens(const QString& box)
{
    if (BoxOpeningCheck())
        BoxOpeningCheck()(box);
}

const QList<WorkingFileBoxText>& WorkingFileBoxTexts()
{
    // A working file that is busy or cannot be written: the user must find it, close the program
    // that holds it or free its folder, so its path is what the box must say.
    static const QList<WorkingFileBoxText> texts = {
        {QStringLiteral("Temporary ECO file '"), QStringLiteral("' is busy. Please check and retry.")},
        {QStringLiteral("Temporary ECO file '"), QStringLiteral("' is busy, indicators not set")},
        {QStringLiteral("Could not use temp file \""), QStringLiteral("\" busy. Please check and retry.")},
        {QStringLiteral("Could not use temp file '"), QStringLiteral("'.")},
        {QStringLiteral("Could not remove temp file'"), QStringLiteral("'.")},
        {QStringLiteral("Temp file '"), QStringLiteral("' busy. Please check and retry.")},
        {QStringLiteral("Temp file \""), QStringLiteral("\" busy. Please check and retry.")},
        {QStringLiteral("Temp file "), QStringLiteral(" busy. Please check and retry.")},
        {QStringLiteral("Cannot access temp file '"), QStringLiteral("'. Please check and retry.")},
        {QStringLiteral("Error in writing temp file \""), QStringLiteral("\", error: ")},
        {QStringLiteral("Problem in writing to temp file '"), QStringLiteral("'.")},
        {QStringLiteral("The file "), QStringLiteral(" of an earlier export cannot be deleted.")},
        // PADS's refusal to write an export or a library text to a working file.
        {QStringLiteral("The file cannot be written: "), QString()},
        // A report or workbook made for the user to read: when the desktop cannot open it, or the
        // program does not, the user opens it from where it lies.
        {QStringLiteral("Cannot open \""), QStringLiteral("\" with the default program.")},
        {QStringLiteral("See the report '"), QStringLiteral("' open in Excel.")},
        {QStringLiteral("See the report '"), QStringLiteral("'.")},
        // A transfer file of the migration that PADS imports from the map folder.
        {QStringLiteral("Failed to use file '"), QStringLiteral("'.")},
    };
    return texts;
}

const QStringList& KeptFileNames()
{
    // The migration's files in the map folder of the user's PADS project (dxmigration/DxMapFiles.h,
    // DxMapExchange.h, the checks and the organising step): the maps the user keeps between runs,
    // the table the user edits and exchanges with the databook, and the listings written for the
    // user to read. Named with "$$" all the same, they are no working files.
    static const QStringList names = {
        QStringLiteral("$$$decalstbl.txt"),     QStringLiteral("$$$gatestbl.txt"),
        QStringLiteral("$$$ptypestbl.txt"),     QStringLiteral("$$$LogicFamily_vs_DXtable.txt"),
        QStringLiteral("$$$namefixes.txt"),     QStringLiteral("$$$report.txt"),
        QStringLiteral("$$$Attributenames.txt"),
    };
    return names;
}

namespace {

// The text with every listed text about a working file taken out. The path stands on one line;
// a listed text without words after it runs to the end of that line.
QString WithoutListedTexts(QString text)
{
    static const QRegularExpression lineBreak(QStringLiteral("[\\r\\n]"));
    for (const WorkingFileBoxText& listed : WorkingFileBoxTexts()) {
        qsizetype from = 0;
        while ((from = text.indexOf(listed.before, from)) >= 0) {
            const qsizetype path = from + listed.before.size();
            qsizetype lineEnd = text.indexOf(lineBreak, path);
            if (lineEnd < 0)
                lineEnd = text.size();
            const qsizetype end = listed.after.isEmpty() ? lineEnd : text.indexOf(listed.after, path);
            if (end <= path || end > lineEnd) {
                from = path;
                continue;
            }
            text.remove(from, end + listed.after.size() - from);
        }
    }
    return text;
}

bool IsNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'-';
}

std::function<void(const QString&)>& WorkingFileBreachHandler()
{
    static std::function<void(const QString&)> handler;
    return handler;
}

} // namespace

QString WorkingFileNamedIn(const QString& text)
{
    if (text.isEmpty())
        return {};
    const QString rest = WithoutListedTexts(text);
    // A name the program gives its working files: "$$" at the start of a file name, with an
    // extension (a sheet named "$$$NONE" in a design is no file).
    static const QRegularExpression workingName(
        QStringLiteral("(?:^|[\\s\"'`/\\\\(\\[<=:])(\\$\\$[^\\s\"'`/\\\\<>|*?:()\\[\\]]*\\.[A-Za-z0-9]+)"));
    for (QRegularExpressionMatchIterator names = workingName.globalMatch(rest); names.hasNext();) {
        const QString name = names.next().captured(1);
        if (!KeptFileNames().contains(name, Qt::CaseInsensitive))
            return name;
    }
    // Any file of the temporary folder, written with either separator.
    QString folder = QDir::fromNativeSeparators(GetTempFolder());
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    if (folder.isEmpty() || folder == QLatin1String("/"))
        return {};
    QString slashed = rest;
    slashed.replace(u'\\', u'/');
    for (qsizetype at = slashed.indexOf(folder); at >= 0; at = slashed.indexOf(folder, at + 1)) {
        const qsizetype end = at + folder.size();
        const bool startsPath = at == 0 || !IsNameCharacter(slashed.at(at - 1));
        if (startsPath && (end == slashed.size() || !IsNameCharacter(slashed.at(end)))) {
            qsizetype nameEnd = end;
            while (nameEnd < slashed.size() && !slashed.at(nameEnd).isSpace() && slashed.at(nameEnd) != u'"'
                   && slashed.at(nameEnd) != u'\'')
                ++nameEnd;
            return rest.mid(at, nameEnd - at);
        }
    }
    return {};
}

std::function<void(const QString&)> SetWorkingFileBreachHandler(std::function<void(const QString& breach)> handler)
{
    std::swap(WorkingFileBreachHandler(), handler);
    return handler;
}

void CheckBoxNamesNoWorkingFile(const QString& box, const QString& text)
{
    const QString named = WorkingFileNamedIn(text);
    if (named.isEmpty())
        return;
    const QString breach = QStringLiteral("%1 names the program's working file \"%2\": a box names the design, board "
                                          "or library the user chose, and a working file only in the texts listed "
                                          "for it (WorkingFileBoxTexts).")
                               .arg(box, named);
    qWarning("%s", qPrintable(breach));
    if (WorkingFileBreachHandler())
        WorkingFileBreachHandler()(breach);
}

QString AsciiExportOf(const QString& usersFile)
{
    return usersFile + QStringLiteral(" (its ASCII export)");
}

QString InPlaceOfWorkingFile(QString text, const QString& workingFile, const QString& usersFile)
{
    if (usersFile.isEmpty() || workingFile.isEmpty())
        return text;
    return text.replace(workingFile, AsciiExportOf(usersFile));
}

IMessageBox* MessageBoxService() { return AppServices().messageBox; }

IMessageBox* SetMessageBoxService(IMessageBox* service)
{
    IMessageBox* old = AppServices().messageBox;
    AppServices().messageBox = service;
    return old;
}

MsgAnswer MsgBox(const QString& text, MsgButtons buttons, const QString& title, MsgIcon icon)
{
    return MsgBoxThrough(nullptr, text, buttons, title, icon);
}

MsgAnswer MsgBoxThrough(IMessageBox* service, const QString& text, MsgButtons buttons, const QString& title,
                        MsgIcon icon)
{
    if (buttons == MsgButtons::OK && (NoticesHushed() || RepeatsAFailureTold(text)))
        return MsgAnswer::OK;
    if (!service)
        service = AppServices().messageBox;
    if (!service)
        return DefaultAnswer(buttons);
    if (!service->ShowsLater()) {
        const QString box = QStringLiteral("The box \"%1\"").arg(text);
        BoxOpens(box);
        CheckBoxNamesNoWorkingFile(box, text);
        CheckBoxNamesNoWorkingFile(box + QStringLiteral(" (its title)"), title);
    }
    return service->Show(text, title, buttons, icon);
}

} // namespace korvane
