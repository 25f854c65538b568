/*
 * Sets up a frmVariantSettings that tests can drive by calling its click handlers, with the
 * database, the user's answers and the neighbouring window under test control. SetUp creates the
 * form but does not load it, so a test first writes its rows with Pref and Property and then calls
 * Open. Scripted answers have to be queued before the click that asks for them. Rows, Stored and
 * Definitions read the tables by SQL and not through the form, so a test can compare what was
 * stored with what the lists show.
 */
#pragma once
// The Variant Settings window on a temporary back end: a private window registry with a stand-in
// caller, scripted boxes and input boxes, a loaded design with two variants carrying properties,
// and a stand-in for the Variant Properties window that records what the window asks of it.

#include "common/WindowRegistry.h"
#include "database/Preferences.h"
#include "database/SqlHelpers.h"
#include "support/ScriptedServices.h"
#include "support/TempBackend.h"
#include "variants/model/LoadedDesign.h"
#include "variants/output/settings/VariantPropertiesLink.h"
#include "variants/output/settings/frmVariantSettings.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace korvane::test {

// Writes each command it receives into calls as text, in order of arrival, so a test can check the
// sequence as well as the arguments. The two queries are answered from shown and selected and
// leave no entry.
class FakePropertiesWindow : public IVariantPropertiesLink {
public:
    QStringList calls;
    bool shown = false;
    int selected = -1;
    void SyncProperties() override { calls << QStringLiteral("SyncProperties"); }
    void UpdatevmVariants(const QList<VariantPropertyRec>& order) override
    {
        // The whole order goes into one entry, for example "UpdatevmVariants C=1,A=2,D=3", where
        // the number is each property's LOrder.
        QStringList names;
        for (const VariantPropertyRec& p : order)
            names << QStringLiteral("%1=%2").arg(p.Name).arg(p.LOrder);
        calls << QStringLiteral("UpdatevmVariants ") + names.join(QLatin1Char(','));
    }
    bool IsShown() const override { return shown; }
    int lngSelVID() const override { return selected; }
    void DisplayVariantProperties(int variantIndex) override
    {
        calls << QStringLiteral("DisplayVariantProperties %1").arg(variantIndex);
    }
    void ClearPropertySelection() override { calls << QStringLiteral("ClearPropertySelection"); }
};

class VariantSettingsTest : public ::testing::Test {
protected:
    TempBackend be;
    ScriptedServices services;
    WindowRegistry registry;
    WindowRegistry* previousRegistry = nullptr;
    LoadedDesign design;
    FakePropertiesWindow properties;
    Form* caller = nullptr;
    frmVariantSettings* form = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
        // The earlier registry is kept so that TearDown can put it back.
        previousRegistry = SetWindowRegistry(&registry);
        caller = new Form(QStringLiteral("Main"));
        registry.Load(caller);
        form = new frmVariantSettings(services.Bundle(), design, &properties);
        registry.Load(form);
        // Both variants carry the same property names but different values: Cost is "12A" and
        // "12B", BOM is "bA" and "bB". A rename that mixed up the values of two variants would
        // show.
        for (const char* name : {"A", "B"}) {
            VariantRec v;
            v.Name = QString::fromLatin1(name);
            VariantPropertyRec cost;
            cost.Name = QStringLiteral("Cost");
            cost.Value = QStringLiteral("12") + v.Name;
            VariantPropertyRec bom;
            bom.Name = QStringLiteral("BOM");
            bom.Value = QStringLiteral("b") + v.Name;
            v.Properties = {cost, bom};
            v.PropertyCount = 2;
            design.vmVariants << v;
        }
    }
    void TearDown() override
    {
        // The registry is a member of this fixture and dies with it, so the global pointer has to
        // leave it here.
        SetWindowRegistry(previousRegistry);
        // An answer still queued means the window did not ask an expected question, which fails
        // the test even if everything else matched.
        EXPECT_EQ(services.boxes.Pending(), 0);
        EXPECT_EQ(services.input.Pending(), 0);
    }
    // Loads and activates the window as its opener does.
    void Open()
    {
        form->Form_Load();
        form->Form_Activate();
    }
    void Pref(const QString& key, const QString& value, int order = 0)
    {
        be.Exec(QStringLiteral("INSERT INTO QX_Preferences (Setting, Value, MOrder) VALUES (:k, :v, :o)"),
                {{QStringLiteral(":k"), key}, {QStringLiteral(":v"), value}, {QStringLiteral(":o"), order}});
    }
    // Every row of the key as "value@order" in row order; "<none>" for a key without rows.
    QStringList Rows(const QString& key) const
    {
        QStringList rows;
        QSqlQuery q(be.Db());
        // ID breaks ties between rows with equal MOrder, so the result has a fixed order even
        // then.
        RunQuery(q, QStringLiteral("SELECT Value, MOrder FROM QX_Preferences WHERE Setting = :k ORDER BY MOrder, ID"),
                 {{QStringLiteral(":k"), key}});
        while (q.next())
            rows << QStringLiteral("%1@%2").arg(q.value(0).toString()).arg(q.value(1).toInt());
        return rows;
    }
    QString Stored(const QString& key) const
    {
        const QStringList rows = Rows(key);
        return rows.isEmpty() ? QStringLiteral("<none>") : rows.first().section(u'@', 0, 0);
    }
    // The row's nmID is left to the database. An empty QVariant as title shows up as an empty
    // field in Definitions(), as in "2:BOM||Y@2".
    void Property(const QString& name, const QVariant& title, const QString& type, int order)
    {
        be.Exec(QStringLiteral("INSERT INTO tblVarAttrNms (AttrName, Attrtype, LOrder, AttrTitleHeader) VALUES (:n, :t, :o, :h)"),
                {{QStringLiteral(":n"), name}, {QStringLiteral(":t"), type}, {QStringLiteral(":o"), order},
                 {QStringLiteral(":h"), title}});
    }
    // Every definition as "nmID:name|title|type@order" in LOrder order.
    QStringList Definitions() const
    {
        QStringList rows;
        QSqlQuery q(be.Db());
        RunQuery(q, QStringLiteral("SELECT nmID, AttrName, AttrTitleHeader, Attrtype, LOrder FROM tblVarAttrNms ORDER BY LOrder, nmID"));
        while (q.next())
            rows << QStringLiteral("%1:%2|%3|%4@%5")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toString(), q.value(2).toString(), q.value(3).toString())
                        .arg(q.value(4).toInt());
        return rows;
    }
    static QStringList Texts(const ListViewModel& lv)
    {
        QStringList texts;
        for (const ListViewItem& item : lv.Items())
            texts << item.Text;
        return texts;
    }
    // Leaves exactly the given row selected by also clearing the others. A row outside the list
    // clears the whole selection.
    static void Select(ListViewModel& lv, int row)
    {
        for (int i = 0; i < lv.Count(); ++i)
            lv.SetSelected(i, i == row);
    }
};

} // namespace korvane::test
