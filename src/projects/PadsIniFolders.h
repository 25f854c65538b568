#pragma once
// Pointing PADS Logic and PADS Layout at a project's folder: the FileDir, CAMDir and ReuseDir
// entries of "powerlogic.ini" and "powerpcb.ini", which lie beside the program files. Only the
// values of those lines change; every other line, the section headings and the line ends stay
// byte for byte.

#include <QString>
#include <QStringList>

namespace korvane {

// Sets the value of the first line whose key is `key` (the line begins with key + "=", ignoring
// case): everything after the first "=" becomes `value`, the key keeps its spelling. No such line
// changes nothing; no line is added. True when a line was changed.
bool SetIniLineValue(QStringList& lines, const QString& key, const QString& value);

// The three folder values for a home folder: FileDir the home as it is, CAMDir and ReuseDir the
// home followed by "CAM" and "Reuse", with the home's own separator between ("\" when the home
// holds one, else "/") unless the home already ends with a separator.
struct PadsIniFolderValues {
    QString FileDir;
    QString CAMDir;
    QString ReuseDir;
};
PadsIniFolderValues IniFolderValues(const QString& homeFolder);

// Rewrites the three lines in one INI file, keeping its line ends. False when the file could not
// be read or written whole; the file is then as it was.
bool SetIniFolders(const QString& iniPath, const QString& homeFolder);

// Both INI files: the Logic file first; when it fails, "Save to Logic ini file failed." titled
// "kRV:" is shown, false returned and the Layout file not touched. A failed Layout file returns
// false without a box of its own (the Logic file already rewritten).
bool SetPadsIniFolders(const QString& logicIni, const QString& layoutIni, const QString& homeFolder);

} // namespace korvane
