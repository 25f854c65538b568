#include "shell/frmPADSFields.h"

#include "common/ListHelpers.h"
#include "common/MessageBox.h"
#include "database/Preferences.h"
#include "pads/DesignFieldOps.h"
#include "pads/DesignOperations.h"
#include "pads/PadsSessions.h"

namespace korvane {

namespace {

constexpr qint32 kFirstColumnWidth = 1500;

} // namespace

frmPADSFields::frmPADSFields(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmPADSFields"), parent)
    , m_services(services)
{
    lstFields.SetColumns({{QStringLiteral("Field name"), kFirstColumnWidth}, {QStringLiteral("Field Contents"), 1440}});
    lstFields.SetLabelEdit(1);
    lstFields.SetMultiSelect(true);
    ArrangeControls();
}

MsgAnswer frmPADSFields::Ask(const QString& text, MsgButtons buttons, const QString& title)
{
    return MsgBoxThrough(m_services.messageBox, text, buttons, title);
}

// ---- Load, activation, size ----

void frmPADSFields::Form_Load() { ArrangeControls(); }

void frmPADSFields::Form_Activate()
{
    // Activation only tells which applications run; the list is read on an option or Refresh.
    optAppEnabled[kLogic] = IsLogicRunning();
    optAppEnabled[kLayout] = IsLayoutRunning();
    emit changed();
}

void frmPADSFields::Form_Resize(qint32 width, qint32 height)
{
    Width = width;
    Height = height;
    ArrangeControls();
}

void frmPADSFields::ArrangeControls()
{
    Width = qMax(Width, kMinWidth);
    Height = qMax(Height, kMinHeight);
    lstFieldsHeight = Height - 2200;
    lstFieldsWidth = Width - 2000;
    txbWidth = Width - 2200;
    cmdLeft = Width - 1480;
    if (lstFields.ColumnHeaders().size() > 1 && lstFields.ColumnHeaders()[1].Width != lstFieldsWidth - 1800)
        lstFields.SetColumnWidth(1, lstFieldsWidth - 1800);
    emit changed();
}

// ---- Listing ----

void frmPADSFields::optApp_Click(int index)
{
    optApp = index;
    ListDesignFields();
}

void frmPADSFields::cmdRefresh_Click() { ListDesignFields(); }

void frmPADSFields::ListDesignFields()
{
    lstFields.Clear();
    recFields.clear();
    // The rows the index pointed at are gone.
    intSelIdx = 0;
    if (optApp == kLogic) {
        blnListedLogic = true;
        std::shared_ptr<ILogicApplication> logic;
        ListedDesignFile.clear();
        if (GetLogicAppObject(logic)) {
            ListedDesignFile = ActiveDocumentFullName(*logic);
            ReadLogicDesignFields(recFields, *logic);
        } else
            Ask(QStringLiteral("No Logic session?"), MsgButtons::OK, QStringLiteral("kRV: Logic session required..."));
    } else {
        blnListedLogic = false;
        std::shared_ptr<ILayoutApplication> layout;
        if (!GetLayoutApp2(layout)) {
            Ask(QStringLiteral("No Layout session?"), MsgButtons::OK, QStringLiteral("kRV: Layout session required..."));
        } else if (GetPrefValue(QStringLiteral("AtonSaveToPtype")) == QLatin1String("1")) {
            ReadLayoutDesignAttributes(recFields, *layout);
        } else {
            GetNonRulesAttrsOfPtype(recFields, GetPrefValue(QStringLiteral("AtonPtypNm")), *layout);
        }
    }
    FillList();
}

void frmPADSFields::FillList()
{
    FillListViewFrAttrRecs(lstFields, recFields);
    lstFields.SetColumnWidth(0, kFirstColumnWidth);
    lstFields.SetColumnWidth(1, lstFieldsWidth - 1505);
    emit changed();
}

void frmPADSFields::RemoveFieldsFromList(const QStringList& names)
{
    QList<NameValueRec> kept;
    for (const NameValueRec& rec : recFields)
        if (!names.contains(rec.Name))
            kept.append(rec);
    recFields = kept;
}

// ---- Choosing a row ----

void frmPADSFields::ChooseRow(int row)
{
    if (row < 0 || row >= recFields.size() || !lstFields.IsValidRow(row))
        return;
    intSelIdx = qint16(row + 1);
    txbF = recFields[row].Name;
    txbV = recFields[row].Value;
    emit changed();
}

void frmPADSFields::lstFields_Click(int row) { ChooseRow(row); }

void frmPADSFields::lstFields_KeyUp(int row) { ChooseRow(row); }

// ---- Save, Delete ----

DesignWrites frmPADSFields::WriteIntoListedDesign()
{
    return WriteIntoDesign(PadsDesignApp::Logic, ListedDesignFile, QStringLiteral("The fields listed are those of"),
                           QStringLiteral("Please click 'Refresh' and retry."), m_services.messageBox);
}

int frmPADSFields::RowOfField(const QString& name) const
{
    // PADS Logic names a field without regard to letter case.
    for (int i = 0; i < recFields.size(); ++i)
        if (recFields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void frmPADSFields::cmdSave_Click() { SaveField(); }

bool frmPADSFields::SaveField()
{
    // Fields are written to PADS Logic only.
    if (!blnListedLogic)
        return false;
    std::shared_ptr<ILogicApplication> logic;
    if (!GetLogicAppObject(logic))
        return false;
    const DesignWrites writes = WriteIntoListedDesign();
    if (!writes || !SetDesignField(*logic, txbF, txbV))
        return false;
    // The row of the field written shows its value; a field the design did not have gets a row of
    // its own. The row chosen before stays its own field's: typing another name into the box
    // wrote that field, not the chosen one.
    int row = RowOfField(txbF);
    if (row < 0) {
        NameValueRec added;
        added.Name = txbF;
        added.Value = txbV;
        recFields.append(added);
        row = lstFields.Add(txbF);
    } else {
        recFields[row].Value = txbV;
    }
    // The row written is the one chosen now, and the one selected: Delete acts on what is shown.
    ClearListViewSelection(lstFields);
    if (lstFields.IsValidRow(row)) {
        lstFields.SetSubItem(row, 1, txbV);
        lstFields.SetSelected(row, true);
    }
    intSelIdx = qint16(row + 1);
    emit changed();
    return true;
}

QString frmPADSFields::UnsavedEdits() const
{
    // Only a Logic listing writes its boxes; a field name typed with nothing to write is no edit.
    if (!blnListedLogic || txbF.isEmpty())
        return {};
    const int row = RowOfField(txbF);
    if (row >= 0 && recFields[row].Value == txbV)
        return {};
    if (row < 0 && txbV.isEmpty())
        return {};
    return QStringLiteral("The PADS Fields window holds the value \"%1\" typed for the field \"%2\", not written "
                          "into \"%3\".")
        .arg(txbV, txbF, ListedDesignFile);
}

bool frmPADSFields::SaveUnsavedEdits() { return SaveField(); }

void frmPADSFields::cmdDelete_Click()
{
    // Only a Logic listing shows design fields: the rows of a Layout listing are attributes, and
    // deleting Logic fields of the same names would change a design the user is not looking at.
    if (!blnListedLogic)
        return;
    QStringList names;
    if (!GetSelFrListViewPlain(lstFields, names))
        return;
    if (Ask(QStringLiteral("Delete ") + QString::number(names.size()) + QStringLiteral(" fields from current design?"),
            MsgButtons::YesNo, QStringLiteral("Deleting Fields...")) == MsgAnswer::Yes) {
        std::shared_ptr<ILogicApplication> logic;
        if (!GetLogicAppObject(logic))
            return;
        const DesignWrites writes = WriteIntoListedDesign();
        if (!writes)
            return;
        RemoveFieldsFromList(names);
        for (const QString& name : names)
            DeleteDesignField(*logic, name);
        intSelIdx = 0;
    }
    FillList();
}

// ---- Closing ----

void frmPADSFields::cmdClose_Click()
{
    Hide();
    if (frmCaller)
        frmCaller->Show();
    emit changed();
}

void frmPADSFields::cmdExit_Click() { UnloadAllForms(); }

void frmPADSFields::Form_Unload()
{
    if (IsFormValid(frmCaller))
        frmCaller->Show();
    else
        UnloadAllForms();
}

} // namespace korvane
