#pragma once
// The known back ends: the files the user has worked with, kept in "krvfilelist.txt" one path a
// line (shell/BackEndFiles.h says where), and shown in the main window's back-end list. The
// entries live here in list order; only the changes the user makes to the list are written back,
// so merely connecting at start-up never rewrites the file.

#include <QString>
#include <QStringList>

namespace korvane {

class ListViewModel;

class KnownBackEnds {
public:
    // The entries in list order, as read and as changed since.
    QStringList strKnownDBs;

    // The list file (computed afresh: the user may move it in the General Settings).
    static QString FilePath();
    // The entries become the file's lines; a missing file gives none. The caller tag only names
    // the caller in a box about a file that cannot be read.
    void Read(const QString& callerTag);
    // The entries as the file's content, CR LF after each; false when it cannot be written.
    bool Write() const;
    // Appends the path unless an entry has exactly that text; true when it was appended.
    bool Add(const QString& path);
    // Appends the path unless listed and sorts the entries (a file the user browsed to).
    void AddSorted(const QString& path);
    // Takes every entry equal to one of `entries` off the list and writes the file.
    void Remove(const QStringList& entries);
    // The list box shows the entries, one item each, nothing selected.
    void FillList(ListViewModel& list) const;
};

} // namespace korvane
