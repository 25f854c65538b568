/*
 * Draws the batch load window and passes its clicks, check marks and size to frmBatchLoad, whose
 * changes return through FollowForm to Redraw. The file list has a path of its own: an adapter
 * joins the form's list model to the tree widget, and slots connected before and after it tell the
 * user's marks from the model's updates. That part rests on the order of the connections. The form
 * also receives a function here that lets pending events run.
 */
#include "projects/ui/frmBatchLoadView.h"

#include "common/ui/CaptionFit.h"
#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/ViewWidgets.h"
#include "common/ui/QtUiServices.h"
#include "projects/ui/ProjectGrids.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace korvane {

frmBatchLoadView::frmBatchLoadView(frmBatchLoad* form, QWidget* parent) : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmBatchLoad"));
    setWindowTitle(form->Caption());

    m_txbHome = Named(new QLineEdit(this), "txbHome");
    m_txbHome->setFrame(false);
    Place(m_txbHome, 360, 240, 5655, 255);
    // Makes a button of the right-hand column and notes it in m_buttons, through which Redraw
    // moves the column sideways; the top given here stays.
    const auto button = [this](const QString& text, const char* name, int top, void (frmBatchLoad::*handler)()) {
        auto* b = Named(new QPushButton(text, this), name);
        Place(b, 6960, top, 1250, 315);
        m_buttons << b;
        ForwardToForm(b, &QPushButton::clicked, this, m_form, handler);
        return b;
    };
    button(QStringLiteral("Browse.."), "cmdBrowse", 240, &frmBatchLoad::cmdBrowse_Click);
    // Find and Load are kept as members because Redraw changes the visibility of the one and the
    // caption of the other.
    m_cmdFind = button(QStringLiteral("Find"), "cmdFind", 720, &frmBatchLoad::cmdFind_Click);
    button(QStringLiteral("Select All"), "cmdSelAll", 1680, &frmBatchLoad::cmdSelAll_Click);
    button(QStringLiteral("Unselect All"), "cmdUnselect", 2160, &frmBatchLoad::cmdUnselect_Click);
    m_cmdLoad = button(QStringLiteral("Load"), "cmdLoad", 3120, &frmBatchLoad::cmdLoad_Click);
    button(QStringLiteral("Open Projects"), "cmdOpenProjects", 4440, &frmBatchLoad::cmdOpenProjects_Click);
    button(QStringLiteral("Close"), "cmdClose", 4920, &frmBatchLoad::cmdClose_Click);

    auto* fraApplic = new QGroupBox(QStringLiteral("Application files"), this);
    Place(fraApplic, 360, 600, 2655, 615);
    m_optLogic = Named(new QRadioButton(QStringLiteral("Logic"), fraApplic), "optLogic");
    // The position counts from the corner of the group box, which is the parent of both choices,
    // not from the window.
    m_optLogic->setGeometry(TwipsToPixels(this, 240), TwipsToPixels(this, 240), TwipsToPixels(this, 855),
                            TwipsToPixels(this, 255));
    m_optLayout = Named(new QRadioButton(QStringLiteral("Layout"), fraApplic), "optLayout");
    m_optLayout->setGeometry(TwipsToPixels(this, 1440), TwipsToPixels(this, 240), TwipsToPixels(this, 855),
                             TwipsToPixels(this, 255));
    ClearFrameTitle(fraApplic, TwipsToPixels(this, 240));
    // The clicked signal is raised by the user and not by setChecked, so Redraw can set both
    // buttons without running these handlers.
    ForwardToForm(m_optLogic, &QRadioButton::clicked, this, m_form, &frmBatchLoad::optLogic_Click);
    ForwardToForm(m_optLayout, &QRadioButton::clicked, this, m_form, &frmBatchLoad::optLayout_Click);

    const auto check = [this](const QString& text, const char* name, int left, int top, int width,
                              bool frmBatchLoad::*member, void (frmBatchLoad::*handler)()) {
        auto* c = Named(new QCheckBox(text, this), name);
        Place(c, left, top, width, 255);
        connect(c, &QCheckBox::clicked, this, [this, c, member, handler](bool on) {
            if (!m_form)
                return;
            // The form's field takes the new state before the handler runs, so the handler finds
            // it already set.
            m_form->*member = on;
            RunForwarded(c, m_form.data(), handler);
        });
        return c;
    };
    m_chkIgnLoaded = check(QStringLiteral("Show non-loaded only"), "chkIgnLoaded", 3840, 600, 2055,
                           &frmBatchLoad::chkIgnLoaded, &frmBatchLoad::chkIgnLoaded_Click);
    m_chkLink = check(QStringLiteral("Link Layout file"), "chkLink", 3840, 960, 1695, &frmBatchLoad::chkLink,
                      &frmBatchLoad::chkLink_Click);
    m_chkConvToAscii = check(QStringLiteral("Just conv to ascii"), "chkConvToAscii", 6960, 2640, 1250,
                             &frmBatchLoad::chkConvToAscii, &frmBatchLoad::chkConvToAscii_Click);
    // As wide as the buttons above it, its caption on two lines.
    Place(m_chkConvToAscii, 6960, 2640, 1250, 420);
    SetFittedCaption(m_chkConvToAscii, m_chkConvToAscii->text());
    // Listed with the buttons so that it moves with their column.
    m_buttons << m_chkConvToAscii;

    m_prg = Named(new QProgressBar(this), "prg");
    FollowProgress(form->prg, m_prg, false);
    m_prg->setTextVisible(false);

    m_lstFiles = Named(new QTreeWidget(this), "lstFiles");
    m_lstFiles->setRootIsDecorated(false);
    // The model drives the list between these two: the adapter's updates are not the user's marks.
    const auto driven = [this](bool on) {
        return [this, on] { m_modelDriven = on; };
    };
    // Qt runs slots in the order they were connected. These three connections come before the
    // adapter's and raise the flag; the matching three after it lower the flag once the adapter
    // has brought the tree up to date.
    connect(&form->lstFiles, &ListViewModel::reset, this, driven(true));
    connect(&form->lstFiles, &ListViewModel::itemAdded, this, driven(true));
    connect(&form->lstFiles, &ListViewModel::itemChanged, this, driven(true));
    // A user's mark is seen before the adapter takes it into the model, and handed on after.
    connect(m_lstFiles, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        const int row = m_lstFiles->indexOfTopLevelItem(item);
        // Check marks are in column 0. Changes made by the model, changes in other columns and
        // rows the model does not have are passed over.
        if (!m_form || m_modelDriven || column != 0 || !m_form->lstFiles.IsValidRow(row))
            return;
        const bool checked = item->checkState(0) == Qt::Checked;
        // The signal also comes for changes other than the mark, so the box is compared with the
        // model, which still has the old state here. Ticking row 4 while the model has it unticked
        // leaves row 4 and true waiting for the second slot.
        if (checked != m_form->lstFiles.Item(row).Checked) {
            m_pendingRow = row;
            m_pendingChecked = checked;
        }
    });
    // Has to stay between the two groups of connections: made earlier, it would take a mark into
    // the model before the comparison above could see a difference.
    new ListViewAdapter(&form->lstFiles, m_lstFiles);
    connect(&form->lstFiles, &ListViewModel::reset, this, driven(false));
    connect(&form->lstFiles, &ListViewModel::itemAdded, this, driven(false));
    connect(&form->lstFiles, &ListViewModel::itemChanged, this, driven(false));
    connect(m_lstFiles, &QTreeWidget::itemChanged, this, [this] {
        // A negative row means that no mark is waiting.
        if (!m_form || m_modelDriven || m_pendingRow < 0)
            return;
        const int row = m_pendingRow;
        // Cleared before the handler is called, so that a further item change during the handler
        // does not hand on the same mark twice.
        m_pendingRow = -1;
        m_form->lstFiles_ItemCheck(row, m_pendingChecked);
    });

    // Lets the form keep the window responsive during long work. Clicks are among the events run
    // here, so a handler of the form can be entered while another is still busy.
    form->pumpEvents = [] { QCoreApplication::processEvents(); };
    FollowForm(this, m_form, &frmBatchLoadView::Redraw);
    resize(TwipsToPixels(this, 8550), TwipsToPixels(this, 8025));
    Redraw();
}

void frmBatchLoadView::Place(QWidget* widget, int left, int top, int width, int height)
{
    PlaceInTwips(widget, left, top, width, height);
}

void frmBatchLoadView::Redraw()
{
    if (!m_form)
        return;
    const frmBatchLoad& f = *m_form;
    m_redrawing = true;
    SetTextIfChanged(m_txbHome, f.txbHome);
    m_cmdFind->setVisible(f.cmdFindVisible);
    m_optLogic->setChecked(f.optLogic);
    m_optLayout->setChecked(f.optLayout);
    m_chkIgnLoaded->setChecked(f.chkIgnLoaded);
    m_chkLink->setChecked(f.chkLink);
    m_chkLink->setText(f.chkLinkCaption);
    m_chkConvToAscii->setChecked(f.chkConvToAscii);
    m_cmdLoad->setText(f.cmdLoadCaption);
    // The maximum goes first because QProgressBar ignores a value outside its range.
    m_prg->setMaximum(f.prg.Max());
    m_prg->setValue(f.prg.DrawnValue());
    Place(m_prg, 360, 1320, f.ListWidth, 135);
    Place(m_txbHome, 360, 240, f.ListWidth, 255);
    Place(m_lstFiles, 360, 1560, f.ListWidth, f.ListHeight);
    // The left edge follows the form while every widget keeps its own top.
    for (QWidget* w : m_buttons)
        w->move(TwipsToPixels(this, f.ButtonsLeft), w->y());
    setVisible(f.Visible());
    m_redrawing = false;
}

void frmBatchLoadView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_form)
        return;
    // Pixels per twip, taken over a full inch of 1440 twips so that rounding matters little. With
    // 96 pixels to the inch, a width of 570 pixels comes to about 8550 twips, the width the window
    // starts with.
    const double perTwip = TwipsToPixels(this, 1440) / 1440.0;
    m_form->Form_Resize(static_cast<int>(width() / perTwip), static_cast<int>(height() / perTwip));
}

void frmBatchLoadView::closeEvent(QCloseEvent* event)
{
    // A loaded form is unloaded through the registry instead of closing the widget directly; the
    // event is accepted when the form is no longer loaded or no longer exists.
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        Windows().Unload(m_form);
        return;
    }
    event->accept();
}

} // namespace korvane
