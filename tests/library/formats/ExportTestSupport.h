#pragma once
// A back end for the readers of stored part data: the part types of small.p loaded as a library,
// with the promoted attribute columns Value and Manufacturer.

#include "database/ColumnLists.h"
#include "library/formats/PartTypeAsciiReader.h"
#include "library/formats/PartTypeTableWriter.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <QVariant>

#include <gtest/gtest.h>

namespace korvane::test {

// Attributes as "Name=Value; Name=Value".
inline QString Joined(const QList<NameValueRec>& attrs)
{
    QStringList out;
    for (const NameValueRec& a : attrs)
        out << a.Name + QLatin1Char('=') + a.Value;
    return out.join(QStringLiteral("; "));
}

inline void AddPromotedColumns(const TempBackend& backend)
{
    backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Value VARCHAR(255) COLLATE NOCASE"));
    backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Manufacturer VARCHAR(255) COLLATE NOCASE"));
}

// Reads a part-type file (its warnings answered) into records of `library`.
inline QList<PtypeItemRec> ReadPtypeFile(const QString& path, const QString& library)
{
    ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    QList<PtypeItemRec> items;
    QString error;
    bool empty = false;
    EXPECT_TRUE(AsciitoPartttypeItems(path, library, items, error, empty)) << error.toStdString();
    return items;
}

// Loads small.p as `library` and returns the records of that first reading.
inline QList<PtypeItemRec> ImportSmallLibrary(const QString& library = QStringLiteral("Lib1"))
{
    const QList<PtypeItemRec> items = ReadPtypeFile(FixturePath(QStringLiteral("library/small.p")), library);
    QList<PtypeItemRec> toStore = items;
    QStringList notInLib;
    QStringList messages;
    bool duplicates = false;
    DbError err;
    EXPECT_TRUE(PtypeItemsToParttypeTable(toStore, QStringLiteral("parttypes"), GetPtypeAttrColumns(), false, library,
                                          notInLib, messages, duplicates, nullptr, &err))
        << err.description.toStdString();
    return items;
}

inline qint64 PtypeId(const QString& name)
{
    return QueryScalar(adoConn(), QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName = :n"),
                       {{QStringLiteral(":n"), name}})
        .toLongLong();
}

inline QVariant Scalar(const QString& sql, const QVariantMap& values = {})
{
    return QueryScalar(adoConn(), sql, values);
}

} // namespace korvane::test
