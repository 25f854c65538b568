/*
 * Turns the form's control descriptions, menus and progress states into Qt widgets and binds each
 * to its handler. The constructor creates the widgets once and files them by name in m_widgets;
 * Redraw later finds them there and copies position, caption, state and visibility from the form.
 * User input travels the other way, into the form's handlers, and the map grid works directly on
 * the form's own model. Sizes are kept in twips by the form and in pixels by Qt, so resizing
 * converts in both directions, with m_redrawing stopping the view from answering its own updates.
 */
#include "dxmigration/ui/frmDxSettingsView.h"

#include "common/ui/CaptionFit.h"
#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/QtUiServices.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

namespace korvane {

namespace {

// Clicks on a read-only box or a label go to the logic.
class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> onClick) : QObject(parent), m_onClick(std::move(onClick)) {}
    // Runs the callback on the release of any mouse button, then hands the event on, so the
    // watched widget still behaves as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_onClick();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onClick;
};

// Reverses TwipsToPixels for this widget. An inch has 1440 twips, so the divisor is the pixels in
// an inch: at 96 of them, 480 pixels give 480 * 1440 / 96 = 7200 twips. If the conversion yields
// zero, 15 twips per pixel is used, the same ratio as 96 pixels per inch. The division drops
// fractions, so a round trip may differ slightly.
int PixelsToTwips(const QWidget* widget, int pixels)
{
    const int perThousand = TwipsToPixels(widget, 1440);
    return perThousand > 0 ? pixels * 1440 / perThousand : pixels * 15;
}

} // namespace

frmDxSettingsView::frmDxSettingsView(frmDxSettings* form, QWidget* parent) : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmDxSettings"));
    m_menuBar = new QMenuBar(this);
    QHash<QString, QMenu*> menus;
    for (const DxMenuEntry& entry : form->Menus) {
        // The reference points into the hash, where a new key starts as null. The first entry of a
        // menu thus creates it, and later entries with the same menu title are added to it.
        QMenu*& menu = menus[entry.Menu];
        if (!menu)
            menu = m_menuBar->addMenu(entry.Menu);
        QAction* action = menu->addAction(entry.Caption);
        action->setObjectName(entry.Name);
        // Each entry reaches its own handler.
        using Handler = void (frmDxSettings::*)();
        static const QHash<QString, Handler> handlers{
            {QStringLiteral("mnuBackToMain"), &frmDxSettings::mnuBackToMain_Click},
            {QStringLiteral("mnuRemoveObsolete"), &frmDxSettings::mnuRemoveObsolete_Click},
            {QStringLiteral("mnuReloadLFs"), &frmDxSettings::mnuReloadLFs_Click},
            {QStringLiteral("mnuSelectNumberFields"), &frmDxSettings::mnuSelectNumberFields_Click},
            {QStringLiteral("mnuIllegalChars"), &frmDxSettings::mnuIllegalChars_Click},
            {QStringLiteral("mnuCreateRenameTable"), &frmDxSettings::mnuCreateRenameTable_Click},
            {QStringLiteral("mnuCheckNames"), &frmDxSettings::mnuCheckNames_Click},
        };
        // An entry whose name is not in the table still appears in its menu, but choosing it calls
        // no handler.
        if (const auto it = handlers.constFind(entry.Name); it != handlers.cend())
            ForwardToForm(action, &QAction::triggered, this, m_form, *it);
    }

    // Wraps a handler for the click filters. m_form is tested at the time of the click, not here,
    // since the form may be gone by then.
    const auto forward = [this](void (frmDxSettings::*handler)()) {
        return [this, handler] {
            if (m_form)
                (m_form->*handler)();
        };
    };
    // The name prefix alone picks the widget class: "cmd" a button, "chk" a check box, "txb" a
    // text box. ProgressBar1 is matched by its full name, and whatever remains becomes a label. A
    // control with a new prefix would therefore show up as a label.
    for (DxControl* control : form->Controls()) {
        const QString& name = control->Name;
        QWidget* widget = nullptr;
        if (name.startsWith(QLatin1String("cmd"))) {
            widget = new QPushButton(control->Caption, this);
        } else if (name.startsWith(QLatin1String("chk"))) {
            widget = new QCheckBox(control->Caption, this);
        } else if (name.startsWith(QLatin1String("txb"))) {
            widget = new QLineEdit(this);
        } else if (name == QLatin1String("ProgressBar1")) {
            widget = m_progressBar1 = new QProgressBar(this);
            FollowProgress(form->ProgressBar1State, m_progressBar1, false);
        } else {
            widget = new QLabel(control->Caption, this);
        }
        widget->setObjectName(name);
        m_widgets.insert(name, widget);
    }
    // These lookups give null when the name is missing or the widget is of another class, so the
    // names used below must match the form's controls and their prefixes.
    auto button = [this](const char* name) { return qobject_cast<QPushButton*>(m_widgets.value(QString::fromLatin1(name))); };
    auto box = [this](const char* name) { return qobject_cast<QCheckBox*>(m_widgets.value(QString::fromLatin1(name))); };
    auto text = [this](const char* name) { return qobject_cast<QLineEdit*>(m_widgets.value(QString::fromLatin1(name))); };
    ForwardToForm(button("cmdNewDB"), &QPushButton::clicked, this, m_form, &frmDxSettings::cmdNewDB_Click);
    ForwardToForm(button("cmdReset"), &QPushButton::clicked, this, m_form, &frmDxSettings::cmdReset_Click);
    ForwardToForm(button("cmdClose"), &QPushButton::clicked, this, m_form, &frmDxSettings::cmdClose_Click);
    ForwardToForm(button("cmdCheckLegalSideattrs"), &QPushButton::clicked, this, m_form, &frmDxSettings::cmdCheckLegalSideattrs_Click);
    ForwardToForm(button("cmdListAttributenames"), &QPushButton::clicked, this, m_form, &frmDxSettings::cmdListAttributenames_Click);
    ForwardToForm(button("cmdToExcel"), &QPushButton::clicked, this, m_form, &frmDxSettings::cmdToExcel_Click);
    ForwardToForm(button("cmdFromExcel"), &QPushButton::clicked, this, m_form, &frmDxSettings::cmdFromExcel_Click);
    ForwardToForm(button("cmdUpdateNow"), &QPushButton::clicked, this, m_form, &frmDxSettings::cmdUpdateNow_Click);
    ForwardToForm(button("cmdOrgLibs"), &QPushButton::clicked, this, m_form, &frmDxSettings::cmdOrgLibs_Click);
    ForwardToForm(button("cmdOffgrid"), &QPushButton::clicked, this, m_form, &frmDxSettings::cmdOffgrid_Click);
    ForwardToForm(button("cmdCheckDecalAvailabilityCurDB"), &QPushButton::clicked, this, m_form, &frmDxSettings::cmdCheckDecalAvailabilityCurDB_Click);
    ForwardToForm(button("cmdCheckMissingDecals"), &QPushButton::clicked, this, m_form, &frmDxSettings::cmdCheckMissingDecals_Click);
    ForwardCheckToForm(box("chkDxActive"), this, m_form, &frmDxSettings::chkDxActive_Click);
    ForwardCheckToForm(box("chkPro"), this, m_form, &frmDxSettings::chkPro_Click);
    ForwardCheckToForm(box("chkNetlistFlow"), this, m_form, &frmDxSettings::chkNetlistFlow_Click);
    ForwardCheckToForm(box("chkTextfile"), this, m_form, &frmDxSettings::chkTextfile_Click);
    ForwardCheckToForm(box("chkOnlyUsed"), this, m_form, &frmDxSettings::chkOnlyUsed_Click);
    ForwardCheckToForm(box("chkLegalizePtypename"), this, m_form, &frmDxSettings::chkLegalizePtypename_Click);
    ForwardCheckToForm(box("chkTest"), this, m_form, &frmDxSettings::chkTest_Click);
    // Only typing raises textEdited; the setText calls in Redraw do not, so the form is not told
    // of its own text.
    connect(text("txbPcbDecalLib"), &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_form)
            m_form->txbPcbDecalLib_Change(t);
    });
    connect(text("txbSubfolder"), &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_form)
            m_form->txbSubfolder_Change(t);
    });
    QLineEdit* txbDxDB = text("txbDxDB");
    txbDxDB->setReadOnly(true);
    txbDxDB->setStyleSheet(QStringLiteral("background: lightgray"));
    // A line edit and a label have no clicked signal, so a filter watches their mouse events. The
    // view is the filter's parent and deletes it.
    txbDxDB->installEventFilter(new ClickFilter(this, forward(&frmDxSettings::txbDxDB_Click)));
    m_widgets.value(QStringLiteral("Label6"))->installEventFilter(new ClickFilter(this, forward(&frmDxSettings::Label6_Click)));
    // Placed under the menu bar like the controls of the state model.
    const auto place = [this](QWidget* widget, int left, int top, int width, int height) {
        // Place takes its position from a DxControl, so a temporary one carries the four numbers
        // for widgets that have no control in the form.
        DxControl at;
        at.Left = left;
        at.Top = top;
        at.Width = width;
        at.Height = height;
        Place(widget, at);
    };
    // These two labels are not filed in m_widgets: Redraw does not touch them, and they keep the
    // position given here.
    place(new QLabel(QStringLiteral("Subfolder in Pads Projects"), this), 120, 1080, 2200, 255);
    place(new QLabel(QStringLiteral("Decal library"), this), 120, 1440, 2200, 255);

    m_prg = new QProgressBar(this);
    m_prg->setObjectName(QStringLiteral("prg"));
    FollowProgress(form->prg, m_prg, false);
    place(m_prg, 120, 1800, 6000, 195);
    m_prg2 = new QProgressBar(this);
    m_prg2->setObjectName(QStringLiteral("prg2"));
    FollowProgress(form->prg2, m_prg2, false);
    place(m_prg2, 120, 2040, 6000, 195);

    m_DG = new QTableView(this);
    m_DG->setObjectName(QStringLiteral("DG"));
    // The model is a member of the form and the table does not own it; edits in the cells go
    // straight into the form's data.
    m_DG->setModel(&form->DG);
    m_DG->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_DG->verticalHeader()->setDefaultSectionSize(TwipsToPixels(this, 255));
    // A click on a row header has no column, so -1 is passed; clicks on cells, below, pass their
    // real column.
    connect(m_DG->verticalHeader(), &QHeaderView::sectionClicked, this, [this](int row) {
        if (m_form)
            m_form->DG_Click(row, -1);
    });
    connect(m_DG, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (m_form)
            m_form->DG_Click(index.row(), index.column());
    });
    connect(&form->DG, &DxMapGridModel::widthsChanged, this, &frmDxSettingsView::Redraw);

    FollowForm(this, m_form, &frmDxSettingsView::Redraw);
    resize(TwipsToPixels(this, form->Width), TwipsToPixels(this, form->Height));
    Redraw();
}

// Sets the geometry from twips and moves it down by the menu bar's height, because the form counts
// Top from below the menu.
void frmDxSettingsView::Place(QWidget* widget, const DxControl& control)
{
    const int menuHeight = m_menuBar ? m_menuBar->sizeHint().height() : 0;
    widget->setGeometry(TwipsToPixels(this, control.Left), menuHeight + TwipsToPixels(this, control.Top),
                        TwipsToPixels(this, control.Width), TwipsToPixels(this, control.Height));
}

// Copies the form's whole state into the widgets and may be called at any time; without a form it
// does nothing. m_redrawing stays set to the end, so that resizeEvent ignores events raised by the
// update itself.
void frmDxSettingsView::Redraw()
{
    if (!m_form)
        return;
    frmDxSettings& f = *m_form;
    m_redrawing = true;
    setWindowTitle(f.Caption);
    for (DxControl* control : f.Controls()) {
        QWidget* widget = m_widgets.value(control->Name);
        if (!widget)
            continue;
        Place(widget, *control);
        widget->setEnabled(control->Enabled);
        widget->setVisible(control->Visible);
        widget->setToolTip(control->ToolTip);
        QFont font = widget->font();
        font.setItalic(control->Italic);
        widget->setFont(font);
        // QCheckBox is also a QAbstractButton, so it must be tested first, or its check mark would
        // never be updated.
        if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            SetFittedCaption(check, control->Caption);
            check->setChecked(control->Value);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            SetFittedCaption(button, control->Caption);
        } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            // Setting equal text would still move the cursor to the end and disturb someone typing
            // in the box.
            if (line->text() != control->Caption)
                line->setText(control->Caption);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            label->setText(control->Caption);
        }
    }
    // This overrides the visibility set in the loop: the bar shows only when both its progress
    // state and its control say so.
    m_progressBar1->setVisible(f.ProgressBar1State.Visible() && f.ProgressBar1.Visible);
    // The maximum goes first because QProgressBar ignores a value outside its current range. The
    // same order holds for the two bars below.
    m_progressBar1->setMaximum(f.ProgressBar1State.Max());
    m_progressBar1->setValue(f.ProgressBar1State.DrawnValue());
    m_prg->setMaximum(f.prg.Max());
    m_prg->setValue(f.prg.DrawnValue());
    m_prg2->setMaximum(f.prg2.Max());
    m_prg2->setValue(f.prg2.DrawnValue());
    const int menuHeight = m_menuBar->sizeHint().height();
    // A width or height of zero or less in the form means not set, and 6900 by 5000 twips are used
    // instead.
    m_DG->setGeometry(TwipsToPixels(this, 120), menuHeight + TwipsToPixels(this, 2400),
                      TwipsToPixels(this, f.DGWidth > 0 ? f.DGWidth : 6900), TwipsToPixels(this, f.DGHeight > 0 ? f.DGHeight : 5000));
    for (int c = 0; c < 4; ++c)
        m_DG->setColumnWidth(c, TwipsToPixels(this, f.DG.ColumnWidth(c)));
    // Showing the window can deliver a pending resize event at once, so the flag is cleared only
    // after this call.
    setVisible(f.Visible());
    m_redrawing = false;
}

// Reports the user's new window size to the form in twips. The form has the last word: if its
// Width or Height then differ from what was asked, the window is set to the form's size.
void frmDxSettingsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_form || m_redrawing)
        return;
    const int w = PixelsToTwips(this, width());
    const int h = PixelsToTwips(this, height());
    // Equal sizes end the exchange here, for example when the window has just been set to the
    // form's size and converts back to the same twips.
    if (w == m_form->Width && h == m_form->Height)
        return;
    m_form->Resize(w, h);
    if (m_form->Width != w || m_form->Height != h)
        resize(TwipsToPixels(this, m_form->Width), TwipsToPixels(this, m_form->Height));
}

// While the form is loaded, closing the window only asks for the form to be unloaded and the event
// is ignored; the close is accepted once there is no loaded form.
void frmDxSettingsView::closeEvent(QCloseEvent* event)
{
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        Windows().Unload(m_form);
        return;
    }
    event->accept();
}

} // namespace korvane
