/*
 * Draws the main window from the state held in Main and hands the user's actions back to it. The
 * constructor builds the menus and controls once; after that the form's changed signal runs
 * Refresh, which copies the form's fields into the widgets, the menu actions and the window size.
 * In the other direction, button and menu signals, the event filter, resizeEvent and closeEvent
 * call Main's handlers. Two flags keep the directions apart: m_syncing marks sizes the view sets
 * itself, and m_closing marks a window that may close without asking the form again.
 */
#include "shell/ui/MainView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/QtUiServices.h"
#include "shell/Main.h"

#include <QAction>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace korvane {

namespace {

// A read-only box whose base colour is replaced by the window's own, so it reads as a display and
// not as an entry field. Its text can still be selected and copied, which a disabled box would not
// allow. The parent owns the box.
QLineEdit* GreyBox(QWidget* parent, const QString& name, bool rightAligned = false)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    box->setPalette(pal);
    if (rightAligned)
        box->setAlignment(Qt::AlignRight);
    return box;
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// Paths of the dropped URLs that are local files. Web addresses are left out, so a drop of those
// alone gives an empty list, as a null `mime` does, and the caller then does not take the drop.
QStringList LocalFilesOf(const QMimeData* mime)
{
    QStringList files;
    if (!mime)
        return files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}

} // namespace

MainView::MainView(Main* main, QWidget* parent) : QMainWindow(parent), m_main(main)
{
    setObjectName(QStringLiteral("Main"));
    // Both builders must run before the first Refresh, which writes to the widgets they create
    // without testing the pointers.
    BuildMenus();
    BuildControls();
    connect(main, &Form::changed, this, &MainView::Refresh);
    connect(main, &Form::focusRequested, this, [this] {
        raise();
        activateWindow();
    });
    // m_closing is set before close(), so closeEvent accepts at once and does not run the exit a
    // second time for a form that is already unloaded.
    connect(main, &Form::unloaded, this, [this] {
        m_closing = true;
        close();
    });
    Refresh();
    ApplySize();
}

// There are 1440 twips to the inch. The division drops the fraction: at 96 dpi 1000 twips give 66
// pixels, and 66 pixels give back 990 twips. The vertical resolution serves widths as well as
// heights.
int MainView::ToPixels(int twips) const { return twips * logicalDpiY() / 1440; }

// Without a usable resolution a pixel counts as 15 twips, the value at 96 dpi (1440 / 96).
int MainView::ToTwips(int pixels) const { return logicalDpiY() > 0 ? pixels * 1440 / logicalDpiY() : pixels * 15; }

// Makes one action for each entry of the form's menu list and keeps it under the entry's name for
// Refresh. In that list a menu must come before its own entries, because an entry is added to the
// menu already found under `item.menu`. Handlers are connected in a second pass, when the actions
// exist.
void MainView::BuildMenus()
{
    QMap<QString, QMenu*> menus;
    for (const MainMenuItem& item : m_main->menus) {
        QAction* action = nullptr;
        if (item.menu.isEmpty()) {
            // This entry sits on the bar without a menu below it, so a click on it triggers its
            // action directly.
            if (item.name == QLatin1String("mnuResize")) {
                action = menuBar()->addAction(item.caption);
            } else {
                QMenu* menu = menuBar()->addMenu(item.caption);
                menu->setObjectName(item.name);
                menus.insert(item.name, menu);
                // The action that stands for the menu on the bar goes into the same map, so
                // Refresh can rename, hide or disable a whole menu just as it does a single entry.
                action = menu->menuAction();
            }
        } else {
            action = menus.value(item.menu)->addAction(item.caption);
        }
        action->setObjectName(item.name);
        m_actions.insert(item.name, action);
    }
    // Every entry and the compact toggle go to the handler of their control name; the menus of
    // the bar only open.
    for (const MainMenuItem& item : m_main->menus) {
        if (const Main::MenuHandler handler = Main::MenuHandlerOf(item.name))
            ForwardToForm(m_actions.value(item.name), &QAction::triggered, this, m_main, handler);
    }
}

// Builds the window from top to bottom under m_body and connects the buttons at the end. Widgets
// that are written or compared later are kept in members; the buttons stay local, since m_body
// owns them and nothing changes them afterwards.
void MainView::BuildControls()
{
    m_body = new QWidget(this);
    auto* outer = new QVBoxLayout(m_body);

    // The known back ends with the buttons that change them.
    auto* top = new QHBoxLayout;
    m_lstBEDBs = new QTreeWidget(m_body);
    m_lstBEDBs->setObjectName(QStringLiteral("lstBEDBs"));
    m_lstBEDBs->setHeaderHidden(true);
    m_lstBEDBs->setRootIsDecorated(false);
    m_lstBEDBs->header()->setStretchLastSection(true);
    m_lstBEDBs->setToolTip(QStringLiteral("Press Del to remove item from list."));
    m_lstBEDBs->setAcceptDrops(true);
    m_lstBEDBs->viewport()->setAcceptDrops(true);
    m_lstBEDBs->setDragDropMode(QAbstractItemView::DropOnly);
    // The filter sits on both objects because an item view gets its drag and drop events through
    // the viewport, while key events go to the list itself.
    m_lstBEDBs->installEventFilter(this);
    m_lstBEDBs->viewport()->installEventFilter(this);
    new ListViewAdapter(&m_main->lstBEDBs, m_lstBEDBs);
    top->addWidget(m_lstBEDBs, 1);

    auto* side = new QVBoxLayout;
    QPushButton* set = Button(m_body, QStringLiteral("cmdSelect"), QStringLiteral("Set"));
    QPushButton* browse = Button(m_body, QStringLiteral("cmdBrowse"), QStringLiteral("Browse"));
    QPushButton* add = Button(m_body, QStringLiteral("cmdNewDB"), QStringLiteral("New"));
    add->setToolTip(QStringLiteral("Establish a new back end database"));
    side->addWidget(set);
    side->addWidget(browse);
    side->addWidget(add);
    side->addStretch(1);
    top->addLayout(side);
    outer->addLayout(top, 1);

    auto* current = new QLabel(QStringLiteral("Current backend database"), m_body);
    m_txbCurDB = GreyBox(m_body, QStringLiteral("txbCurDB"));
    // A line edit has no clicked signal, so eventFilter turns the release of the mouse on this box
    // into txbCurDB_Click.
    m_txbCurDB->installEventFilter(this);
    outer->addWidget(current);
    outer->addWidget(m_txbCurDB);

    // A back end on a server is typed here: the file dialog cannot take an address.
    auto* server = new QHBoxLayout;
    auto* serverLabel = new QLabel(QStringLiteral("Server back end"), m_body);
    m_txbServerAddress = new QLineEdit(m_body);
    m_txbServerAddress->setObjectName(QStringLiteral("txbServerAddress"));
    m_txbServerAddress->setPlaceholderText(QStringLiteral("postgresql://host:5432/database"));
    m_txbServerAddress->setToolTip(
        QStringLiteral("While an address is typed here, Browse, New and Select Database take it instead of a file, "
                       "and File > Copy Back End to Server copies the selected file into it."));
    serverLabel->setBuddy(m_txbServerAddress);
    server->addWidget(serverLabel);
    server->addWidget(m_txbServerAddress, 1);
    outer->addLayout(server);
    m_prgCopy = new QProgressBar(m_body);
    m_prgCopy->setObjectName(QStringLiteral("prgCopy"));
    FollowProgress(m_main->prgCopy, m_prgCopy);
    // Qt puts the value for %v and the number of steps for %m: a bar from 0 to 40 standing at 3
    // reads "3 of 40 tables copied".
    m_prgCopy->setFormat(QStringLiteral("%v of %m tables copied"));
    m_prgCopy->setVisible(false);
    outer->addWidget(m_prgCopy);

    // The counts of the current back end.
    auto* status = new QGroupBox(QStringLiteral("Database Status"), m_body);
    auto* counts = new QFormLayout(status);
    m_txbParttypeCount = GreyBox(status, QStringLiteral("txbParttypeCount"), true);
    m_txbDecalCount = GreyBox(status, QStringLiteral("txbDecalCount"), true);
    m_txbLibCount = GreyBox(status, QStringLiteral("txbLibCount"), true);
    counts->addRow(QStringLiteral("Loaded Parttypes"), m_txbParttypeCount);
    counts->addRow(QStringLiteral("Loaded Decals"), m_txbDecalCount);
    counts->addRow(QStringLiteral("Loaded Libraries (ptypes)"), m_txbLibCount);

    auto* latest = new QGridLayout;
    m_lblLatestProject = new QLabel(QStringLiteral("Latest loaded project"), m_body);
    m_lblLatestProjectDate = new QLabel(QStringLiteral("Date of the file"), m_body);
    m_txbLatestProject = GreyBox(m_body, QStringLiteral("txbLatestProject"));
    m_txbLatestProjectDate = GreyBox(m_body, QStringLiteral("txbLatestProjectDate"));
    latest->addWidget(m_lblLatestProject, 0, 0);
    latest->addWidget(m_txbLatestProject, 1, 0);
    latest->addWidget(m_lblLatestProjectDate, 0, 1);
    latest->addWidget(m_txbLatestProjectDate, 1, 1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(status);
    auto* latestBox = new QVBoxLayout;
    latestBox->addLayout(latest);
    latestBox->addStretch(1);
    middle->addLayout(latestBox, 1);
    outer->addLayout(middle);

    // The PADS session.
    auto* pads = new QGridLayout;
    m_txbLogicStatus = GreyBox(m_body, QStringLiteral("txbLogicStatus"));
    m_txbLayoutstatus = GreyBox(m_body, QStringLiteral("txbLayoutstatus"));
    m_txbPadsFolder = GreyBox(m_body, QStringLiteral("txbPadsFolder"));
    pads->addWidget(new QLabel(QStringLiteral("Current Logic status"), m_body), 0, 0);
    pads->addWidget(m_txbLogicStatus, 1, 0);
    pads->addWidget(new QLabel(QStringLiteral("Current Layout status"), m_body), 2, 0);
    pads->addWidget(m_txbLayoutstatus, 3, 0);
    pads->addWidget(new QLabel(QStringLiteral("Current Pads installation folder"), m_body), 4, 0);
    pads->addWidget(m_txbPadsFolder, 5, 0);
    QPushButton* test = Button(m_body, QStringLiteral("cmdTst"), QStringLiteral("Test file size"));
    test->setToolTip(QStringLiteral("Compares the BE file size to the original and recommends compact if needed."));
    QPushButton* exitButton = Button(m_body, QStringLiteral("cmdExit"), QStringLiteral("Exit"));
    pads->addWidget(test, 1, 1);
    pads->addWidget(exitButton, 5, 1);
    // Spare width goes to the status boxes; the buttons in the second column keep their own.
    pads->setColumnStretch(0, 1);
    outer->addLayout(pads);

    m_lblLoginstat = new QLabel(m_body);
    m_lblLoginstat->setObjectName(QStringLiteral("lblLoginstat"));
    outer->addWidget(m_lblLoginstat);
    // The status line names the back end the run works on, a server by its address.
    m_lblDBStatus = new QLabel(m_body);
    m_lblDBStatus->setObjectName(QStringLiteral("lblDBStatus"));
    m_lblDBStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(m_lblDBStatus);
    setCentralWidget(m_body);

    ForwardToForm(set, &QPushButton::clicked, this, m_main, &Main::cmdSelect_Click);
    ForwardToForm(browse, &QPushButton::clicked, this, m_main, &Main::cmdBrowse_Click);
    ForwardToForm(add, &QPushButton::clicked, this, m_main, &Main::cmdNewDB_Click);
    ForwardToForm(test, &QPushButton::clicked, this, m_main, &Main::cmdTst_Click);
    ForwardToForm(exitButton, &QPushButton::clicked, this, m_main, &Main::cmdExit_Click);
    QPointer<Main> main = m_main;
    // textEdited comes only from the user's typing, not from setText, so the text Refresh writes
    // is not sent back to the form. The guarded pointer drops typing that arrives after the form
    // is gone.
    connect(m_txbServerAddress, &QLineEdit::textEdited, this, [main](const QString& text) {
        if (main)
            main->txbServerAddress = text;
    });
}

// Copies the form's whole state each time instead of tracking what changed, so it may be called at
// any moment and as often as needed. The size is applied before the window is shown, so it appears
// at its proper size.
void MainView::Refresh()
{
    if (!m_main)
        return;
    const Main& main = *m_main;
    setWindowTitle(main.Caption);
    m_txbCurDB->setText(main.txbCurDB);
    // setText moves the cursor to the end, so the box is written only when its text differs.
    // Otherwise a refresh while the user edits the middle of an address would move the cursor
    // away.
    if (m_txbServerAddress->text() != main.txbServerAddress)
        m_txbServerAddress->setText(main.txbServerAddress);
    if (main.prgCopy.Visible()) {
        // The maximum goes first, because QProgressBar ignores a value beyond its range: with an
        // old maximum of 10, a value of 12 out of 20 would be lost.
        m_prgCopy->setMaximum(main.prgCopy.Max());
        m_prgCopy->setValue(main.prgCopy.DrawnValue());
    }
    // The bar is shown before the repaint below, since Qt does not paint a hidden widget.
    m_prgCopy->setHidden(!main.prgCopy.Visible());
    // The copy runs on the user-interface thread: the bar is drawn as it moves.
    if (main.prgCopy.Visible())
        m_prgCopy->repaint();
    m_txbParttypeCount->setText(main.txbParttypeCount);
    m_txbDecalCount->setText(main.txbDecalCount);
    m_txbLibCount->setText(main.txbLibCount);
    m_txbLogicStatus->setText(main.txbLogicStatus);
    m_txbLayoutstatus->setText(main.txbLayoutstatus);
    m_txbPadsFolder->setText(main.txbPadsFolder);
    m_txbLatestProject->setText(main.txbLatestProject);
    m_txbLatestProjectDate->setText(main.txbLatestProjectDate);
    for (QWidget* w : {static_cast<QWidget*>(m_txbLatestProject), static_cast<QWidget*>(m_txbLatestProjectDate),
                       static_cast<QWidget*>(m_lblLatestProject), static_cast<QWidget*>(m_lblLatestProjectDate)})
        w->setVisible(main.blnLatestProjectVisible);
    m_lblLoginstat->setText(main.lblLoginstat);
    m_lblDBStatus->setText(main.lblDBStatus);
    for (const MainMenuItem& item : main.menus) {
        if (QAction* action = m_actions.value(item.name)) {
            action->setText(item.caption);
            action->setVisible(item.Visible);
            action->setEnabled(item.Enabled);
        }
    }
    ApplySize();
    // Once m_closing is set, a late changed signal cannot bring the window back.
    if (main.Visible() != isVisible() && !m_closing) {
        setVisible(main.Visible());
    }
}

// Brings the stay-on-top flag, the minimum and the size in line with the form. m_syncing is held
// throughout, so resizeEvent does not report these sizes to the form as the user's, and a nested
// call returns at once.
void MainView::ApplySize()
{
    if (!m_main || m_syncing)
        return;
    m_syncing = true;
    const bool wasVisible = isVisible();
    // Changing a window flag hides the window in Qt, so it is shown again if it was visible, which
    // has to be read beforehand. The comparison spares an ordinary refresh this hiding and
    // showing.
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) != m_main->Topmost()) {
        setWindowFlag(Qt::WindowStaysOnTopHint, m_main->Topmost());
        if (wasVisible)
            show();
    }
    if (m_main->blnCompact) {
        // The compact window is its menu bar.
        m_body->setVisible(false);
        // The minimum of the full window is lifted first; while it held, the window could not
        // shrink to the height of the menu bar.
        setMinimumSize(0, 0);
        resize(width(), menuBar()->sizeHint().height());
    } else {
        m_body->setVisible(true);
        setMinimumSize(ToPixels(Main::kMinWidth), ToPixels(Main::kMinHeight));
        const int w = ToPixels(m_main->Width);
        const int h = ToPixels(m_main->Height);
        // One pixel of difference is accepted because the conversion to twips and back can lose
        // one: at 110 dpi 100 pixels become 1309 twips, which come back as 99. Without this the
        // window could shrink by a pixel after the user sized it.
        if (std::abs(w - width()) > 1 || std::abs(h - height()) > 1)
            resize(w, h);
    }
    m_syncing = false;
}

// Reports a resize by the user to the form in twips. The compact window is left out, so the height
// of its menu bar is not reported as the size of the full window.
void MainView::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_syncing || !m_main || m_main->blnCompact)
        return;
    const int w = ToTwips(width());
    const int h = ToTwips(height());
    // Sizes that only differ by the rounding of the conversion are no resize by the user.
    if (std::abs(ToPixels(m_main->Width) - width()) <= 1 && std::abs(ToPixels(m_main->Height) - height()) <= 1)
        return;
    m_main->Form_Resize(w, h);
}

// With m_closing set, or without a loaded form, the window simply closes. Otherwise the form's
// exit runs first, and its outcome is read from whether the form is still loaded: if so, the exit
// was called off and the window stays. m_main is tested again because the exit may have ended the
// form.
void MainView::closeEvent(QCloseEvent* event)
{
    if (!m_closing && m_main && m_main->IsLoaded()) {
        // The close box ends the program as Exit does: the windows' unsaved edits are asked about
        // first (Cancel keeps the program open), then every window goes. The main window alone
        // would leave the others loaded, and a window that keeps itself open at the end of the run
        // (the Report Writer's close box only hides it) would keep the program running without it.
        m_main->cmdExit_Click();
        if (m_main && m_main->IsLoaded()) {
            event->ignore();
            return;
        }
        m_closing = true;
    }
    event->accept();
}

// Passes drops and the Del key on the list, and clicks on the current back end's box, to the form.
// True means the event is used up and the widget does not see it; everything else takes the normal
// way.
bool MainView::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_main)
        return QMainWindow::eventFilter(watched, event);
    if (watched == m_lstBEDBs->viewport() || watched == m_lstBEDBs) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // Both the enter and the move events have to be accepted, or Qt delivers no drop. Any
            // URL passes at this stage; whether there are local files among them is decided at the
            // drop.
            if (drag->mimeData() && drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = LocalFilesOf(drop->mimeData());
            if (!files.isEmpty()) {
                drop->acceptProposedAction();
                m_main->lstBEDBs_OLEDragDrop(files);
                return true;
            }
            break;
        }
        case QEvent::KeyRelease:
            // Only the list's own key events count here, and Main gets its own key constant in
            // place of Qt's.
            if (watched == m_lstBEDBs && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
                m_main->lstBEDBs_KeyUp(Main::kKeyDelete);
                return true;
            }
            break;
        default: break;
        }
    } else if (watched == m_txbCurDB && event->type() == QEvent::MouseButtonRelease) {
        m_main->txbCurDB_Click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace korvane
