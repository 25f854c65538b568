/*
 * Builds the widgets once in the constructor, and from then on Redraw copies the form's state onto
 * them. Clicks and menu choices go the other way, to the form's handlers. The form counts in twips
 * and without the menu bar, so resizeEvent converts the window's size before handing it to the
 * form, whose ListHeight and prgTop place the widgets in Redraw. m_redrawing stops a resize caused
 * by Redraw from going back to the form. The form can go before the window does, so the methods
 * that run later test m_form first.
 */
#include "verify/ui/frmVerifyUpdateSelAttrsView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/QtUiServices.h"
#include "verify/ui/VerifyViewParts.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>

namespace korvane {

// The form must not be null here: its list models, progress and size are read without a test.
frmVerifyUpdateSelAttrsView::frmVerifyUpdateSelAttrsView(frmVerifyUpdateSelAttrs* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmVerifyUpdateSelAttrs"));
    setWindowTitle(frmVerifyUpdateSelAttrs::Caption());
    using Handler = void (frmVerifyUpdateSelAttrs::*)();

    auto* menuBar = new QMenuBar(this);
    const auto action = [this](QMenu* menu, const QString& text, const char* name, Handler handler) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (handler)
            ForwardToForm(a, &QAction::triggered, this, m_form, handler);
        return a;
    };
    QMenu* mnuFile = menuBar->addMenu(QStringLiteral("File"));
    action(mnuFile, QStringLiteral("Main"), "mnuMain", &frmVerifyUpdateSelAttrs::mnuMain_Click);
    QMenu* mnuVT = menuBar->addMenu(QStringLiteral("Verify Tools"));
    action(mnuVT, QStringLiteral("New Parts"), "mnuNewParts", &frmVerifyUpdateSelAttrs::mnuNewParts_Click);
    action(mnuVT, QStringLiteral("Attributes"), "mnuVerifyAttributes", &frmVerifyUpdateSelAttrs::mnuVerifyAttributes_Click);
    action(mnuVT, QStringLiteral("Local Attributes"), "mnuLocalAttributes",
           &frmVerifyUpdateSelAttrs::mnuLocalAttributes_Click);
    // The entry of this very window: a null handler leaves it unconnected, and it is greyed out.
    action(mnuVT, QStringLiteral("Update selected attributes"), "mnuMe", nullptr)->setEnabled(false);
    // Taken once the menus are in, from the hint because nothing is laid out yet. PlaceTwips gets
    // it for every widget below the bar.
    m_menuHeight = menuBar->sizeHint().height();

    m_lblStat = NamedWidget(new QLabel(this), "lblStat");
    PlaceTwips(m_lblStat, m_menuHeight, 120, 60, 8000, 300);
    const auto list = [this](const char* name, ListViewModel* model) {
        auto* l = NamedWidget(new QTreeWidget(this), name);
        l->setRootIsDecorated(false);
        l->setEditTriggers(QAbstractItemView::NoEditTriggers);
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        new ListViewAdapter(model, l);
        return l;
    };
    m_lstLibAttributes = list("lstLibAttributes", &form->lstLibAttributes);
    m_lstSelectedAttrs = list("lstSelectedAttrs", &form->lstSelectedAttrs);
    const auto button = [this](const QString& text, const char* name, Handler handler, int left, int top) {
        auto* b = NamedWidget(new QPushButton(text, this), name);
        // The left edge picks the width: the arrows at 3750 get 600 twips, the buttons at 7000 get
        // 1300.
        PlaceTwips(b, m_menuHeight, left, top, left > 4000 ? 1300 : 600, 360);
        ForwardToForm(b, &QPushButton::clicked, this, m_form, handler);
        return b;
    };
    button(QStringLiteral(">"), "cmdAdd", &frmVerifyUpdateSelAttrs::cmdAdd_Click, 3750, 1200);
    button(QStringLiteral("<"), "cmdRemove", &frmVerifyUpdateSelAttrs::cmdRemove_Click, 3750, 1700);
    button(QStringLiteral("Refresh"), "cmdRefresh", &frmVerifyUpdateSelAttrs::cmdRefresh_Click, 7000, 500);
    button(QStringLiteral("Update"), "cmdUpdate", &frmVerifyUpdateSelAttrs::cmdUpdate_Click, 7000, 1000);
    button(QStringLiteral("Close"), "cmdClose", &frmVerifyUpdateSelAttrs::cmdClose_Click, 7000, 1500);
    m_prg = NamedWidget(new QProgressBar(this), "prg");
    FollowProgress(form->prg, m_prg, false);

    FollowForm(this, m_form, &frmVerifyUpdateSelAttrsView::Redraw);
    setMinimumSize(TwipsToPixels(this, frmVerifyUpdateSelAttrs::kMinWidth),
                   m_menuHeight + TwipsToPixels(this, frmVerifyUpdateSelAttrs::kMinHeight));
    resize(TwipsToPixels(this, form->Width), m_menuHeight + TwipsToPixels(this, form->Height));
    // The lists and the progress bar have no place of their own until this first call.
    Redraw();
}

void frmVerifyUpdateSelAttrsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A minimized window has no size worth laying out, so the form keeps its last one.
    if (m_form && !m_redrawing && !isMinimized())
        m_form->ResizeControls(PixelsToTwips(this, width()), PixelsToTwips(this, height() - m_menuHeight));
}

void frmVerifyUpdateSelAttrsView::Redraw()
{
    if (!m_form)
        return;
    const frmVerifyUpdateSelAttrs& f = *m_form;
    // Must be set before setVisible: showing a window delivers its pending resize event inside
    // that call.
    m_redrawing = true;
    m_lblStat->setText(f.lblStat);
    PlaceTwips(m_lstLibAttributes, m_menuHeight, 120, 500, frmVerifyUpdateSelAttrs::kListWidth, f.ListHeight);
    PlaceTwips(m_lstSelectedAttrs, m_menuHeight, 4450, 500, frmVerifyUpdateSelAttrs::kListWidth - 1000, f.ListHeight);
    PlaceTwips(m_prg, m_menuHeight, 120, f.prgTop, f.Width - 400, 200);
    // A maximum of 0 would turn the bar into Qt's busy indicator, so it is at least 1. With Max()
    // 0 and a drawn value of 3, the bar shows 1 of 1.
    m_prg->setMaximum(qMax(1, f.prg.Max()));
    m_prg->setValue(qBound(0, f.prg.DrawnValue(), m_prg->maximum()));
    setVisible(f.Visible());
    m_redrawing = false;
}

void frmVerifyUpdateSelAttrsView::closeEvent(QCloseEvent* event)
{
    // While the form is loaded the frame does not close the window itself; the close becomes an
    // unload of the form. Only with the form gone or unloaded is the event accepted.
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        Windows().Unload(m_form);
        return;
    }
    event->accept();
}

} // namespace korvane
