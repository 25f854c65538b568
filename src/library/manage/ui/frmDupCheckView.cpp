#include "library/manage/ui/frmDupCheckView.h"

#include "common/ui/FormViews.h"
#include "common/ui/QtUiServices.h"
#include "common/ui/ViewWidgets.h"
#include "common/WindowOpeners.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korvane {

frmDupCheckView::frmDupCheckView(frmDupCheck* form, QWidget* parent) : QWidget(parent), m_form(form)
{
    setObjectName(QStringLiteral("frmDupCheck"));
    setWindowTitle(QStringLiteral("Duplicate library item checks"));
    auto* layout = new QVBoxLayout(this);
    // Two kinds a row, each box in the place of its longer caption: a kind being checked says so
    // without moving the others.
    auto* kinds = new QGridLayout;
    // The style lets boxes side by side share their margins; these keep a gap of their own.
    kinds->setHorizontalSpacing(12);
    for (int i = 0; i < frmDupCheck::kKinds; ++i) {
        m_chkItms[i] = new QCheckBox(QLatin1String(frmDupCheck::kCaptions[i]), this);
        m_chkItms[i]->setObjectName(QStringLiteral("chkItms%1").arg(i));
        HoldPlaceOfCaptions(m_chkItms[i], {QLatin1String(frmDupCheck::kRunningCaptions[i])});
        kinds->addWidget(m_chkItms[i], i / 2, i % 2);
        connect(m_chkItms[i], &QCheckBox::clicked, this, [this, i](bool on) {
            if (!m_form || m_redrawing)
                return;
            m_form->chkItms[i] = on;
            RunForwarded(m_chkItms[i], m_form.data(), &frmDupCheck::chkItms_Click, i);
        });
    }
    layout->addLayout(kinds);
    m_lstV = new QTreeWidget(this);
    m_lstV->setObjectName(QStringLiteral("lstV"));
    m_lstV->setRootIsDecorated(false);
    m_lstV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The last column keeps the width of its longest library list instead of shrinking to what the
    // window leaves it, and every row counts, not the first thousand.
    m_lstV->header()->setStretchLastSection(false);
    m_lstV->header()->setResizeContentsPrecision(-1);
    layout->addWidget(m_lstV, 1);
    m_Label1 = new QLabel(this);
    m_Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(m_Label1);
    m_prgbar = new QProgressBar(this);
    m_prgbar->setObjectName(QStringLiteral("prgbar"));
    FollowProgress(form->prgbar, m_prgbar, false);
    layout->addWidget(m_prgbar);
    auto* fraShow = new QGroupBox(QStringLiteral("Show report using"), this);
    fraShow->setObjectName(QStringLiteral("fraShow"));
    auto* show = new QHBoxLayout(fraShow);
    m_optTxt = new QRadioButton(QStringLiteral("Text file"), fraShow);
    m_optTxt->setObjectName(QStringLiteral("optTxt"));
    m_optExc = new QRadioButton(QStringLiteral("Excel"), fraShow);
    m_optExc->setObjectName(QStringLiteral("optExc"));
    show->addWidget(m_optTxt);
    show->addWidget(m_optExc);
    layout->addWidget(fraShow);
    auto* buttons = new QHBoxLayout;
    auto* cmdCheck = new QPushButton(QStringLiteral("Check"), this);
    cmdCheck->setObjectName(QStringLiteral("cmdCheck"));
    m_cmdWrite = new QPushButton(QStringLiteral("Report"), this);
    m_cmdWrite->setObjectName(QStringLiteral("cmdWrite"));
    auto* cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    buttons->addWidget(cmdCheck);
    buttons->addWidget(m_cmdWrite);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    // The window goes no smaller than its least size, nor narrower than its rows need once the
    // style has measured them: the layout keeps the width, the strut its least part.
    setMinimumHeight(frmDupCheck::kMinSize);
    const QMargins margins = layout->contentsMargins();
    layout->addStrut(frmDupCheck::kMinSize - margins.left() - margins.right());

    connect(m_optTxt, &QRadioButton::toggled, this, [this](bool on) {
        if (m_form && !m_redrawing)
            m_form->optTxt = on;
    });
    ForwardToForm(cmdCheck, &QPushButton::clicked, this, m_form, &frmDupCheck::cmdCheck_Click);
    ForwardToForm(m_cmdWrite, &QPushButton::clicked, this, m_form, &frmDupCheck::cmdWrite_Click);
    ForwardToForm(cmdClose, &QPushButton::clicked, this, m_form, &frmDupCheck::cmdClose_Click);
    connect(form, &Form::changed, this, &frmDupCheckView::Redraw);
    connect(form, &Form::unloaded, this, [this] {
        m_form = nullptr;
        close();
        deleteLater();
    });
    Redraw();
}

void frmDupCheckView::Redraw()
{
    if (!m_form)
        return;
    m_redrawing = true;
    for (int i = 0; i < frmDupCheck::kKinds; ++i) {
        m_chkItms[i]->setChecked(m_form->chkItms[i]);
        m_chkItms[i]->setText(m_form->chkItmsCaption[i]);
    }
    m_lstV->clear();
    m_lstV->setHeaderLabels(m_form->lstVHeaders);
    const int half = qMax(10, m_lstV->width() / 2 - 10);
    m_lstV->setColumnWidth(0, half);
    m_lstV->setColumnWidth(1, half);
    for (int r = 0; r < m_form->lstV.size(); ++r) {
        auto* item = new QTreeWidgetItem(m_lstV, m_form->lstV[r]);
        for (int c = 0; c < item->columnCount(); ++c)
            item->setToolTip(c, item->text(c));
        if (r == m_form->lstVBoldRow) {
            QFont bold = item->font(0);
            bold.setBold(true);
            item->setFont(0, bold);
        }
    }
    // Each column is at least as wide as its longest text (the list scrolls sideways beyond the
    // window), so no item or library name is cut.
    for (int c = 0; c < m_lstV->columnCount(); ++c) {
        m_lstV->resizeColumnToContents(c);
        m_lstV->setColumnWidth(c, qMax(m_lstV->columnWidth(c), half));
    }
    m_lstV->clearSelection();
    m_Label1->setText(m_form->Label1);
    m_Label1->setVisible(m_form->Label1Visible);
    m_prgbar->setVisible(m_form->prgbarVisible);
    m_prgbar->setMaximum(qMax(1, m_form->prgbar.Max()));
    m_prgbar->setValue(qMin(m_form->prgbar.DrawnValue(), m_prgbar->maximum()));
    m_optTxt->setChecked(m_form->optTxt);
    m_optExc->setChecked(!m_form->optTxt);
    m_cmdWrite->setEnabled(m_form->cmdWriteEnabled);
    setVisible(m_form->Visible());
    m_redrawing = false;
}

void frmDupCheckView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_form && !m_redrawing)
        m_form->Form_Resize(event->size().width(), event->size().height());
}

void frmDupCheckView::closeEvent(QCloseEvent* event)
{
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        Windows().Unload(m_form);
        return;
    }
    event->accept();
}

void RegisterDupCheckWindowOpener()
{
    SetWindowOpener(QStringLiteral("frmDupCheck"), [] {
        auto* form = new frmDupCheck;
        Windows().Load(form);
        new frmDupCheckView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
}

void UnregisterDupCheckWindowOpener() { SetWindowOpener(QStringLiteral("frmDupCheck"), {}); }

} // namespace korvane
