/*
 * Shows the variant manager's state in Qt widgets and passes the user's actions back to the form.
 * The constructor builds the widgets and enters them in m_widgets under the names by which the
 * form's layout places them. Handlers call the form, and when it emits controlsChanged, Redraw
 * copies its fields into the widgets. m_redrawing marks that copying, so signals and resizes it
 * sets off are not taken for user input. The form measures in twips; the conversion to pixels and
 * the room for the menu bar are handled here.
 */
#include "variants/model/manager/ui/frmVariantManagerView.h"

#include "common/UnsavedEdits.h"
#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/ViewWidgets.h"
#include "common/ui/QtUiServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace korvane {

namespace {

QString ColorSheet(qint64 rgb)
{
    // Pads to six hex digits, so 255 becomes "#0000ff"; unpadded it would be "#ff", which is no
    // valid colour.
    return QStringLiteral("background-color: #%1;").arg(rgb, 6, 16, QLatin1Char('0'));
}

} // namespace

// The form must be alive here, as its list and grid models are bound to widgets below. Later
// handlers test m_form first, since the view can still get events once the form is gone.
frmVariantManagerView::frmVariantManagerView(frmVariantManager* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmVariantManager"));

    auto* menuBar = new QMenuBar(this);
    // Returns the action so that a shortcut or a check mark can be added. Redraw finds three of
    // these actions by object name, so a name changed here must be changed there as well.
    const auto action = [this](QMenu* menu, const QString& text, const char* name, void (frmVariantManager::*handler)()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        ForwardToForm(a, &QAction::triggered, this, m_form, handler);
        return a;
    };
    QMenu* mnuFile = menuBar->addMenu(QStringLiteral("File"));
    action(mnuFile, QStringLiteral("New"), "mnuNew", &frmVariantManager::mnuNew_Click);
    action(mnuFile, QStringLiteral("Save"), "mnuSave", &frmVariantManager::mnuSave_Click);
    action(mnuFile, QStringLiteral("Save as"), "mnuSaveAs", &frmVariantManager::mnuSaveAs_Click);
    action(mnuFile, QStringLiteral("Project Manager"), "mnuProjectManager", &frmVariantManager::mnuProjectManager_Click);
    action(mnuFile, QStringLiteral("Close"), "mnuClose", &frmVariantManager::mnuClose_Click);
    action(mnuFile, QStringLiteral("Exit"), "mnuExit", &frmVariantManager::mnuExit_Click);
    QMenu* mnuPads = menuBar->addMenu(QStringLiteral("PADS"));
    action(mnuPads, QStringLiteral("Open original file"), "mnuOpenOriginalFile", &frmVariantManager::mnuOpenOriginalFile_Click);
    action(mnuPads, QStringLiteral("Save to Logic"), "mnuSaveToLogic", &frmVariantManager::cmdSaveToLogic_Click);
    action(mnuPads, QStringLiteral("Save to Layout"), "mnuSaveToLayout", &frmVariantManager::cmdSaveToLayout_Click);
    action(mnuPads, QStringLiteral("Load Parts from Logic"), "mnuReload", &frmVariantManager::mnuReload_Click);
    action(mnuPads, QStringLiteral("Load Parts from Layout"), "mnuReloadLayout", &frmVariantManager::mnuReloadLayout_Click);
    QMenu* mnuTools = menuBar->addMenu(QStringLiteral("Tools"));
    action(mnuTools, QStringLiteral("Report Writer"), "mnuReportWriter", &frmVariantManager::mnuReportWriter_Click);
    action(mnuTools, QStringLiteral("Check Substitute Attribute"), "mnuSubstCheck", &frmVariantManager::mnuSubstCheck_Click)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    action(mnuTools, QStringLiteral("Check and Fix substitute attribute"), "mnuCheckAndFixSubstAttr",
           &frmVariantManager::mnuCheckAndFixSubstAttr_Click)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    action(mnuTools, QStringLiteral("Restore attribute visibility"), "mnuRestoreVisibility",
           &frmVariantManager::mnuRestoreVisibility_Click);
    QAction* openInEditor = action(mnuTools, QStringLiteral("Open selected part in Editor"), "mnuOpenInEditor",
                                   &frmVariantManager::mnuOpenInEditor_Click);
    openInEditor->setCheckable(true);
    QMenu* mnuSettings = menuBar->addMenu(QStringLiteral("Settings"));
    action(mnuSettings, QStringLiteral("Variant Properties"), "mnuVariantProperties",
           &frmVariantManager::mnuVariantProperties_Click);
    action(mnuSettings, QStringLiteral("Variant Settings"), "mnuVariantSettings", &frmVariantManager::mnuVariantSettings_Click);
    action(mnuSettings, QStringLiteral("General Settings"), "mnuGeneralSettings", &frmVariantManager::mnuGeneralSettings_Click);
    // The form's layout does not count the menu bar, so this height is added to each top when
    // placing and taken off again in resizeEvent.
    m_menuHeight = menuBar->sizeHint().height();

    // The name serves as object name and as key in m_widgets. Place hands that key to the form's
    // layout, so it must match the name used there.
    const auto text = [this](const char* name, bool readOnly = true) {
        auto* box = Named(new QLineEdit(this), QString::fromLatin1(name));
        box->setReadOnly(readOnly);
        m_widgets.insert(QString::fromLatin1(name), box);
        return box;
    };
    const auto label = [this](const char* name, const QString& caption) {
        auto* l = Named(new QLabel(caption, this), QString::fromLatin1(name));
        m_widgets.insert(QString::fromLatin1(name), l);
        return l;
    };
    // Stores the new state in the form through the member pointer before the handler runs, so the
    // handler can read it there. QCheckBox emits clicked for the user's clicks but not for
    // setChecked, so Redraw does not set this off.
    const auto check = [this](const char* name, const QString& caption, bool frmVariantManager::*state,
                              void (frmVariantManager::*handler)()) {
        auto* box = Named(new QCheckBox(caption, this), QString::fromLatin1(name));
        m_widgets.insert(QString::fromLatin1(name), box);
        connect(box, &QCheckBox::clicked, this, [this, box, state, handler](bool on) {
            if (!m_form || m_redrawing)
                return;
            m_form->*state = on;
            RunForwarded(box, m_form.data(), handler);
        });
        return box;
    };
    const auto button = [this](const char* name, const QString& caption, void (frmVariantManager::*handler)()) {
        auto* b = Named(new QPushButton(caption, this), QString::fromLatin1(name));
        m_widgets.insert(QString::fromLatin1(name), b);
        // A null handler leaves clicked unconnected; cmdVleft and cmdVRight use this because they
        // react to pressed instead.
        if (handler)
            ForwardToForm(b, &QPushButton::clicked, this, m_form, handler);
        return b;
    };

    label("lblFile", QStringLiteral("File"));
    m_txbOrigFilenm = text("txbOrigFilenm");
    label("lblProj", QStringLiteral("Project / Rev"));
    m_txbProj = text("txbProj");
    m_txbRev = text("txbRev");
    label("lblCompcount", QStringLiteral("Parts"));
    m_txbCompcount = text("txbCompcount");
    button("cmdColNarrower", QStringLiteral("<"), &frmVariantManager::cmdColNarrower_Click);
    m_txbW = text("txbW", false);
    // textEdited reports typing but not setText, so Redraw can fill the box without writing back
    // into the form.
    connect(m_txbW, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_form)
            m_form->txbW = t;
    });
    button("cmdColWider", QStringLiteral(">"), &frmVariantManager::cmdColWider_Click);
    button("cmdResetWidths", QStringLiteral("R"), &frmVariantManager::cmdResetWidths_Click)
        ->setToolTip(QStringLiteral("Reset widths"));
    m_chkShowVariantsOnly = check("chkShowVariantsOnly", QStringLiteral("Show Variant Parts only"),
                                  &frmVariantManager::chkShowVariantsOnly, &frmVariantManager::chkShowVariantsOnly_Click);
    // Created without a caption, because Redraw sets it from the form's chkHideNECaption.
    m_chkHideNE = check("chkHideNE", QString(), &frmVariantManager::chkHideNE, &frmVariantManager::chkHideNE_Click);
    label("lblAvs", QStringLiteral("Variants"));
    m_lsbAvs = Named(new QListWidget(this), QStringLiteral("lsbAvs"));
    m_widgets.insert(QStringLiteral("lsbAvs"), m_lsbAvs);
    new ListBoxAdapter(&form->lsbAvs, m_lsbAvs);
    // itemSelectionChanged also fires when code changes the selection, so changes made during
    // Redraw are kept from the form.
    connect(m_lsbAvs, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_form && !m_redrawing)
            RunForwarded(m_lsbAvs, m_form.data(), &frmVariantManager::lsbAvs_Click);
    });
    label("lblSelected", QStringLiteral("Selected variants"));
    m_txtSelectedAopt = text("txtSelectedAopt");
    m_chkConnecToLogic = check("chkConnecToLogic", QStringLiteral("Select in Logic"), &frmVariantManager::chkConnecToLogic,
                               &frmVariantManager::chkConnecToLogic_Click);
    m_chkCrossprobeTo = check("chkCrossprobeTo", QStringLiteral("Crossprobe to PADS"), &frmVariantManager::chkCrossprobeTo,
                              &frmVariantManager::chkCrossprobeTo_Click);
    label("lblExpl", QStringLiteral("Colour codes:"));
    const QStringList legends{QStringLiteral("Not Installed"), QStringLiteral("Substituted"), QStringLiteral("Not in Lib"),
                              QStringLiteral("Decal mismatch")};
    // Runs parallel to legends: index 0 pairs kColorNotInstalled with "Not Installed", shown by
    // boxColor1 and lbl1. A further colour needs an entry in both lists and a higher loop bound.
    const qint64 colours[] = {kColorNotInstalled, kColorSubstituted, kColorNotInLib, kColorDecalMismatch};
    for (int i = 0; i < 4; ++i) {
        const QByteArray boxName = QStringLiteral("boxColor%1").arg(i + 1).toLatin1();
        QLabel* box = label(boxName.constData(), QString());
        box->setStyleSheet(ColorSheet(colours[i]));
        label(QStringLiteral("lbl%1").arg(i + 1).toLatin1().constData(), legends.at(i));
    }
    m_vbG = Named(new QTableWidget(this), QStringLiteral("vbG"));
    m_vbG->verticalHeader()->hide();
    m_widgets.insert(QStringLiteral("vbG"), m_vbG);
    new GridAdapter(&form->vbG, m_vbG);
    connect(m_vbG, &QTableWidget::itemSelectionChanged, this, [this] {
        if (m_form && !m_redrawing)
            m_form->vbG_SelChange();
    });
    // Pressing a cell that is already selected need not change the selection, so presses are
    // passed on separately.
    connect(m_vbG, &QTableWidget::cellPressed, this, [this] {
        if (m_form && !m_redrawing)
            m_form->vbG_MouseDown();
    });
    m_txtSelectedPart = text("txtSelectedPart");
    // The form's method is called directly here, so Redraw follows to show whatever it changed.
    connect(m_txbOrigFilenm, &QLineEdit::editingFinished, this, [this] {
        if (m_form) {
            m_form->txbOrigFilenm_LostFocus();
            Redraw();
        }
    });
    m_txbBasePtype = text("txbBasePtype");
    m_txbBasedecal = text("txbBasedecal");
    m_DG = Named(new QTreeWidget(this), QStringLiteral("DG"));
    m_widgets.insert(QStringLiteral("DG"), m_DG);
    new ListViewAdapter(&form->DG, m_DG);
    connect(m_DG->header(), &QHeaderView::sectionResized, this, [this](int column, int, int pixels) {
        if (!m_form || m_redrawing)
            return;
        // Pixels per twip, measured over a whole inch of 1440 twips to keep the rounding error
        // small. If an inch is 96 pixels, a column of 200 pixels becomes 200 * 1440 / 96 = 3000
        // twips; adding 0.5 rounds to the nearest.
        const double perTwip = TwipsToPixels(this, 1440) / 1440.0;
        m_form->DG_ColResize(column, static_cast<int>(pixels / perTwip + 0.5));
    });
    label("Adodc1", QString());
    // Connects to pressed, so the modifier keys are read as the button goes down and handed to the
    // form's method.
    const auto mouseDown = [this](QPushButton* b, bool left) {
        connect(b, &QPushButton::pressed, this, [this, b, left] {
            if (!m_form)
                return;
            const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
            RunForwarded(b, m_form.data(),
                         left ? &frmVariantManager::cmdVleft_MouseDown : &frmVariantManager::cmdVRight_MouseDown, mods);
        });
    };
    mouseDown(button("cmdVleft", QStringLiteral("<"), nullptr), true);
    mouseDown(button("cmdVRight", QStringLiteral(">"), nullptr), false);
    m_cmdSplitLeft = button("cmdSplitLeft", QStringLiteral("<"), &frmVariantManager::cmdSplitLeft_Click);
    m_cmdSplitRight = button("cmdSplitRight", QStringLiteral(">"), &frmVariantManager::cmdSplitRight_Click);
    m_prg = Named(new QProgressBar(this), QStringLiteral("prg"));
    FollowProgress(form->prg, m_prg);
    m_widgets.insert(QStringLiteral("prg"), m_prg);
    auto* fraCands = Named(new QGroupBox(QStringLiteral("Candidates"), this), QStringLiteral("fraCands"));
    m_widgets.insert(QStringLiteral("fraCands"), fraCands);
    // A QGroupBox that is not checkable emits no clicked signal, so mouse releases on the frame
    // are caught in eventFilter.
    fraCands->installEventFilter(this);
    // Both options are children of the window, not of the frame, and are created after it so that
    // they lie on top. They stay out of m_widgets, so Redraw places them itself from the frame's
    // rectangle.
    m_optMatchingDecal = Named(new QRadioButton(QStringLiteral("Matching decal"), this), QStringLiteral("optMatchingDecal"));
    m_optAllParts = Named(new QRadioButton(QStringLiteral("All parts"), this), QStringLiteral("optAllParts"));
    connect(m_optMatchingDecal, &QRadioButton::clicked, this, [this] {
        if (m_form && !m_redrawing)
            RunForwarded(m_optMatchingDecal, m_form.data(), &frmVariantManager::optMatchingDecal_Click);
    });
    connect(m_optAllParts, &QRadioButton::clicked, this, [this] {
        if (m_form && !m_redrawing)
            RunForwarded(m_optAllParts, m_form.data(), &frmVariantManager::optAllParts_Click);
    });
    button("cmdCandSubst", QStringLiteral("Set Substitute"), &frmVariantManager::cmdCandSubst_Click);
    button("cmdCandSubstFrBr", QStringLiteral("Subst from Browser"), &frmVariantManager::cmdCandSubstFrBr_Click);
    button("cmdNewVar", QStringLiteral("New"), &frmVariantManager::cmdNewVar_Click);
    button("cmdToExcel", QStringLiteral("toExcel"), &frmVariantManager::cmdToExcel_Click);
    button("cmdFrExcel", QStringLiteral("frExcel"), &frmVariantManager::cmdFrExcel_Click);
    button("cmdRemove", QStringLiteral("Remove"), &frmVariantManager::cmdRemove_Click);
    button("cmdNotInstalled", QStringLiteral("Not Installed"), &frmVariantManager::cmdNotInstalled_Click);
    button("cmdRemoveFromAssembly", QStringLiteral("Remove"), &frmVariantManager::cmdRemoveFromAssembly_Click)
        ->setToolTip(QStringLiteral("Removes variant definition for selected parts"));
    m_chkCreatetable = check("chkCreatetable", QStringLiteral("Create table"), &frmVariantManager::chkCreatetable,
                             &frmVariantManager::chkCreatetable_Click);
    m_chkUpdVisibility = check("chkUpdVisibility", QStringLiteral("Update visibility"),
                               &frmVariantManager::chkUpdVisibility, &frmVariantManager::chkUpdVisibility_Click);
    // The variant output's commands: enabled once the output module has set them.
    m_cmdSaveToLogic = button("cmdSaveToLogic", QStringLiteral("Save To Logic"), &frmVariantManager::cmdSaveToLogic_Click);
    m_cmdSaveToLayout = button("cmdSaveToLayout", QStringLiteral("Save To Layout"), &frmVariantManager::cmdSaveToLayout_Click);
    m_cmdCreateLogicVariant = button("cmdCreateLogicVariant", QStringLiteral("Create Logic Variants"),
                                     &frmVariantManager::cmdCreateLogicVariant_Click);
    // Built without the check helper because no form method goes with it; a click just stores the
    // state.
    m_chkNew = Named(new QCheckBox(QStringLiteral("Use new merge"), this), QStringLiteral("chkNew"));
    m_widgets.insert(QStringLiteral("chkNew"), m_chkNew);
    connect(m_chkNew, &QCheckBox::clicked, this, [this](bool on) {
        if (m_form)
            m_form->chkNew = on;
    });
    button("cmdClose", QStringLiteral("Close"), &frmVariantManager::cmdClose_Click);

    connect(m_form, &frmVariantManager::controlsChanged, this, &frmVariantManagerView::Redraw);
    FollowForm(this, m_form, &frmVariantManagerView::Redraw);
    // The first drawing comes last, because Redraw uses the widget pointers set above without
    // testing them.
    Redraw();
}

// Converts twips to pixels and moves the widget down past the menu bar. With 15 twips to a pixel
// and a menu of 22 pixels, a top of 300 lands at 22 + 20 = 42; left, width and height get no
// offset.
void frmVariantManagerView::Place(QWidget* widget, const QString& name)
{
    const TwipsRect r = m_form->layout.Ctl(name);
    widget->setGeometry(TwipsToPixels(this, r.left), m_menuHeight + TwipsToPixels(this, r.top),
                        TwipsToPixels(this, r.width), TwipsToPixels(this, r.height));
}

// Copies the state afresh each time instead of tracking changes, so a new form field needs a line
// here to be seen. Returns at once when the form is gone or when a call arrives from within a
// running redraw.
void frmVariantManagerView::Redraw()
{
    if (!m_form || m_redrawing)
        return;
    const frmVariantManager& f = *m_form;
    m_redrawing = true;
    setWindowTitle(f.strCaption);
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it)
        Place(it.value(), it.key());
    const TwipsRect frame = f.layout.Ctl(QStringLiteral("fraCands"));
    // The two options one under the other inside the frame, under its caption.
    m_optMatchingDecal->setGeometry(TwipsToPixels(this, frame.left + 100),
                                    m_menuHeight + TwipsToPixels(this, frame.top + 270),
                                    TwipsToPixels(this, frame.width - 150), TwipsToPixels(this, 255));
    m_optAllParts->setGeometry(TwipsToPixels(this, frame.left + 100), m_menuHeight + TwipsToPixels(this, frame.top + 530),
                               TwipsToPixels(this, frame.width - 150), TwipsToPixels(this, 255));
    m_txbOrigFilenm->setText(f.txbOrigFilenm);
    m_txbProj->setText(f.txbProj);
    m_txbRev->setText(f.txbRev);
    m_txbCompcount->setText(f.txbCompcount);
    m_txtSelectedAopt->setText(f.txtSelectedAopt);
    m_txtSelectedPart->setText(f.txtSelectedPart);
    m_txbW->setText(f.txbW);
    m_txbBasePtype->setText(f.txbBasePtype);
    m_txbBasedecal->setText(f.txbBasedecal);
    m_chkHideNE->setText(f.chkHideNECaption);
    m_chkHideNE->setChecked(f.chkHideNE);
    m_chkShowVariantsOnly->setChecked(f.chkShowVariantsOnly);
    m_chkConnecToLogic->setChecked(f.chkConnecToLogic);
    m_chkConnecToLogic->setEnabled(f.chkConnecToLogicEnabled);
    m_chkCrossprobeTo->setChecked(f.chkCrossprobeTo);
    m_chkCrossprobeTo->setEnabled(f.chkCrossprobeToEnabled);
    m_chkCreatetable->setChecked(f.chkCreatetable);
    m_chkUpdVisibility->setChecked(f.chkUpdVisibility);
    // Needs both the form's own flag and the output commands, while the two save buttons depend on
    // the commands alone.
    m_cmdCreateLogicVariant->setEnabled(f.cmdCreateLogicVariantEnabled && f.HasOutputCommands());
    m_cmdSaveToLogic->setEnabled(f.HasOutputCommands());
    m_cmdSaveToLayout->setEnabled(f.HasOutputCommands());
    // Menu actions are not in m_widgets, so they are found by object name; a name that is not
    // found is skipped.
    for (const char* name : {"mnuSaveToLogic", "mnuSaveToLayout", "mnuRestoreVisibility"})
        if (auto* a = findChild<QAction*>(QLatin1String(name)))
            a->setEnabled(f.HasOutputCommands());
    m_chkNew->setChecked(f.chkNew);
    m_chkNew->setVisible(f.chkNewVisible);
    // The two buttons exclude each other, and Qt ignores the unchecking of the checked one. On a
    // change to "All parts" the first line therefore does nothing, and the second unchecks
    // "Matching decal" by checking its partner.
    m_optMatchingDecal->setChecked(f.optMatchingDecal);
    m_optAllParts->setChecked(f.optAllParts);
    m_cmdSplitLeft->setVisible(f.cmdSplitVisible);
    m_cmdSplitRight->setVisible(f.cmdSplitVisible);
    m_DG->setVisible(f.DGVisible);
    m_widgets.value(QStringLiteral("Adodc1"))->setVisible(f.DGVisible);
    // A maximum of 0 would turn the bar into a busy indicator, so it is at least 1. QProgressBar
    // ignores a value above its maximum, hence the cap: a maximum of 10 and a value of 12 draw 10.
    m_prg->setMaximum(qMax(1, f.prg.Max()));
    m_prg->setValue(qMin(f.prg.DrawnValue(), m_prg->maximum()));
    m_prg->setVisible(f.prg.Visible());
    const QSize size(TwipsToPixels(this, f.layout.W), m_menuHeight + TwipsToPixels(this, f.layout.H));
    if (this->size() != size)
        resize(size);
    // Must come before the flag is cleared. Qt delivers the pending resize event of a hidden
    // window when it is shown, and resizeEvent would pass that size back to the form if
    // m_redrawing were already false.
    setVisible(f.Visible());
    m_redrawing = false;
}

// Tells the form of a new window size, in twips and without the menu bar. Sizes that Redraw
// applies come from the form itself and are not sent back.
void frmVariantManagerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_form || m_redrawing)
        return;
    const double perTwip = TwipsToPixels(this, 1440) / 1440.0;
    // The reverse of TwipsToPixels: with 15 twips to a pixel, a width of 800 pixels gives 12000.
    const int w = static_cast<int>(width() / perTwip + 0.5);
    const int h = static_cast<int>((height() - m_menuHeight) / perTwip + 0.5);
    if (w != m_form->layout.W || h != m_form->layout.H)
        m_form->SetWindowSize(w, h);
}

bool frmVariantManagerView::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the frame "Candidates".
    if (event->type() == QEvent::MouseButtonRelease && m_form &&
        watched == m_widgets.value(QStringLiteral("fraCands")))
        m_form->fraCands_Click();
    // The event is passed on rather than consumed, so the group box still handles the release
    // itself.
    return QWidget::eventFilter(watched, event);
}

// While the form is loaded, the close is refused and left to Windows().Unload, so that the form
// decides when the window goes. Once the form is gone or no longer loaded there is nothing to ask
// about, and the close is accepted.
void frmVariantManagerView::closeEvent(QCloseEvent* event)
{
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        // Changes not stored are asked about before the window unloads; Cancel keeps it.
        if (AskBeforeClosing(m_form))
            Windows().Unload(m_form);
        return;
    }
    event->accept();
}

} // namespace korvane
