/*
 * Turns the texts of the search boxes into a statement with bound values, runs it on the Decals
 * table and returns the rows as display texts. BuildDecalQuery or AllDecalsQuery makes the
 * DecalQuery and RunDecalQuery carries it out. The other functions are single reads that stand
 * apart from that path: they fill the combo lists and match decals with part types. User text
 * reaches the SQL only as bound values, while column names come from fixed strings.
 */
#include "browser/basDecalSearch.h"

#include "common/PathHelpers.h"
#include "database/Backend.h"
#include "database/LikeRanges.h"
#include "library/formats/DecalGeometry.h"

#include <QLocale>
#include <QSqlQuery>

#include <cmath>

namespace korvane {

namespace {

// RunDecalQuery reads these columns by position, so their order must stay that of DecalColumn and
// DecalGridHeaders. The backticks are needed for names with a space or a hyphen.
const QString kDecalBrowserSelect = QStringLiteral(
    "SELECT QX_DECAL AS Decal, QX_PinCount AS PinCount, QX_PinPitch AS PinPitch, `QX_RowPitch c-c` AS `RowPitch C-C`, "
    "`QX_RowPitch i-i` AS `RowPitch I-I`, `QX_RowPitch o-o` AS `RowPitch O-O`, QX_Height AS Height, "
    "QX_Dim_X AS Length, QX_Dim_Y AS Width, `QX_LIBRARY NAME` AS Library FROM Decals");

// Decal names are compared literally: "_" and "%" in a name are no wildcards.
QString EscapeLike(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        // The escape character needs escaping as well, or a backslash in a name would change the
        // meaning of the character after it.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// A bound as the number that its 15-digit text gives, so that a decal lying exactly on a bound is
// found or not as the written statement would have it.
double AsWritten(double value) { return DblToDotStr(value).toDouble(); }

// The decals whose name begins with `prefix`, read from the name index on a back-end file.
BoundCondition NamePrefixCondition(const QString& key, const QString& prefix)
{
    // The wildcard is added after the escaping and so stays the only active one: "SO_8" gives the
    // pattern "SO\_8%".
    return PrefixLikeCondition(adoConn(), QStringLiteral("QX_DECAL"), key, EscapeLike(prefix) + QLatin1Char('%'),
                               QLatin1Char('\\'));
}

// A failed statement and one without rows both give an empty list; only `err` tells them apart.
QStringList FirstColumn(const QString& sql, const QVariantMap& values, DbError* err)
{
    QStringList out;
    QSqlQuery q(adoConn());
    if (!RunQuery(q, sql, values, err))
        return out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QString NumberText(const QVariant& v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double)
        return DblToDotStr(v.toDouble());
    return v.toString();
}

// The grid's lengths at the places the pin pitch is measured to (four decimals): a row distance
// worked out over a slant (sqrt(19.6) mm) showed as "4.42718872423573" beside a pitch of "1.27".
QString MeasureText(const QVariant& v)
{
    if (v.isNull())
        return QString();
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return v.toString();
    // The rounding comes before the conversion to text: 4.42718872423573 is cut to 4.4272.
    return DblToDotStr(RoundToDecimals(d, 4));
}

// Height is not among these columns, so it is shown through NumberText without the rounding to
// four decimals.
bool IsMeasureColumn(int column)
{
    switch (column) {
    case DecalColPinPitch:
    case DecalColRowPitchCC:
    case DecalColRowPitchII:
    case DecalColRowPitchOO:
    case DecalColLength:
    case DecalColWidth:
        return true;
    default:
        return false;
    }
}

} // namespace

QStringList DecalGridHeaders()
{
    return {QStringLiteral("Decal"),        QStringLiteral("PinCount"),     QStringLiteral("PinPitch"),
            QStringLiteral("RowPitch C-C"), QStringLiteral("RowPitch I-I"), QStringLiteral("RowPitch O-O"),
            QStringLiteral("Height"),       QStringLiteral("Length"),       QStringLiteral("Width"),
            QStringLiteral("Library")};
}

bool ReadTypedNumber(const QString& text, double& value)
{
    const QString t = text.trimmed();
    bool ok = false;
    // The default locale comes first, so a text valid in both readings follows its rules. `value`
    // is written even when the reading fails, so a caller must not count on its old content.
    value = QLocale().toDouble(t, &ok);
    if (!ok)
        value = QLocale::c().toDouble(t, &ok);
    return ok;
}

bool ReadPinCount(const QString& text, int& value)
{
    double d = 0;
    if (!ReadTypedNumber(text, d))
        return false;
    // Fractions are rounded, not refused: "8.4" counts as 8. The range is tested on the rounded
    // double before the cast, since casting a number that an int cannot hold is undefined: 32767.4
    // passes as 32767, 32767.5 becomes 32768 and is refused.
    const double r = std::nearbyint(d);
    if (r < -32768 || r > 32767)
        return false;
    value = static_cast<int>(r);
    return true;
}

// Each filled box adds one condition, and all of them are joined with AND. On an error `query`
// stays untouched, but `filter` may have changed already, as the name is cleaned before the row
// distance is read.
DecalFilterError BuildDecalQuery(DecalFilter& filter, DecalQuery& query, QString* badText)
{
    QStringList conditions;
    QVariantMap values;
    // Keeps the offending text for the caller's message. The pin count does not pass through here,
    // so BadPinCount leaves `badText` as it was.
    auto number = [&](const QString& text, double& value) {
        if (ReadTypedNumber(text, value))
            return true;
        if (badText)
            *badText = text;
        return false;
    };
    // Both bounds are exclusive, and the tolerance is a percentage of the center: 1.27 with 10
    // gives 1.143 to 1.397. The tag keeps the placeholders apart when pitch and row distance are
    // both searched with a tolerance.
    auto range = [&](const QString& column, double center, double tol, const char* tag) {
        const QString lo = QStringLiteral(":%1lo").arg(QLatin1String(tag));
        const QString hi = QStringLiteral(":%1hi").arg(QLatin1String(tag));
        conditions << column + QStringLiteral(" > ") + lo + QStringLiteral(" AND ") + column + QStringLiteral(" < ") + hi;
        values.insert(lo, AsWritten((1 - tol / 100) * center));
        values.insert(hi, AsWritten((tol / 100 + 1) * center));
    };

    if (!filter.pinCount.isEmpty()) {
        int n = 0;
        if (!ReadPinCount(filter.pinCount, n))
            return DecalFilterError::BadPinCount;
        conditions << QStringLiteral("QX_PinCount = :pins");
        values.insert(QStringLiteral(":pins"), n);
    }
    if (!filter.pinPitch.isEmpty()) {
        double p = 0;
        if (!number(filter.pinPitch, p))
            return DecalFilterError::BadNumber;
        if (filter.pitchTol.isEmpty()) {
            conditions << QStringLiteral("QX_PinPitch = :pitch");
            values.insert(QStringLiteral(":pitch"), AsWritten(p));
        } else {
            double t = 0;
            if (!number(filter.pitchTol, t))
                return DecalFilterError::BadNumber;
            range(QStringLiteral("QX_PinPitch"), p, t, "pitch");
        }
    }
    if (!filter.name.isEmpty()) {
        // A lone "*" leaves an empty prefix that still counts as a condition, so the result is
        // ordered by name and marked as filtered.
        filter.name.remove(QLatin1Char('*'));
        const BoundCondition name = NamePrefixCondition(QStringLiteral(":name"), filter.name);
        conditions << name.sql;
        values.insert(name.values);
    }
    if (!filter.rowDist.isEmpty()) {
        double d = 0;
        double t = 0;
        if (!number(filter.rowDist, d))
            return DecalFilterError::BadNumber;
        if (!filter.rowTol.isEmpty() && !number(filter.rowTol, t))
            return DecalFilterError::BadNumber;
        if (filter.measure == RowMeasure::None)
            filter.measure = RowMeasure::CenterToCenter;
        const QString column = filter.measure == RowMeasure::OuterToOuter   ? QStringLiteral("`QX_RowPitch o-o`")
                               : filter.measure == RowMeasure::InnerToInner ? QStringLiteral("`QX_RowPitch i-i`")
                                                                            : QStringLiteral("`QX_RowPitch c-c`");
        // With a tolerance of 0 the two exclusive bounds would meet and match nothing, so the
        // distance is compared for equality instead. An empty tolerance box leaves t at 0 and
        // comes here too.
        if (t > 0)
            range(column, d, t, "row");
        else {
            conditions << column + QStringLiteral(" = :row");
            values.insert(QStringLiteral(":row"), AsWritten(d));
        }
    }
    // A tolerance or a measure without its pitch or distance adds no condition, so such a filter
    // also lists all decals.
    if (conditions.isEmpty()) {
        query = AllDecalsQuery(false);
        return DecalFilterError::None;
    }
    query.sql = kDecalBrowserSelect + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND ")) +
                QStringLiteral(" ORDER BY QX_DECAL");
    query.values = values;
    query.filtered = true;
    return DecalFilterError::None;
}

DecalQuery AllDecalsQuery(bool orderedByName)
{
    DecalQuery q;
    q.sql = kDecalBrowserSelect + (orderedByName ? QStringLiteral(" ORDER BY QX_DECAL") : QStringLiteral(" ORDER BY rowid"));
    // The flag follows the ordering, not the presence of a condition: all decals ordered by name
    // count as filtered.
    q.filtered = orderedByName;
    return q;
}

bool RunDecalQuery(const DecalQuery& query, QList<QStringList>& rows, DbError* err)
{
    QSqlQuery q(adoConn());
    if (!RunQuery(q, query.sql, query.values, err))
        return false;
    QList<QStringList> out;
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < DecalColumnCount; ++c)
            row << (IsMeasureColumn(c) ? MeasureText(q.value(c)) : NumberText(q.value(c)));
        out << row;
    }
    // The caller's rows are replaced only after the reading loop, so a statement that fails to run
    // leaves them as they were.
    rows = out;
    return true;
}

QStringList DecalNamePrefixes(DbError* err)
{
    // Names shorter than three characters are given whole. The statement sets no order, so the
    // list comes as the back end yields it.
    return FirstColumn(QStringLiteral("SELECT DISTINCT substr(QX_DECAL, 1, 3) FROM Decals"), {}, err);
}

QStringList PinCountsForPrefix(const QString& prefix, DbError* err)
{
    // This is the name condition that BuildDecalQuery uses too, so the counts belong to decals
    // that a name search for the same prefix finds.
    const BoundCondition name = NamePrefixCondition(QStringLiteral(":p"), prefix);
    return FirstColumn(QStringLiteral("SELECT DISTINCT QX_PinCount FROM Decals WHERE ") + name.sql, name.values, err);
}

QStringList AllPinCounts(DbError* err)
{
    return FirstColumn(QStringLiteral("SELECT DISTINCT QX_PinCount FROM Decals ORDER BY QX_PinCount"), {}, err);
}

// The pitches go through NumberText rather than FirstColumn, so a double gets the DblToDotStr
// form, the same one AsWritten applies to the bound value of a search.
QStringList AllPinPitches(DbError* err)
{
    QStringList out;
    QSqlQuery q(adoConn());
    if (!RunQuery(q, QStringLiteral("SELECT DISTINCT QX_PinPitch FROM Decals ORDER BY QX_PinPitch"), {}, err))
        return out;
    while (q.next())
        out << NumberText(q.value(0));
    return out;
}

QStringList PinPitchesForPinCount(int pinCount, DbError* err)
{
    QStringList out;
    QSqlQuery q(adoConn());
    if (!RunQuery(q, QStringLiteral("SELECT DISTINCT QX_PinPitch FROM Decals WHERE QX_PinCount = :n ORDER BY QX_PinPitch"),
                  {{QStringLiteral(":n"), pinCount}}, err))
        return out;
    while (q.next())
        out << NumberText(q.value(0));
    return out;
}

// Lowering both sides makes the match ignore case. The list "SO8:SOIC8" becomes ":so8:soic8:",
// which holds ":soic8:" but not ":ic8:", so a part of a name finds nothing.
QStringList PtypesUsingDecal(const QString& decal, DbError* err)
{
    // The list framed by ":" holds ":decal:" exactly when the decal is one of its elements.
    return FirstColumn(QStringLiteral("SELECT QX_PTypeName AS Parttypes FROM Parttypes "
                                      "WHERE instr(':' || lower(QX_DECAL) || ':', ':' || lower(:d) || ':') > 0 "
                                      "ORDER BY QX_PTypeName"),
                       {{QStringLiteral(":d"), decal}}, err);
}

namespace {

// A part type is drawn through the decal its list names first (the whole list, or its first element
// before ':'); the places :d1, :d2 and :d3 each take the decal.
QString DrawnThroughDecal()
{
    // The second test includes the colon, so a longer name does not match: for "SOIC8" the list
    // "SOIC8:SO8" begins with "soic8:", while "SOIC80" gives "soic80". The text contains an OR, so
    // it needs brackets when joined with another condition.
    return QStringLiteral("lower(QX_DECAL) = lower(:d1) OR substr(lower(QX_DECAL), 1, length(:d2) + 1) = lower(:d3) || ':'");
}

} // namespace

QString FindPtypeForDecalPicture(const QString& decal, DbError* err)
{
    const QStringList names = FirstColumn(
        QStringLiteral("SELECT QX_PTypeName FROM Parttypes WHERE %1 ORDER BY rowid LIMIT 1").arg(DrawnThroughDecal()),
        {{QStringLiteral(":d1"), decal}, {QStringLiteral(":d2"), decal}, {QStringLiteral(":d3"), decal}}, err);
    // An empty list gives "" here, so a failed read looks like no match unless `err` is checked.
    return names.value(0);
}

bool PtypeDrawsDecal(const QString& partType, const QString& decal, DbError* err)
{
    // Without the brackets the AND would bind only to the first test, and a part type of another
    // name could match through the second.
    const QStringList names = FirstColumn(
        QStringLiteral("SELECT QX_PTypeName FROM Parttypes WHERE lower(QX_PTypeName) = lower(:p) AND (%1) LIMIT 1")
            .arg(DrawnThroughDecal()),
        {{QStringLiteral(":p"), partType}, {QStringLiteral(":d1"), decal}, {QStringLiteral(":d2"), decal},
         {QStringLiteral(":d3"), decal}},
        err);
    return !names.isEmpty();
}

} // namespace korvane
