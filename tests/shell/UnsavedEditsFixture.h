#pragma once
// Windows that hold edits not stored, each opened with one edit: the Variant Manager with a variant
// added to a stored version, the Part Editor with a value typed, the project window with the parts
// of the open schematic loaded, the Report Builder with a setting whose write failed, the PADS Fields
// window with a field typed, Variant Settings with a box typed and Linked Data with a table
// registered; with what is stored of each as the back end holds it.

#include "PadsFieldsFixture.h"

#include "browser/frmPartEditor.h"
#include "common/UnsavedEdits.h"
#include "common/WindowOpeners.h"
#include "conversions/linked_data/frmLinkedData.h"
#include "projects/DesignLoad.h"
#include "projects/DesignSet.h"
#include "projects/DesignStore.h"
#include "projects/frmProject.h"
#include "reports/basReportBuilder.h"
#include "reports/frmReportBuilder.h"
#include "support/CommandSteps.h"
#include "support/LogicWindowOpener.h"
#include "support/RefusingTrigger.h"
#include "variants/model/LoadedDesign.h"
#include "variants/model/manager/frmVariantManager.h"
#include "variants/output/settings/VariantOutputSettings.h"
#include "variants/output/settings/frmVariantSettings.h"

#include <QFileInfo>

#include <functional>
#include <optional>

namespace korvane::test {

inline QString Joined(const QStringList& rows) { return rows.join(u'|'); }

class UnsavedEditsAtExit : public PadsFieldsFixture {
public:
    void SetUp() override
    {
        PadsFieldsFixture::SetUp();
        ResetMgDesign();
        m_projectOpener.emplace(QStringLiteral("frmProject"));
    }
    void TearDown() override
    {
        m_projectOpener.reset();
        ResetMgDesign();
        PadsFieldsFixture::TearDown();
    }

    // The back end as the assertions read it: the run's end closes the shared connection.
    void Reconnect()
    {
        if (!adoConn().isOpen())
            ASSERT_TRUE(SetDBConnACE12(backEnd));
    }
    QStringList Rows(const QString& sql)
    {
        Reconnect();
        QSqlQuery q(adoConn());
        EXPECT_TRUE(RunQuery(q, sql)) << sql.toStdString();
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    }
    Refusal Refuse(const QString& event, const QString& table)
    {
        return Refusal{QStringLiteral("Refused") + QString(table).remove(u'_'), event, table,
                       QStringLiteral("refused by the test")};
    }

    // ---- each window, opened and holding one edit

    // A stored version with variant "A", shown in the Variant Manager; variant "B" added.
    Form* VariantManager()
    {
        ProjectHeaderRec header;
        header.ProjectName = QStringLiteral("amp");
        header.Version = QStringLiteral("1");
        header.DesignName = QStringLiteral("amp.sch");
        header.DesignPath = dir.path();
        header.FullFileName = Path(QStringLiteral("amp.sch"));
        header.ImportApp = QStringLiteral("Logic");
        DesignPartRec r1;
        r1.RefDes = QStringLiteral("R1");
        r1.Parttype = QStringLiteral("RES-10K");
        PartVariantEntry entry;
        entry.VariantName = QStringLiteral("A");
        r1.Variants = {entry};
        r1.VariantCount = 1;
        QList<DesignPartRec> parts{r1};
        VariantRec a;
        a.Name = QStringLiteral("A");
        a.Order = 1;
        qint32 id = 0;
        EXPECT_EQ(SaveDesignVersion(header, parts, {a}, false, id), VersionSave::Saved);
        auto* vm = new frmVariantManager(Bundle(), design);
        registry->Load(vm);
        vm->Form_Load();
        vm->OpenStoredVersion(id, QStringLiteral("amp"), QStringLiteral("1"));
        EXPECT_TRUE(vm->UnsavedEdits().isEmpty()) << vm->UnsavedEdits().toStdString();
        input.Expect(QStringLiteral("B"));
        boxes.Expect(MsgAnswer::No, QStringLiteral("The variant property list differs from Settings."));
        vm->cmdNewVar_Click();
        return vm;
    }
    QString VariantsStored() { return Joined(Rows(QStringLiteral("SELECT AVname FROM QX_MG_AVnames ORDER BY avID"))); }

    // The part type R10K with the attribute Maker "Acme"; "Other" typed for it.
    Form* PartEditor()
    {
        EXPECT_TRUE(Exec(QStringLiteral("INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, "
                                        "`QX_LIBRARY NAME`) VALUES (1, 'R10K', 'R0603', 'RES', 'LibA')")));
        EXPECT_TRUE(Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                        "VALUES (1, 'Maker', 'Acme')")));
        auto* editor = new frmPartEditor(Bundle());
        registry->Load(editor);
        editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
        for (int i = 0; i < editor->aryAttrs.size(); ++i)
            if (editor->aryAttrs.at(i).Name == QLatin1String("Maker"))
                editor->lstAttrs_Click(i + 1);
        EXPECT_EQ(editor->txbAttrVal, QStringLiteral("Acme"));
        editor->txbAttrVal_Change(QStringLiteral("Other"));
        return editor;
    }
    QString MakerStored()
    {
        return Joined(Rows(QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE AttributeName = 'Maker'")));
    }

    // The schematic open in PADS Logic, its two parts loaded into the project window.
    Form* ProjectWindow()
    {
        StartLogic();
        auto* project = new frmProject(Bundle());
        registry->Load(project);
        project->Form_Load();
        project->Form_Activate();
        const QString file = Path(QStringLiteral("amp.sch"));
        project->loadDesign = [file](const QString&, DesignSet& set, bool&, QString&, bool&, bool, IProgress*) {
            set.Clear();
            set.header.FullFileName = file;
            set.header.DesignName = QStringLiteral("amp.sch");
            set.header.DesignPath = QFileInfo(file).path();
            set.header.ImportApp = QStringLiteral("Logic");
            for (const char* refDes : {"R1", "R2"}) {
                DesignPartRec part;
                part.RefDes = QLatin1String(refDes);
                part.Parttype = QStringLiteral("RES-10K");
                set.parts << part;
            }
            return QString();
        };
        project->Option1_Click();
        project->txbProjectName = QStringLiteral("amp");
        project->txbProjectRev = QStringLiteral("1");
        project->cmdLoad_Click();
        EXPECT_EQ(project->txbPartCountL, QStringLiteral("2"));
        return project;
    }
    QString VersionsStored()
    {
        return Joined(Rows(QStringLiteral("SELECT DesignProject_name || ':' || DesignVersion FROM QX_MG_design_table "
                                          "ORDER BY ID")));
    }

    // The report "R1" picked; its description's write refused, so the box holds "Quarterly".
    Form* ReportBuilder()
    {
        bool exists = false;
        EXPECT_TRUE(CreateReport(QStringLiteral("R1"), exists));
        auto* builder = new frmReportBuilder(Bundle());
        registry->Load(builder);
        builder->Form_Load();
        builder->Show();
        for (int row = 0; row < builder->lstReports.Count(); ++row)
            if (builder->lstReports.Item(row).Text == QLatin1String("R1")) {
                builder->lstReports.SetSelected(row, true);
                builder->lstReports_ItemClick(row);
            }
        EXPECT_EQ(builder->strCurrentReport, QStringLiteral("R1"));
        EXPECT_TRUE(AddRefusingTrigger(adoConn(), Refuse(QStringLiteral("UPDATE"), QStringLiteral("QX_ReportNames"))));
        boxes.Expect(MsgAnswer::OK, QStringLiteral("in function 'SetReportOption'."));
        builder->txbSelectedReportDesc_Change(QStringLiteral("Quarterly"));
        EXPECT_TRUE(DropRefusingTrigger(adoConn(), Refuse(QStringLiteral("UPDATE"), QStringLiteral("QX_ReportNames"))));
        return builder;
    }
    QString DescriptionStored()
    {
        return Joined(Rows(QStringLiteral("SELECT COALESCE(Description, '') FROM QX_ReportNames WHERE ID_SettingName = 'R1'")));
    }

    // The design fields of the schematic listed; "X1" typed for the new field TESTF.
    Form* Fields()
    {
        StartLogic();
        Open();
        fields->optApp_Click(frmPADSFields::kLogic);
        fields->txbF_Change(QStringLiteral("TESTF"));
        fields->txbV_Change(QStringLiteral("X1"));
        return fields;
    }
    QString FieldsStored() { return Joined(LogicFields()); }

    // "45" typed into the cell margin, the box not left.
    Form* VariantSettings()
    {
        EXPECT_TRUE(SetPrefValue(VarKey::VarCellMargin, QStringLiteral("30")));
        auto* settings = new frmVariantSettings(Bundle(), design, nullptr);
        registry->Load(settings);
        settings->Form_Load();
        settings->Form_Activate();
        settings->TextBox_Change(QStringLiteral("txbCellMargin"), QStringLiteral("4"));
        settings->TextBox_Change(QStringLiteral("txbCellMargin"), QStringLiteral("45"));
        return settings;
    }
    QString MarginStored()
    {
        Reconnect();
        return GetPrefValue(VarKey::VarCellMargin);
    }

    // The table Stock picked from the new tables, its index PN and the Parttypes field Code chosen.
    Form* LinkedData()
    {
        EXPECT_TRUE(Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Code VARCHAR(255)")));
        EXPECT_TRUE(Exec(QStringLiteral("CREATE TABLE Stock (exID INTEGER PRIMARY KEY AUTOINCREMENT, PN TEXT)")));
        auto* linked = new frmLinkedData(Bundle());
        registry->Load(linked);
        linked->Show();
        linked->Form_Activate();
        linked->mnuListNew_Click();
        const auto rowOf = [](const ListViewModel& list, const QString& text) {
            for (int row = 0; row < list.Count(); ++row)
                if (list.Item(row).Text == text)
                    return row;
            return -1;
        };
        linked->lstL_Click(rowOf(linked->lstL, QStringLiteral("Stock")));
        linked->lstLinked_Click(rowOf(linked->lstLinked, QStringLiteral("PN")));
        linked->lstPT_Click(rowOf(linked->lstPT, QStringLiteral("Code")));
        EXPECT_EQ(linked->sSelTbl, QStringLiteral("Stock"));
        return linked;
    }
    QString LinkStored()
    {
        return Joined(Rows(QStringLiteral("SELECT IdxFld || '>' || IdxFldPads FROM tblLinkedData WHERE TableNm = 'Stock'")));
    }

    LoadedDesign design;

private:
    std::optional<ScopedLogicOpener<frmProject>> m_projectOpener;
};

} // namespace korvane::test
