#pragma once
// The batch load drawn with Qt Widgets: the root folder, the application choice, the options, the
// file list with its check boxes and marks, the progress and the buttons; every event goes to
// frmBatchLoad's handlers.

#include "projects/frmBatchLoad.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace korvane {

class frmBatchLoadView : public QWidget {
    Q_OBJECT
public:
    explicit frmBatchLoadView(frmBatchLoad* form, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Redraw();
    void Place(QWidget* widget, int left, int top, int width, int height);

    QPointer<frmBatchLoad> m_form;
    bool m_redrawing = false;
    // Set while the model drives the list, so that only the user's check marks reach ItemCheck.
    bool m_modelDriven = false;
    int m_pendingRow = -1;
    bool m_pendingChecked = false;
    QLineEdit* m_txbHome = nullptr;
    QPushButton* m_cmdFind = nullptr;
    QRadioButton* m_optLogic = nullptr;
    QRadioButton* m_optLayout = nullptr;
    QCheckBox* m_chkIgnLoaded = nullptr;
    QCheckBox* m_chkLink = nullptr;
    QCheckBox* m_chkConvToAscii = nullptr;
    QProgressBar* m_prg = nullptr;
    QTreeWidget* m_lstFiles = nullptr;
    QList<QWidget*> m_buttons;   // moved together on resizing
    QPushButton* m_cmdLoad = nullptr;
};

} // namespace korvane
