// Macros run by PADS Logic: "Application.CreatePDF" opens the PDF dialog for a file and the
// dialog's "Ok" prints the open design into it.

#include "common/TextFiles.h"
#include "pads/sim/PdfOutput.h"
#include "pads/sim/SimApplications.h"
#include "pads/sim/SimLogicDocument.h"

#include <QFileInfo>

namespace korvane {

namespace {

QString Squeezed(const QString& statement) { return QString(statement).remove(QLatin1Char(' ')); }

// The argument of `Member ("text")`, `Member "text"` or `Member (text)`: blanks, one pair of
// parentheses and one pair of quotes taken off.
QString CallArgument(const QString& statement)
{
    const qsizetype open = statement.indexOf(QLatin1Char('('));
    const qsizetype quote = statement.indexOf(QLatin1Char('"'));
    QString value;
    if (open >= 0 && (quote < 0 || open < quote)) {
        const qsizetype close = statement.lastIndexOf(QLatin1Char(')'));
        value = statement.mid(open + 1, close > open ? close - open - 1 : -1).trimmed();
    } else if (quote >= 0) {
        value = statement.mid(quote).trimmed();
    }
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value;
}

} // namespace

PadsStatus SimLogicApplication::RunMacro(const QString& path, const QString& macroName)
{
    bool ok = false;
    const QStringList lines = QFileInfo(path).isFile() ? ReadTextFileToArray(path, &ok) : QStringList();
    const QString head = Name() + QStringLiteral(" | ") + macroName + QStringLiteral(" | ") + path + QStringLiteral(" | ");
    const QString sessionFile = m_session.SessionFile();
    if (!ok) {
        AppendMacroLog(sessionFile, head + QStringLiteral("(file) | file not found"));
        return PadsStatus::Error(PadsStatus::FileNotFound, QStringLiteral("File not found: ") + path);
    }
    QString pdfFile; // set while the PDF dialog is open
    for (const QString& raw : lines) {
        const QString statement = raw.trimmed();
        if (statement.isEmpty())
            continue;
        const QString s = Squeezed(statement);
        QString outcome = QStringLiteral("logged");
        PadsStatus failure = PadsStatus::Success();
        if (s.startsWith(QLatin1String("Application.CreatePDF"), Qt::CaseInsensitive)) {
            pdfFile = CallArgument(statement.mid(statement.indexOf(QLatin1String("CreatePDF"), 0, Qt::CaseInsensitive) + 9));
            if (pdfFile.isEmpty())
                failure = PadsStatus::Error(PadsStatus::Failed, QStringLiteral("CreatePDF names no file"));
            else
                outcome = QStringLiteral("PDF dialog for ") + pdfFile;
        } else if (s.compare(QLatin1String("DlgPDFOut.Ok.Click()"), Qt::CaseInsensitive) == 0) {
            if (pdfFile.isEmpty()) {
                failure = PadsStatus::Error(PadsStatus::Failed, QStringLiteral("The PDF dialog is not open"));
            } else {
                SimLogicDocument document(sessionFile);
                failure = document.Load();
                if (failure) {
                    const QString title = document.Name().isEmpty() ? QStringLiteral("Untitled") : document.Name();
                    failure = WriteDesignPdf(document.Design(), title, pdfFile);
                }
                if (failure)
                    outcome = QStringLiteral("PDF written to ") + pdfFile;
                pdfFile.clear();
            }
        }
        if (!failure) {
            AppendMacroLog(sessionFile, head + statement + QStringLiteral(" | stopped: ") + failure.description);
            return failure;
        }
        AppendMacroLog(sessionFile, head + statement + QStringLiteral(" | ") + outcome);
    }
    return PadsStatus::Success();
}

} // namespace korvane
