#pragma once
// SQL's LIKE on every back-end connection, folding the case of every character (SQLite's own
// folds ASCII letters only, so "světlovod" would not find "SVĚTLOVOD"). Only LIKE is replaced: the
// NOCASE collation of the columns, which their indexes are ordered by, stays SQLite's.

#include <QStringView>

struct sqlite3;

namespace korvane {

// True when `text` matches `pattern`: "%" any run of characters, "_" one character, `escape` (when
// not 0) makes the character after it literal; case folded as QString::toCaseFolded does.
bool SqlLikeMatch(QStringView text, QStringView pattern, char32_t escape = 0);

// Makes like(X, Y) and like(X, Y, Z) of the connection SqlLikeMatch. A floating-point value on the
// left is compared as the text a server back end gives it and the part browser shows ("10500", not
// the file engine's "10500.0"). False when SQLite refused.
bool RegisterUnicodeLike(sqlite3* handle);

} // namespace korvane
