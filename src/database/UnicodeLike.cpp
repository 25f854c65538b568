#include "database/UnicodeLike.h"

#include "common/WildcardMatch.h"

#include <QList>
#include <QString>

#include <sqlite3.h>

namespace korvane {

namespace {

struct Token {
    enum Kind { Literal, One, Any } kind;
    char32_t ch;
};

QList<Token> Tokens(const QList<uint>& pattern, char32_t escape)
{
    QList<Token> tokens;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const char32_t c = pattern[i];
        if (escape != 0 && c == escape && i + 1 < pattern.size())
            tokens.append({Token::Literal, char32_t(pattern[++i])});
        else if (c == U'%')
            tokens.append({Token::Any, 0});
        else if (c == U'_')
            tokens.append({Token::One, 0});
        else
            tokens.append({Token::Literal, c});
    }
    return tokens;
}

void Like(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    const auto text = [&](int i) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[i])), sqlite3_value_bytes(argv[i]));
    };
    char32_t escape = 0;
    if (argc == 3) {
        const QList<uint> e = text(2).toUcs4();
        if (e.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.first();
    }
    // like(X, Y) is "Y LIKE X".
    sqlite3_result_int(context, SqlLikeMatch(text(1), text(0), escape) ? 1 : 0);
}

} // namespace

bool SqlLikeMatch(QStringView text, QStringView pattern, char32_t escape)
{
    const QList<uint> t = text.toString().toCaseFolded().toUcs4();
    QList<uint> foldedPattern = pattern.toString().toCaseFolded().toUcs4();
    // The escape character itself is compared as given, before folding.
    if (escape != 0)
        foldedPattern = pattern.toString().toUcs4();
    QList<Token> p = Tokens(foldedPattern, escape);
    if (escape != 0) {
        for (Token& token : p) {
            if (token.kind == Token::Literal) {
                const QList<uint> folded = QString::fromUcs4(&token.ch, 1).toCaseFolded().toUcs4();
                if (folded.size() == 1)
                    token.ch = folded.first();
            }
        }
    }
    return WildcardMatch(
        t, p, [](const Token& item) { return item.kind == Token::Any; },
        [](const Token& item, uint c) { return item.kind == Token::One || item.ch == c; });
}

bool RegisterUnicodeLike(sqlite3* handle)
{
    if (!handle)
        return false;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_function_v2(handle, "like", 2, flags, nullptr, &Like, nullptr, nullptr, nullptr) == SQLITE_OK
           && sqlite3_create_function_v2(handle, "like", 3, flags, nullptr, &Like, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace korvane
