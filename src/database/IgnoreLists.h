#pragma once
// Reading the named ignore lists of the back end: attribute names and patterns that are left out
// everywhere ("QX_Global") and the suppressed logic families ("SuppressedLF"). The list name is
// matched without regard to case. Writing single entries is in IgnoredAttributes.h.

#include "database/SqlHelpers.h"

#include <QString>
#include <QStringList>

namespace korvane {

// The name of the ignore list that applies to every library.
inline const QString kGlobalIgnoreList = QStringLiteral("QX_Global");

// The entries of the list as stored, in the order stored; empty when it has none, does not exist
// or cannot be read (then with `err` filled).
QStringList ReadIgnoredAttrs(const QString& listName, DbError* err = nullptr);

// The entries of the list in the order stored; one empty text when the list has
// none or does not exist, so the result is never empty. A failing query gives that too, with
// `err` filled.
QStringList GetIgnoredAttrs(const QString& listName, DbError* err = nullptr);

// True when the name matches an entry of the list as a pattern ("*", "?"), ignoring case. An
// empty list name means "QX_Global". An empty name counts as ignored even by an empty list.
bool IsAttrIgnored(const QString& attrName, const QString& listName = QString(), DbError* err = nullptr);

} // namespace korvane
