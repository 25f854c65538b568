/*
 * Builds one column of widgets for each of the form's three lists and keeps them in step with the
 * form's state. Clicks, typing and row changes go out to the form's handlers; when the form
 * signals a change, Redraw copies its state back into the widgets. The form also decides on
 * visibility and closing: the view shows itself only as the form says and deletes itself once the
 * form is unloaded.
 */
#include "dxmigration/ui/frmDxMigrSettingsView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace korvane {

frmDxMigrSettingsView::frmDxMigrSettingsView(frmDxMigrSettings* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmDxMigrSettings"));
    resize(TwipsToPixels(this, 7200), TwipsToPixels(this, 6000));
    // These name tables and the two handler tables below share the index of form->Lists, so a
    // name, a handler and a list belong together only by position; a reorder must be made in all
    // of them.
    static const char* const kText[] = {"txbPtypchar", "txbDecalchar", "txbGatechar"};
    static const char* const kAdd[] = {"cmdAddPtypchar", "cmdAddDecalchar", "cmdAddGatechar"};
    static const char* const kRemove[] = {"cmdRemovePtypechar", "cmdRemoveDecalchar", "cmdRemoveGatechar"};
    static const char* const kGrid[] = {"DGPtype", "DgDecal", "DgGate"};
    using Handler = void (frmDxMigrSettings::*)();
    static const Handler kAddHandler[] = {&frmDxMigrSettings::cmdAddPtypchar_Click,
                                          &frmDxMigrSettings::cmdAddDecalchar_Click,
                                          &frmDxMigrSettings::cmdAddGatechar_Click};
    static const Handler kRemoveHandler[] = {&frmDxMigrSettings::cmdRemovePtypechar_Click,
                                             &frmDxMigrSettings::cmdRemoveDecalchar_Click,
                                             &frmDxMigrSettings::cmdRemoveGatechar_Click};
    const auto place = [this](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(TwipsToPixels(this, left), TwipsToPixels(this, top), TwipsToPixels(this, width), TwipsToPixels(this, height));
    };
    for (int i = 0; i < 3; ++i) {
        // Columns start at 240, 2540 and 4840 twips; the last grid, 2000 wide, ends at 6840,
        // inside the window's 7200.
        const int left = 240 + i * 2300;
        place(new QLabel(form->Lists[i].Title, this), left, 240, 2000, 255);
        m_text[i] = new QLineEdit(this);
        m_text[i]->setObjectName(QString::fromLatin1(kText[i]));
        place(m_text[i], left, 540, 900, 285);
        auto* add = new QPushButton(QStringLiteral("+"), this);
        add->setObjectName(QString::fromLatin1(kAdd[i]));
        place(add, left + 1000, 540, 400, 285);
        auto* remove = new QPushButton(QStringLiteral("-"), this);
        remove->setObjectName(QString::fromLatin1(kRemove[i]));
        place(remove, left + 1500, 540, 400, 285);
        m_grid[i] = new QTableWidget(this);
        m_grid[i]->setObjectName(QString::fromLatin1(kGrid[i]));
        m_grid[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_grid[i]->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_grid[i]->verticalHeader()->hide();
        m_grid[i]->horizontalHeader()->setStretchLastSection(true);
        place(m_grid[i], left, 960, 2000, 4500);
        ForwardToForm(add, &QPushButton::clicked, this, m_form, kAddHandler[i]);
        ForwardToForm(remove, &QPushButton::clicked, this, m_form, kRemoveHandler[i]);
        // textEdited fires for typing but not for setText, so text written by Redraw does not come
        // back to the form as an edit.
        connect(m_text[i], &QLineEdit::textEdited, this, [this, i](const QString& t) {
            if (m_form)
                m_form->SetText(i, t);
        });
        // Filling the grid or setting its current cell in Redraw can raise this signal too;
        // m_redrawing keeps those moves from reaching the form as the user's choice.
        connect(m_grid[i], &QTableWidget::currentCellChanged, this, [this, i](int row) {
            if (m_form && !m_redrawing)
                m_form->Grid_RowColChange(i, row);
        });
    }
    connect(m_form, &Form::changed, this, &frmDxMigrSettingsView::Redraw);
    connect(m_form, &Form::shown, this, [this] { Redraw(); });
    // With m_form cleared first, closeEvent accepts the close instead of asking for another
    // unload. deleteLater puts the deletion off until this signal has returned.
    connect(m_form, &Form::unloaded, this, [this] {
        m_form = nullptr;
        close();
        deleteLater();
    });
    Redraw();
}

void frmDxMigrSettingsView::Redraw()
{
    if (!m_form)
        return;
    m_redrawing = true;
    setWindowTitle(m_form->Caption);
    for (int i = 0; i < 3; ++i) {
        const auto& list = m_form->Lists[i];
        // Writing equal text again would throw the cursor to the end while the user types in the
        // middle.
        if (m_text[i]->text() != list.TextBox)
            m_text[i]->setText(list.TextBox);
        // The character column fills the grid; the row ID lies outside the visible area.
        m_grid[i]->setColumnCount(1);
        m_grid[i]->setHorizontalHeaderLabels({QStringLiteral("Value")});
        m_grid[i]->setRowCount(static_cast<int>(list.Rows.size()));
        for (int r = 0; r < list.Rows.size(); ++r)
            m_grid[i]->setItem(r, 0, new QTableWidgetItem(list.Rows[r].Value));
        if (list.CurrentRow >= 0)
            m_grid[i]->setCurrentCell(list.CurrentRow, 0);
    }
    setVisible(m_form->Visible());
    m_redrawing = false;
}

// While the form is loaded, a close request is refused and turned into an unload; the form's
// unloaded signal then closes the view.
void frmDxMigrSettingsView::closeEvent(QCloseEvent* event)
{
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        Windows().Unload(m_form);
        return;
    }
    event->accept();
}

} // namespace korvane
