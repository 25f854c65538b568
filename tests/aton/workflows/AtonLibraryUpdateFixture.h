/*
 * Builds a small back end of eight part types and feeds part records to UpdateDBbyAtonParts. SetUp
 * fills the tables before the test body runs; Run then hands records to the update and gathers
 * what it returns in an Outcome, and Value reads back what is stored. The part types, their IDs,
 * the records and the expected report lines depend on one another, so a change to a row or a
 * record here shifts literals in the tests.
 */
#pragma once
// The comparison of incoming part records with Parttypes and QX_Attributes, and its writes, on a
// back end built here; every case runs with the write flag off and on.

#include "../broker/QtPrinters.h"
#include "aton/workflows/AtonLibraryUpdate.h"
#include "common/RunState.h"
#include "common/UiServices.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/ServerWriterRace.h"
#include "support/AttrNamePairs.h"
#include "support/CommandSteps.h"
#include "support/GeneratedPartTypes.h"
#include "support/OtherProgramWrite.h"
#include "support/RefusingTrigger.h"
#include "support/RoundTripCount.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScriptedWaitNotice.h"
#include "support/TempBackend.h"

#include <QFile>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <iostream>

namespace korvane::test {

// The value is kept as given: a null QString stands for a value never set, which differs from
// blanks such as "   ".
inline NameValueRec A(const QString& name, const QString& value)
{
    NameValueRec rec;
    rec.Name = name;
    rec.Value = value;
    return rec;
}

// AttrCount is taken from the list so that the two agree. The part type and library names stay
// null for a record found by its code alone; "SHARED" exists in two libraries and needs both.
inline AtonPartRec Part(const QString& code, const QList<NameValueRec>& attrs, const QString& ptype = QString(),
                 const QString& library = QString())
{
    AtonPartRec rec;
    rec.ItemCode = code;
    rec.Attributes = attrs;
    rec.AttrCount = attrs.size();
    rec.PtypeName = ptype;
    rec.LibraryName = library;
    return rec;
}

class AtonLibraryUpdateTest : public ::testing::Test {
protected:
    TempBackend backend;
    ScriptedMessageBox boxes;

    // A fatal assertion in here makes GoogleTest skip the test body, so no case runs on a
    // half-filled back end.
    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        QSqlQuery q(adoConn());
        for (const char* column : {"item_code", "item_ver", "Tolerance", "Colour"})
            ASSERT_TRUE(RunQuery(q, QStringLiteral("ALTER TABLE Parttypes ADD COLUMN [%1] VARCHAR(255)").arg(QLatin1String(column))));
        struct Row {
            const char *name, *lib, *code;
            // A default QVariant is bound as Null, which the comparison tells apart from "---":
            // P1's Null is reported as "Old: ", P2's "---" as "Old (missing)".
            QVariant tol, colour;
        };
        // The order matters: the rows get the IDs 1 to 8, and the side rows below and the tests'
        // queries name them by number, such as 3 for P3 and 6 for P6.
        const QList<Row> rows{
            {"P1", "libA", "K1", QVariant(), QStringLiteral("Y")},
            {"P2", "libA", "K2", QStringLiteral("---"), QVariant()},
            {"P3", "libA", "K3", QStringLiteral("5%"), QVariant()},
            {"P4", "libA", "K4", QStringLiteral("---"), QVariant()},
            {"P5", "libA", "K5", QVariant(), QVariant()},
            {"P6", "libA", "K6", QVariant(), QVariant()},
            {"S1", "libA", "SHARED", QVariant(), QVariant()},
            {"S2", "libB", "SHARED", QVariant(), QVariant()},
        };
        // Prepared writes run in a transaction that holds the locks of what they write.
        SqlTransaction tx(adoConn(), WriteScope::EveryLibrary(QStringLiteral("filling the back end")));
        ASSERT_TRUE(tx.IsActive()) << tx.Error().description.toStdString();
        for (const Row& r : rows) {
            ASSERT_TRUE(PrepareQuery(q, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, [QX_LIBRARY NAME], item_code, Tolerance, "
                                                 "Colour) VALUES (?, ?, ?, ?, ?)")));
            // The places are positional, so the values are bound in the order of the column list.
            q.addBindValue(QString::fromLatin1(r.name));
            q.addBindValue(QString::fromLatin1(r.lib));
            q.addBindValue(QString::fromLatin1(r.code));
            q.addBindValue(r.tol);
            q.addBindValue(r.colour);
            ASSERT_TRUE(q.exec());
        }
        ASSERT_TRUE(tx.Commit());
        // P4 and P5 have side rows; P6 and the others none.
        ASSERT_TRUE(RunQuery(q, QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES "
                                          "(4, 'Other', '1'), (5, 'Tol__Class', 'A '), (5, 'Same', 'v')")));
    }
    // Gives the first column of the first row as text. The markers keep three outcomes apart that
    // would otherwise all look empty: no row (or a failed query), a Null, and an empty text, which
    // comes back as "".
    QString Value(const QString& sql)
    {
        QSqlQuery q(adoConn());
        if (!RunQuery(q, sql) || !q.next())
            return QStringLiteral("<no row>");
        return q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString();
    }
    // Taken before and after a run with the write flag off, to show that the file did not change
    // by a byte.
    QByteArray FileBytes() const
    {
        QFile f(backend.Path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    static QList<AtonPartRec> Records()
    {
        // Eight of the eleven records match a part type and seven of them differ. K4 matches
        // without a difference: blanks equal "---" and Null, and Other is already 1. NOPE, the
        // code with quotes and the empty code match nothing; the quoted one would match every row
        // if it were pasted into the SQL text. K5's "Empty" is passed over because P5 has side
        // rows, while K6's "E" is reported and added because P6 has none.
        return {
            Part(QStringLiteral("K1"), {A(QStringLiteral("item_code"), QStringLiteral("K1")), A(QStringLiteral("Tolerance"), QStringLiteral("X")),
                                        A(QStringLiteral("Colour"), QStringLiteral("   "))}),
            Part(QStringLiteral("K2"), {A(QStringLiteral("Tolerance"), QStringLiteral("X"))}),
            Part(QStringLiteral("K3"), {A(QStringLiteral("Tolerance"), QStringLiteral("5 %")), A(QStringLiteral("tolerance"), QStringLiteral("q"))}),
            Part(QStringLiteral("K4"), {A(QStringLiteral("Tolerance"), QStringLiteral("  ")), A(QStringLiteral("Colour"), QStringLiteral(" ")),
                                        A(QStringLiteral("Other"), QStringLiteral("1"))}),
            Part(QStringLiteral("K5"), {A(QStringLiteral("tol.class"), QStringLiteral("A")), A(QStringLiteral("Empty"), QString()),
                                        A(QStringLiteral("Fresh"), QStringLiteral("v")), A(QStringLiteral("SAME"), QStringLiteral("v"))}),
            Part(QStringLiteral("K6"), {A(QStringLiteral("E"), QString()), A(QStringLiteral("F"), QStringLiteral("f"))}),
            Part(QStringLiteral("NOPE"), {A(QStringLiteral("Tolerance"), QStringLiteral("Z"))}),
            Part(QStringLiteral("x' OR '1'='1"), {A(QStringLiteral("Tolerance"), QStringLiteral("Z"))}),
            Part(QString(), {A(QStringLiteral("Tolerance"), QStringLiteral("Z"))}),
            Part(QStringLiteral("SHARED"), {A(QStringLiteral("Tolerance"), QStringLiteral("T1"))}, QStringLiteral("S1"), QStringLiteral("libA")),
            Part(QStringLiteral("SHARED"), {A(QStringLiteral("Tolerance"), QStringLiteral("T2"))}, QStringLiteral("S2"), QStringLiteral("libB")),
        };
    }
    struct Outcome {
        qint32 result = 0;
        // report has a line per difference with the debug flag and just part type names without
        // it; changed has one entry per record, in the order given.
        QStringList report, matching, changed;
        qint32 matches = 0;
        int progressMax = 0;
    };
    // The lists are taken by value because the update works on them in place: it marks records as
    // Changed and fills an empty field list.
    Outcome Run(bool write, bool debug, QList<AtonPartRec> parts = Records(),
                QStringList fields = {QStringLiteral("Tolerance"), QStringLiteral("Colour"), QStringLiteral("item_code")},
                DbError* stopped = nullptr)
    {
        Outcome out;
        ProgressState progress;
        out.result = UpdateDBbyAtonParts(QStringLiteral("item_code"), parts, fields, out.report, &progress, out.matches, write,
                                         debug, out.matching, false, stopped);
        // The name is read after the run: K1 is given without one and still shows as "P1", since
        // the update fills it in from the row it matched.
        for (const AtonPartRec& p : parts)
            out.changed << (p.Changed ? p.PtypeName : QStringLiteral("-"));
        out.progressMax = progress.Max();
        return out;
    }
};

} // namespace korvane::test
