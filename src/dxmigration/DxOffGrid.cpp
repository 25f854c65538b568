/*
 * Exports the CAE decals of each library PADS Logic lists into one reused work file, reads it back
 * and reports the pins whose X or Y is no multiple of 100. CheckOffGrid walks the libraries and
 * hands each export to CheckOffgridPins, which passes the symbols to CheckSingleSymbolOffgrids;
 * GetLocs then turns pin lines into numbers and CheckCoords tests them. Report lines gather in a
 * list per library and reach the outcome only when the whole export was read, so a failed library
 * leaves no partial report.
 */
#include "dxmigration/DxOffGrid.h"

#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/UiServices.h"
#include "pads/PadsLibraryText.h"

namespace korvane {

qint64 PickNotEmptyWordsFromArray(const QString& line)
{
    // Runs of blanks count as one separator, so padded columns do not shift the word index. A word
    // that is no number also gives 0, through toLongLong.
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    return words.size() < 11 ? 0 : words[10].toLongLong();
}

QString GetFirstWord(const QString& line) { return line.section(u' ', 0, 0); }

PinLoc GetLocs(const QString& line, qint64 index)
{
    PinLoc pin;
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty() || !words[0].startsWith(u'T')) {
        MsgBox(QStringLiteral("Error in picking coordinate on row %1").arg(index));
        return pin;
    }
    // Returns the pin as it stands at the call, so an X already read survives a bad Y: "T100 abc"
    // shows the message and gives (100, 0).
    const auto fail = [&] {
        MsgBox(QStringLiteral("Error 13 Type mismatch in function 'GetLocs' on row number %1.").arg(index));
        return pin;
    };
    bool ok = false;
    // "T1200" gives 1200. A "T" standing alone before a blank leaves an empty word, which fails as
    // no number.
    pin.X = QString(words[0]).remove(u'T').toLongLong(&ok);
    if (!ok) {
        pin.X = 0;
        return fail();
    }
    // A line that holds only X keeps Y at 0 without a message.
    if (words.size() < 2)
        return pin;
    pin.Y = words[1].toLongLong(&ok);
    if (!ok) {
        pin.Y = 0;
        return fail();
    }
    return pin;
}

// The number after "#" is the pin's place in the list, counted from 1. A pin off the grid in both
// directions is listed twice: (100, 250) and (30, 70) give one entry for #1 and two for #2.
// Negative values work too, since -150 % 100 is -50 and not 0.
bool CheckCoords(const QList<PinLoc>& pins, QString& text)
{
    QStringList entries;
    for (qsizetype n = 0; n < pins.size(); ++n) {
        const PinLoc& p = pins[n];
        const QString entry = QStringLiteral("#%1 X: %2 Y: %3").arg(n + 1).arg(p.X).arg(p.Y);
        if (p.X % 100 != 0)
            entries << entry;
        if (p.Y % 100 != 0)
            entries << entry;
    }
    text = entries.join(QStringLiteral(", "));
    return !entries.isEmpty();
}

void CheckSingleSymbolOffgrids(const QStringList& itemLines, qint64 firstLine, QStringList& result, bool& found)
{
    // The pins as the CAE decal file's grammar finds them: each pin's "T" line, then its "P" line.
    const PadsResult<CaeDecalText> text = ReadCaeDecalItem(itemLines, QString(), int(firstLine) + 1);
    if (!text || text.value.pinIndexes.isEmpty())
        return;
    QList<PinLoc> locs;
    // The indexes come in pairs, T line then P line, so a step of 2 visits the T lines alone.
    for (qsizetype i = 0; i < text.value.pinIndexes.size(); i += 2) {
        const qsizetype at = text.value.pinIndexes.at(i);
        locs << GetLocs(itemLines[at], firstLine + at);
    }
    QString entries;
    if (CheckCoords(locs, entries)) {
        result << QStringLiteral("Offgrid pins: ") + GetFirstWord(itemLines.first()) + QStringLiteral("   ") + entries;
        // Only ever set to true, so one flag can serve all symbols of a library.
        found = true;
    }
}

bool CheckOffgridPins(const QString& exportFile, QStringList& result, qint64 count, bool& found, IProgress* prg2, QString* problem)
{
    if (prg2)
        prg2->SetMax(int(count));
    // An export without its "*END*" line was cut off while PADS wrote it: it is not checked, so the
    // symbols it lacks are never counted as checked.
    const PadsResult<PadsLibraryFileText> file = ReadWholeExportText(exportFile);
    if (!file) {
        if (problem)
            *problem = file.status.description;
        return false;
    }
    const QList<PadsLibraryItemText>& items = file.value.items;
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const PadsLibraryItemText& item = items[i];
        // An item that does not end in a "P" line is passed over and does not move the progress
        // bar.
        if (item.lines.isEmpty() || !item.lines.last().startsWith(u'P'))
            continue;
        CheckSingleSymbolOffgrids(item.lines, item.firstLine - 1, result, found);
        // The bar's maximum is the caller's count, while the items come from the file; the test
        // keeps the value from passing the maximum.
        if (prg2 && prg2->Value() < prg2->Max())
            prg2->SetValue(prg2->Value() + 1);
    }
    return true;
}

OffGridOutcome CheckOffGrid(ILogicApplication& logic, IProgress* prg, IProgress* prg2)
{
    OffGridOutcome outcome;
    const QString exportFile = ToLocalPath(logic.DefaultFilePath()) + QStringLiteral("/offgridcheck.c");
    const auto libraries = logic.Libraries();
    if (!libraries)
        return outcome;
    int withSymbols = 0;
    for (const auto& library : *libraries) {
        const auto items = library ? library->GetLibraryItems(PadsLibraryItemKind::CaeDecals, QStringLiteral("*")) : nullptr;
        if (items && items->Count() > 0)
            ++withSymbols;
    }
    if (prg) {
        prg->SetMax(withSymbols);
        prg->SetValue(0);
    }
    for (const auto& library : *libraries) {
        if (!library)
            continue;
        const auto items = library->GetLibraryItems(PadsLibraryItemKind::CaeDecals, QStringLiteral("*"));
        // Deleted before each export, so the file of the library before cannot be read as this
        // one's.
        DeleteFileIfExists(exportFile);
        // A library PADS Logic cannot list (a malformed library file) is not checked either.
        if (!items) {
            outcome.notChecked << library->Name();
            continue;
        }
        const qint64 count = items->Count();
        if (count <= 0)
            continue;
        if (prg)
            prg->SetValue(prg->Value() + 1);
        // A library whose export fails or cannot be read is not checked and adds nothing.
        QStringList result;
        bool found = false;
        if (!logic.ExportLibraryItems(exportFile, *items).ok ||
            !CheckOffgridPins(exportFile, result, count, found, prg2)) {
            outcome.notChecked << library->Name();
            continue;
        }
        if (found)
            outcome.report << QStringLiteral("Library name: ") + library->Name() << result << QString();
        outcome.total += count;
        if (prg2)
            prg2->SetValue(0);
    }
    return outcome;
}

} // namespace korvane
