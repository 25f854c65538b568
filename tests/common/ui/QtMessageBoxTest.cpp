// The program's message box as a user sees it (offscreen): a short text in a plain box; a text
// taller than the screen (the update report of a load of 10,000 part types) whole in a scrolled view
// with its buttons within a small screen, answering as the box does.

#include "common/ui/QtMessageBox.h"
#include "common/UnsavedEdits.h"

#include "support/ViewGeometry.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace korvane {
namespace {

// The report lines of a load, one per part type, joined as the window joins them.
QString Report(int lines)
{
    QStringList report;
    for (int i = 1; i <= lines; ++i)
        report << QStringLiteral("Part type 'RES-%1' of the library 'resistors' updated.").arg(i);
    return report.join(QStringLiteral("\r\n"));
}

// Where a control lies in its window.
QRect InWindow(const QWidget& control, const QWidget& window)
{
    return QRect(control.mapTo(&window, QPoint(0, 0)), control.size());
}

TEST(QtMessageBox, ALongReportIsShownWholeInAScrolledViewWithItsButtonOnTheScreen)
{
    const QString text = Report(10000);
    const std::unique_ptr<QDialog> window = MakeMessageWindow(text, QStringLiteral("Report:"), MsgButtons::OK,
                                                              MsgIcon::None);
    ASSERT_EQ(window->objectName(), QStringLiteral("frmLongMessage"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Report:"));
    auto* view = window->findChild<QPlainTextEdit*>(QStringLiteral("txtMessage"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_EQ(view->toPlainText(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    window->show();
    QApplication::processEvents();
    EXPECT_EQ(test::OffScreen(*window), QStringList());
    EXPECT_EQ(test::OffScreen(*window, QSize(1366, 768)), QStringList());
    EXPECT_EQ(test::NoWayToClose(*window), QStringList());
    EXPECT_EQ(test::CutCaptions(*window), QStringList());
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(window->height(), std::min(free.height(), 768));
    auto* ok = window->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(window->rect().contains(InWindow(*ok, *window))) << "the OK button lies outside its window";
    const QString folder = qEnvironmentVariable("KORVANE_SCREENSHOTS_DIR");
    if (!folder.isEmpty())
        EXPECT_TRUE(window->grab().save(QDir(folder).filePath(QStringLiteral("frmLongMessage.png"))));

    // A few lines stay a plain box.
    const std::unique_ptr<QDialog> box = MakeMessageWindow(Report(3), QStringLiteral("Report:"), MsgButtons::OK,
                                                           MsgIcon::None);
    EXPECT_NE(qobject_cast<QMessageBox*>(box.get()), nullptr);
}

// The long text's window answers as the box would: the button clicked, and its frame's close the
// box's way out.
TEST(QtMessageBox, ALongTextsWindowAnswersWithTheButtonClicked)
{
    struct Case {
        MsgButtons buttons;
        QDialogButtonBox::StandardButton click; // NoButton: closed by its frame
        MsgAnswer answer;
    } const cases[] = {
        {MsgButtons::OK, QDialogButtonBox::Ok, MsgAnswer::OK},
        {MsgButtons::OK, QDialogButtonBox::NoButton, MsgAnswer::OK},
        {MsgButtons::YesNo, QDialogButtonBox::Yes, MsgAnswer::Yes},
        {MsgButtons::YesNo, QDialogButtonBox::NoButton, MsgAnswer::No},
        {MsgButtons::YesNoCancel, QDialogButtonBox::No, MsgAnswer::No},
        {MsgButtons::OKCancel, QDialogButtonBox::NoButton, MsgAnswer::Cancel},
        {MsgButtons::YesNoCancelDefaultNo, QDialogButtonBox::Yes, MsgAnswer::Yes},
        {MsgButtons::YesNoCancelDefaultNo, QDialogButtonBox::No, MsgAnswer::No},
        {MsgButtons::YesNoCancelDefaultNo, QDialogButtonBox::NoButton, MsgAnswer::Cancel},
        {MsgButtons::SaveDiscardCancel, QDialogButtonBox::Save, MsgAnswer::Yes},
        {MsgButtons::SaveDiscardCancel, QDialogButtonBox::Discard, MsgAnswer::No},
        {MsgButtons::SaveDiscardCancel, QDialogButtonBox::NoButton, MsgAnswer::Cancel},
    };
    QtMessageBox service;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.click));
        QTimer::singleShot(0, [c] {
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            ASSERT_EQ(window->objectName(), QStringLiteral("frmLongMessage"));
            if (c.click == QDialogButtonBox::NoButton)
                window->reject();
            else
                window->findChild<QDialogButtonBox*>()->button(c.click)->click();
        });
        EXPECT_EQ(service.Show(Report(500), QStringLiteral("Library load report..."), c.buttons, MsgIcon::Question),
                  c.answer);
    }
}

// The question before unsaved edits would be lost: Save, Discard and Cancel, answered Yes, No and
// Cancel (Escape too).
TEST(QtMessageBox, SaveDiscardCancelAnswersYesNoAndCancel)
{
    struct Case {
        QMessageBox::StandardButton click; // NoButton: Escape
        MsgAnswer answer;
    } const cases[] = {{QMessageBox::Save, MsgAnswer::Yes}, {QMessageBox::Discard, MsgAnswer::No},
                       {QMessageBox::Cancel, MsgAnswer::Cancel}, {QMessageBox::NoButton, MsgAnswer::Cancel}};
    QtMessageBox service;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.click));
        QTimer::singleShot(0, [c] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->standardButtons(), QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
            if (c.click == QMessageBox::NoButton)
                box->reject();
            else
                box->button(c.click)->click();
        });
        EXPECT_EQ(service.Show(QStringLiteral("The Variant Manager holds changes."), QStringLiteral("Unsaved edits"),
                               MsgButtons::SaveDiscardCancel, MsgIcon::Question),
                  c.answer);
    }
    const QString folder = qEnvironmentVariable("KORVANE_SCREENSHOTS_DIR");
    if (!folder.isEmpty()) {
        const std::unique_ptr<QDialog> box = MakeMessageWindow(
            UnsavedEditsQuestion(QStringLiteral("The Variant Manager holds changes to the variants of \"amp\" that are "
                                                "not stored in the back end: the variant \"B\" added; the entries of 3 "
                                                "parts changed. Save stores the design as project \"amp\" version \"1\"."),
                                 EditsAt::RunEnd),
            QStringLiteral("Unsaved edits"), MsgButtons::SaveDiscardCancel, MsgIcon::Question);
        box->show();
        EXPECT_TRUE(box->grab().save(QDir(folder).filePath(QStringLiteral("UnsavedEditsQuestion.png"))));
    }
}

// Enter presses the box's default button: the first one, but No in a question whose Yes changes
// what cannot be taken back; a box without a service answers with it too.
TEST(QtMessageBox, EnterPressesTheDefaultButtonNoWhereTheQuestionSaysSo)
{
    struct Case {
        MsgButtons buttons;
        QDialogButtonBox::StandardButton byDefault;
        MsgAnswer answer;
    } const cases[] = {
        {MsgButtons::OK, QDialogButtonBox::Ok, MsgAnswer::OK},
        {MsgButtons::OKCancel, QDialogButtonBox::Ok, MsgAnswer::OK},
        {MsgButtons::YesNo, QDialogButtonBox::Yes, MsgAnswer::Yes},
        {MsgButtons::YesNoCancel, QDialogButtonBox::Yes, MsgAnswer::Yes},
        {MsgButtons::YesNoDefaultNo, QDialogButtonBox::No, MsgAnswer::No},
        {MsgButtons::YesNoCancelDefaultNo, QDialogButtonBox::No, MsgAnswer::No},
        {MsgButtons::SaveDiscardCancel, QDialogButtonBox::Save, MsgAnswer::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.buttons));
        EXPECT_EQ(DefaultAnswer(c.buttons), c.answer);
        for (const int lines : {3, 500}) {
            const std::unique_ptr<QDialog> window =
                MakeMessageWindow(Report(lines), QStringLiteral("ANSI code page"), c.buttons, MsgIcon::Question);
            if (auto* box = qobject_cast<QMessageBox*>(window.get())) {
                ASSERT_NE(box->defaultButton(), nullptr);
                EXPECT_EQ(box->standardButton(box->defaultButton()), QMessageBox::StandardButton(int(c.byDefault)));
                continue;
            }
            QPushButton* button = window->findChild<QDialogButtonBox*>()->button(c.byDefault);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isDefault());
        }
    }
    // Without a message-box service the question is answered with its default button.
    IMessageBox* before = SetMessageBoxService(nullptr);
    EXPECT_EQ(MsgBox(QStringLiteral("Re-decode?"), MsgButtons::YesNoDefaultNo), MsgAnswer::No);
    EXPECT_EQ(MsgBox(QStringLiteral("Replace them?"), MsgButtons::YesNoCancelDefaultNo), MsgAnswer::No);
    EXPECT_EQ(MsgBox(QStringLiteral("Go on?"), MsgButtons::YesNo), MsgAnswer::Yes);
    SetMessageBoxService(before);
}

// Enter pressed at the shown box: a question whose No keeps what only the back end holds answers
// No, its Yes and Cancel wanting a click; a plain Yes/No/Cancel answers Yes. Short and long texts.
TEST(QtMessageBox, EnterAtTheShownBoxAnswersItsDefaultButton)
{
    struct Case {
        MsgButtons buttons;
        int lines;
        MsgAnswer answer;
    } const cases[] = {
        {MsgButtons::YesNoCancelDefaultNo, 3, MsgAnswer::No},
        {MsgButtons::YesNoCancelDefaultNo, 500, MsgAnswer::No},
        {MsgButtons::YesNoDefaultNo, 3, MsgAnswer::No},
        {MsgButtons::YesNoCancel, 3, MsgAnswer::Yes},
    };
    QtMessageBox service;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.buttons) * 1000 + c.lines);
        QTimer::singleShot(0, [] {
            QWidget* window = QApplication::activeModalWidget();
            ASSERT_NE(window, nullptr);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(window, &enter);
            // A box Enter did not close is closed by its frame, so the test ends on its answer.
            QTimer::singleShot(0, [box = QPointer<QDialog>(qobject_cast<QDialog*>(window))] {
                if (box && box->isVisible())
                    box->reject();
            });
        });
        EXPECT_EQ(service.Show(Report(c.lines), QStringLiteral("Back end only..."), c.buttons, MsgIcon::Question),
                  c.answer);
    }
}

} // namespace
} // namespace korvane
