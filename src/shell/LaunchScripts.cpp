#include "shell/LaunchScripts.h"

#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/TextFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace korvane {

namespace {

LaunchScriptRec Script(const char* caption, const char* file, const char* word)
{
    return {true, QString::fromLatin1(caption), QString::fromLatin1(file), QString::fromLatin1(word), KorvaneExeFile()};
}

} // namespace

QList<LaunchScriptRec> LogicLaunchScripts()
{
    return {
        Script("KRV Main", "kRV.bas", ""),
        Script("Part Browser", "Part Browser.bas", "PartBrowser"),
        Script("Verify", "Verify.bas", "Verify"),
        Script("Variants", "Variants.bas", "VariantsLogic"),
        Script("Reports", "Reports.bas", "ReportsLogic"),
    };
}

QList<LaunchScriptRec> LayoutLaunchScripts()
{
    return {
        Script("KRV Main", "kRV.bas", ""),
        Script("Part Browser", "Part Browser.bas", "PartBrowser"),
        Script("Verify", "Verify.bas", "Verify"),
        Script("Reports", "Reports.bas", "ReportsLayout"),
    };
}

bool AnyScriptSelected(const QList<LaunchScriptRec>& scripts)
{
    return std::any_of(scripts.begin(), scripts.end(), [](const LaunchScriptRec& r) { return r.Selected; });
}

QString LogicScriptFolder() { return UserDataFolder() + QStringLiteral("/basLogic"); }
QString LayoutScriptFolder() { return UserDataFolder() + QStringLiteral("/basLayout"); }

QString KorvaneExeFile() { return QStringLiteral("korvane"); }

QString KorvaneExeFolder()
{
    QString folder = QDir::fromNativeSeparators(QCoreApplication::applicationDirPath());
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QStringList LaunchScriptLines(const LaunchScriptRec& rec, const QString& exeFolder)
{
    // The command text holds the quoted program path, a blank and the mode word (the blank stays
    // when the word is empty). A quote inside the path is written \" as command lines quote it,
    // with the backslashes right before it doubled; the macro language then doubles every quote
    // of the command text inside its own quoted text.
    const QString program = exeFolder + u'/' + rec.ExeFile;
    QString quotedPath;
    qsizetype backslashes = 0;
    for (const QChar c : program) {
        if (c == u'"') {
            quotedPath += QString(backslashes + 1, u'\\');
            backslashes = 0;
        } else {
            backslashes = c == u'\\' ? backslashes + 1 : 0;
        }
        quotedPath += c;
    }
    const QString command = u'"' + quotedPath + QStringLiteral("\" ") + rec.CommandWord;
    return {
        QStringLiteral("Sub Main()"),
        QStringLiteral("Dim strKRV As String"),
        QStringLiteral("strKRV=\"") + QString(command).replace(u'"', QStringLiteral("\"\"")) + u'"',
        QStringLiteral("X = Shell(strKRV, vbNormalFocus)"),
        QStringLiteral("AppActivate X"),
        QStringLiteral("End Sub"),
    };
}

bool WriteLaunchScripts(const QList<LaunchScriptRec>& scripts, const QString& folder)
{
    const QString exeFolder = KorvaneExeFolder();
    for (const LaunchScriptRec& rec : scripts) {
        if (!rec.Selected)
            continue;
        if (!WriteArrayToFile(LaunchScriptLines(rec, exeFolder), folder + u'/' + rec.ScriptFile)) {
            MsgBox(QStringLiteral("Failed to write script '") + rec.ScriptFile +
                   QStringLiteral("'. Action interrupted."));
            return false;
        }
    }
    return true;
}

} // namespace korvane
