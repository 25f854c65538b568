#pragma once
// The Variant Settings window drawn with Qt Widgets: a tab widget with the three tabs, the text
// boxes, check boxes and option buttons of the settings, the three lists with their buttons, and
// "Close" outside the tabs. Every widget event goes at once to the handler of the same name on
// frmVariantSettings; the widgets are redrawn from its state when it changes.

#include "variants/output/settings/frmVariantSettings.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

namespace korvane {

class frmVariantSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit frmVariantSettingsView(frmVariantSettings* form, QWidget* parent = nullptr);

    frmVariantSettings* Logic() const { return m_form; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BindList(ListViewModel* model, QTreeWidget* view);
    void Redraw();

    QPointer<frmVariantSettings> m_form;
    int m_sync = 0;
    QTabWidget* m_tabs = nullptr;
    QHash<QString, QLineEdit*> m_texts;
    QHash<QString, QCheckBox*> m_checks;
    QHash<QString, QRadioButton*> m_options;
    QTreeWidget* m_lstVariantAttributes = nullptr;
};

} // namespace korvane
