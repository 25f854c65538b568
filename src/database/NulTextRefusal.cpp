#include "database/NulTextRefusal.h"

#include "database/WriteScopeCheck.h"

#include <algorithm>

namespace korvane {

namespace {

// The first words of the error of a query whose statement was refused (NulTextSqlError).
const QString kNulTextRefused = QStringLiteral("Korvane: a text holding a NUL character was not sent");

// `text`, a value that holds a NUL character, as a refusal shows it: enough of it around its first
// NUL to find it by, whatever its length, its NULs as "\0".
QString ShownNulText(const QString& text)
{
    constexpr qsizetype kShown = 60;
    const qsizetype from = std::max<qsizetype>(0, text.indexOf(QChar(0)) - kShown / 2);
    QString shown = text.mid(from, kShown);
    shown.replace(QChar(0), QStringLiteral("\\0"));
    if (from > 0)
        shown.prepend(QStringLiteral("..."));
    if (from + kShown < text.size())
        shown += QStringLiteral("...");
    return shown;
}

DbError WholeRefusal(const QString& text)
{
    DbError refused = DbError::Refused(text);
    refused.whole = true;
    return refused;
}

// The refusal of `text`, a value of the statement `sql` that holds a NUL character.
DbError RefusalOfText(const QString& sql, const QString& text)
{
    const StatementWrites writes = WritesOf(sql);
    if (writes.kind == StatementWrites::Kind::Rows && !writes.tables.isEmpty())
        return WholeRefusal(QStringLiteral("The value \"%1\" for the table '%2' holds a NUL character, which the back "
                                           "end does not store: it was not written.")
                                .arg(ShownNulText(text), writes.tables.first()));
    return WholeRefusal(QStringLiteral("The value \"%1\" looked up in the back end holds a NUL character, which the "
                                       "back end does not store: nothing was looked up.")
                            .arg(ShownNulText(text)));
}

bool HoldsNul(const QVariant& value)
{
    return value.typeId() == QMetaType::QString && value.toString().contains(QChar(0));
}

} // namespace

DbError NulTextRefusal(const QString& sql, const QVariantMap& values)
{
    for (const QVariant& value : values)
        if (HoldsNul(value))
            return RefusalOfText(sql, value.toString());
    return DbError();
}

DbError NulTextRefusal(const QString& sql, const QVariantList& values)
{
    for (const QVariant& value : values)
        if (HoldsNul(value))
            return RefusalOfText(sql, value.toString());
    return DbError();
}

DbError NulTextRefusal(const QString& table, const QString& column, const QString& text)
{
    return WholeRefusal(QStringLiteral("The value \"%1\" for the column '%2' of the table '%3' holds a NUL character, "
                                       "which the back end does not store: it was not written.")
                            .arg(ShownNulText(text), column, table));
}

QSqlError NulTextSqlError(const DbError& refusal)
{
    return QSqlError(kNulTextRefused, refusal.description, QSqlError::StatementError);
}

DbError NulTextRefusalOf(const QSqlError& error)
{
    return error.driverText() == kNulTextRefused ? WholeRefusal(error.databaseText()) : DbError();
}

} // namespace korvane
