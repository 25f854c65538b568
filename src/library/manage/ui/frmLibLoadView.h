#pragma once
// The library sync window drawn with Qt Widgets; every control forwards to frmLibLoad's setter or
// handler of the same name, and the view redraws from the window's members.
#include "library/manage/frmLibLoad.h"
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace korvane {

class frmLibLoadView : public QWidget {
    Q_OBJECT
public:
    explicit frmLibLoadView(frmLibLoad* form, QWidget* parent = nullptr);
    frmLibLoad* Logic() const { return m_form; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Redraw();
    void TakeSelections();
    QPointer<frmLibLoad> m_form;
    bool m_redrawing = false;
    QRadioButton *m_optLogic = nullptr, *m_optLayout = nullptr, *m_optPtype = nullptr, *m_optDecal = nullptr;
    QLabel *m_lblstat = nullptr, *m_lblPadsINI = nullptr, *m_lblBackupfolder = nullptr, *m_lblStatus = nullptr;
    QTreeWidget *m_lstPcbLibListV = nullptr, *m_lstQXLibsV = nullptr, *m_lstOnlyInKRVV = nullptr,
                *m_lstIgnFam = nullptr;
    QPushButton *m_cmdLoadLibs = nullptr, *m_cmdUpdateN = nullptr, *m_cmdRebuildLibs = nullptr;
    QCheckBox *m_chkMakeBackup = nullptr, *m_chkTrackLibPaths = nullptr, *m_chkUseFullPath = nullptr,
              *m_chkAutoupdateLibDB = nullptr, *m_chkDebug = nullptr;
    QProgressBar* m_prgbar = nullptr;
};

// Registers the opener of "frmLibLoad": the window loaded (Form_Load run) with its view, not
// shown. `partBrowser` is the part browser's side of the window, none while there is no part
// browser.
void RegisterLibLoadWindowOpener(ILibLoadPartBrowser* partBrowser = nullptr);
void UnregisterLibLoadWindowOpener();

} // namespace korvane
