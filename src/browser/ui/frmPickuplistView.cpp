/*
 * Shows the pick list form as a tool window with a read-only grid and passes events both ways. The
 * form's changed signal leads to Redraw, which turns the form's twips into widget geometry, while
 * a resize by the user goes back in twips through ArrangePickList. m_redrawing is set while Redraw
 * applies flags and geometry, so the events this causes are not sent back to the form as user
 * input.
 */
#include "browser/ui/frmPickuplistView.h"

#include "common/ui/ListAdapters.h"
#include "common/ui/ResultGridAdapter.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QTableView>

namespace korvane {

namespace {

// A twip is 1/1440 inch, so at 96 dots per inch 100 pixels give 1500. Multiplying before dividing
// keeps the integer rounding below one twip.
int PixelsToTwips(const QWidget* widget, int pixels)
{
    const int perInch = widget->logicalDpiX() > 0 ? widget->logicalDpiX() : 96;
    return pixels * 1440 / perInch;
}

} // namespace

frmPickuplistView::frmPickuplistView(frmPickuplist* form, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_form(form)
{
    setObjectName(QStringLiteral("frmPickuplist"));
    setWindowTitle(m_form->Caption());
    m_DG = new QTableView(this);
    m_DG->setObjectName(QStringLiteral("DG"));
    m_DG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_DG->verticalHeader()->hide();
    new ResultGridAdapter(&m_form->DG, m_DG);
    connect(&m_form->DG, &ResultGridModel::currentCellChanged, this, [this] {
        if (m_form && !m_redrawing)
            m_form->DG_RowColChange();
    });
    connect(m_form, &Form::changed, this, &frmPickuplistView::Redraw);
    connect(m_form, &Form::focusRequested, this, [this] { raise(); activateWindow(); });
    connect(m_form, &Form::unloaded, this, [this] {
        // Cleared before close(), so that closeEvent accepts the event and does not unload the
        // form a second time.
        m_form = nullptr;
        close();
        deleteLater();
    });
    // A window deleted without being unloaded (the end of a test's registry) takes its view along.
    connect(m_form, &QObject::destroyed, this, [this] {
        m_DG->setModel(nullptr);
        hide();
        deleteLater();
    });
    Redraw();
}

void frmPickuplistView::Redraw()
{
    if (!m_form)
        return;
    m_redrawing = true;
    const bool topmost = (windowFlags() & Qt::WindowStaysOnTopHint) != 0;
    // Qt hides a window whose flags change, so this runs only on a real difference, and setVisible
    // at the end shows the window again.
    if (topmost != m_form->Topmost())
        setWindowFlag(Qt::WindowStaysOnTopHint, m_form->Topmost());
    setGeometry(TwipsToPixels(this, m_form->Left), TwipsToPixels(this, m_form->Top), TwipsToPixels(this, m_form->Width),
                TwipsToPixels(this, m_form->Height));
    m_DG->setGeometry(TwipsToPixels(this, 60), TwipsToPixels(this, 180), TwipsToPixels(this, m_form->DGWidth),
                      TwipsToPixels(this, m_form->DGHeight));
    m_redrawing = false;
    setVisible(m_form->Visible());
}

void frmPickuplistView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_form && !m_redrawing)
        m_form->ArrangePickList(PixelsToTwips(this, width()), PixelsToTwips(this, height()), isMinimized());
}

void frmPickuplistView::closeEvent(QCloseEvent* event)
{
    if (m_form && m_form->IsLoaded()) {
        // The form is unloaded first; its unloaded signal then takes the window away.
        event->ignore();
        Windows().Unload(m_form);
        return;
    }
    event->accept();
}

} // namespace korvane
