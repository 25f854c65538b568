/*
 * Saves a name map as text lines of five fields joined by "*", loads it back, and shows a report
 * of fixed names. Both map functions work on the whole content in memory: the writer encodes every
 * line before it writes the path, and the reader parses every line before it assigns the map. A
 * bad entry or line therefore leaves the target as it was.
 */
#include "dxmigration/DxMapFiles.h"

#include "common/CodePage.h"
#include "common/DesktopService.h"
#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/TextFiles.h"

#include <QFileDevice>

namespace korvane {

namespace {

// A "*" inside a field would give the reader six fields instead of five, and a CR or LF would cut
// the entry in two.
bool HoldsSeparator(const QString& field)
{
    return field.contains(u'*') || field.contains(u'\r') || field.contains(u'\n');
}

} // namespace

bool WriteFourColAndIntegerTofile(const QString& path, const DxNameMap& map)
{
    const QString codePage = UserAnsiCodePage();
    // Gathers the whole file; for an empty map it stays empty and a file without content is
    // written.
    QByteArray bytes;
    for (qint64 i = 0; i < map.Count(); ++i) {
        const RenameRec& e = map.At(i);
        if (HoldsSeparator(e.LibName) || HoldsSeparator(e.OldName) || HoldsSeparator(e.NewName)
            || HoldsSeparator(e.LogicFamily)) {
            MsgBox(QStringLiteral("The map file '%1' cannot hold line %2: the item '%3' of the library '%4' has \"*\" or a "
                                  "line break in its name. Nothing was written.")
                       .arg(path)
                       .arg(i + 1)
                       .arg(e.OldName, e.LibName));
            return false;
        }
        const QString line = e.LibName + u'*' + e.OldName + u'*' + e.NewName + u'*' + e.LogicFamily + u'*'
                             + QString::number(e.Flag);
        QByteArray lineBytes;
        if (!EncodeCodePage(line, codePage, lineBytes)) {
            MsgBox(CodePageRefusalText(line, QStringLiteral("line %1").arg(i + 1), path, codePage));
            return false;
        }
        bytes += lineBytes + "\r\n";
    }
    // A short write counts as a failure too: the callback compares the bytes written with the
    // bytes gathered.
    const bool ok = WriteWholeFile(path, [&bytes](QFileDevice& file) { return file.write(bytes) == bytes.size(); });
    if (!ok)
        MsgBox(QStringLiteral("Error 75 Path/File access error in function 'WriteFourColAndIntegerTofile'. ('%1')").arg(path));
    return ok;
}

bool ReadFourColAndIntegerFromfile(const QString& path, DxNameMap& map)
{
    QString text;
    FileFailure failure;
    if (!ReadAnsiText(path, text, &failure)) {
        MsgBox(QStringLiteral("Error %1 %2 in function 'ReadFourColAndIntegerFromfile' when reading '%3', processing row:0")
                   .arg(failure.number)
                   .arg(failure.description, path));
        return false;
    }
    const QStringList lines = SplitFileLines(text);
    QList<RenameRec> entries;
    for (qsizetype row = 0; row < lines.size(); ++row) {
        // Empty fields are kept by the split, so "LIB*R1*R2**0" still has five fields, with an
        // empty logic family.
        const QStringList fields = lines.at(row).split(u'*');
        bool ok = fields.size() == 5;
        qint16 flag = 0;
        if (ok) {
            const int value = fields.at(4).toInt(&ok, 10);
            // toInt alone would accept a sign or leading blanks, so the first character must be a
            // digit. With the upper bound the flag lies in 0 to 32767 and fits a qint16; "-1",
            // "40000" and an empty field make a bad line.
            ok = ok && !fields.at(4).isEmpty() && fields.at(4).at(0).isDigit() && value <= 32767;
            flag = static_cast<qint16>(value);
        }
        if (!ok) {
            MsgBox(QStringLiteral("Error 13 Type mismatch in function 'ReadFourColAndIntegerFromfile' when reading '%1', "
                                  "processing row:%2")
                       .arg(path)
                       .arg(row));
            return false;
        }
        // The line begins with the library, but RenameRec takes the old and new names first:
        // "LIB*R1*R2*RES*0" becomes old name R1, new name R2, library LIB, family RES, flag 0.
        entries << RenameRec{fields.at(1), fields.at(2), fields.at(0), fields.at(3), flag};
    }
    if (entries.isEmpty())
        return false;
    map.Assign(entries);
    return true;
}

void ShowFixedNames(const QStringList& gateLines, const QStringList& ptypeLines, const QStringList& decalLines,
                    const QString& reportPath)
{
    QStringList report;
    if (!ptypeLines.isEmpty())
        report << QStringLiteral("Partttype names, Library OldNm FixedNm:") << ptypeLines;
    if (!gateLines.isEmpty())
        report << QString() << QStringLiteral("Gate names, Library OldNm FixedNm:") << gateLines;
    if (!decalLines.isEmpty())
        report << QString() << QStringLiteral("Decal names, Library OldNm FixedNm:") << decalLines;
    if (report.isEmpty())
        return;
    const QString crlf = QStringLiteral("\r\n");
    // Up to 11 report lines are shown whole. A longer report is cut to its first 11, which is a
    // heading and ten names when the part-type block is long enough: 12 part types make 13 lines,
    // and the last two are left out.
    const QString text = report.size() <= 11
                             ? QStringLiteral("Fixed names:") + crlf + report.join(crlf) + crlf
                                   + QStringLiteral("View the full list in default text editor?")
                             : QStringLiteral("Fixed names (first 10 rows shown):") + crlf + report.mid(0, 11).join(crlf)
                                   + crlf + QStringLiteral("View the full list?");
    if (MsgBox(text, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // Written only after Yes, so declining leaves an earlier report file alone.
    if (!WriteArrayToFile(report, reportPath))
        return;
    if (IDesktopService* desktop = DesktopService())
        OpenWithDefaultProgramOrSay(desktop, reportPath);
}

} // namespace korvane
