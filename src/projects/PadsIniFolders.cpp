/*
 * Points one INI file at a project folder by cutting its text into line bodies and terminators,
 * replacing the values in the matching bodies and joining the pairs again. SetIniFolders does the
 * read, the edit and the write for one file; SetPadsIniFolders runs it for the two files in turn
 * and stops at the first failure.
 */
#include "projects/PadsIniFolders.h"

#include "common/MessageBox.h"
#include "common/TextFiles.h"

namespace korvane {

namespace {

bool IsSeparator(QChar c) { return c == u'/' || c == u'\\'; }

// The text cut into line bodies and the terminators after them (CR LF, CR, LF or none for the
// last line), so that writing the bodies back with their own terminators gives the same bytes.
void SplitKeepingEnds(const QString& text, QStringList& bodies, QStringList& ends)
{
    // `start` is the first character of the current line. "a\r\nb" gives the bodies "a" and "b"
    // with the ends "\r\n" and "".
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        bodies << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') {
            ends << QStringLiteral("\r\n");
            ++i;
        } else {
            ends << QString(c);
        }
        start = i + 1;
    }
    // Text that ends with a terminator has start == n here and gets no extra empty line; empty
    // text leaves both lists empty.
    if (start < n) {
        bodies << text.mid(start);
        ends << QString();
    }
}

} // namespace

bool SetIniLineValue(QStringList& lines, const QString& key, const QString& value)
{
    // The "=" belongs to the sought text, so "FileDir" does not match a line "FileDirOld=x".
    const QString sought = key.toLower() + u'=';
    for (QString& line : lines) {
        if (!line.left(sought.size()).toLower().startsWith(sought))
            continue;
        // The value is everything after the first "=": a value holding "=" is replaced whole.
        line = line.left(sought.size()) + value;
        return true;
    }
    return false;
}

PadsIniFolderValues IniFolderValues(const QString& homeFolder)
{
    const QString separator = homeFolder.contains(u'\\') ? QStringLiteral("\\") : QStringLiteral("/");
    const QString base =
        !homeFolder.isEmpty() && IsSeparator(homeFolder.back()) ? homeFolder : homeFolder + separator;
    return {homeFolder, base + QStringLiteral("CAM"), base + QStringLiteral("Reuse")};
}

bool SetIniFolders(const QString& iniPath, const QString& homeFolder)
{
    QString text;
    if (iniPath.isEmpty() || !ReadAnsiText(iniPath, text))
        return false;
    QStringList bodies;
    QStringList ends;
    SplitKeepingEnds(text, bodies, ends);
    const PadsIniFolderValues values = IniFolderValues(homeFolder);
    // The results are not looked at: a key the file lacks is passed over and does not fail the
    // call.
    SetIniLineValue(bodies, QStringLiteral("FileDir"), values.FileDir);
    SetIniLineValue(bodies, QStringLiteral("CAMDir"), values.CAMDir);
    SetIniLineValue(bodies, QStringLiteral("ReuseDir"), values.ReuseDir);
    QString out;
    // Both lists have the same length, as SplitKeepingEnds appends to them in pairs.
    for (qsizetype i = 0; i < bodies.size(); ++i)
        out += bodies.at(i) + ends.at(i);
    return WriteAnsiText(iniPath, out);
}

bool SetPadsIniFolders(const QString& logicIni, const QString& layoutIni, const QString& homeFolder)
{
    if (!SetIniFolders(logicIni, homeFolder)) {
        MsgBox(QStringLiteral("Save to Logic ini file failed."), MsgButtons::OK, QStringLiteral("kRV:"));
        return false;
    }
    return SetIniFolders(layoutIni, homeFolder);
}

} // namespace korvane
