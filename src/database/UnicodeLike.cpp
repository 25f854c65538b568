#include "database/UnicodeLike.h"

#include "common/WildcardMatch.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <sqlite3.h>

#include <charconv>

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

// A pattern made ready for matching: split into items, every literal case folded.
struct CompiledPattern {
    QList<Token> tokens;
    char32_t escape = 0;
};

CompiledPattern Compile(QStringView pattern, char32_t escape)
{
    CompiledPattern compiled;
    compiled.escape = escape;
    // The escape character itself is compared as given, before folding.
    if (escape == 0) {
        compiled.tokens = Tokens(pattern.toString().toCaseFolded().toUcs4(), 0);
        return compiled;
    }
    compiled.tokens = Tokens(pattern.toString().toUcs4(), escape);
    for (Token& token : compiled.tokens) {
        if (token.kind == Token::Literal) {
            const QList<uint> folded = QString::fromUcs4(&token.ch, 1).toCaseFolded().toUcs4();
            if (folded.size() == 1)
                token.ch = folded.first();
        }
    }
    return compiled;
}

// The text's characters, case folded. Text of ASCII characters alone (most part data) folds by
// lowering its letters, without a trip through QString.
void FoldText(const char* bytes, int size, QList<char32_t>& out)
{
    out.clear();
    bool ascii = true;
    for (int i = 0; i < size && ascii; ++i)
        ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
    if (ascii) {
        out.reserve(size);
        for (int i = 0; i < size; ++i) {
            const char c = bytes[i];
            out.append(c >= 'A' && c <= 'Z' ? char32_t(c - 'A' + 'a') : char32_t(c));
        }
        return;
    }
    const QList<uint> folded = QString::fromUtf8(bytes, size).toCaseFolded().toUcs4();
    for (const uint c : folded)
        out.append(char32_t(c));
}

bool Matches(const QList<char32_t>& text, const CompiledPattern& pattern)
{
    return WildcardMatch(
        text, pattern.tokens, [](const Token& item) { return item.kind == Token::Any; },
        [](const Token& item, char32_t c) { return item.kind == Token::One || item.ch == c; });
}

void DeleteCompiled(void* p)
{
    delete static_cast<CompiledPattern*>(p);
}

// A floating-point value as a server gives it as text, and as the part browser shows it: the
// fewest digits that read back as the same number, in fixed notation unless its exponent is below
// -4 or above 14 ("10500", "0.0001", "1e-05", "1e+15"). The file engine's own text of it would be
// "10500.0", which no user sees.
QByteArray NumberText(double value)
{
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    if (ec != std::errc())
        return QByteArray::number(value, 'g', 17);
    const QByteArray scientific(buf, static_cast<qsizetype>(end - buf));   // "-1.05e+04"
    const qsizetype e = scientific.indexOf('e');
    const int exponent = scientific.mid(e + 1).toInt();
    if (exponent < -4 || exponent > 14)
        return scientific;
    const bool negative = scientific.startsWith('-');
    QByteArray digits = scientific.mid(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.replace('.', "");
    QByteArray text;
    if (exponent < 0) {
        text = "0." + QByteArray(-exponent - 1, '0') + digits;
    } else if (digits.size() <= exponent + 1) {
        text = digits + QByteArray(exponent + 1 - digits.size(), '0');
    } else {
        text = digits.left(exponent + 1) + '.' + digits.mid(exponent + 1);
    }
    return negative ? '-' + text : text;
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
    // like(X, Y) is "Y LIKE X". The pattern is the same for every row of a statement, so it is
    // compiled once and kept with the statement for as long as SQLite keeps the argument.
    auto* compiled = static_cast<CompiledPattern*>(sqlite3_get_auxdata(context, 0));
    if (!compiled || compiled->escape != escape) {
        compiled = new CompiledPattern(Compile(text(0), escape));
        sqlite3_set_auxdata(context, 0, compiled, &DeleteCompiled);
        // SQLite may have dropped it at once (an argument that changes per row).
        compiled = static_cast<CompiledPattern*>(sqlite3_get_auxdata(context, 0));
    }
    thread_local QList<char32_t> folded;
    if (sqlite3_value_type(argv[1]) == SQLITE_FLOAT) {
        const QByteArray number = NumberText(sqlite3_value_double(argv[1]));
        FoldText(number.constData(), static_cast<int>(number.size()), folded);
    } else {
        FoldText(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])), sqlite3_value_bytes(argv[1]), folded);
    }
    if (compiled) {
        sqlite3_result_int(context, Matches(folded, *compiled) ? 1 : 0);
        return;
    }
    sqlite3_result_int(context, Matches(folded, Compile(text(0), escape)) ? 1 : 0);
}

} // namespace

bool SqlLikeMatch(QStringView text, QStringView pattern, char32_t escape)
{
    const QList<uint> t = text.toString().toCaseFolded().toUcs4();
    const QList<char32_t> folded(t.cbegin(), t.cend());
    return Matches(folded, Compile(pattern, escape));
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
