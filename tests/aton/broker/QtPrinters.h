#pragma once
// Readable failure messages for Qt texts in these tests.

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{';
    for (const QString& text : list)
        *os << " \"" << text.toStdString() << '"';
    *os << " }";
}
