#pragma once
// Looking one value up by a key on the shared connection. Table and column names are given plain
// and quoted here; the key is a bound value, so any text is found exactly as stored (text
// columns compare without regard to case). With several rows for a key, the row stored first
// (lowest rowid) answers. No row, a Null value or any failure gives the empty result; nothing is
// reported.

#include <QDateTime>
#include <QString>

namespace korvane {

QString GetTextFrTable(const QString& table, const QString& keyColumn, const QString& keyText, const QString& valueColumn);
// The value as a boolean: a number is true when non-zero, a text when it reads "True" or a
// non-zero number; false when none.
bool GetBoolFrTable(const QString& table, const QString& keyColumn, const QString& keyText, const QString& valueColumn);
// The stored date-time; a null QDateTime when none.
QDateTime GetDateFrTable(const QString& table, const QString& keyColumn, const QString& keyText, const QString& valueColumn);
QString GetTextFrTableById(const QString& table, const QString& keyColumn, qint64 key, const QString& valueColumn);
QString GetFieldValueById(qint64 key, const QString& table, const QString& valueColumn, const QString& keyColumn);

} // namespace korvane
