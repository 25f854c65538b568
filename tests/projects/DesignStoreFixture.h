#pragma once
// A fresh back end from the schema script for the design-store tests, with two variant property
// definitions, the attribute columns Pkg__Type and Value on the part table, a login user and a
// folder "jobs" holding the design file ctrl.sch with a known modification time.

#include "common/Records.h"
#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "database/Users.h"
#include "support/TempBackend.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Lists of texts shown as one line in the failure messages of these tests (a text prints as text in
// every test, support/QtPrinters.h).
inline void PrintTo(const QStringList& list, std::ostream* out) { *out << list.join(QStringLiteral(" ; ")).toStdString(); }

namespace korvane::test {

// Every row of a statement, its values joined with "|" (Null as "<null>").
inline QStringList Rows(const QString& sql, const QSqlDatabase& db = adoConn())
{
    QSqlQuery q(db);
    EXPECT_TRUE(RunQuery(q, sql)) << sql.toStdString();
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        rows << values.join(u'|');
    }
    return rows;
}

inline QString One(const QString& sql)
{
    const QStringList rows = Rows(sql);
    return rows.isEmpty() ? QStringLiteral("<none>") : rows.first();
}

inline NameValueRec Attr(const QString& name, const QString& value)
{
    NameValueRec a;
    a.Name = name;
    a.Value = value;
    return a;
}

inline PartVariantEntry Entry(const QString& name, const QString& rev, bool installed, const QString& substitute = {})
{
    PartVariantEntry e;
    e.VariantName = name;
    e.VariantRev = rev;
    e.Installed = installed;
    e.HasSubstitute = !substitute.isEmpty();
    e.Substitute = substitute;
    return e;
}

inline DesignPartRec Part(const QString& refDes, const QString& parttype, double x, double y)
{
    DesignPartRec p;
    p.RefDes = refDes;
    p.Parttype = parttype;
    p.Decal = parttype + QStringLiteral("-DEC");
    p.Xloc = x;
    p.Yloc = y;
    p.Rotation = 90.0;
    p.Layer = 1;
    return p;
}

inline VariantRec Variant(const QString& name, const QString& rev, int order, bool released = false)
{
    VariantRec v;
    v.Name = name;
    v.Rev = rev;
    v.Order = order;
    v.Released = released;
    return v;
}

inline VariantPropertyRec Property(const QString& name, const QString& value, int order)
{
    VariantPropertyRec p;
    p.Name = name;
    p.Value = value;
    p.LOrder = order;
    p.Visible = true;
    return p;
}

// The design set of the tests: R1 and C1 with attributes, R2 without, R1 with three per-variant
// entries (one naming a variant that is not listed); variants V1 "A" and V2 "" with properties,
// one of them without a definition.
struct DesignSet {
    QList<DesignPartRec> parts;
    QList<VariantRec> variants;

    DesignSet()
    {
        DesignPartRec r1 = Part(QStringLiteral("R1"), QStringLiteral("RES-10K"), 12.5, -3.25);
        r1.SMT = true;
        r1.Attributes = {Attr(QStringLiteral("Pkg.Type"), QStringLiteral("0603")), Attr(QStringLiteral("value"), QStringLiteral("10k"))};
        r1.Variants = {Entry(QStringLiteral("V1"), QStringLiteral("A"), false),
                       Entry(QStringLiteral("V2"), QString(), true, QStringLiteral("RES-12K")),
                       Entry(QStringLiteral("V9"), QStringLiteral("X"), true)};
        DesignPartRec r2 = Part(QStringLiteral("R2"), QStringLiteral("RES-1K"), 100.0, 200.0);
        DesignPartRec c1 = Part(QStringLiteral("C1"), QStringLiteral("CAP-100N"), 0.5, 0.0);
        c1.Layer = 2;
        c1.Attributes = {Attr(QStringLiteral("Value"), QStringLiteral("100n"))};
        c1.Variants = {Entry(QStringLiteral("V2"), QString(), false)};
        parts = {r1, r2, c1};

        VariantRec v1 = Variant(QStringLiteral("V1"), QStringLiteral("A"), 1, true);
        v1.Properties = {Property(QStringLiteral("Customer"), QStringLiteral("ACME"), 0),
                         Property(QStringLiteral("Note"), QStringLiteral("no definition"), 7)};
        VariantRec v2 = Variant(QStringLiteral("V2"), QString(), 2);
        v2.Properties = {Property(QStringLiteral("assembly"), QStringLiteral("B"), 0)};
        variants = {v1, v2};
    }
};

class DesignStoreFixture : public ::testing::Test {
protected:
    TempBackend backend;
    QTemporaryDir dir;
    QString jobs;       // the folder of the design file, without a trailing separator
    QString designFile; // jobs + "/ctrl.sch"
    QDateTime fileTime{QDate(2024, 3, 5), QTime(14, 30, 15)};

    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        UserState::strCurUser = QStringLiteral("alice");
        backend.Exec(QStringLiteral("ALTER TABLE QX_MG_parts_table ADD COLUMN Pkg__Type VARCHAR(255) COLLATE NOCASE"));
        backend.Exec(QStringLiteral("ALTER TABLE QX_MG_parts_table ADD COLUMN Value VARCHAR(255) COLLATE NOCASE"));
        backend.Exec(QStringLiteral("INSERT INTO tblVarAttrNms (AttrName, Attrtype, LOrder) VALUES "
                                    "('Customer', 'Y', 2), ('Assembly', 'Y', 1)"));
        jobs = dir.filePath(QStringLiteral("jobs"));
        ASSERT_TRUE(QDir().mkpath(jobs));
        designFile = jobs + QStringLiteral("/ctrl.sch");
        WriteFile(designFile, fileTime);
    }
    void TearDown() override { UserState::Reset(); }

    static void WriteFile(const QString& path, const QDateTime& modified)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("design");
        f.flush();
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    ProjectHeaderRec Header(const QString& project = QStringLiteral("CTRL"), const QString& version = QStringLiteral("1.0")) const
    {
        ProjectHeaderRec h;
        h.DesignName = QStringLiteral("ctrl.sch");
        h.FullFileName = designFile;
        h.DesignPath = jobs;
        h.FileDate = fileTime;
        h.ImportDate = QDateTime(QDate(2024, 3, 6), QTime(9, 0, 0));
        h.Active = true;
        h.ProjectName = project;
        h.Version = version;
        h.ImportApp = QStringLiteral("Logic");
        return h;
    }
};

} // namespace korvane::test
