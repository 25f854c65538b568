/*
 * Builds a minimal spreadsheet package, a zip of XML parts, directly from in-memory sheet specs.
 * One pass over the sheets produces each sheet's XML and, in step with it, the matching lines of
 * the content types, workbook and relationship parts. Those shared parts can be closed only after
 * the loop, so entries are collected in memory first and the zip is opened last. Cell text passes
 * through escaping, and grid positions are turned into cell references on the way.
 */
#include "SheetPackages.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace korvane::test {

namespace {

QString Escaped(QString text)
{
    // The ampersand must go first: replacing it after '<' would turn the new "&lt;" into
    // "&amp;lt;".
    return text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
}

// Converts a 1-based column number to letters, lowest letter first. Letters have no zero digit,
// hence the c - 1 in both steps: 28 gives 'B', then c becomes 1 and gives 'A', so "AB"; 26 gives
// "Z" and stops. Zero yields an empty string.
QString ColumnName(int column)
{
    QString name;
    for (int c = column; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

QString SheetXml(const SheetSpec& sheet)
{
    const QString ns = QStringLiteral("xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"");
    // A chart sheet gets only a bare view, so any rows in its spec are ignored.
    if (sheet.chart)
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><chartsheet ") + ns
             + QStringLiteral("><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews></chartsheet>");
    QString data;
    for (int r = 0; r < sheet.rows.size(); ++r) {
        data += QStringLiteral("<row r=\"%1\">").arg(r + 1);
        for (int c = 0; c < sheet.rows[r].size(); ++c) {
            // Skipping an empty cell leaves a gap without shifting its neighbours, because
            // references come from the index: "x", "", "y" in the first row become A1 and C1. A
            // row with no text still emits its row element.
            if (sheet.rows[r][c].isEmpty())
                continue;
            // Inline strings keep the text in the sheet itself, so no shared strings part is
            // needed, and even digits are stored as text. The cell text is the last argument, so a
            // "%1" inside it is not taken for a placeholder.
            data += QStringLiteral("<c r=\"%1%2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">%3</t></is></c>")
                        .arg(ColumnName(c + 1))
                        .arg(r + 1)
                        .arg(Escaped(sheet.rows[r][c]));
        }
        data += QStringLiteral("</row>");
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet ") + ns + QStringLiteral("><sheetData>")
         + data + QStringLiteral("</sheetData></worksheet>");
}

} // namespace

bool WriteSheetPackage(const QString& path, const QList<SheetSpec>& sheets)
{
    QString types = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>");
    QString book = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>");
    QString rels = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    QList<QPair<QString, QByteArray>> entries;
    // The number i + 1 ties the parts together: it is the file number, the sheetId and the rId.
    // Chart sheets share the count, so a chart in second place is chartsheets/sheet2.xml with
    // rId2.
    for (int i = 0; i < sheets.size(); ++i) {
        const bool chart = sheets[i].chart;
        const QString part = chart ? QStringLiteral("chartsheets/sheet%1.xml").arg(i + 1)
                                   : QStringLiteral("worksheets/sheet%1.xml").arg(i + 1);
        types += QStringLiteral("<Override PartName=\"/xl/%1\" ContentType=\"application/vnd.openxmlformats-officedocument."
                                "spreadsheetml.%2+xml\"/>")
                     .arg(part, chart ? QStringLiteral("chartsheet") : QStringLiteral("worksheet"));
        book += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(Escaped(sheets[i].name)).arg(i + 1);
        rels += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                               "relationships/%2\" Target=\"%3\"/>")
                    .arg(i + 1)
                    .arg(chart ? QStringLiteral("chartsheet") : QStringLiteral("worksheet"), part);
        entries.append({QStringLiteral("xl/") + part, SheetXml(sheets[i]).toUtf8()});
    }
    types += QStringLiteral("</Types>");
    book += QStringLiteral("</sheets></workbook>");
    rels += QStringLiteral("</Relationships>");
    // Each prepend goes in front of the last, so the final order is content types, package
    // relationships, workbook, workbook relationships, then the sheets in list order.
    entries.prepend({QStringLiteral("xl/_rels/workbook.xml.rels"), rels.toUtf8()});
    entries.prepend({QStringLiteral("xl/workbook.xml"), book.toUtf8()});
    entries.prepend({QStringLiteral("_rels/.rels"),
                     QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                                "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                                "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                                "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>")});
    entries.prepend({QStringLiteral("[Content_Types].xml"), types.toUtf8()});

    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto& [name, data] : entries) {
        QuaZipFile f(&zip);
        // A short write counts as failure too. Returning here can leave an incomplete file at the
        // path.
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || f.write(data) != data.size())
            return false;
        // The zip accepts one open entry at a time, so this one ends before the next begins.
        f.close();
    }
    zip.close();
    // Closing writes the zip's central directory, so the error code is read only afterwards.
    return zip.getZipError() == 0;
}

} // namespace korvane::test
