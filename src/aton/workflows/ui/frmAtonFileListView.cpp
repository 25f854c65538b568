/*
 * Draws the library file window for a frmAtonFileList form. The Check and Button helpers bind each
 * control to a member function of the form, while the file list and progress bar are also tied to
 * the form's own objects through an adapter and FollowProgress. Redraw copies the remaining state
 * from the form, with m_drawing set so that check boxes do not report it as clicks, and ends by
 * painting at once, without waiting for the event loop.
 */
#include "aton/workflows/ui/frmAtonFileListView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/ViewWidgets.h"
#include "common/ui/QtUiServices.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korvane {

// Makes a check box that passes its new state to the given form handler. The form pointer is read
// at click time, so a click after the unload does nothing.
QCheckBox* frmAtonFileListView::Check(const char* name, const QString& caption, void (frmAtonFileList::*click)(bool))
{
    auto* box = Named(new QCheckBox(caption, this), name);
    connect(box, &QCheckBox::clicked, this, [this, box, click](bool on) {
        if (m_form && !m_drawing)
            RunForwarded(box, m_form.data(), click, on);
    });
    return box;
}

// Makes a push button bound to a form handler without arguments; the handler is given by member
// pointer, so a wrong one fails to compile.
QPushButton* frmAtonFileListView::Button(const char* name, const QString& caption, void (frmAtonFileList::*click)())
{
    auto* button = Named(new QPushButton(caption, this), name);
    ForwardToForm(button, &QPushButton::clicked, this, m_form, click);
    return button;
}

frmAtonFileListView::frmAtonFileListView(frmAtonFileList* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmAtonFileList"));
    m_lstFilelist = Named(new QTreeWidget(this), "lstFilelist");
    // The adapter links the form's list to the tree widget; Redraw does not touch the rows.
    new ListViewAdapter(&form->lstFilelist, m_lstFilelist);
    // A header emits sectionClicked only when its sections are clickable, and the column handler
    // connected below depends on it.
    m_lstFilelist->header()->setSectionsClickable(true);
    m_lblUpdLibStat = Named(new QLabel(this), "lblUpdLibStat");
    m_lblUpdLibStat->setWordWrap(true);
    m_lblBlockstat = Named(new QLabel(this), "lblBlockstat");
    m_prg = Named(new QProgressBar(this), "Prg");
    FollowProgress(form->Prg, m_prg);

    auto* cmdRefresh = Button("cmdRefresh", QStringLiteral("Refresh"), &frmAtonFileList::cmdRefresh_Click);
    auto* cmdExplore = Button("cmdExplore", QStringLiteral("Explore"), &frmAtonFileList::cmdExplore_Click);
    m_chkRequestbyList = Check("chkRequestbyList", QStringLiteral("Request by list"), &frmAtonFileList::chkRequestbyList_Click);
    m_chkProcess = Check("chkProcess", QStringLiteral("Continue with update"), &frmAtonFileList::chkProcess_Click);
    m_txbBlock = Named(new QLineEdit(this), "txbBlock");
    m_label1 = Named(new QLabel(QStringLiteral("Parts/block"), this), "Label1");
    auto* cmdRequestLibdata =
        Button("cmdRequestLibdata", QStringLiteral("Request data from Aton"), &frmAtonFileList::cmdRequestLibdata_Click);
    auto* cmdSelectAll = Button("cmdSelectAll", QStringLiteral("Select all"), &frmAtonFileList::cmdSelectAll_Click);
    auto* cmdUnselectAll = Button("cmdUnselectAll", QStringLiteral("Unselect all"), &frmAtonFileList::cmdUnselectAll_Click);
    m_chkUseVer = Check("chkUseVer", QStringLiteral("Use Version"), &frmAtonFileList::chkUseVer_Click);
    m_chkUpdate = Check("chkUpdate", QStringLiteral("Update"), &frmAtonFileList::chkUpdate_Click);
    m_cmdUpdate = Button("cmdUpdate", QStringLiteral("Compare PADS library"), &frmAtonFileList::cmdUpdate_Click);
    m_chkDebug = Check("chkDebug", QStringLiteral("Debug mode (includes differing attributes in the report)"),
                       &frmAtonFileList::chkDebug_Click);
    auto* cmdClose = Button("cmdClose", QStringLiteral("Close"), &frmAtonFileList::cmdClose_Click);

    // Typing fires textEdited but setText does not, so Redraw can fill the box without calling
    // this handler and needs no m_drawing test here.
    connect(m_txbBlock, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_form)
            m_form->txbBlock_Change(t);
    });
    // The column is the header's logical index, which stays the same when the user drags columns
    // into another order.
    connect(m_lstFilelist->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (m_form)
            m_form->lstFilelist_ColumnClick(column);
    });

    auto* block = new QHBoxLayout;
    block->addWidget(m_txbBlock);
    block->addWidget(m_label1);
    auto* side = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{cmdRefresh, cmdExplore, m_chkRequestbyList, m_chkProcess})
        side->addWidget(w);
    side->addLayout(block);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdRequestLibdata, cmdSelectAll, cmdUnselectAll, m_chkUseVer, m_chkUpdate,
                                                      m_cmdUpdate, m_chkDebug})
        side->addWidget(w);
    side->addStretch();
    side->addWidget(cmdClose);
    auto* main = new QVBoxLayout;
    // The stretch factor gives spare height to the list; the labels and the progress bar keep
    // their own.
    main->addWidget(m_lstFilelist, 1);
    main->addWidget(m_lblBlockstat);
    main->addWidget(m_lblUpdLibStat);
    main->addWidget(m_prg);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(main, 1);
    layout->addLayout(side);

    // The form states its minimum size in twips, so it is converted to pixels for this widget.
    setMinimumSize(TwipsToPixels(this, frmAtonFileList::kMinWidthTwips), TwipsToPixels(this, frmAtonFileList::kMinHeightTwips));
    FollowForm(this, m_form, &frmAtonFileListView::Redraw);
    // Shows the state the form already had before the view followed it; all widgets must exist by
    // now.
    Redraw();
}

// Tests IsLoaded first, so a form that is already unloaded is not unloaded again.
void frmAtonFileListView::closeEvent(QCloseEvent* event)
{
    // The close box unloads the window, as Close does.
    if (m_form && m_form->IsLoaded())
        Windows().Unload(m_form);
    event->accept();
}

// Brings the widgets in line with the form; does nothing once the form is gone.
void frmAtonFileListView::Redraw()
{
    if (!m_form)
        return;
    m_drawing = true;
    const frmAtonFileList& f = *m_form;
    setWindowTitle(f.Caption);
    m_lblUpdLibStat->setText(f.lblStatus);
    m_lblBlockstat->setText(f.lblBlockstat);
    m_prg->setVisible(f.Prg.Visible());
    // The maximum is at least 1, because Qt shows a bar with range 0 to 0 as a busy indicator. It
    // is set before the value, since setValue ignores a number outside the current range: going
    // from a maximum of 10 to 50, a value of 30 set first would be lost.
    m_prg->setMaximum(qMax(1, f.Prg.Max()));
    // Clamped to the same range: a drawn value of 60 with Max 50 shows 50, and with Max 0 the bar
    // runs from 0 to 1.
    m_prg->setValue(qBound(0, f.Prg.DrawnValue(), qMax(1, f.Prg.Max())));
    m_chkRequestbyList->setChecked(f.chkRequestbyList);
    m_chkProcess->setChecked(f.chkProcess);
    m_chkProcess->setEnabled(f.chkProcessEnabled);
    // setText moves the cursor to the end, so an equal text is left alone; otherwise typing in the
    // middle of the number would jump.
    if (m_txbBlock->text() != f.txbBlock)
        m_txbBlock->setText(f.txbBlock);
    m_txbBlock->setVisible(f.txbBlockVisible);
    // The caption belongs to the block box and shares its flag, so the two appear and vanish
    // together.
    m_label1->setVisible(f.txbBlockVisible);
    m_chkUseVer->setChecked(f.chkUseVer);
    m_chkUpdate->setChecked(f.chkUpdate);
    m_chkDebug->setChecked(f.chkDebug);
    m_cmdUpdate->setText(f.cmdUpdateCaption);
    m_drawing = false;
    setVisible(f.Visible());
    // Long runs redraw between steps: paint now.
    if (isVisible())
        repaint();
}

} // namespace korvane
