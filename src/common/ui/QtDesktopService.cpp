/*
 * Decides whether the desktop can open a file before handing it over, and passes links and
 * clipboard text on to Qt. OpenWithDefaultProgram asks HasDefaultProgram, which puts the file's
 * MIME type and then its ancestors to the lookup. The standard lookup runs xdg-mime, reads the
 * desktop file it names and checks that its program can start here. Answers have three states on
 * the way: a name, an empty string for no program, and nothing for unknown, which counts as a yes
 * so that a missing tool blocks no opening.
 */
#include "common/ui/QtDesktopService.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <QClipboard>
#include <QGuiApplication>

namespace korvane {

namespace {

// The terminal emulators that the desktops' openers start a terminal program in.
const char* const kTerminals[] = {"x-terminal-emulator", "xdg-terminal-exec", "gnome-terminal", "kgx", "konsole",
                                  "xfce4-terminal", "mate-terminal", "lxterminal", "qterminal", "tilix",
                                  "terminator", "alacritty", "kitty", "foot", "wezterm", "urxvt", "rxvt", "st",
                                  "xterm"};

// The first word of an Exec or TryExec value, its quotes removed ("env" and its settings passed).
QString ProgramOf(const QString& command)
{
    const QStringList words = QProcess::splitCommand(command);
    // "env LANG=C vim %f" gives "vim": the index passes "env", then each word holding "=". A
    // command that runs out of words gives an empty string.
    qsizetype i = 0;
    if (words.value(0) == QLatin1String("env")) {
        i = 1;
        while (i < words.size() && words.at(i).contains(QLatin1Char('=')))
            ++i;
    }
    return words.value(i);
}

bool FoundOnPath(const QString& program)
{
    // A name with a slash is a path and is tested as it stands; only a bare name is searched for
    // in PATH.
    if (program.contains(QLatin1Char('/')))
        return QFileInfo(program).isExecutable();
    return !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace

bool DesktopEntryRuns(const QString& entry, const std::function<bool(const QString& program)>& onPath)
{
    QHash<QString, QString> keys;
    // Only keys of the main group count, since an entry's action groups carry Exec lines of their
    // own that would overwrite the main one.
    bool inEntry = false;
    for (const QString& raw : entry.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inEntry && eq > 0 && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    const QString tryExec = keys.value(QStringLiteral("TryExec"));
    if (!tryExec.isEmpty() && !onPath(tryExec))
        return false;
    const QString program = ProgramOf(keys.value(QStringLiteral("Exec")));
    if (program.isEmpty())
        return true;
    if (!onPath(program))
        return false;
    if (keys.value(QStringLiteral("Terminal")).compare(QLatin1String("true"), Qt::CaseInsensitive) != 0)
        return true;
    // TERMINAL may hold arguments too, so only its program is looked up. If it cannot be found,
    // the known terminals are still tried.
    const QString chosen = ProgramOf(qEnvironmentVariable("TERMINAL"));
    if (!chosen.isEmpty() && onPath(chosen))
        return true;
    for (const char* terminal : kTerminals)
        if (onPath(QLatin1String(terminal)))
            return true;
    return false;
}

std::optional<QString> DesktopEntryText(const QString& desktopId, const QStringList& applicationFolders)
{
    // "a-b-c.desktop" may live as a-b-c.desktop, a/b-c.desktop or a/b/c.desktop.
    QStringList candidates{desktopId};
    // For "a-b-c.desktop" the dash at 1 adds "a/b-c.desktop" and the dash at 3 adds
    // "a/b/c.desktop". The loop ends when indexOf returns -1.
    for (qsizetype at = desktopId.indexOf(QLatin1Char('-')); at > 0; at = desktopId.indexOf(QLatin1Char('-'), at + 1))
        candidates << desktopId.left(at).replace(QLatin1Char('-'), QLatin1Char('/')) + QLatin1Char('/') +
                          desktopId.mid(at + 1);
    // An earlier folder wins over a later one, whichever spelling of the id matches in it.
    for (const QString& folder : applicationFolders)
        for (const QString& name : candidates) {
            QFile file(QDir(folder).filePath(name));
            if (file.open(QIODevice::ReadOnly))
                return QString::fromUtf8(file.readAll());
        }
    return std::nullopt;
}

std::optional<QString> XdgDefaultProgram(const QString& mimeType)
{
    QProcess xdg;
    xdg.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // The waits block the calling thread, so they are bounded: three seconds to start and five to
    // finish.
    if (!xdg.waitForStarted(3000))
        return std::nullopt;
    if (!xdg.waitForFinished(5000)) {
        xdg.kill();
        // The killed process is given a second to end before the QProcess that holds it is
        // destroyed.
        xdg.waitForFinished(1000);
        return std::nullopt;
    }
    if (xdg.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    const QString program = QString::fromLocal8Bit(xdg.readAllStandardOutput()).trimmed();
    // An empty string here is an answer, that no program is set, unlike the nullopt returned
    // above.
    if (program.isEmpty())
        return program;
    const std::optional<QString> entry =
        DesktopEntryText(program, QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation));
    // An entry that was not found cannot be checked, so the name xdg-mime gave is believed.
    if (entry && !DesktopEntryRuns(*entry, FoundOnPath))
        return QString();
    return program;
}

QtDesktopService::QtDesktopService() : m_lookup(&XdgDefaultProgram) {}

QtDesktopService::QtDesktopService(DefaultProgramLookup lookup) : m_lookup(std::move(lookup)) {}

bool QtDesktopService::HasDefaultProgram(const QString& path) const
{
    // A folder is asked about as files are ("inode/directory"): the opener starts detached and
    // counts as done whether or not a file manager is there to show the folder.
    const QFileInfo info(path);
    // A path that is neither file nor folder is not judged here; the opener gets it and reports
    // the outcome.
    if (!m_lookup || !(info.isFile() || info.isDir()))
        return true;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    QStringList names{type.name()};
    names << type.allAncestors();
    // The file's own type comes first, so a CSV file can still be opened by a program set only for
    // plain text. Each name may cost a process run, and the first yes or unknown ends the search.
    for (const QString& name : names) {
        const std::optional<QString> program = m_lookup(name);
        if (!program || !program->isEmpty())
            return true;
    }
    return false;
}

bool QtDesktopService::SetClipboardText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    return true;
}

bool QtDesktopService::OpenWithDefaultProgram(const QString& path)
{
    if (path.isEmpty() || !HasDefaultProgram(path))
        return false;
    // fromLocalFile keeps characters such as "#" and "%" as part of the file name, where parsing
    // the path as a URL would not.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtDesktopService::OpenUrl(const QString& url)
{
    if (url.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl(url));
}

} // namespace korvane
