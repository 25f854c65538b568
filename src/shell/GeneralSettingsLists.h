#pragma once
// The lists of the current back end that the General Settings window edits: the attributes
// ignored everywhere (the ignore list "QX_Global"), the datasheet folders (QX_urlpaths, which the
// part browser reads) and the PADS Logic design fields to collect with a project (the "PadsField"
// rows of QX_Preferences). They work on the shared connection and report a back-end failure
// through `err` for the window to show; none shows a box.

#include "database/SqlHelpers.h"

#include <QString>
#include <QStringList>

namespace korvane {

// The name of the ignore list that applies to every library.
inline const QString kGlobalIgnoreList = QStringLiteral("QX_Global");

// The entries of "QX_Global" as stored; empty without any.
QStringList ReadGlobalIgnoredAttrs(DbError* err = nullptr);

// The datasheet folders in the order they were added.
QStringList ReadUrlPaths(DbError* err = nullptr);
// Adds the folder (selected) unless it is listed already.
bool AddUrlPath(const QString& folder, DbError* err = nullptr);
// Deletes the first row of the folder; nothing when it is not listed.
bool DeleteUrlPath(const QString& folder, DbError* err = nullptr);

// The design fields to collect, ascending as the back end sorts them, empty values left out.
QStringList ReadPadsFields(DbError* err = nullptr);
// Replaces the design fields to collect by `list`, all or nothing.
bool SavePadsFields(const QStringList& list, DbError* err = nullptr);

// The fields to collect with the `selected` ones added: into an empty list in the order of the
// selection, else each new one (exact spelling) appended and the whole list sorted ordinally
// (upper case before lower case).
QStringList AddCollectedFields(const QStringList& current, const QStringList& selected);
// The fields to collect with one typed name added when it is new, sorted ordinally.
QStringList AddCollectedField(const QStringList& current, const QString& name);
// The fields to collect without the `selected` ones (exact spelling).
QStringList RemoveCollectedFields(const QStringList& current, const QStringList& selected);

} // namespace korvane
