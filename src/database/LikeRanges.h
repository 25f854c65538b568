#pragma once
// A case-blind LIKE whose pattern begins with literal characters, written so that a back-end file
// reads only the rows that can match from the column's index. The back end's LIKE folds the case
// of every character (UnicodeLike.h), which keeps SQLite from serving even a prefix pattern from
// the NOCASE index on its own: it would read the whole table. Every text that matches begins with
// one spelling of the pattern's first characters whose folded case is theirs ("so" with "so",
// "So", "SO", "sO"; "ka" also with the Kelvin sign and "a"), and each spelling is a range of the
// NOCASE order; the ranges go before the LIKE, which still decides.

#include <QChar>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

namespace korvane {

// One range of a column's NOCASE order: from `low` (included) up to `high` (excluded); an empty
// `high` has no end.
struct NocaseRange {
    QString low;
    QString high;
    bool operator==(const NocaseRange&) const = default;
};

// The ranges that hold every text matching `pattern` ("%" any run, "_" one character, `escape`
// (when not null) making the next character literal), at most `maxRanges`: as many leading
// literal characters are spelled out as keep the ranges within that number. Empty when the
// pattern begins with a wildcard.
QList<NocaseRange> LikePrefixRanges(const QString& pattern, QChar escape = QChar(), int maxRanges = 16);

// A condition and the values it binds.
struct BoundCondition {
    QString sql;
    QVariantMap values;
};

// `column LIKE key` (with `ESCAPE` when `escape` is not null; `key` a ":name" placeholder bound to
// `pattern`). On a back-end file with a literal beginning, the ranges of LikePrefixRanges on the
// column come first, bound as `key` with "_lo<n>" and "_hi<n>" added. `column` is written as given.
BoundCondition PrefixLikeCondition(const QSqlDatabase& db, const QString& column, const QString& key,
                                   const QString& pattern, QChar escape = QChar());

} // namespace korvane
