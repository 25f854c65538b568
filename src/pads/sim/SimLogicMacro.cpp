// The statements of a PADS Logic macro that the simulated PADS Logic carries out: opening a part
// type of the libraries in the part editor, and "Application.CreatePDF", which opens the PDF
// dialog for a file whose "Ok" prints the open design into it. The editor's item is kept in the
// session, so the user (and padssim status) sees which part type the editor holds.

#include "pads/PadsLibraryText.h"
#include "pads/sim/PdfOutput.h"
#include "pads/sim/SimApplications.h"
#include "pads/sim/SimLogicDocument.h"

namespace korvane {

namespace {

const QString kDialog = QStringLiteral("DlgGetPartTypeFromLibrary.");

QString Squeezed(const QString& statement) { return QString(statement).remove(QLatin1Char(' ')); }

// The value of "Object.Member = value": one pair of parentheses and the quotes taken off, blanks
// inside the quotes kept.
QString AssignedValue(const QString& statement)
{
    QString value = statement.section(QLatin1Char('='), 1).trimmed();
    if (value.startsWith(QLatin1Char('(')) && value.endsWith(QLatin1Char(')')))
        value = value.mid(1, value.size() - 2).trimmed();
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value;
}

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

bool AllLibraries(const QString& filter)
{
    return filter.isEmpty() || filter.compare(QLatin1String("(All Libraries)"), Qt::CaseInsensitive) == 0
           || filter.compare(QLatin1String("All Libraries"), Qt::CaseInsensitive) == 0;
}

} // namespace

PadsStatus SimLogicApplication::RunMacroStatement(const QString& statement, SimMacroRun& run)
{
    const QString s = Squeezed(statement);
    if (s.startsWith(QLatin1String("Application.CreatePDF"), Qt::CaseInsensitive)) {
        run.pdfFile = CallArgument(statement.mid(statement.indexOf(QLatin1String("CreatePDF"), 0, Qt::CaseInsensitive) + 9));
        if (run.pdfFile.isEmpty())
            return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("CreatePDF names no file"));
        run.outcome = QStringLiteral("PDF dialog for ") + run.pdfFile;
    } else if (s.compare(QLatin1String("DlgPDFOut.Ok.Click()"), Qt::CaseInsensitive) == 0) {
        if (run.pdfFile.isEmpty())
            return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("The PDF dialog is not open"));
        const QString pdfFile = run.pdfFile;
        run.pdfFile.clear();
        SimLogicDocument document(m_session.SessionFile());
        if (PadsStatus loaded = document.Load(); !loaded)
            return loaded;
        const QString title = document.Name().isEmpty() ? QStringLiteral("Untitled") : document.Name();
        if (PadsStatus written = WriteDesignPdf(document.Design(), title, pdfFile); !written)
            return written;
        run.outcome = QStringLiteral("PDF written to ") + pdfFile;
    } else if (s.compare(QLatin1String("Application.ExecuteCommand(\"PartEditor\")"), Qt::CaseInsensitive) == 0) {
        run.editorOpen = true;
        run.outcome = QStringLiteral("part editor open");
    } else if (s.startsWith(kDialog + QStringLiteral("Filter="))) {
        run.library = AssignedValue(statement);
        run.outcome = QStringLiteral("filter ") + run.library;
    } else if (s.startsWith(kDialog + QStringLiteral("EditFilter="))) {
        run.item = AssignedValue(statement);
        run.outcome = QStringLiteral("part type ") + run.item;
    } else if (s == kDialog + QStringLiteral("Apply.Click()")) {
        run.found.clear();
        const QString notFound = QStringLiteral("No Logic library holds the part type ") + run.item;
        if (!run.editorOpen || run.item.isEmpty())
            return PadsStatus::Error(PadsStatus::NotFound, notFound);
        const QString versionWord = LibraryVersionWord(Version());
        for (const SimLibraryRow& row : ReadLibraryRows(IniFile())) {
            if (!AllLibraries(run.library) && row.name.compare(run.library, Qt::CaseInsensitive) != 0)
                continue;
            const PadsResult<PadsLibraryFileText> file = ReadLibraryFileText(
                row.folder + QLatin1Char('/') + row.name + LibraryFileExtension(PadsLibraryItemKind::PartTypes, versionWord));
            if (!file)
                continue;
            for (const PadsLibraryItemText& item : file.value.items)
                if (item.name.compare(run.item, Qt::CaseInsensitive) == 0) {
                    run.found = item.name;
                    run.outcome = QStringLiteral("found in ") + row.name;
                    return PadsStatus::Success();
                }
        }
        return PadsStatus::Error(PadsStatus::NotFound, notFound);
    } else if (s == kDialog + QStringLiteral("Ok.Click()")) {
        if (run.found.isEmpty())
            return PadsStatus::Error(PadsStatus::NotFound, QStringLiteral("No part type was found to open"));
        const QString found = run.found;
        if (PadsStatus stored = m_session.Update(m_app, [&](PadsAppState& st) {
                st.EditorItem = found;
                return PadsStatus::Success();
            });
            !stored)
            return stored;
        run.outcome = QStringLiteral("part editor holds ") + found;
    }
    return PadsStatus::Success();
}

} // namespace korvane
