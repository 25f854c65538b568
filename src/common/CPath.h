#pragma once
// A value class holding one file-system path, with the queries and edits of the Windows shell's
// path functions. "\" and "/" both separate elements; an edit that adds a separator uses "\" when
// the path holds "\" and no "/", else "/". A path may be of any length.

#include <QChar>
#include <QString>

class QFontMetrics;

namespace korvane {

class CPath {
public:
    CPath() = default;
    explicit CPath(const QString& NewPath) { setPath(NewPath); }

    // `path`: the held path; writing stores it without blanks at either end.
    QString path() const { return m_path; }
    void setPath(const QString& NewPath);

    // Edits: each stores its result and returns the new path.
    QString AddBackslash();
    // Adds NewExtension (as given, with its ".") when the path has no extension; an empty
    // NewExtension adds nothing.
    QString AddExtension(const QString& NewExtension);
    QString Append(const QString& FileName);
    QString Combine(const QString& Directory, const QString& FileName);
    QString QuotePath();
    QString RemoveBackslash();
    QString RemoveExtension();
    QString RemoveFilename();
    QString RemoveDirectory();
    QString RenameExtension(const QString& NewExtension);
    QString UnquotePath();

    // Queries: the held path stays as it is.
    // The path shortened in the middle with an ellipsis to fit Width pixels in that font. Needs
    // the Qt Gui module (korvane_common_ui).
    QString Compact(const QFontMetrics& metrics, qint16 Width) const;
    // The path shortened in the middle to at most Chars characters, its last element kept whole
    // where it fits. Separator is not used (the shell function reserved that argument).
    QString CompactEx(qint32 Chars, const QString& Separator = QString()) const;
    bool Exists() const;
    QString GetDirectory() const;
    // The drive letter, or the character before "A" ('@') when the path has no drive.
    QChar GetDrive() const;
    // 0 to 25 for drives A to Z, -1 without a drive (every Linux path).
    qint16 GetDriveNumber() const;
    // The text after the last "." anywhere in the path, trimmed; the whole path without a ".".
    QString GetExtension() const;
    QString GetFilename() const;
    QString GetRoot() const;
    bool IsDirectory() const;
    bool IsFileSpec() const;
    bool IsPrefix(const QString& Prefix) const;
    bool IsRelative() const;
    bool IsRoot() const;
    bool IsUNC() const;
    bool IsUNCServer() const;
    bool IsUNCServerShare() const;
    bool IsURL() const;
    // Wildcards "*" and "?", letter case ignored; ";" separates several specs.
    bool MatchSpec(const QString& Pattern) const;

private:
    QString m_path;
};

} // namespace korvane
