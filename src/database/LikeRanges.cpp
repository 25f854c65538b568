#include "database/LikeRanges.h"

#include "database/SqlDialect.h"

#include <QHash>

namespace korvane {

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// SQLite's NOCASE compares the bytes of two texts with the ASCII capitals taken as small letters.
char32_t NocaseKey(char32_t c) { return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c; }

// For each folded character, the other characters that fold to it (as QString::toCaseFolded, the
// fold of the back end's LIKE, does: one character to one).
const QHash<char32_t, QList<char32_t>>& OtherSpellings()
{
    static const QHash<char32_t, QList<char32_t>> spellings = [] {
        QHash<char32_t, QList<char32_t>> map;
        for (char32_t c = 0; c <= kLastCodePoint; ++c) {
            if (IsSurrogate(c))
                continue;
            const char32_t folded = QChar::toCaseFolded(c);
            if (folded != c)
                map[folded].append(c);
        }
        return map;
    }();
    return spellings;
}

// The characters, as NOCASE orders them, whose folded case is `folded`; each once.
QList<char32_t> NocaseSpellings(char32_t folded)
{
    QList<char32_t> keys{NocaseKey(folded)};
    for (const char32_t c : OtherSpellings().value(folded))
        if (!keys.contains(NocaseKey(c)))
            keys.append(NocaseKey(c));
    return keys;
}

// The folded literal characters the pattern begins with, read as the back end's LIKE reads them.
QList<char32_t> FoldedLiteralPrefix(const QString& pattern, QChar escape)
{
    const QList<uint> chars = pattern.toUcs4();
    const char32_t esc = escape.isNull() ? 0 : escape.unicode();
    QList<char32_t> prefix;
    for (qsizetype i = 0; i < chars.size(); ++i) {
        char32_t c = chars[i];
        if (esc != 0 && c == esc && i + 1 < chars.size())
            c = chars[++i];
        else if (c == U'%' || c == U'_')
            break;
        prefix.append(QChar::toCaseFolded(c));
    }
    return prefix;
}

QString FromCodePoints(const QList<char32_t>& chars)
{
    return QString::fromUcs4(chars.constData(), chars.size());
}

} // namespace

QList<NocaseRange> LikePrefixRanges(const QString& pattern, QChar escape, int maxRanges)
{
    const QList<char32_t> prefix = FoldedLiteralPrefix(pattern, escape);
    // The spellings of each leading character, as long as the product stays within maxRanges.
    QList<QList<char32_t>> positions;
    qsizetype count = 1;
    for (const char32_t folded : prefix) {
        QList<char32_t> spellings = NocaseSpellings(folded);
        if (count * spellings.size() > maxRanges)
            break;
        count *= spellings.size();
        positions.append(std::move(spellings));
    }
    if (positions.isEmpty())
        return {};
    QList<QList<char32_t>> texts{{}};
    for (const QList<char32_t>& spellings : positions) {
        QList<QList<char32_t>> longer;
        for (const QList<char32_t>& text : texts)
            for (const char32_t c : spellings)
                longer.append(text + QList<char32_t>{c});
        texts = std::move(longer);
    }
    QList<NocaseRange> ranges;
    for (const QList<char32_t>& text : texts) {
        // Every text beginning with `text` lies before the one whose last character is the next
        // code point: UTF-8 keeps the order of code points.
        NocaseRange range{FromCodePoints(text), QString()};
        const char32_t last = text.last();
        if (last != kLastCodePoint) {
            QList<char32_t> high = text;
            high.last() = last + 1 == 0xD800 ? char32_t(0xE000) : last + 1;
            range.high = FromCodePoints(high);
        }
        ranges.append(range);
    }
    return ranges;
}

BoundCondition PrefixLikeCondition(const QSqlDatabase& db, const QString& column, const QString& key,
                                   const QString& pattern, QChar escape)
{
    BoundCondition condition;
    QString like = column + QStringLiteral(" LIKE ") + key;
    if (!escape.isNull())
        like += QStringLiteral(" ESCAPE '") + (escape == QLatin1Char('\'') ? QStringLiteral("''") : QString(escape)) +
                QLatin1Char('\'');
    condition.values.insert(key, pattern);
    // A server's case-blind LIKE on citext needs no help.
    const QList<NocaseRange> ranges =
        EngineOf(db) == BackendEngine::Sqlite ? LikePrefixRanges(pattern, escape) : QList<NocaseRange>();
    if (ranges.isEmpty()) {
        condition.sql = like;
        return condition;
    }
    QStringList terms;
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        const QString low = key + QStringLiteral("_lo%1").arg(i);
        QString term = column + QStringLiteral(" >= ") + low;
        condition.values.insert(low, ranges[i].low);
        if (!ranges[i].high.isEmpty()) {
            const QString high = key + QStringLiteral("_hi%1").arg(i);
            term += QStringLiteral(" AND ") + column + QStringLiteral(" < ") + high;
            condition.values.insert(high, ranges[i].high);
        }
        terms << term;
    }
    condition.sql = QStringLiteral("(") + terms.join(QStringLiteral(" OR ")) + QStringLiteral(") AND ") + like;
    return condition;
}

} // namespace korvane
