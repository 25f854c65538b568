#include "common/workbook/FormulaRefs.h"

#include "common/workbook/CellRef.h"

#include <functional>

namespace korvane::workbook {

namespace {

// One reference end as found in a formula.
struct RefPart {
    bool colAbs = false;
    int col = 0; // 0: a whole row ("3" in "3:5")
    bool rowAbs = false;
    int row = 0; // 0: a whole column ("A" in "A:A")
};

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$' || c == u'\\';
}

// Parses "$A$1", "A1", "$3", "3", "$A" or "A".
bool ParseRefPart(QStringView t, RefPart& p)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    RefPart r;
    bool abs = false;
    if (i < n && t[i] == u'$') {
        abs = true;
        ++i;
    }
    const qsizetype ls = i;
    while (i < n && t[i].unicode() < 128 && t[i].isLetter())
        ++i;
    if (i > ls) {
        r.col = ColumnFromLetters(t.mid(ls, i - ls));
        if (r.col == 0)
            return false;
        r.colAbs = abs;
        abs = false;
        if (i < n && t[i] == u'$') {
            abs = true;
            ++i;
        }
    }
    const qsizetype ds = i;
    while (i < n && t[i].unicode() < 128 && t[i].isDigit())
        ++i;
    if (i != n)
        return false;
    if (i > ds) {
        bool ok = false;
        r.row = t.mid(ds).toInt(&ok);
        if (!ok || r.row < 1 || r.row > kMaxRows)
            return false;
        r.rowAbs = abs;
    } else if (abs) {
        return false; // "A$" is nothing
    }
    if (r.col == 0 && r.row == 0)
        return false;
    p = r;
    return true;
}

QString RefPartText(const RefPart& p)
{
    QString out;
    if (p.col > 0)
        out += (p.colAbs ? QStringLiteral("$") : QString()) + ColumnLetters(p.col);
    if (p.row > 0)
        out += (p.rowAbs ? QStringLiteral("$") : QString()) + QString::number(p.row);
    return out;
}

using RefEdit = std::function<void(const QString& sheet, bool qualified, RefPart& a, RefPart* b)>;

// Walks the formula, hands every reference (a single cell or a range) to `edit`, and rebuilds
// the text with the edited references. Everything that is not a reference is copied unchanged.
QString RewriteRefs(const QString& f, const RefEdit& edit)
{
    QString out;
    out.reserve(f.size() + 8);
    const qsizetype n = f.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = f[i];
        if (c == u'"') { // string literal, "" is a quote inside it
            qsizetype j = i + 1;
            while (j < n) {
                if (f[j] == u'"') {
                    if (j + 1 < n && f[j + 1] == u'"') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += f.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (c == u'[') { // structured or external reference: not ours to change
            int depth = 0;
            qsizetype j = i;
            for (; j < n; ++j) {
                if (f[j] == u'[')
                    ++depth;
                else if (f[j] == u']' && --depth == 0)
                    break;
            }
            out += f.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        QString sheet;
        bool qualified = false;
        qsizetype start = i;
        if (c == u'\'') { // quoted sheet name
            qsizetype j = i + 1;
            QString name;
            while (j < n) {
                if (f[j] == u'\'') {
                    if (j + 1 < n && f[j + 1] == u'\'') {
                        name += u'\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                name += f[j++];
            }
            if (j + 1 < n && f[j + 1] == u'!') {
                sheet = name;
                qualified = true;
                i = j + 2;
            } else {
                out += f.mid(i, j + 1 - i);
                i = j + 1;
                continue;
            }
        } else if (!IsNameChar(c)) {
            out += c;
            ++i;
            continue;
        }
        // A run of name characters: a sheet prefix, a reference, a number, a name or a function.
        qsizetype j = i;
        while (j < n && IsNameChar(f[j]))
            ++j;
        QString token = f.mid(i, j - i);
        if (!qualified && j < n && f[j] == u'!') {
            sheet = token;
            qualified = true;
            i = j + 1;
            j = i;
            while (j < n && IsNameChar(f[j]))
                ++j;
            token = f.mid(i, j - i);
        }
        // A token glued to a preceding name character is part of that name (e.g. "1E5").
        RefPart a;
        const bool isFunction = j < n && f[j] == u'(';
        if (token.isEmpty() || isFunction || !ParseRefPart(token, a)) {
            out += f.mid(start, j - start);
            i = j;
            continue;
        }
        RefPart b;
        bool isRange = false;
        qsizetype end = j;
        if (j < n && f[j] == u':') {
            qsizetype k = j + 1;
            while (k < n && IsNameChar(f[k]))
                ++k;
            if (ParseRefPart(QStringView(f).mid(j + 1, k - j - 1), b)
                && (a.col == 0) == (b.col == 0) && (a.row == 0) == (b.row == 0)) {
                isRange = true;
                end = k;
            }
        }
        // A bare number or column letters only count as references inside a range ("3:5", "A:C").
        if (!isRange && (a.col == 0 || a.row == 0)) {
            out += f.mid(start, j - start);
            i = j;
            continue;
        }
        edit(sheet, qualified, a, isRange ? &b : nullptr);
        out += f.mid(start, i - start); // the sheet prefix as written
        out += RefPartText(a);
        if (isRange)
            out += u':' + RefPartText(b);
        i = end;
    }
    return out;
}

} // namespace

QString ShiftFormulaRows(const QString& formula, const QString& sheetName, bool unqualifiedIsSheet,
                         int atRow, int count)
{
    return RewriteRefs(formula, [&](const QString& sheet, bool qualified, RefPart& a, RefPart* b) {
        const bool ours = qualified ? sheet.compare(sheetName, Qt::CaseInsensitive) == 0
                                    : unqualifiedIsSheet;
        if (!ours)
            return;
        for (RefPart* p : {&a, b}) {
            if (p && p->row >= atRow)
                p->row = qMin(p->row + count, kMaxRows);
        }
    });
}

QString TranslateFormula(const QString& formula, int rowOffset, int colOffset)
{
    return RewriteRefs(formula, [&](const QString&, bool, RefPart& a, RefPart* b) {
        for (RefPart* p : {&a, b}) {
            if (!p)
                continue;
            if (p->row > 0 && !p->rowAbs)
                p->row = qBound(1, p->row + rowOffset, kMaxRows);
            if (p->col > 0 && !p->colAbs)
                p->col = qBound(1, p->col + colOffset, kMaxColumns);
        }
    });
}

} // namespace korvane::workbook
