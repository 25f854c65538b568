#pragma once
// The library file window drawn with Qt Widgets: the file list, the status and block labels, the
// progress bar, the request controls and the compare controls; events go to frmAtonFileList.

#include "aton/workflows/frmAtonFileList.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace korvane {

class frmAtonFileListView : public QWidget {
    Q_OBJECT
public:
    explicit frmAtonFileListView(frmAtonFileList* form, QWidget* parent = nullptr);

    frmAtonFileList* Logic() const { return m_form; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QCheckBox* Check(const char* name, const QString& caption, void (frmAtonFileList::*click)(bool));
    QPushButton* Button(const char* name, const QString& caption, void (frmAtonFileList::*click)());
    void Redraw();

    QPointer<frmAtonFileList> m_form;
    QTreeWidget* m_lstFilelist = nullptr;
    QLabel* m_lblUpdLibStat = nullptr;
    QLabel* m_lblBlockstat = nullptr;
    QProgressBar* m_prg = nullptr;
    QCheckBox* m_chkRequestbyList = nullptr;
    QCheckBox* m_chkProcess = nullptr;
    QLineEdit* m_txbBlock = nullptr;
    QLabel* m_label1 = nullptr;
    QCheckBox* m_chkUseVer = nullptr;
    QCheckBox* m_chkUpdate = nullptr;
    QCheckBox* m_chkDebug = nullptr;
    QPushButton* m_cmdUpdate = nullptr;
    bool m_drawing = false;
};

} // namespace korvane
