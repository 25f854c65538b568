#pragma once
// The PADS-Aton settings window drawn with Qt Widgets: a fixed-size dialog with a tab widget of
// three pages and the buttons Apply and Close; events go to frmAtonSetup's handlers.

#include "aton/workflows/frmAtonSetup.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;

namespace korvane {

class frmAtonSetupView : public QWidget {
    Q_OBJECT
public:
    explicit frmAtonSetupView(frmAtonSetup* form, QWidget* parent = nullptr);

    frmAtonSetup* Logic() const { return m_form; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct TextBox {
        QLineEdit* edit;
        QString frmAtonSetup::*field;
    };
    struct CheckBox {
        QCheckBox* box;
        bool frmAtonSetup::*field;
    };
    QLineEdit* Text(const char* name, QString frmAtonSetup::*field, bool readOnly = false);
    QCheckBox* Check(const char* name, const QString& caption, bool frmAtonSetup::*field,
                     void (frmAtonSetup::*click)(bool));
    void Redraw();

    QPointer<frmAtonSetup> m_form;
    QTabWidget* m_tabs = nullptr;
    QList<TextBox> m_texts;
    QList<CheckBox> m_checks;
    QRadioButton* m_optSaveToDesignAttrs = nullptr;
    QRadioButton* m_optSaveToPtyp = nullptr;
    QListWidget* m_lstFieldsToUpdFrAton = nullptr;
    QListWidget* m_lstDesignFieldsToUpdFrAton = nullptr;
    QList<QWidget*> m_notInstalled;
    bool m_drawing = false;
};

} // namespace korvane
