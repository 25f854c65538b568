#pragma once
// The General Settings window drawn with Qt Widgets: a tab widget with the four pages. Widget
// events go to the handlers of frmGeneralSettings; the widgets are redrawn from its state.

#include "shell/frmGeneralSettings.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace korvane {

class frmGeneralSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit frmGeneralSettingsView(frmGeneralSettings* form, QWidget* parent = nullptr);

    // Opens the window for the main window's menu entry "General Settings": the main window hides,
    // this one shows (made and loaded on first use, afterwards the same window with its state).
    // Returns its view. `links` are the later subsystems the window is made with on first use.
    static frmGeneralSettingsView* Open(QWidget* parent = nullptr, const ShellLinks& links = {});
    // The same for the other callers: `caller` is shown again on Close.
    static frmGeneralSettingsView* OpenFromVariantManager(Form* caller, QWidget* parent = nullptr,
                                                          const ShellLinks& links = {});
    static frmGeneralSettingsView* OpenFromIndexSelector(Form* caller, QWidget* parent = nullptr,
                                                         const ShellLinks& links = {});
    static frmGeneralSettingsView* OpenFromDxSettings(Form* caller, QWidget* parent = nullptr,
                                                      const ShellLinks& links = {});

    frmGeneralSettings* Logic() const { return m_form; }
    QTabWidget* Tabs() const { return m_tabs; }
    QCheckBox* Check(const frmGeneralSettings::CheckBox* box) const { return m_checks.value(box); }

    // The one settings window of the run, made on first use with the program's service bundle
    // (AppServices()).
    static frmGeneralSettings* QtInstance(const ShellLinks& links = {});
    // The view of that window: the open one, else a new one.
    static frmGeneralSettingsView* ViewFor(frmGeneralSettings* form, QWidget* parent);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* BuildGeneralPage();
    QWidget* BuildMainTablePage();
    QWidget* BuildFieldsPage();
    QWidget* BuildScriptsPage();
    QCheckBox* AddCheck(const QString& name, frmGeneralSettings::CheckBox* box);
    QLineEdit* AddText(const QString& label, QString frmGeneralSettings::*member,
                       void (frmGeneralSettings::*change)(const QString&), void (frmGeneralSettings::*lostFocus)(),
                       QWidget* page, QFormLayout* layout);
    QPushButton* AddButton(const QString& name, const QString& caption, void (frmGeneralSettings::*click)(),
                           QWidget* parent);
    QTreeWidget* AddList(ListViewModel* model);
    void Redraw();

    QPointer<frmGeneralSettings> m_form;
    int m_sync = 0;

    QTabWidget* m_tabs = nullptr;
    QHash<const frmGeneralSettings::CheckBox*, QCheckBox*> m_checks;
    QList<std::pair<QLineEdit*, QString frmGeneralSettings::*>> m_texts;
    QPushButton* m_cmdCheckfilelist = nullptr;
    QPushButton* m_cmdEraseInipath = nullptr;
    QProgressBar* m_prgRecalc = nullptr;
    QProgressBar* m_prgbar = nullptr;
    QLabel* m_label5 = nullptr;
    QComboBox* m_cboAnsiCodePage = nullptr;
    QLineEdit* m_txbINIpath = nullptr;
    QList<QCheckBox*> m_chkKRV;
    QList<QCheckBox*> m_chkPCBLayout;
};

} // namespace korvane
