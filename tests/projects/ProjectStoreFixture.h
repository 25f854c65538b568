#pragma once
// A design store holding several projects and versions for the tests of the windows on stored
// projects.

#include "DesignStoreFixture.h"
#include "projects/DesignStore.h"

#include <QMap>

namespace korvane::test {

// P1 with the revisions "9", "10" and "1a", P2 with one, "ab's" with one; every version saved with
// the test design set (two variants with property values, a deviation row naming no listed
// variant) and given volume rows.
class ProjectStoreFixture : public DesignStoreFixture {
protected:
    QMap<QString, qint32> ids;   // "P1/9" -> ID

    void SetUp() override
    {
        DesignStoreFixture::SetUp();
        const QList<QPair<QString, QString>> versions = {{"P1", "9"}, {"P1", "10"}, {"P1", "1a"}, {"P2", "A"},
                                                         {"ab's", "1"}};
        for (const auto& [project, version] : versions) {
            test::DesignSet set;
            ProjectHeaderRec h = Header(project, version);
            qint32 id = 0;
            ASSERT_EQ(SaveDesignVersion(h, set.parts, set.variants, false, id), VersionSave::Saved);
            ids.insert(project + "/" + version, id);
            backend.Exec(QStringLiteral("INSERT INTO tblProjQtys (projID, Qty) VALUES (%1, 5)").arg(id));
            backend.Exec(QStringLiteral("INSERT INTO tblProjVarQtys (projID, avID, vQty) "
                                        "SELECT projID, avID, 2 FROM QX_MG_AVnames WHERE projID = %1").arg(id));
            backend.Exec(QStringLiteral("INSERT INTO QX_MG_Project_log_table (ProjectID, who, FieldName, log) "
                                        "VALUES (%1, 'bob', 'Rev', 'entry')").arg(id));
        }
    }

    // Row counts of the tables a removal touches, for version `id`.
    QString CountsOf(qint32 id)
    {
        const QString n = QString::number(id);
        return One("SELECT (SELECT COUNT(*) FROM QX_MG_design_table WHERE ID = " + n + ") || '|' || "
                   "(SELECT COUNT(*) FROM QX_MG_parts_table WHERE DesignProjectID = " + n + ") || '|' || "
                   "(SELECT COUNT(*) FROM QX_MG_AVnames WHERE projID = " + n + ") || '|' || "
                   "(SELECT COUNT(*) FROM QX_MG_AV_tbl WHERE DesID = " + n + ") || '|' || "
                   "(SELECT COUNT(*) FROM tblVarAttrs WHERE VarID IN (SELECT avID FROM QX_MG_AVnames WHERE projID = " + n + ")) || '|' || "
                   "(SELECT COUNT(*) FROM tblProjQtys WHERE projID = " + n + ") || '|' || "
                   "(SELECT COUNT(*) FROM tblProjVarQtys WHERE projID = " + n + ") || '|' || "
                   "(SELECT COUNT(*) FROM QX_MG_Project_files_tbl WHERE DesignID = " + n + ") || '|' || "
                   "(SELECT COUNT(*) FROM QX_MG_Project_log_table WHERE ProjectID = " + n + ")");
    }
};

} // namespace korvane::test
