/*
 * Draws the form's two lists as tree widgets with the Show and Close buttons beside them, and
 * sends clicks and the Enter key to the form's handlers. The form's changed signal runs Redraw,
 * which takes over the title and visibility; the list contents go through the adapters instead.
 * Once the form reports that it is unloaded, the view lets go of it and deletes itself.
 */
#include "browser/ui/frmDataSheetsView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korvane {

frmDataSheetsView::frmDataSheetsView(frmDataSheets* form, QWidget* parent) : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmDataSheets"));
    m_lstDatasheets = new QTreeWidget(this);
    m_lstDatasheets->setObjectName(QStringLiteral("lstDatasheets"));
    m_lstDatasheets->setRootIsDecorated(false);
    m_lstDatasheets->setSelectionMode(QAbstractItemView::ExtendedSelection);
    new ListViewAdapter(&m_form->lstDatasheets, m_lstDatasheets);
    // Key events go to the tree while it has the focus, so the view sees them only through this
    // filter.
    m_lstDatasheets->installEventFilter(this);
    m_lstDatasheetsNA = new QTreeWidget(this);
    m_lstDatasheetsNA->setObjectName(QStringLiteral("lstDatasheetsNA"));
    m_lstDatasheetsNA->setRootIsDecorated(false);
    new ListViewAdapter(&m_form->lstDatasheetsNA, m_lstDatasheetsNA);
    auto* cmdShow = new QPushButton(QStringLiteral("Show"), this);
    cmdShow->setObjectName(QStringLiteral("cmdShow"));
    auto* cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdShow);
    buttons->addWidget(cmdClose);
    buttons->addStretch();
    auto* lists = new QVBoxLayout;
    lists->addWidget(m_lstDatasheets);
    lists->addWidget(m_lstDatasheetsNA);
    auto* root = new QHBoxLayout(this);
    root->addLayout(lists, 1);
    root->addLayout(buttons);

    ForwardToForm(cmdShow, &QPushButton::clicked, this, m_form, &frmDataSheets::cmdShow_Click);
    ForwardToForm(cmdClose, &QPushButton::clicked, this, m_form, &frmDataSheets::cmdClose_Click);
    connect(m_form, &Form::changed, this, &frmDataSheetsView::Redraw);
    connect(m_form, &Form::focusRequested, this, [this] { raise(); activateWindow(); });
    connect(m_form, &Form::unloaded, this, [this] {
        // Cleared before close(), so that closeEvent finds no form and accepts instead of calling
        // cmdClose_Click. deleteLater then waits for the event loop, as the signal is still being
        // delivered.
        m_form = nullptr;
        close();
        deleteLater();
    });
    resize(TwipsToPixels(this, m_form->Width), TwipsToPixels(this, m_form->Height));
    Redraw();
}

void frmDataSheetsView::Redraw()
{
    if (!m_form)
        return;
    setWindowTitle(m_form->Caption());
    setVisible(m_form->Visible());
}

bool frmDataSheetsView::eventFilter(QObject* watched, QEvent* event)
{
    if (m_form && watched == m_lstDatasheets && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both the main Return key and the keypad's Enter are passed on as 13, the carriage return
        // code. The event still goes on to the tree afterwards.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            m_form->lstDatasheets_KeyUp(13);
    }
    return QWidget::eventFilter(watched, event);
}

void frmDataSheetsView::closeEvent(QCloseEvent* event)
{
    // Closing the frame only hides the window, as "Close" does.
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        // The ignored event leaves the view alive, so the same window can be shown again.
        m_form->cmdClose_Click();
        return;
    }
    event->accept();
}

} // namespace korvane
