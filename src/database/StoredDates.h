#pragma once
// Named dates of the back end (tblDates) and the form in which every date-time is stored: ISO text
// "yyyy-MM-ddTHH:mm:ss" in local time, or in older rows a day-count number.

#include "database/SqlHelpers.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace korvane {

// The date stored under `name` in tblDates; false (and `date` untouched) when there is no row,
// the date is Null or the lookup fails.
bool GetDateFrTblDates(const QString& name, QDateTime& date);
// Stores `date` (whole seconds, as DateToDbText writes it) under `name` in tblDates: every row of
// that name is updated, or one is added when there is none; one transaction. False, with `err`,
// on any failure (nothing changed).
bool SetDateInTblDates(const QString& name, const QDateTime& date, DbError* err = nullptr);

// A stored date-time as the back end keeps it (ISO text), or an older day-count number.
// A Null or unreadable value gives a null QDateTime.
QDateTime DateFromDbValue(const QVariant& value);
// The text stored for a date-time: ISO "yyyy-MM-ddTHH:mm:ss" in local time.
QString DateToDbText(const QDateTime& value);

} // namespace korvane
