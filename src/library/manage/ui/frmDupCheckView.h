#pragma once
// The window "Duplicate library item checks" drawn with Qt Widgets; every control forwards to
// frmDupCheck's handler of the same name, and the view redraws from the window's members.
#include "library/manage/frmDupCheck.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace korvane {

class frmDupCheckView : public QWidget {
    Q_OBJECT
public:
    explicit frmDupCheckView(frmDupCheck* form, QWidget* parent = nullptr);
    frmDupCheck* Logic() const { return m_form; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Redraw();
    QPointer<frmDupCheck> m_form;
    bool m_redrawing = false;
    QCheckBox* m_chkItms[frmDupCheck::kKinds] = {};
    QTreeWidget* m_lstV = nullptr;
    QLabel* m_Label1 = nullptr;
    QProgressBar* m_prgbar = nullptr;
    QRadioButton *m_optTxt = nullptr, *m_optExc = nullptr;
    QPushButton* m_cmdWrite = nullptr;
};

// Registers the opener of "frmDupCheck": the window loaded (Form_Load run) with its view, not
// shown.
void RegisterDupCheckWindowOpener();
void UnregisterDupCheckWindowOpener();

} // namespace korvane
