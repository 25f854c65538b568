#pragma once
// The project window frmProject, "Project": the road by which the design open in PADS Logic or
// PADS Layout becomes a stored project version. It reads the open design, proposes a project name
// and revision, loads the design into the run's design set (projects/DesignSet.h) through the
// design loader, and saves header, parts and variants through the design store as one version.
// The variant manager and the report writer use it as their save dialog. Registered under
// "frmProject".

#include "common/MessageBox.h"
#include "common/Services.h"
#include "common/UiServices.h"
#include "common/WindowRegistry.h"
#include "database/SqlHelpers.h"
#include "projects/DesignSet.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

namespace korvane {

class IPadsSession;

class frmProject : public Form {
    Q_OBJECT
public:
    explicit frmProject(const Services& services, QObject* parent = nullptr);

    QString Caption() const { return QStringLiteral("Project"); }

    // The load of the open design into the design set: the source ("Logic" or "Layout"), the set,
    // the load outputs, the quiet flag and the progress; its text result is not used. By default
    // CallLoadDataGeneral; tests may script it.
    using DesignLoad = std::function<QString(const QString& source, DesignSet& set, bool& fromApp,
                                             QString& designFile, bool& variantFields, bool quiet,
                                             IProgress* progress)>;
    DesignLoad loadDesign;

    // ---- set by the variant manager
    bool blnProjectFromDB = false; // the set came from a stored version: the save only rewrites it
    qint32 lCID = 0;               // the stored version it shows; the save does not consult it

    // ---- the window's state
    bool Option1 = false;          // "Logic" selected
    bool Option2 = false;          // "Layout" selected
    bool Option1Enabled = false;
    bool Option2Enabled = false;
    bool chkFast = false;          // "Fast load"
    bool chkFastVisible = false;
    bool cmdLoadEnabled = false;
    bool cmdSaveToDBEnabled = false;
    bool fraAppVisible = true;
    QString TxbFilename;
    QString txbProjectName;
    QString txbProjectRev;
    QString txbPartCount;
    QString txbVariantCount;
    QString txbPartCountL;
    QString txbVariantCountL;
    QString lblStat;
    ProgressState prg;

    // ---- the load outputs: kept, not used
    bool blnFromApp = false;
    QString strDesignFile;
    bool blnVariantFields = false;

    // ---- handlers
    void Form_Load();
    void Form_Activate() override;
    // Choosing the application reads its open design; a read that finds it not running leaves
    // the option unselected.
    void Option1_Click();
    void Option2_Click();
    void cmdRefresh_Click();
    // The view has already set chkFast to the box's new state.
    void chkFast_Click();
    void cmdLoad_Click();
    void mnuLoadFromLogic_Click();
    void mnuLoadFrLayout_Click();
    void cmdSaveToDB_Click();
    // Save Project's save; true when the version was stored.
    bool SaveToDB();
    void cmdClose_Click();
    void mnuClose_Click();
    void mnuExit_Click();
    void Form_Unload() override;

    // Parts this window loaded from PADS and has not stored (a design another window handed in is
    // that window's to ask about).
    QString UnsavedEdits() const override;
    bool SaveUnsavedEdits() override;

    // Shows what the design set holds: part count, project name, version, variant count, and its
    // file and loaded counts; the window then names the set's design.
    void Readmg();

    // The design another window hands in to be saved (the variant manager's Save and Save as):
    // shown without the application frame and Load Parts, the set given copies of the lists, Save
    // enabled. Close returns to `caller`; after a committed save a caller implementing
    // frmProjectSaveCallerApi is told the version stored. Parts this window loaded and has not
    // stored are asked about first (MayReplaceSet); false, with nothing taken, when the user kept
    // them.
    bool TakeDesignToSave(Form* caller, qint32 id, const ProjectHeaderRec& header, const QList<DesignPartRec>& parts,
                          const QList<VariantRec>& variants, bool fromDB);

    // Before anything else fills the design set: parts this window loaded and has not stored are
    // asked about (AskBeforeReplacing, `incoming` naming what takes their place). True when
    // nothing would be lost or they were stored or given up (the window then holds no load of its
    // own); false on Cancel or a save that did not land, the set untouched.
    bool MayReplaceSet(const QString& incoming);

    // The window opened for a new project of the open design (the project browser's New
    // Project): a window still holding another window's design to save, its application frame
    // hidden, gets the frame back and holds and names no design.
    void ShowForNewProject();

    // True, with `foundId` set, when a version of exactly that name and version is stored
    // (letter case ignored).
    bool ProjectExists(qint32& foundId, const QString& projectName, const QString& version);

private:
    IPadsSession& Pads() const;
    MsgAnswer Box(const QString& text, const QString& title = QString(), MsgButtons buttons = MsgButtons::OK);
    // Reads the open design of PADS Logic or PADS Layout into the boxes; false when it does not run.
    bool ReadLogicDesign();
    bool ReadLayoutDesign();
    // The counts after a load. With no part loaded "Parts" keeps the components read, Save is
    // disabled and the status line says "No parts loaded: " and `reason` (the first line of the
    // loader's boxes, which the user has seen whole).
    void ShowLoadedCounts(const QString& reason = QString());
    // File > Load from Logic / Load from Layout: the quiet load of the open design into the set;
    // the window then shows that design and its counts as Load Parts does, or says why nothing
    // was loaded.
    void LoadFromMenu(bool logic);
    // The window now names this design; parts loaded for another design are dropped. True when
    // it named another design before.
    bool NameDesign(const QString& app, const QString& file);
    bool SetBelongsToNamedDesign() const;
    // The set emptied, the loaded counts cleared and Save disabled: nothing loaded for the design named.
    void DropLoadedParts();
    // True when the chosen application runs with another document open than the one named.
    bool OpenDesignChanged() const;
    bool RegSettingIsChecked() const;
    // False, after the box "Untitled design?", when the application's open design has no file.
    bool DesignHasFile(bool logic);
    bool SaveProject();
    // The end of a save the store refused: "Save as Project failed..." with the back end's words
    // when the store told nothing itself (`storeTold` false); nothing after a cancelled wait.
    // Always false.
    bool SaveFailed(bool exists, const DbError& err, bool storeTold);
    void RefreshProjectBrowser();

    Services m_services;
    bool m_closing = false;
    // The design the window names: the application and the full file name its boxes were read
    // from (empty when it names none). Save stores the set only when its header records this design.
    QString m_namedApp;
    QString m_namedFile;
    QPointer<Form> m_designOwner; // the window that handed the set in, while the set is its design
    bool m_partsUnsaved = false;  // the set holds parts this window loaded and has not stored
};

} // namespace korvane
