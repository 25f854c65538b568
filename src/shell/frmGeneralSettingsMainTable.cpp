// The "Main table Attributes And DxDatabook" tab: which attributes are columns of Parttypes, the
// moves of their values between QX_Attributes rows and those columns, and the numeric-value fields
// of the DxDatabook migration.

#include "shell/frmGeneralSettings.h"

#include "common/ListHelpers.h"
#include "common/MessageBox.h"
#include "common/Sorting.h"
#include "common/StringArrays.h"
#include "database/ColumnLists.h"
#include "conversions/UpdateLibIndex.h"
#include "database/Backend.h"
#include "database/Preferences.h"
#include "database/SchemaCheck.h"
#include "database/SchemaPrimitives.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace korvane {

namespace {

const QString kParttypes = QStringLiteral("Parttypes");
const QString kAbsAttrsKey = QStringLiteral("dxAbsAttrs");

// The columns every part type has; an attribute never becomes one of them.
const QStringList& FixedParttypesColumns()
{
    static const QStringList columns = {
        QStringLiteral("QX_ID"),         QStringLiteral("QX_PTypeName"),    QStringLiteral("QX_DECAL"),
        QStringLiteral("QX_LogicFamily"), QStringLiteral("QX_ELECTFIELD"),  QStringLiteral("QX_LIBRARY NAME"),
        QStringLiteral("QX_Abs_value"),  QStringLiteral("QX_TimeStamp"),    QStringLiteral("qxObsolete"),
    };
    return columns;
}

QStringList SelectedTexts(const ListViewModel& list)
{
    QStringList texts;
    GetSelFrListViewPlain(list, texts);
    return texts;
}

} // namespace

// ---- Filling and moving names ----

void frmGeneralSettings::SelectMainTableAttributesTab()
{
    TabStrip1 = 2;
    VisibleFrame = 2;
    FillAttrNameList();
    FillMainTableAttrList();
    emit changed();
}

void frmGeneralSettings::FillAttrNameList()
{
    QStringList names;
    if (GetAttrNamesList(names, false) < 0)
        names.clear();
    AttrList = names;
    FillListViewFromArray(lstAttributes, AttrList);
    ClearListViewSelection(lstAttributes);
    emit changed();
}

void frmGeneralSettings::FillMainTableAttrList()
{
    QStringList names;
    if (!GetParttypesUserFields(names, false))
        names.clear();
    MainTableList = names;
    FillListViewFromArray(lstSearchAttributes, MainTableList);
    ClearListViewSelection(lstSearchAttributes);
    emit changed();
}

void frmGeneralSettings::cmdRefresh_Click()
{
    if (blnNumericMode) {
        CollectAllAttrs(AllAttrsList);
        ShowAbsValFields(false, {});
        return;
    }
    FillMainTableAttrList();
    FillAttrNameList();
}

void frmGeneralSettings::cmdAddSearchAttribute_Click()
{
    const QStringList selected = SelectedTexts(lstAttributes);
    if (selected.isEmpty())
        return;
    if (blnNumericMode) {
        ShowAbsValFields(true, ArrayAPlusArrayBIfNew(NumericList, selected));
        return;
    }
    MainTableList += selected;
    RemoveItemsFrArray(selected, AttrList, false);
    FillListViewFromArray(lstAttributes, AttrList);
    FillListViewFromArray(lstSearchAttributes, MainTableList);
    emit changed();
}

void frmGeneralSettings::cmdRemoveSearchAttribute_Click()
{
    const QStringList selected = SelectedTexts(lstSearchAttributes);
    if (selected.isEmpty())
        return;
    if (blnNumericMode) {
        bool anyLeft = false;
        ShowAbsValFields(true, ArrayAMinusArrayB(NumericList, selected, anyLeft));
        return;
    }
    AttrList += selected;
    RemoveItemsFrArray(selected, MainTableList, false);
    SortStrArrayAsc(AttrList);
    FillListViewFromArray(lstAttributes, AttrList);
    FillListViewFromArray(lstSearchAttributes, MainTableList);
    emit changed();
}

void frmGeneralSettings::chkShowAbsValFields_Click()
{
    blnNumericMode = chkShowAbsValFields.Value;
    Label5 = blnNumericMode ? QStringLiteral("Fields for numerical values") : QStringLiteral("Main table attributes");
    lstSearchAttributes.SetColumns({{Label5, lstSearchAttributes.ColumnHeaders().value(0).Width}});
    cmdRefresh_Click();
    emit changed();
}

// ---- "Set" ----

void frmGeneralSettings::cmdSet_Click()
{
    DbError err;
    bool failed = false;
    if (Backend::strCurDBPath.isEmpty()) {
        MsgBox(QStringLiteral("Please restart the form and retry."));
    } else {
        prgbar.SetVisible(true);
        emit changed();
        if (blnNumericMode) {
            if (SaveCurrentAbsAttrs())
                MsgBox(QStringLiteral("Saved."));
        } else {
            QStringList present;
            if (!GetParttypesUserFields(present, false))
                present.clear();
            QStringList attrNames;
            if (GetAttrNamesList(attrNames, false) < 0) {
                if (GetItemCount() < 0)
                    MsgBox(QStringLiteral("No parts loaded in the database. Please load parts first and retry."),
                           MsgButtons::OK, QStringLiteral("No parts?"));
                else
                    MsgBox(QStringLiteral("No Attributes in the attributes table. Nothing to move to main table."));
            }
            // Column names fold case in the back end, so the lists are compared the same way.
            bool anyLeft = false;
            QStringList toAdd = ArrayAMinusArrayBNoCase(MainTableList, present, anyLeft);
            const QStringList toRemove = ArrayAMinusArrayBNoCase(present, MainTableList, anyLeft);
            QStringList refused;
            for (const QString& name : FixedParttypesColumns())
                for (qsizetype i = toAdd.size() - 1; i >= 0; --i)
                    if (toAdd[i].compare(name, Qt::CaseInsensitive) == 0)
                        refused.prepend(toAdd.takeAt(i));
            if (!refused.isEmpty())
                MsgBox(QStringLiteral("These attributes have the name of a fixed column of 'Parttypes' and are not "
                                      "moved:\n") + refused.join(u'\n'),
                       MsgButtons::OK, QStringLiteral("Names refused"));

            if (toAdd.isEmpty() && toRemove.isEmpty()) {
                MsgBox(QStringLiteral("Fields found already as defined. Nothing to modify."), MsgButtons::OK,
                       QStringLiteral("Nothing to modify..."));
            } else if (!TouchTableDef(adoConn(), kParttypes)) {
                MsgBox(QStringLiteral(" Could not modify 'Parttypes' table. Please check that you have exclusive "
                                      "access to your linked database and retry."));
            } else if (RunMainTableSet(toAdd, toRemove, err)) {
                MsgBox(QStringLiteral("Attributes rearranged."), MsgButtons::OK, QStringLiteral("Set completed"));
            } else {
                failed = true;
            }
        }
    }

    prgbar.SetVisible(false);
    emit changed();
    if (IsFormValid(frmCaller) && frmCaller->Name() == QLatin1String("frmIndexSelector"))
        if (auto* updateLib = dynamic_cast<IUpdateLibIndex*>(Windows().Find(QStringLiteral("frmUpdateLib"))))
            updateLib->SetIndexFrAttrs();
    if (failed)
        MsgBox(QStringLiteral("Error ") + QString::number(err.number) + u' ' + err.description +
               QStringLiteral(" in function 'cmdSet_Click'."));
}

bool frmGeneralSettings::RunMainTableSet(const QStringList& toAdd, const QStringList& toRemove, DbError& err)
{
    // Columns, copied values, deleted rows and dropped columns land together or not at all.
    const QSqlDatabase db = adoConn();
    SqlTransaction tx(db);
    if (!tx.IsActive()) {
        err = tx.Error();
        return false;
    }
    if (!toAdd.isEmpty() && !MoveAttrsToMainTable(db, toAdd, &prgbar, &err))
        return false;
    if (!toRemove.isEmpty() && !MoveAttrsFromMainTable(db, toRemove, &prgbar, &err))
        return false;
    return tx.Commit(&err);
}

bool frmGeneralSettings::MoveAttrsToMainTable(const QSqlDatabase& db, const QStringList& names, IProgress* progress,
                                              DbError* err)
{
    if (progress)
        progress->SetValue(0);
    if (names.isEmpty())
        return true;
    for (const QString& name : names) {
        if (!AddMemoFieldToTable(db, kParttypes, name)) {
            SetDbError(err, DbError::Refused(QStringLiteral("Could not add the column '") + name +
                                             QStringLiteral("' to 'Parttypes'.")));
            return false;
        }
    }
    for (const QString& name : names) {
        QList<std::pair<QVariant, QVariant>> rows; // part type, value
        {
            QSqlQuery query(db);
            if (!RunQuery(query,
                          QStringLiteral("SELECT ID_Parttype, AttributeValue FROM QX_Attributes WHERE AttributeName = "
                                         ":name ORDER BY ID"),
                          {{QStringLiteral(":name"), name}}, err))
                return false;
            while (query.next())
                rows.append({query.value(0), query.value(1)});
        }
        if (progress)
            progress->SetMax(static_cast<int>(rows.size()) + 1);
        const QString update =
            QStringLiteral("UPDATE Parttypes SET %1 = :value WHERE QX_ID = :id").arg(QuoteIdent(name));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (progress)
                progress->SetValue(static_cast<int>(i) + 1);
            if (!RunStatement(db, update, {{QStringLiteral(":value"), rows[i].second}, {QStringLiteral(":id"), rows[i].first}},
                              err))
                return false;
        }
        if (!RunStatement(db, QStringLiteral("DELETE FROM QX_Attributes WHERE AttributeName = :name"),
                          {{QStringLiteral(":name"), name}}, err))
            return false;
    }
    if (progress)
        progress->SetValue(0);
    return true;
}

bool frmGeneralSettings::MoveAttrsFromMainTable(const QSqlDatabase& db, const QStringList& names, IProgress* progress,
                                                DbError* err)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted.append(QuoteIdent(name));
    QList<QList<QVariant>> rows; // the named columns, then QX_ID
    {
        QSqlQuery query(db);
        if (!RunQuery(query, QStringLiteral("SELECT %1, QX_ID FROM Parttypes ORDER BY QX_ID").arg(quoted.join(u',')), {},
                      err))
            return false;
        while (query.next()) {
            QList<QVariant> row;
            for (int c = 0; c <= names.size(); ++c)
                row.append(query.value(c));
            rows.append(row);
        }
    }
    if (!rows.isEmpty()) {
        if (progress)
            progress->SetMax(static_cast<int>(rows.size()));
        for (qsizetype r = 0; r < rows.size(); ++r) {
            if (progress)
                progress->SetValue(static_cast<int>(r) + 1);
            const QList<QVariant>& row = rows[r];
            for (qsizetype c = 0; c < names.size(); ++c) {
                // "---" is what the loaders write for a part type without the attribute.
                if (row[c].isNull() || row[c].toString() == QLatin1String("---"))
                    continue;
                if (!RunStatement(db,
                                  QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                                 "VALUES (:id, :name, :value)"),
                                  {{QStringLiteral(":id"), row.last()},
                                   {QStringLiteral(":name"), names[c]},
                                   {QStringLiteral(":value"), row[c].toString()}},
                                  err))
                    return false;
            }
        }
    }
    const bool removed = RemoveFieldsFrTable(db, kParttypes, names, err);
    if (progress)
        progress->SetValue(0);
    return removed;
}

bool frmGeneralSettings::RemoveFieldsFrTable(const QSqlDatabase& db, const QString& table, const QStringList& names,
                                             DbError* err)
{
    for (const QString& name : names) {
        if (!RunStatement(db, QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(QuoteIdent(table), QuoteIdent(name)),
                          {}, err)) {
            MsgBox(QStringLiteral("Failed to remove a column in table '") + table + QStringLiteral("'."),
                   MsgButtons::OK, QStringLiteral("Problem in removing column"));
            return false;
        }
    }
    return true;
}

qint32 frmGeneralSettings::GetItemCount()
{
    bool daoOpened = false;
    bool upkeep = false;
    if (!checkDB(Backend::strCurDBPath, daoOpened, upkeep, QStringLiteral("GetItemCount, form General Settings")))
        return 0;
    const QVariant count = QueryScalar(adoConn(), QStringLiteral("SELECT COUNT(*) FROM Parttypes"));
    const qint32 n = count.toInt();
    return n > 0 ? n : -1;
}

// ---- Numeric-value-field mode ----

bool frmGeneralSettings::CollectAllAttrs(QStringList& list)
{
    QStringList columns;
    if (!GetParttypesUserFields(columns, false))
        columns.clear();
    QStringList attrs;
    DbError err;
    if (GetAttrNamesList(attrs, false, &err) < 0)
        attrs.clear();
    if (err.IsSet()) {
        MsgBox(QStringLiteral("Error in function 'CollectAllAttrs' ") + QString::number(err.number) + u' ' +
               err.description + u'.');
        return false;
    }
    list = columns + attrs;
    return true;
}

void frmGeneralSettings::ShowAbsValFields(bool takeList, const QStringList& list)
{
    DbError err;
    NumericList = takeList ? list : GetPrefList(kAbsAttrsKey, &err);
    if (err.IsSet())
        MsgBox(QStringLiteral("Error in function 'ShowAbsValFields' ") + QString::number(err.number) + u' ' +
               err.description + u'.');
    bool anyLeft = false;
    RemainingList = ArrayAMinusArrayB(AllAttrsList, NumericList, anyLeft);
    ShowInListBox(NumericList, lstSearchAttributes);
    ShowInListBox(RemainingList, lstAttributes);
    emit changed();
}

void frmGeneralSettings::ShowInListBox(const QStringList& list, ListViewModel& view)
{
    FillListViewFromArray(view, list);
    ClearListViewSelection(view);
}

bool frmGeneralSettings::SaveCurrentAbsAttrs()
{
    QStringList items;
    for (const ListViewItem& item : lstSearchAttributes.Items())
        if (!item.Text.isEmpty())
            items.append(item.Text);
    // Stored with MOrder, so that the migration reads them back in the order chosen here.
    DbError err;
    if (!SetPrefList(kAbsAttrsKey, items, &err)) {
        MsgBox(QStringLiteral("Error in function 'SaveCurrentAbsAttrs': ") + QString::number(err.number) + u' ' +
               err.description);
        return false;
    }
    return true;
}

} // namespace korvane
