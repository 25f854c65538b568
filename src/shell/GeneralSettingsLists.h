#pragma once
// The rules of the list of design fields to collect that the General Settings window edits (the
// list itself is stored with the preferences, database/Preferences.h).

#include <QString>
#include <QStringList>

namespace korvane {

// The fields to collect with the `selected` ones added: into an empty list in the order of the
// selection, else each new one (exact spelling) appended and the whole list sorted ordinally
// (upper case before lower case).
QStringList AddCollectedFields(const QStringList& current, const QStringList& selected);
// The fields to collect with one typed name added when it is new, sorted ordinally.
QStringList AddCollectedField(const QStringList& current, const QString& name);
// The fields to collect without the `selected` ones (exact spelling).
QStringList RemoveCollectedFields(const QStringList& current, const QStringList& selected);

} // namespace korvane
