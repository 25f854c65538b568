#pragma once
// The Part Browser Settings window: which logic families have a field list of their own, which
// fields each list holds and in which order, and the "default" list every other family uses; the
// attribute that gives a family's numeric part value and its recalculation; the check for
// searched attributes that should be main-table columns; the per-user switch "Show associated
// projects". Every change of a list is stored at once; there is no save and no cancel.
//
// The window's reads and writes are operations of browser/basBrowserPrefs, browser/basPromoteAttrs
// and library/formats; the window holds no statement.

#include "browser/basBrowserPrefs.h"
#include "common/ListModels.h"
#include "common/Services.h"
#include "common/UiServices.h"
#include "common/WindowRegistry.h"
#include "database/SqlHelpers.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace korvane {

class frmPartBrowserSettings : public Form {
    Q_OBJECT
public:
    // The recalculation of numeric part values (library/formats' RecalcAbsValues by default).
    using RecalcFunction = std::function<int(bool allFamilies, const QString& attrName, const QString& family,
                                             IProgress* progress, QStringList& messages, DbError* err)>;

    explicit frmPartBrowserSettings(const Services& services, QObject* parent = nullptr);

    QString Caption() const { return QStringLiteral("Part Browser Settings"); }
    // Smallest size (twips).
    static constexpr int kMinWidth = 12800;
    static constexpr int kMinHeight = 4800;

    // State.
    QString strCurrentLF;             // the family whose fields are shown; "default" after every activation
    FieldList arrWorkingFields;       // the current family's fields, shown in lstSelectedFields
    FieldList arrDefaultFields;       // the "default" rows, read on every activation
    FieldList arrSelectableFields;    // GetSelectableFields
    FieldList arrAvailableFields;     // the selectable fields not in the working list, shown in lstFields
    QStringList arrLFsWithSettings;   // the families with rows of their own

    // Controls.
    ListViewModel lstLFs;             // families of Parttypes without settings of their own
    ListViewModel lstLFSs;            // families with settings
    ListViewModel lstFields;          // available fields
    ListViewModel lstSelectedFields;  // the working list
    QString Label4 = QStringLiteral("Logic Families, default settings");
    QString Label1 = QStringLiteral("With Settings");
    QString lblA;                     // the current family
    QString lblFields = QStringLiteral("Available fields");
    QString lblSelflds = QStringLiteral("Default fields");
    QString lblSelectedAttr;
    QString txbSearch;
    ProgressState Prg;
    CheckValue chkShowProjects = CheckValue::Unchecked;
    bool mnuUpdateDxEnabled = false;

    // The arrangement Form_Resize computes, in twips.
    struct Arrangement {
        int width = kMinWidth;
        int height = kMinHeight;
        int listWidth = 0;            // lstFields, lstSelectedFields
        int listHeight = 0;           // the four lists
        int fieldColumnWidths[2] = {0, 0};
        int selectedFieldsLeft = 0;   // lstSelectedFields, lblSelflds
        int fieldButtonsLeft = 0;     // cmdRemove, cmdAdd, cmdDefaults, cmdRefresh
        int rightButtonsLeft = 0;     // cmdDown, cmdUp, cmdClose, cmdCheck
        int closeTop = 0;
        int frameLeft = 0;            // Frame1
    };
    const Arrangement& Layout() const { return m_layout; }

    // The recalculation in force; tests put their own.
    RecalcFunction Recalc;

    // What the user typed.
    void txbSearch_Change(const QString& text) { txbSearch = text; }

    // Handlers.
    void Form_Load();
    void Form_Activate() override;
    void Form_Resize(int width, int height);
    void Form_Unload() override;
    void lstLFs_Click();
    void lstLFs_KeyUp();
    void lstLFSs_Click();
    void lstLFSs_KeyUp();
    void lstSelectedFields_Click();
    void cmdAddLF_Click();
    void cmdRemoveLFs_Click();
    void cmdUnselect_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdRefresh_Click();
    void cmdDefaults_Click();
    void cmdUp_Click() { MoveSelectedField(true); }
    void cmdDown_Click() { MoveSelectedField(false); }
    void cmdSetSearchValue_Click();
    void cmdRecalc_Click();
    void cmdCheck_Click();
    void cmdClose_Click();
    void chkShowProjects_Click(CheckValue value);
    void mnuMain_Click();
    void mnuPartBrowser_Click();

    // Window operations.
    void LoadDefaultFields();
    void RefreshLFLists();
    void ShowLFFields();
    void ReloadLFFields(const QString& family);
    void AddSelectedFields();
    void MoveSelectedField(bool up);
    void DeleteLFSettings(const QString& family);

    // List helpers.
    // The table and field names with square brackets removed; marked entries (Kind -1) checked.
    // A field shows as PADS names it ("Geometry.Height" for the stored "Geometry__Height").
    static void FillFieldListView(ListViewModel& lv, const FieldList& fields);
    // The names unchanged but for the field's PADS form; the item at the 0-based index selected
    // (none outside the list).
    static void ShowFieldEntries(ListViewModel& lv, const FieldList& fields, int index);
    // The selected items as the entries of `shown` (the list the view was filled from) name them:
    // table and field as stored, Kind 0.
    static FieldList GetSelFieldsFrListView(const ListViewModel& lv, const FieldList& shown);
    // The entries of a whose field and table are not both those of an entry of b.
    static FieldList GetFieldsNotIn(const FieldList& a, const FieldList& b);
    // Appends the entry marked unless the same field is listed; into an empty list unchanged.
    static void AddFieldEntryIfNew(const ItemTripleRec& entry, FieldList& fields);
    // Removes the first entry with the same field and table.
    static void RemoveFieldEntry(const ItemTripleRec& entry, FieldList& fields);
    // Swaps the entry with its neighbour; its new 1-based position, or 0 when it did not move.
    static int SwapFieldWithNeighbour(const ItemTripleRec& entry, FieldList& fields, bool up);

private:
    // Stores the working list for the current family; a refusal or failure shows its error.
    void SaveWorkingList(const char* function);
    void ShowDefaultView();
    QString DefaultAbsValAttr() const;

    Services m_services;
    Arrangement m_layout;
};

} // namespace korvane
