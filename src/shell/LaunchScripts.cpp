#include "shell/LaunchScripts.h"

#include "common/MessageBox.h"
#include "common/TextFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace korvane {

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
    // The macro language doubles a quote inside a quoted text: the command text holds the quoted
    // program path, a blank and the mode word (the blank stays when the word is empty).
    const QString program = exeFolder + u'/' + rec.ExeFile;
    return {
        QStringLiteral("Sub Main()"),
        QStringLiteral("Dim strKRV As String"),
        QStringLiteral("strKRV=\"\"\"") + program + QStringLiteral("\"\" ") + rec.CommandWord + u'"',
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

bool CreateFolderFso(const QString& path)
{
    const QFileInfo info(QDir::fromNativeSeparators(path));
    if (path.isEmpty() || info.exists() || !info.dir().exists())
        return false;
    return QDir().mkdir(info.absoluteFilePath());
}

} // namespace korvane
