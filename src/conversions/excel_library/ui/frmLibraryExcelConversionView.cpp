/*
 * Builds the conversion window's widgets once and from then on moves state between them and the
 * form. User input goes one way: a signal writes the form's field where there is one to write,
 * then runs the matching handler. Redraw goes the other way and copies the form's fields onto the
 * widgets, with m_redrawing marking that phase so that forwarded signals are dropped. The form is
 * held by a QPointer and can go away before the view, so code that runs after construction tests
 * m_form first. Positions are given in twips and converted to pixels.
 */
#include "conversions/excel_library/ui/frmLibraryExcelConversionView.h"

#include "common/ui/CaptionFit.h"
#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/ViewWidgets.h"
#include "common/ui/QtUiServices.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace korvane {

namespace {

// Shared set-up of both lists: flat rows that cannot be edited in place, with several selectable
// at once. The sheet list narrows the selection afterwards.
QTreeWidget* ListView(const char* name, QWidget* parent)
{
    auto* list = Named(new QTreeWidget(parent), name);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

} // namespace

// The form must not be null: its list models and progress state are used here without a test.
// Widgets are created first, then connected, then drawn, because Redraw dereferences the member
// pointers.
frmLibraryExcelConversionView::frmLibraryExcelConversionView(frmLibraryExcelConversion* form, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), m_form(form)
{
    setObjectName(QStringLiteral("frmLibraryExcelConversion"));
    setWindowTitle(frmLibraryExcelConversion::Caption());
    // At 96 dpi a pixel is 15 twips, so 9600 by 8400 twips come to 640 by 560 pixels.
    const QSize size(TwipsToPixels(this, 9600), TwipsToPixels(this, 8400));
    setFixedSize(size);

    auto* menu = new QMenuBar(this);
    QAction* mnuMain = menu->addAction(QStringLiteral("Main"));
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    QAction* mnuPartBrowser = menu->addAction(QStringLiteral("Part Browser"));
    mnuPartBrowser->setObjectName(QStringLiteral("mnuPartBrowser"));
    // No layout manages this window, so the menu bar gets its width from the window and its height
    // from its own size hint.
    menu->setGeometry(0, 0, size.width(), menu->sizeHint().height());

    auto* fraApplication = Named(new QGroupBox(QStringLiteral("Application"), this), "fraApplication");
    Place(fraApplication, 240, 360, 4200, 1200);
    m_optLogic = Named(new QRadioButton(QStringLiteral("PADS Logic"), fraApplication), "optLogic");
    // These coordinates count from the frame's corner, not the window's, since the frame is the
    // parent. Sharing that parent also makes the two radio buttons exclusive.
    m_optLogic->setGeometry(TwipsToPixels(this, 120), TwipsToPixels(this, 300), TwipsToPixels(this, 1800),
                            TwipsToPixels(this, 285));
    m_optLayout = Named(new QRadioButton(QStringLiteral("PADS Layout"), fraApplication), "optLayout");
    m_optLayout->setGeometry(TwipsToPixels(this, 120), TwipsToPixels(this, 700), TwipsToPixels(this, 1800),
                             TwipsToPixels(this, 285));
    // Redraw sets this button's check mark but not its visibility, so it stays hidden.
    m_optLayout->hide();
    auto* cmdReadLibList = Named(new QPushButton(QStringLiteral("Read Library list"), fraApplication), "cmdReadLibList");
    cmdReadLibList->setGeometry(TwipsToPixels(this, 2100), TwipsToPixels(this, 300), TwipsToPixels(this, 1900),
                                TwipsToPixels(this, 375));

    m_lblStat = Named(new QLabel(this), "lblStat");
    Place(m_lblStat, 4600, 420, 4700, 285);
    // The INI's path is long on any real installation: shown whole over up to three lines.
    m_lblPadsINI = Named(new QLabel(this), "lblPadsINI");
    m_lblPadsINI->setWordWrap(true);
    m_lblPadsINI->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(m_lblPadsINI, 4600, 780, 4700, 840);

    m_lstPcbLibListV = ListView("lstPcbLibListV", this);
    Place(m_lstPcbLibListV, 240, 1680, 4200, 3000);
    // The adapter ties the form's list model to the widget, which is why Redraw does not touch the
    // rows.
    new ListViewAdapter(&m_form->lstPcbLibListV, m_lstPcbLibListV);

    Place(Named(new QLabel(QStringLiteral("Selected Library"), this), "Label3"), 4600, 1680, 1600, 285);
    m_txbSelectedLib = Named(new QLineEdit(this), "txbSelectedLib");
    m_txbSelectedLib->setReadOnly(true);
    Place(m_txbSelectedLib, 6300, 1680, 3000, 315);
    Place(Named(new QLabel(QStringLiteral("Target Library"), this), "Label4"), 4600, 2100, 1600, 285);
    m_txbNewlib = Named(new QLineEdit(this), "txbNewlib");
    Place(m_txbNewlib, 6300, 2100, 3000, 315);

    m_cmdConvertToExcel = Named(new QPushButton(QStringLiteral("To Excel"), this), "cmdConvertToExcel");
    Place(m_cmdConvertToExcel, 4600, 2600, 2200, 375);
    m_cmdConvertFromExcel = Named(new QPushButton(QStringLiteral("From  Excel to .p file"), this), "cmdConvertFromExcel");
    Place(m_cmdConvertFromExcel, 7000, 2600, 2300, 375);
    m_cmdCreateCopyAndLoad = Named(new QPushButton(QStringLiteral("Load to library"), this), "cmdCreateCopyAndLoad");
    Place(m_cmdCreateCopyAndLoad, 4600, 3100, 2200, 375);

    m_lblList = Named(new QLabel(this), "lblList");
    m_lblList->setWordWrap(true);
    Place(m_lblList, 4600, 3600, 4700, 480);
    m_lstSheets = ListView("lstSheets", this);
    // Replaces the extended selection set by ListView: one sheet is converted at a time, and
    // GetSelectedSheet takes the first selected row.
    m_lstSheets->setSelectionMode(QAbstractItemView::SingleSelection);
    Place(m_lstSheets, 4600, 4100, 4700, 1300);
    new ListViewAdapter(&m_form->lstSheets, m_lstSheets);
    m_cmdConvertFromList = Named(new QPushButton(QStringLiteral("Convert"), this), "cmdConvertFromList");
    Place(m_cmdConvertFromList, 7800, 5500, 1500, 375);

    auto* label1 = Named(new QLabel(QStringLiteral("Note: When 'Excel to .p file' is completed, use PADS Library manager "
                                                   "to load the generated .p file to library."),
                                    this),
                         "Label1");
    label1->setWordWrap(true);
    Place(label1, 240, 6000, 9000, 480);
    auto* label2 = Named(
        new QLabel(QStringLiteral("Tip: It is a good idea to import the data to a new library first to test the data."), this),
        "Label2");
    label2->setWordWrap(true);
    Place(label2, 240, 6500, 9000, 300);
    m_Label5 = Named(new QLabel(this), "Label5");
    Place(m_Label5, 240, 6850, 9000, 285);
    m_lblStatus = Named(new QLabel(this), "lblStatus");
    Place(m_lblStatus, 240, 7200, 7000, 285);
    m_prgbar = Named(new QProgressBar(this), "prgbar");
    FollowProgress(form->prgbar, m_prgbar);
    Place(m_prgbar, 240, 7550, 7000, 255);
    auto* cmdClose = Named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");
    Place(cmdClose, 7800, 7450, 1500, 375);

    // Makes a slot for a handler without arguments. Control and handler are captured by value
    // because the slot outlives this constructor; the form and the redraw flag are tested when the
    // signal arrives, not when it is connected.
    const auto forward = [this](QObject* control, void (frmLibraryExcelConversion::*handler)()) {
        return [this, control, handler] {
            if (m_form && !m_redrawing)
                RunForwarded(control, m_form.data(), handler);
        };
    };
    // Connected to clicked, not toggled: setChecked in Redraw emits toggled but not clicked, so
    // drawing the state does not run the handler.
    connect(m_optLogic, &QRadioButton::clicked, this, [this] {
        if (!m_form)
            return;
        // Both flags change before the handler runs, so it finds the new choice and never sees
        // both set.
        m_form->optLogic = true;
        m_form->optLayout = false;
        RunForwarded(m_optLogic, m_form.data(), &frmLibraryExcelConversion::optLogic_Click);
    });
    connect(m_optLayout, &QRadioButton::clicked, this, [this] {
        if (!m_form)
            return;
        m_form->optLogic = false;
        m_form->optLayout = true;
        RunForwarded(m_optLayout, m_form.data(), &frmLibraryExcelConversion::optLayout_Click);
    });
    connect(cmdReadLibList, &QPushButton::clicked, this,
            forward(cmdReadLibList, &frmLibraryExcelConversion::cmdReadLibList_Click));
    connect(m_lstPcbLibListV, &QTreeWidget::itemClicked, this,
            forward(m_lstPcbLibListV, &frmLibraryExcelConversion::lstPcbLibListV_Click));
    connect(m_cmdConvertToExcel, &QPushButton::clicked, this,
            forward(m_cmdConvertToExcel, &frmLibraryExcelConversion::cmdConvertToExcel_Click));
    connect(m_cmdConvertFromExcel, &QPushButton::clicked, this,
            forward(m_cmdConvertFromExcel, &frmLibraryExcelConversion::cmdConvertFromExcel_Click));
    connect(m_cmdConvertFromList, &QPushButton::clicked, this,
            forward(m_cmdConvertFromList, &frmLibraryExcelConversion::cmdConvertFromList_Click));
    connect(m_cmdCreateCopyAndLoad, &QPushButton::clicked, this,
            forward(m_cmdCreateCopyAndLoad, &frmLibraryExcelConversion::cmdCreateCopyAndLoad_Click));
    connect(cmdClose, &QPushButton::clicked, this, forward(cmdClose, &frmLibraryExcelConversion::cmdClose_Click));
    connect(mnuMain, &QAction::triggered, this, forward(mnuMain, &frmLibraryExcelConversion::mnuMain_Click));
    connect(mnuPartBrowser, &QAction::triggered, this,
            forward(mnuPartBrowser, &frmLibraryExcelConversion::mnuPartBrowser_Click));
    // textEdited comes from the user's typing only, not from setText, so text drawn by Redraw is
    // not written back to the form.
    connect(m_txbNewlib, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_form)
            m_form->txbNewlib = text;
    });

    FollowForm(this, m_form, &frmLibraryExcelConversionView::Redraw);
    // The first draw is explicit, so that state the form held before this view existed appears
    // too.
    Redraw();
}

void frmLibraryExcelConversionView::Place(QWidget* widget, int left, int top, int width, int height)
{
    PlaceInTwips(widget, left, top, width, height);
}

void frmLibraryExcelConversionView::Redraw()
{
    if (!m_form)
        return;
    const frmLibraryExcelConversion& f = *m_form;
    // Must be cleared again at the end: a return added in between would leave the forwarded
    // buttons, lists and menus dead.
    m_redrawing = true;
    m_optLogic->setChecked(f.optLogic);
    m_optLayout->setChecked(f.optLayout);
    m_lblStat->setText(f.lblStat);
    // Word wrap needs places to break, and a path may have no spaces, so the text is prepared
    // before it goes to the label.
    m_lblPadsINI->setText(BreakableAtSeparators(f.lblPadsINI));
    // QLineEdit::setText moves the cursor to the end. Leaving equal text alone keeps the cursor in
    // place when a redraw follows the user's typing in the target field.
    SetTextIfChanged(m_txbSelectedLib, f.txbSelectedLib);
    SetTextIfChanged(m_txbNewlib, f.txbNewlib);
    m_cmdConvertToExcel->setEnabled(f.cmdConvertToExcelEnabled);
    m_cmdConvertFromExcel->setEnabled(f.cmdConvertFromExcelEnabled);
    m_cmdCreateCopyAndLoad->setEnabled(f.cmdCreateCopyAndLoadEnabled);
    m_lblList->setText(f.lblList);
    QFont font = m_lblList->font();
    font.setBold(f.lblListBold);
    m_lblList->setFont(font);
    m_lblList->setVisible(f.lblListVisible);
    m_lstSheets->setVisible(f.lstSheetsVisible);
    m_cmdConvertFromList->setVisible(f.cmdConvertFromListVisible);
    m_Label5->setText(f.Label5);
    m_lblStatus->setText(f.lblStatus);
    // A QProgressBar with minimum and maximum both 0 shows a busy animation, so the maximum is at
    // least 1. It is set before the value, which has to fit the new range.
    m_prgbar->setMaximum(std::max(f.prgbar.Max(), 1));
    // QProgressBar ignores a value outside its range, so it is clamped: 12 with a maximum of 10 is
    // drawn as 10, and with a maximum of 0 the range is 0 to 1.
    m_prgbar->setValue(std::clamp(f.prgbar.DrawnValue(), 0, std::max(f.prgbar.Max(), 1)));
    m_prgbar->setVisible(f.prgbar.Visible());
    // The form decides whether the window itself shows, from the first draw in the constructor on.
    setVisible(f.Visible());
    m_redrawing = false;
}

// While the form is loaded, a close request is refused and turned into an unload of the form, so
// that leaving goes through the form's logic. Once the form is unloaded or gone, the window closes
// in the usual way.
void frmLibraryExcelConversionView::closeEvent(QCloseEvent* event)
{
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        Windows().Unload(m_form);
        return;
    }
    event->accept();
}

} // namespace korvane
