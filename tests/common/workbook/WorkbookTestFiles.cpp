/*
 * Builds workbook packages in memory, writes them to disk as zip files and reads zip files back,
 * so that tests can compare single parts byte for byte. A package travels as a list of name and
 * content pairs from MinimalPackage to WriteZip, and ReadZip turns a saved file into a map by
 * entry name. The remaining helpers read whole files and copy fixtures into a test's folder. No
 * state is shared between calls. Failures show as false or as empty results, so callers have to
 * check them before relying on the content.
 */
#include "common/workbook/WorkbookTestFiles.h"

#include "support/Paths.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QDir>
#include <QFile>

namespace korvane::test {

bool WriteZip(const QString& path, const ZipEntries& entries)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto& [name, data] : entries) {
        // Each entry gets its own QuaZipFile, closed before the next one opens, because a zip
        // archive is written one entry at a time.
        QuaZipFile f(&zip);
        // A short write counts as failure too; an empty part passes, since 0 bytes written equals
        // its size. After an early return an incomplete file may remain at the path.
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || f.write(data) != data.size())
            return false;
        f.close();
    }
    zip.close();
    // Closing writes the archive's central directory, so an error there is visible only if the
    // code is read after close().
    return zip.getZipError() == 0;
}

std::map<QString, QByteArray> ReadZip(const QString& path)
{
    std::map<QString, QByteArray> out;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return out;
    // Going to the first file fails on an empty archive, which ends the loop at once. The file
    // object of each pass is destroyed, and so closed, before the archive moves to the next entry.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile f(&zip);
        // An entry that cannot be opened is skipped and has no key in the map.
        if (f.open(QIODevice::ReadOnly))
            out[zip.getCurrentFileName()] = f.readAll();
    }
    return out;
}

ZipEntries MinimalPackage(const QString& sheetData, const QString& beforeSheetData, const QString& cellXfs,
                          const QString& sharedStrings)
{
    // This is the whole xmlns attribute, whereas rel below is a bare URI that gets suffixes such
    // as /worksheet appended.
    const QString ns = QStringLiteral("xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"");
    const QString rel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    ZipEntries e;
    QString types = QStringLiteral(
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>");
    // Shared strings need three matching pieces: this content type, the rId3 relationship and the
    // part itself. All three depend on the same condition; leaving one out would make the package
    // inconsistent.
    if (!sharedStrings.isEmpty())
        types += QStringLiteral("<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
                                "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>");
    types += QStringLiteral("</Types>");
    e.append({QStringLiteral("[Content_Types].xml"), types.toUtf8()});
    e.append({QStringLiteral("_rels/.rels"),
              QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                             "<Relationship Id=\"rId1\" Type=\"%1/officeDocument\" Target=\"xl/workbook.xml\"/>"
                             "</Relationships>")
                  .arg(rel)
                  .toUtf8()});
    // The sheet's r:id="rId1" is resolved through xl/_rels/workbook.xml.rels, so the id has to
    // match the worksheet relationship written there. The targets in that part are relative to
    // xl/.
    e.append({QStringLiteral("xl/workbook.xml"),
              QStringLiteral("<workbook %1 xmlns:r=\"%2\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>"
                             "</sheets></workbook>")
                  .arg(ns, rel)
                  .toUtf8()});
    QString wbRels = QStringLiteral(
                         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                         "<Relationship Id=\"rId1\" Type=\"%1/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                         "<Relationship Id=\"rId2\" Type=\"%1/styles\" Target=\"styles.xml\"/>")
                         .arg(rel);
    if (!sharedStrings.isEmpty())
        wbRels += QStringLiteral("<Relationship Id=\"rId3\" Type=\"%1/sharedStrings\" Target=\"sharedStrings.xml\"/>")
                      .arg(rel);
    wbRels += QStringLiteral("</Relationships>");
    e.append({QStringLiteral("xl/_rels/workbook.xml.rels"), wbRels.toUtf8()});
    // The argument replaces just the content of <cellXfs>. Fonts, fills and borders are fixed, so
    // a given xf can refer to font 0, fills 0 and 1, border 0, and number format 164 for "0.000".
    const QString xfs = cellXfs.isEmpty() ? QStringLiteral("<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>")
                                          : cellXfs;
    e.append({QStringLiteral("xl/styles.xml"),
              QStringLiteral("<styleSheet %1><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.000\"/>"
                             "</numFmts><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
                             "</fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill>"
                             "<patternFill patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border/>"
                             "</borders><cellXfs>%2</cellXfs></styleSheet>")
                  .arg(ns, xfs)
                  .toUtf8()});
    // One arg() call with three values substitutes in a single pass, so a "%1" inside the caller's
    // XML stays as it is; chained calls would replace it. The XML is inserted unescaped, so
    // callers must pass it well formed.
    e.append({QStringLiteral("xl/worksheets/sheet1.xml"),
              QStringLiteral("<worksheet %1>%2<sheetData>%3</sheetData></worksheet>")
                  .arg(ns, beforeSheetData, sheetData)
                  .toUtf8()});
    if (!sharedStrings.isEmpty())
        e.append({QStringLiteral("xl/sharedStrings.xml"), QStringLiteral("<sst %1>%2</sst>").arg(ns, sharedStrings).toUtf8()});
    return e;
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    // An empty file and an unreadable one give the same empty result.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString FixtureCopy(const QString& fixture, const QString& targetFolder)
{
    const QString source = FixturePath(QStringLiteral("common/workbook/") + fixture);
    const QString target = QDir(targetFolder).filePath(fixture);
    // QFile::copy refuses to overwrite, so an earlier copy has to go first.
    QFile::remove(target);
    QFile::copy(source, target);
    // A copy takes over the source's permissions; a read-only fixture would otherwise give a
    // target that tests cannot write to. The path is returned even if copying failed, which shows
    // up when the test reads the file.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

} // namespace korvane::test
