#pragma once
// The project information window frmProjectInfo, "Project information": one stored version's
// name, revision, home folder and BOM origin, its Released and Active marks, its log and its
// design files. The project browser and the part list open it and call SelectProject; it follows
// the browser's choice while it is shown. Registered under "frmProjectInfo". No statement of its
// own: they are those of projects/ProjectQueries.h.

#include "common/MessageBox.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "projects/ProjectFiles.h"
#include "projects/ProjectQueries.h"
#include "projects/ProjectWindowsOpen.h"

#include <QColor>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace korvane {

class frmProjectInfo : public Form, public frmProjectInfoApi {
    Q_OBJECT
public:
    explicit frmProjectInfo(const Services& services, QObject* parent = nullptr);
    ~frmProjectInfo() override;

    QString Caption() const { return QStringLiteral("Project information"); }

    qint32 lPID = 0;
    bool blnReleased = false;
    bool blnActive = false;
    bool blnOpening = false;      // set by the Open command
    bool blnListUpdate = false;   // set while files are added or removed

    QString txbProjectName;
    QString txbProjectRev;
    QString txbHomeFolder;
    QString txbBomOrigin;
    QString txbEdit;
    bool chkReleased = false;
    bool chkActive = false;
    bool cmdOpenAsEditEnabled = false;
    // The released look: grey (128, 128, 128) or the window-text colour (an invalid colour).
    QColor textColour;
    QueryTable DG;    // the log: who, Date, Field, Contents
    QueryTable DG2;   // the files: FileName, Description, Date, In Use ("Yes"/"No"), Who
    QList<int> DGWidths{1500, 1200, 1400, 3800};
    QList<int> DG2Widths{1800, 3800, 1500, -1, 1300};   // -1: the grid's default
    int GridWidth = 10020;
    int ButtonsLeft = 8920;

    // ---- operations and handlers
    void SelectProject(qint32 id) override;
    bool SetColumnValueById(qint32 id, bool boolValue, const QString& textValue, const QString& table,
                            const QString& column, bool useBool);
    void Form_Load();
    // The view has set the box to its new state before.
    void chkReleased_Click();
    void chkActive_Click();
    void DG2_RowColChange(int row);
    void txbBomOrigin_Click();
    void cmdRefresh_Click();
    void Form_Resize(int width, int height);
    void cmdClose_Click();
    void Form_Unload() override;

    // ---- the file commands (frmProjectInfoFiles.cpp)
    void cmdAddFile_Click();
    // Files dropped on the window, their full paths in the order the drop lists them.
    void Form_OLEDragDrop(const QStringList& paths);
    void cmdRemoveFrList_Click();
    void cmdExplore_Click();
    void cmdOpenAsEdit_Click();
    void cmdSetPADS_Click();

    bool IsLoading() const { return m_loading; }
    // The window's own connection (invalid before the first SelectProject).
    const QSqlDatabase& OwnConnection() const { return m_conn; }

private:
    void LoadRecord(qint32 id);
    void ApplyReleasedLook();
    void WriteFlag(const QString& column, bool value);
    MsgAnswer Box(const QString& text, const QString& title = QString(), MsgButtons buttons = MsgButtons::OK);
    // Reads the file list again (the window's own connection when it has one).
    void RefreshFileList();
    // The program file of a PADS application that does not run: PADS_ROOT + "/Programs/" + the
    // name, the name matched ignoring case.
    static QString ProgramFileInPadsRoot(const QString& fileName);

    Services m_services;
    QSqlDatabase m_conn;
    bool m_loading = false;
    bool m_closing = false;
};

} // namespace korvane
