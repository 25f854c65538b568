#pragma once
// The batch load frmBatchLoad, "Projects batch load": walks a folder tree for schematics or
// boards (the files the PADS sessions open, told by their first line), shows which are stored already, and for each checked file opens it in PADS, reads it and
// saves it as a project version, optionally recording the design's companion file; or, in
// conversion mode, has PADS Logic write each schematic as ASCII text beside it. Registered under
// "frmBatchLoad". No statement of its own: they are those of projects/BatchLoadFiles.h.

#include "common/ListModels.h"
#include "common/MessageBox.h"
#include "common/Services.h"
#include "common/UiServices.h"
#include "common/WindowRegistry.h"
#include "pads/PadsSessions.h"
#include "pads/PadsStatus.h"
#include "projects/BatchLoadFiles.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace korvane {

class frmBatchLoad : public Form {
    Q_OBJECT
public:
    explicit frmBatchLoad(const Services& services, QObject* parent = nullptr);

    QString Caption() const { return QStringLiteral("Projects batch load"); }

    // Row text colours (0xRRGGBB).
    static constexpr int kBlue = 0x0000FF;
    static constexpr int kRed = 0xFF0000;
    static constexpr int kCyan = 0x00FFFF;

    // ---- state
    QString RootFolder() const { return m_rootFolder; }
    // The application the last search looked for designs of; none before the first search.
    std::optional<PadsDesignApp> SearchedApp() const { return m_searchedApp; }
    const QStringList& FoundPaths() const { return m_foundPaths; }
    const QList<BatchFileRec>& Files() const { return m_files; }
    const QList<BatchFileRec>& AssociatedFiles() const { return m_assoc; }
    const QList<qint32>& RowMap() const { return m_rowMap; }

    // ---- controls
    QString txbHome;
    bool cmdFindVisible = false;
    bool optLogic = true;
    bool optLayout = false;
    bool chkLink = false;
    bool chkIgnLoaded = false;
    bool chkConvToAscii = false;
    QString chkLinkCaption = QStringLiteral("Link Layout file");
    QString cmdLoadCaption = QStringLiteral("Load");
    ListViewModel lstFiles;
    ProgressState prg;
    // Arrangement, in twips.
    int ListWidth = 6015;
    int ListHeight = 4995;
    int ButtonsLeft = 6960;

    // Lets pending window messages run during the walk; the view sets it.
    std::function<void()> pumpEvents;

    // ---- operations and handlers
    void Form_Load();
    void cmdBrowse_Click();
    void cmdFind_Click();
    void optLogic_Click();
    void optLayout_Click();
    // The view has set the box to its new state before.
    void chkLink_Click() {}
    void chkIgnLoaded_Click();
    void chkConvToAscii_Click();
    void CheckFilesLoaded();
    void FillFileList();
    void SetIdxForPicking();
    // The user set or cleared the check box of a row (0-based); the model holds the new state.
    void lstFiles_ItemCheck(int row, bool checked);
    void cmdSelAll_Click();
    void cmdUnselect_Click();
    void cmdLoad_Click();
    void cmdOpenProjects_Click();
    void cmdClose_Click();
    void Form_Resize(int width, int height);
    void Form_Unload() override;

private:
    MsgAnswer Box(const QString& text, const QString& title = QString(), MsgButtons buttons = MsgButtons::OK);
    IFileDialogs* Dialogs() const;
    // Steps 1 to 5 of choosing the root: false when nothing is to be searched.
    bool ChooseRoot();
    struct RunRow {
        int row;
        QString path;
    };
    QList<RunRow> RowsToProcess() const;
    // The runs; false when they stopped before the rows (a message, the demonstration question).
    bool LogicRun(const QList<RunRow>& rows, bool convert, bool& failed, bool& cyan, int& converted, int& none,
                  int& alreadyText);
    bool LayoutRun(const QList<RunRow>& rows, bool convert);
    // True, with the run's stop noted, when PADS kept the design it had open because the user
    // would neither save nor discard its unsaved changes.
    bool StoppedByUnsavedChanges(const PadsStatus& opened, const RunRow& row);
    // Reads the design open in PADS ("Logic" or "Layout") into the run's design set and stores it:
    // the version's ID, or 0 with the design among the run's refused ones and why. `result` is the
    // reader's. The boxes of the reading and storing are held: a stored design's are shown after it,
    // a refused one's are its reason.
    qint32 StoreOpenDesign(const RunRow& row, const QString& source, QString& result);
    void Refuse(const RunRow& row, const QString& reason);
    void RefuseUnopened(const RunRow& row, const QString& application, const PadsStatus& opened);
    void AfterSave(const RunRow& row, qint32 id);

    Services m_services;
    QString m_rootFolder;
    std::optional<PadsDesignApp> m_searchedApp;
    QStringList m_foundPaths;
    QList<BatchFileRec> m_files;
    QList<BatchFileRec> m_assoc;
    QList<qint32> m_rowMap;
    bool m_closing = false;
    QString m_stopped; // why the last run stopped before its rows were done; empty when it did not
    BatchOutcome m_outcome; // what the last load run stored and refused
    bool m_waitCancelled = false; // the last run stopped at a wait for another user's write that was cancelled
};

} // namespace korvane
