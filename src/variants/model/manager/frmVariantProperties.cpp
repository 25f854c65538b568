/*
 * Turns clicks and typed text, held in two list models and a few string fields, into changes of
 * the shared vmVariants list and of the parts that refer to it. lngSelVID is the index of the
 * chosen variant and CurrentProperty that of its chosen property. RememberedName and RememberedRev
 * keep the stored identity, so a rename can find it after the boxes were edited. A handler checks
 * its input, changes the design, refills the lists and emits controlsChanged so that the view
 * redraws.
 */
#include "variants/model/manager/frmVariantProperties.h"

#include "common/StringArrays.h"
#include "common/VariantTexts.h"
#include "common/WindowOpeners.h"
#include "database/Preferences.h"
#include "variants/model/basCellEdits.h"
#include "variants/model/basVarProperties.h"
#include "variants/model/basVariantModel.h"
#include "variants/model/manager/frmVariantManager.h"

#include <algorithm>

namespace korvane {

namespace {

QString InvalidName(const QString& name)
{
    return QStringLiteral("Not valid variant name '") + name + QStringLiteral("', please check and retry");
}

} // namespace

// The services are copied but the design is held by reference, so the design must outlive this
// form.
frmVariantProperties::frmVariantProperties(const Services& services, LoadedDesign& design, QObject* parent)
    : Form(QStringLiteral("frmVariantProperties"), parent), m_services(services), m_design(design)
{
    lstVariants.SetLabelEdit(1);
    lstVariants.SetMultiSelect(false);
    lstVarProperties.SetMultiSelect(false);
    lstVariants.SetColumns({{QStringLiteral("Variants"), 2800}, {QStringLiteral("Revision"), 1200}});
    lstVarProperties.SetColumns(
        {{QStringLiteral("Property"), 1600}, {QStringLiteral("Value"), 1600}, {QStringLiteral("Visibility"), 760}});
    connect(this, &Form::shown, this, [this] { Form_Activate(); });
}

MsgAnswer frmVariantProperties::Box(const QString& text, const QString& title, MsgButtons buttons)
{
    return MsgBoxThrough(m_services.messageBox, text, buttons, title);
}

// Looked up on each call instead of being kept, so no pointer to a closed manager is left behind.
// Gives null when the lookup yields null or a window of another type; callers must test for that.
frmVariantManager* frmVariantProperties::Manager() const
{
    return dynamic_cast<frmVariantManager*>(Windows().Find(QStringLiteral("frmVariantManager")));
}

// Points into vmVariants, so the result holds only until the list grows, shrinks or is sorted.
// Gives null for -1 and for an index past the end, which the handlers treat as nothing selected.
VariantRec* frmVariantProperties::SelectedVariant()
{
    if (lngSelVID < 0 || lngSelVID >= m_design.vmVariants.size())
        return nullptr;
    return &m_design.vmVariants[lngSelVID];
}

void frmVariantProperties::Form_Load()
{
    lngSelVID = -1;
    CurrentProperty = 0;
    Reselecting = false;
}

void frmVariantProperties::Form_Activate()
{
    ListVariants();
    for (int i = 0; i < lstVariants.Count(); ++i)
        lstVariants.SetSelected(i, false);
    emit controlsChanged();
}

// Adds the rows in the order of vmVariants, so a row number is also the index of its variant.
// lstVariants_ItemClick and Move rely on that; sorting or filtering rows here would make them pick
// the wrong record.
void frmVariantProperties::ListVariants()
{
    lstVariants.Clear();
    for (const VariantRec& v : std::as_const(m_design.vmVariants)) {
        const int row = lstVariants.Add(v.Name);
        lstVariants.SetSubItem(row, 1, v.Rev);
    }
}

void frmVariantProperties::RefillManagerList()
{
    if (frmVariantManager* manager = Manager())
        manager->RefillVariantList();
}

void frmVariantProperties::SelectVariantRow(int row)
{
    for (int i = 0; i < lstVariants.Count(); ++i)
        lstVariants.SetSelected(i, i == row);
}

// Brings the two property boxes in line with CurrentProperty. An index outside the list, or no
// selected variant, becomes -1 with empty boxes, so callers may set 0 without checking that a
// property exists.
void frmVariantProperties::ShowCurrentProperty()
{
    const VariantRec* v = SelectedVariant();
    if (!v || CurrentProperty < 0 || CurrentProperty >= v->Properties.size()) {
        CurrentProperty = -1;
        txbVarPropertyNm.clear();
        txbVarPropertyValue.clear();
        return;
    }
    txbVarPropertyNm = v->Properties.at(CurrentProperty).Name;
    txbVarPropertyValue = v->Properties.at(CurrentProperty).Value;
}

void frmVariantProperties::lstVariants_ItemClick(int row)
{
    // Move sets Reselecting while it rebuilds the list, so a click reported meanwhile cannot
    // change lngSelVID or the boxes.
    if (Reselecting || row < 0 || row >= m_design.vmVariants.size())
        return;
    lngSelVID = row;
    SelectVariantRow(row);
    const VariantRec& v = m_design.vmVariants.at(row);
    // Taken from the record, not from the boxes, because cmdSaveVarNmRev_Click needs the old name
    // and revision to find what to rename.
    RememberedName = v.Name;
    RememberedRev = v.Rev;
    txbVarname = v.Name;
    txbVarVer = v.Rev;
    txbOrder = QString::number(v.Order);
    DisplayVariantProperties(lngSelVID);
    if (!v.Properties.isEmpty()) {
        CurrentProperty = 0;
        ShowCurrentProperty();
    }
    emit controlsChanged();
}

// Rows follow the order of Properties, so a clicked row is the index of its property. An index
// outside the variants, such as -1, leaves the list empty.
void frmVariantProperties::DisplayVariantProperties(qint32 index)
{
    lstVarProperties.Clear();
    if (index < 0 || index >= m_design.vmVariants.size())
        return;
    for (const VariantPropertyRec& p : std::as_const(m_design.vmVariants.at(index).Properties)) {
        const int row = lstVarProperties.Add(p.Name);
        lstVarProperties.SetSubItem(row, 1, p.Value);
        lstVarProperties.SetSubItem(row, 2, p.Visible ? QStringLiteral("Y") : QStringLiteral("N"));
    }
}

void frmVariantProperties::ClearPropertySelection()
{
    for (int i = 0; i < lstVarProperties.Count(); ++i)
        lstVarProperties.SetSelected(i, false);
}

void frmVariantProperties::lstVarProperties_ItemClick(int row)
{
    const VariantRec* v = SelectedVariant();
    if (!v || row < 0 || row >= v->Properties.size())
        return;
    CurrentProperty = row;
    ShowCurrentProperty();
    emit controlsChanged();
}

void frmVariantProperties::cmdSaveProperty_Click()
{
    VariantRec* v = SelectedVariant();
    // Only the property the name box shows is written.
    if (!v || CurrentProperty < 0 || CurrentProperty >= v->Properties.size() ||
        v->Properties.at(CurrentProperty).Name != txbVarPropertyNm)
        return;
    const VariantTextCheck check = CheckVariantTexts(QStringList{txbVarPropertyValue});
    if (!check.ok()) {
        ShowVariantTextRefusal(check);
        return;
    }
    v->Properties[CurrentProperty].Value = txbVarPropertyValue;
    if (!txbVarPropertyValue.isEmpty())
        Label6.clear();
    DisplayVariantProperties(lngSelVID);
    lstVarProperties.SetSelected(CurrentProperty, true);
    emit controlsChanged();
}

// Saves the shown value, then steps to the next property. With three properties, index 0 goes to 1
// and 1 to 2; at 2 it stays, as 3 is not below the size.
void frmVariantProperties::txbVarPropertyValue_Enter()
{
    VariantRec* v = SelectedVariant();
    if (!v || CurrentProperty < 0 || CurrentProperty >= v->Properties.size())
        return;
    // cmdSaveProperty_Click makes the same check but reports nothing back. Checking first keeps a
    // refused text in its box; otherwise the step below would load the next property over it.
    const VariantTextCheck check = CheckVariantTexts(QStringList{txbVarPropertyValue});
    if (!check.ok()) {
        ShowVariantTextRefusal(check);
        return;
    }
    cmdSaveProperty_Click();
    ClearPropertySelection();
    if (CurrentProperty + 1 < v->Properties.size()) {
        ++CurrentProperty;
        ShowCurrentProperty();
    }
    lstVarProperties.SetSelected(CurrentProperty, true);
    emit controlsChanged();
}

void frmVariantProperties::cmdNewVariant_Click()
{
    QString name = txbVarname;
    QString rev = txbVarVer;
    if (QString(name).remove(QLatin1Char(' ')).isEmpty()) {
        // The form's own input box goes before the application's; with neither, the answer stays
        // empty and nothing is added.
        IInputBox* input = m_services.inputBox ? m_services.inputBox : AppServices().inputBox;
        const QString answer = input ? input->InputBox(QStringLiteral("Type the name of the new variant.\n"
                                                                      "If revision, use semicolon as separator "
                                                                      "(name;revision)"),
                                                       QStringLiteral("Adding a new variant"), QString())
                                     : QString();
        if (answer.isEmpty())
            return;
        if (!IsSingleWord(answer)) {
            Box(InvalidName(answer), QStringLiteral("Variant name?..."));
            return;
        }
        // "A1;B" gives the name "A1" and the revision "B", "A1;" an empty revision, and in
        // "A1;B;C" the third piece is dropped. Without a semicolon the revision already in
        // txbVarVer is used.
        if (answer.contains(QLatin1Char(';'))) {
            const QStringList pieces = answer.split(QLatin1Char(';'));
            name = pieces.at(0);
            rev = pieces.value(1);
        } else {
            name = answer;
        }
        txbVarname = name;
        txbVarVer = rev;
    }
    const VariantTextCheck check = CheckVariantTextsAndNames(QStringList(), QStringList{name, rev});
    if (!check.ok()) {
        ShowVariantTextRefusal(check);
        return;
    }
    // AddVariant returns nothing, so an unchanged count is the sign of a duplicate. Its message
    // has been shown by then, and the old selection stays.
    const qsizetype before = m_design.vmVariants.size();
    AddVariant(name, rev);
    if (m_design.vmVariants.size() == before) {
        emit controlsChanged();
        return;
    }
    txbOrder = QString::number(m_design.vmVariants.size());
    ListVariants();
    lngSelVID = static_cast<qint32>(m_design.vmVariants.size() - 1);
    SelectVariantRow(lngSelVID);
    RememberedName = m_design.vmVariants.last().Name;
    RememberedRev = m_design.vmVariants.last().Rev;
    DisplayVariantProperties(lngSelVID);
    CurrentProperty = 0;
    ShowCurrentProperty();
    RefillManagerList();
    emit controlsChanged();
}

// Name and revision together identify a variant, so "A" with "1" and "A" with "2" can both exist;
// the comparison is case-sensitive. The order number continues from the count: two existing
// variants give the new one 3.
void frmVariantProperties::AddVariant(const QString& strVarName, const QString& strVarRev)
{
    for (const VariantRec& v : std::as_const(m_design.vmVariants)) {
        if (v.Name == strVarName && v.Rev == strVarRev) {
            Box(QStringLiteral("Variant exists. Please try another name/revision"), QStringLiteral("Exists..."));
            return;
        }
    }
    VariantRec v;
    v.Name = strVarName;
    v.Rev = strVarRev;
    v.Order = static_cast<int>(m_design.vmVariants.size()) + 1;
    m_design.vmVariants.append(v);
    AddVariantProperties(m_design.vmVariants, strVarName, strVarRev);
}

// Parts refer to a variant by name and revision, so their entries and the variant record must
// change together. The checks all come before the first write, so a refusal leaves both untouched.
void frmVariantProperties::cmdSaveVarNmRev_Click()
{
    // Nothing without a selected variant: the remembered identity names which one to rename.
    if (RememberedName.isEmpty() || !SelectedVariant())
        return;
    const QString name = txbVarname;
    const QString rev = txbVarVer;
    if (!IsSingleWord(name)) {
        Box(InvalidName(name), QStringLiteral("Variant name?..."));
        return;
    }
    const VariantTextCheck check = CheckVariantTextsAndNames(QStringList(), QStringList{name, rev});
    if (!check.ok()) {
        ShowVariantTextRefusal(check);
        return;
    }
    // Without this return, the loop below would find the selected variant itself and report it as
    // existing.
    if (name == RememberedName && rev == RememberedRev)
        return;
    for (const VariantRec& v : std::as_const(m_design.vmVariants)) {
        if (v.Name == name && v.Rev == rev) {
            Box(QStringLiteral("Variant exists. Please try another name/revision"), QStringLiteral("Exists..."));
            return;
        }
    }
    const QString attrName = GetPrefValue(QStringLiteral("AVAttrName"));
    for (DesignPartRec& part : m_design.vmParts) {
        // Entries beyond VariantCount are not touched, and the size limits the loop if the count
        // is higher: a count of 5 with 3 entries gives 3.
        const qsizetype count = qMin(part.VariantCount, part.Variants.size());
        for (qsizetype i = 0; i < count; ++i) {
            PartVariantEntry& e = part.Variants[i];
            if (e.VariantName == RememberedName && e.VariantRev == RememberedRev) {
                e.VariantName = name;
                e.VariantRev = rev;
                RewriteVariantAttribute(part, attrName);
                break;
            }
        }
    }
    const int row = lngSelVID;
    for (VariantRec& v : m_design.vmVariants) {
        if (v.Name == RememberedName && v.Rev == RememberedRev) {
            v.Name = name;
            v.Rev = rev;
            break;
        }
    }
    // Changed after both loops, since they search for the old pair.
    RememberedName = name;
    RememberedRev = rev;
    ListVariants();
    SelectVariantRow(row);
    RefillManagerList();
    emit controlsChanged();
}

void frmVariantProperties::cmdRemove_Click()
{
    const VariantRec* v = SelectedVariant();
    if (!v)
        return;
    // Copied because RemoveVarPropAt changes the list v points into, while the removed identity is
    // still needed for the parts.
    const VariantRec removed = *v;
    RemoveVarPropAt(lngSelVID, m_design.vmVariants);
    txbVarname.clear();
    txbVarVer.clear();
    txbOrder.clear();
    ListVariants();
    lngSelVID = -1;
    RememberedName.clear();
    RememberedRev.clear();
    lstVarProperties.Clear();
    CurrentProperty = -1;
    ShowCurrentProperty();
    // An open manager does the work on the parts itself. Its method takes no argument, so
    // VariantToRemove must be set before the call. With no manager open, the parts are changed
    // directly.
    if (frmVariantManager* manager = Manager()) {
        manager->RefillVariantList();
        manager->VariantToRemove = removed;
        manager->RemoveSelectedVariantFromParts();
    } else {
        RemoveVariantFromParts(m_design.vmParts, removed, GetPrefValue(QStringLiteral("AVAttrName")));
    }
    emit controlsChanged();
}

// Moves the selected variant one place by exchanging order numbers with its neighbour and sorting.
// In 1, 2, 3 with index 1 and step -1, the neighbour gets 2 and the moved one 2 - 1 = 1. This
// expects neighbouring numbers to differ by one.
void frmVariantProperties::Move(int step)
{
    VariantRec* v = SelectedVariant();
    if (!v)
        return;
    Reselecting = true;
    const int s = lngSelVID;
    const int other = s + step;
    if (other < 0 || other >= m_design.vmVariants.size()) {
        // The flag must be cleared on this early return too, or later clicks in the variant list
        // would be ignored.
        Reselecting = false;
        return;
    }
    const int order = v->Order;
    m_design.vmVariants[other].Order = order;
    m_design.vmVariants[s].Order = order + step;
    // Sorting puts the record at another index, so its identity is kept to find it again and point
    // lngSelVID at it.
    const VariantRec moved = m_design.vmVariants.at(s);
    SortVariantsByOrder(m_design.vmVariants);
    ListVariants();
    for (qsizetype i = 0; i < m_design.vmVariants.size(); ++i)
        if (m_design.vmVariants.at(i).Name == moved.Name && m_design.vmVariants.at(i).Rev == moved.Rev)
            lngSelVID = static_cast<qint32>(i);
    SelectVariantRow(lngSelVID);
    txbOrder = QString::number(m_design.vmVariants.at(lngSelVID).Order);
    RefillManagerList();
    Reselecting = false;
    emit controlsChanged();
}

void frmVariantProperties::cmdClear_Click()
{
    for (int i = 0; i < lstVariants.Count(); ++i)
        lstVariants.SetSelected(i, false);
    txbVarname.clear();
    txbVarVer.clear();
    txbOrder.clear();
    emit controlsChanged();
}

void frmVariantProperties::cmdRemoveProperty_Click()
{
    VariantRec* v = SelectedVariant();
    if (!v || CurrentProperty < 0 || CurrentProperty >= v->Properties.size())
        return;
    const VariantPropertyRec& p = v->Properties.at(CurrentProperty);
    if (Box(QStringLiteral("Remove Property '") + p.Name + QStringLiteral("'\nValue: ") + p.Value,
            QStringLiteral("Remove Property"), MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    v->Properties.removeAt(CurrentProperty);
    // PropertyCount is stored apart from the list, so it has to be set again after the removal.
    v->PropertyCount = v->Properties.size();
    DisplayVariantProperties(lngSelVID);
    CurrentProperty = v->Properties.isEmpty() ? -1 : 0;
    ShowCurrentProperty();
    emit controlsChanged();
}

// Gives each variant the property list from the settings with titles and values emptied, so values
// entered before are lost. A failed read, an empty list or no variants leaves the design as it
// was.
void frmVariantProperties::cmdReset_Click()
{
    QList<VariantPropertyRec> settings;
    if (!ReadSettingsPropertyList(settings) || settings.isEmpty() || m_design.vmVariants.isEmpty())
        return;
    for (VariantPropertyRec& p : settings) {
        p.TitleHeader.clear();
        p.Value.clear();
    }
    for (VariantRec& v : m_design.vmVariants) {
        v.Properties = settings;
        v.PropertyCount = settings.size();
    }
    DisplayVariantProperties(lngSelVID);
    ClearPropertySelection();
    CurrentProperty = 0;
    ShowCurrentProperty();
    Label6 = QStringLiteral("Warning: Titles defined but contents is missing.");
    emit controlsChanged();
}

// The korvane:: prefix picks the free function; without it, this member of the same name would
// hide it.
int frmVariantProperties::SyncProperties(qsizetype& vpsCount) { return korvane::SyncProperties(m_design, vpsCount); }

void frmVariantProperties::cmdSync_Click()
{
    qsizetype count = 0;
    SyncProperties(count);
    Label6 = QString::number(count) + QStringLiteral(" new properties added. Please check values.");
    // Being stable, the sort keeps properties with equal LOrder in their present order, so syncing
    // again does not shuffle them.
    for (VariantRec& v : m_design.vmVariants)
        std::stable_sort(v.Properties.begin(), v.Properties.end(),
                         [](const VariantPropertyRec& a, const VariantPropertyRec& b) { return a.LOrder < b.LOrder; });
    DisplayVariantProperties(lngSelVID);
    ClearPropertySelection();
    CurrentProperty = 0;
    ShowCurrentProperty();
    emit controlsChanged();
}

void frmVariantProperties::mnuVariantSettings_Click()
{
    Form* form = LoadWindow(QStringLiteral("frmVariantSettings"));
    if (!form)
        return;
    // Set before Show, so the settings window has its caller by the time it appears.
    form->frmCaller = this;
    form->Show();
}

void frmVariantProperties::cmdClose_Click()
{
    Hide();
    Windows().Unload(this);
}

} // namespace korvane
