/*
 * Shows one project's record, its design files and its notes, and passes the user's actions to a
 * form object that holds the data. Typed text and check marks are stored in the form as they
 * change, buttons and row changes call its handlers, and Redraw, registered through FollowForm,
 * writes the form's state back into the widgets. m_redrawing keeps row changes caused by that
 * refill from being taken for the user's. Files dropped on the window are reduced to local paths
 * before the form sees them.
 */
#include "projects/ui/frmProjectInfoView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/ViewWidgets.h"
#include "projects/ui/ProjectGrids.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace korvane {

namespace {

// Clicks on the BOM origin box go to the logic.
class ClickFilter : public QObject {
public:
    // The parent owns the filter. The view passes itself, so the callback, which captures the
    // view, does not outlive it.
    ClickFilter(QObject* parent, std::function<void()> onClick) : QObject(parent), m_onClick(std::move(onClick)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // QLineEdit has no clicked signal, so the release of a mouse button stands in for one;
        // which button it was is not checked.
        if (event->type() == QEvent::MouseButtonRelease)
            m_onClick();
        // The base class lets the event through, so the box still does its own mouse handling
        // after the callback.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

frmProjectInfoView::frmProjectInfoView(frmProjectInfo* form, QWidget* parent) : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmProjectInfo"));
    setWindowTitle(form->Caption());
    resize(TwipsToPixels(this, 10620), TwipsToPixels(this, 8850));

    // Makes one caption and its box on a shared line. The caption runs from 240 to 2040, which
    // leaves 60 twips before the box at 2100.
    const auto row = [this](const QString& caption, const char* name, int top, int width) {
        Place(new QLabel(caption, this), 240, top, 1800, 285);
        auto* box = Named(new QLineEdit(this), name);
        box->setFrame(false);
        Place(box, 2100, top, width, 285);
        return box;
    };
    m_txbProjectName = row(QStringLiteral("Project Name"), "txbProjectName", 240, 3000);
    m_txbProjectRev = row(QStringLiteral("Project Revision"), "txbProjectRev", 600, 1500);
    m_txbHomeFolder = row(QStringLiteral("Project home folder"), "txbHomeFolder", 960, 5000);
    m_txbBomOrigin = row(QStringLiteral("BOM origin file name"), "txbBomOrigin", 1320, 5000);
    m_txbEdit = row(QStringLiteral("Selected file"), "txbEdit", 1680, 5000);
    // The user cannot type here; a click goes to the form instead, and Redraw shows whatever name
    // the form then holds.
    m_txbBomOrigin->setReadOnly(true);
    m_txbBomOrigin->installEventFilter(new ClickFilter(this, [this] {
        if (m_form)
            m_form->txbBomOrigin_Click();
    }));
    m_chkReleased = Named(new QCheckBox(QStringLiteral("Released"), this), "chkReleased");
    Place(m_chkReleased, 5300, 240, 1200, 285);
    m_chkActive = Named(new QCheckBox(QStringLiteral("Active"), this), "chkActive");
    Place(m_chkActive, 6600, 240, 1200, 285);

    const auto grid = [this](const char* name, int top, int width, int height) {
        auto* g = Named(new QTableWidget(this), name);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->verticalHeader()->hide();
        Place(g, 240, top, width, height);
        return g;
    };
    Place(new QLabel(QStringLiteral("Design Files"), this), 240, 2040, 3000, 255);
    // The design files end left of the buttons that work on them.
    m_DG2 = grid("DG2", 2300, 8560, 2800);
    Place(new QLabel(QStringLiteral("Design Field information (notes)"), this), 240, 5200, 3000, 255);
    m_DG = grid("DG", 5460, 10020, 2600);

    const auto button = [this](const QString& text, const char* name, int top) {
        auto* b = Named(new QPushButton(text, this), name);
        Place(b, 8920, top, 1400, 375);
        return b;
    };
    auto* cmdExplore = button(QStringLiteral("Explore"), "cmdExplore", 960);
    // Explore belongs to the home folder line, so it leaves the button column: that box ends at
    // 7100 and the button starts at 7200 on the same top. move keeps the size set by the lambda.
    cmdExplore->move(TwipsToPixels(this, 7200), TwipsToPixels(this, 960));
    auto* cmdAddFile = button(QStringLiteral("Add File"), "cmdAddFile", 600);
    auto* cmdSetPADS = button(QStringLiteral("Set PADS paths"), "cmdSetPADS", 1080);
    auto* cmdRefresh = button(QStringLiteral("Refresh"), "cmdRefresh", 1560);
    m_cmdOpenAsEdit = button(QStringLiteral("Open"), "cmdOpenAsEdit", 2040);
    auto* cmdRemoveFrList = button(QStringLiteral("Remove"), "cmdRemoveFrList", 2520);
    auto* cmdClose = button(QStringLiteral("Close"), "cmdClose", 3000);
    const auto onClick = [this](QPushButton* b, void (frmProjectInfo::*handler)()) {
        ForwardToForm(b, &QPushButton::clicked, this, m_form, handler);
    };
    onClick(cmdExplore, &frmProjectInfo::cmdExplore_Click);
    onClick(cmdAddFile, &frmProjectInfo::cmdAddFile_Click);
    onClick(cmdSetPADS, &frmProjectInfo::cmdSetPADS_Click);
    onClick(m_cmdOpenAsEdit, &frmProjectInfo::cmdOpenAsEdit_Click);
    onClick(cmdRemoveFrList, &frmProjectInfo::cmdRemoveFrList_Click);
    // The window takes dropped files itself.
    setAcceptDrops(true);

    onClick(cmdRefresh, &frmProjectInfo::cmdRefresh_Click);
    onClick(cmdClose, &frmProjectInfo::cmdClose_Click);
    // clicked is emitted for the user's clicks but not for setChecked, so Redraw can set the mark
    // without running the handler. The new state is stored before the handler runs, since the
    // handler takes no argument.
    connect(m_chkReleased, &QCheckBox::clicked, this, [this](bool on) {
        if (!m_form)
            return;
        m_form->chkReleased = on;
        RunForwarded(m_chkReleased, m_form.data(), &frmProjectInfo::chkReleased_Click);
    });
    connect(m_chkActive, &QCheckBox::clicked, this, [this](bool on) {
        if (!m_form)
            return;
        m_form->chkActive = on;
        RunForwarded(m_chkActive, m_form.data(), &frmProjectInfo::chkActive_Click);
    });
    // The row can be -1 when the grid loses its current cell. Changes made while Redraw refills
    // the grid are held back.
    connect(m_DG2, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (m_form && !m_redrawing)
            m_form->DG2_RowColChange(r);
    });
    // These two boxes only store their text; no handler runs until the user does something else.
    // textEdited is not emitted by setText, so Redraw does not write back into the form.
    connect(m_txbHomeFolder, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbHomeFolder = t; });
    connect(m_txbEdit, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbEdit = t; });

    FollowForm(this, m_form, &frmProjectInfoView::Redraw);
    Redraw();
}

// No menu offset is added here, unlike in the project browser, because this window has no menu
// bar.
void frmProjectInfoView::Place(QWidget* widget, int left, int top, int width, int height)
{
    PlaceInTwips(widget, left, top, width, height);
}

void frmProjectInfoView::Redraw()
{
    if (!m_form)
        return;
    const frmProjectInfo& f = *m_form;
    // Set before the first widget is touched and cleared at the end, so that the whole refill
    // counts as the program's own change.
    m_redrawing = true;
    SetTextIfChanged(m_txbProjectName, f.txbProjectName);
    SetTextIfChanged(m_txbProjectRev, f.txbProjectRev);
    SetTextIfChanged(m_txbHomeFolder, f.txbHomeFolder);
    SetTextIfChanged(m_txbBomOrigin, f.txbBomOrigin);
    SetTextIfChanged(m_txbEdit, f.txbEdit);
    // Starts from the window's palette each time, so when the form's colour is no longer valid the
    // boxes return to the normal text colour instead of keeping the last one.
    QPalette palette = this->palette();
    if (f.textColour.isValid())
        palette.setColor(QPalette::Text, f.textColour);
    // The selected file box is left out and keeps its normal colour; both grids get the form's
    // colour through FillGrid.
    for (QLineEdit* box : {m_txbProjectName, m_txbProjectRev, m_txbHomeFolder, m_txbBomOrigin})
        box->setPalette(palette);
    m_chkReleased->setChecked(f.chkReleased);
    m_chkActive->setChecked(f.chkActive);
    FillGrid(this, m_DG, f.DG, f.DGWidths, f.textColour);
    FillGrid(this, m_DG2, f.DG2, f.DG2Widths, f.textColour);
    m_cmdOpenAsEdit->setEnabled(f.cmdOpenAsEditEnabled);
    setVisible(f.Visible());
    m_redrawing = false;
}

// A drag that is not accepted here never leads to a drop. hasUrls is also true for web addresses,
// which dropEvent sorts out later.
void frmProjectInfoView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void frmProjectInfoView::dropEvent(QDropEvent* event)
{
    // Only local files are kept: two files and one web address give two paths. The form is called
    // even when nothing is left, so its handler has to accept an empty list.
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    if (m_form)
        m_form->Form_OLEDragDrop(paths);
}

void frmProjectInfoView::closeEvent(QCloseEvent* event)
{
    // While the form is loaded, the close request becomes an unload and the widget stays open as
    // far as Qt is concerned. If the form is gone or already unloaded, the close goes through.
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        Windows().Unload(m_form);
        return;
    }
    event->accept();
}

} // namespace korvane
