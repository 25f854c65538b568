/*
 * Shows a message and turns the button that ended it into a MsgAnswer. MakeMessageWindow first
 * builds an ordinary message box and measures it; a text with too many lines, or a box too tall
 * for the screen, goes to LongMessageWindow instead. Both windows take their buttons, default
 * button and icon from the same mapping functions and end with a QMessageBox button value, so Show
 * needs only one switch to read either.
 */
#include "common/ui/QtMessageBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

namespace {

// A text of more lines than this is no box's, whatever the screen: it is not measured as one.
constexpr int kBoxLinesAtMost = 60;
// The share of the screen's free height and width a window of a long text takes at most.
constexpr double kScreenShare = 0.8;

// The DefaultNo variants show the same buttons as their plain forms; DefaultButtonOf makes the
// difference.
QMessageBox::StandardButtons ButtonsOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK: return QMessageBox::Ok;
    case MsgButtons::OKCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoDefaultNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
    case MsgButtons::YesNoCancelDefaultNo: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::SaveDiscardCancel: return QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The button Enter presses.
QMessageBox::StandardButton DefaultButtonOf(MsgButtons buttons)
{
    // Handled before the switch because MsgAnswer has no value for Save: a Yes from DefaultAnswer
    // would name a button this box does not have.
    if (buttons == MsgButtons::SaveDiscardCancel)
        return QMessageBox::Save;
    switch (DefaultAnswer(buttons)) {
    case MsgAnswer::Yes: return QMessageBox::Yes;
    case MsgAnswer::No: return QMessageBox::No;
    case MsgAnswer::Cancel: return QMessageBox::Cancel;
    case MsgAnswer::OK: return QMessageBox::Ok;
    }
    return QMessageBox::Ok;
}

// What closing the window by its frame or Escape answers: the box's own way out.
int EscapeAnswer(MsgButtons buttons)
{
    switch (buttons) {
    // With a single button there is nothing to refuse, so closing the window counts as OK.
    case MsgButtons::OK: return QMessageBox::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoDefaultNo: return QMessageBox::No;
    case MsgButtons::OKCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::YesNoCancelDefaultNo:
    case MsgButtons::SaveDiscardCancel: return QMessageBox::Cancel;
    }
    return QMessageBox::Cancel;
}

QRect FreeScreenArea(QWidget* parent)
{
    // The parent's screen comes first, then the primary one; the fixed size only serves when Qt
    // reports no screen at all.
    QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
}

// The long text whole in a scrolled view, the buttons under it, the window sized to the screen.
std::unique_ptr<QDialog> LongMessageWindow(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon,
                                           QWidget* parent, const QRect& free)
{
    auto window = std::make_unique<QDialog>(parent);
    QDialog* dialog = window.get();
    dialog->setObjectName(QStringLiteral("frmLongMessage"));
    dialog->setWindowTitle(title);
    dialog->setModal(true);
    auto* view = new QPlainTextEdit(dialog);
    view->setObjectName(QStringLiteral("txtMessage"));
    view->setReadOnly(true);
    view->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    auto* row = new QHBoxLayout;
    if (icon != MsgIcon::None) {
        auto* picture = new QLabel(dialog);
        picture->setObjectName(QStringLiteral("imgIcon"));
        const int side = dialog->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, dialog);
        picture->setPixmap(QMessageBox::standardIcon(IconOf(icon)).scaled(side, side, Qt::KeepAspectRatio));
        picture->setAlignment(Qt::AlignTop);
        row->addWidget(picture);
    }
    row->addWidget(view, 1);
    // QDialogButtonBox and QMessageBox give their standard buttons the same numbers, so the casts
    // through int keep the meaning.
    auto* box = new QDialogButtonBox(QDialogButtonBox::StandardButtons(int(ButtonsOf(buttons))), dialog);
    box->setObjectName(QStringLiteral("cmdButtons"));
    if (QPushButton* button = box->button(QDialogButtonBox::StandardButton(int(DefaultButtonOf(buttons)))))
        button->setDefault(true);
    // Button values are neither 0 nor 1, so done emits neither rejected nor accepted, and the
    // handler below cannot replace the clicked answer.
    QObject::connect(box, &QDialogButtonBox::clicked, dialog,
                     [dialog, box](QAbstractButton* button) { dialog->done(box->standardButton(button)); });
    // Escape and the window frame end the dialog with 0, which is no button. This handler puts the
    // matching button value in its place before exec returns the result.
    QObject::connect(dialog, &QDialog::rejected, dialog, [dialog, buttons] { dialog->setResult(EscapeAnswer(buttons)); });
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(row, 1);
    layout->addWidget(box);

    // As wide as its longest line (up to the screen's share), as tall as the screen lets it be.
    const QFontMetrics metrics(view->font());
    int widest = 0;
    for (const QStringView line : QStringView(text).split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
    // Room beside the text for margins and the scroll bar: with margins of 9 and a bar of 16
    // pixels it is 52.
    const int chrome = 4 * layout->contentsMargins().left() + dialog->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // On a screen 1366 wide the upper bound is 1092. A widest line of 300 with 52 beside it gives
    // 352 and is raised to 420; one of 2000 is cut to 1092.
    const int width = std::clamp(widest + chrome, 420, int(free.width() * kScreenShare));
    const int height = int(free.height() * kScreenShare);
    // Eight lines stay visible when the user shrinks the window, or fewer if they would take more
    // than half its initial height.
    view->setMinimumHeight(std::min(height / 2, 8 * metrics.lineSpacing()));
    dialog->resize(width, height);
    return window;
}

} // namespace

std::unique_ptr<QDialog> MakeMessageWindow(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon,
                                           QWidget* parent)
{
    const QString shownTitle = title.isEmpty() ? QApplication::applicationDisplayName() : title;
    const QRect free = FreeScreenArea(parent);
    // Fewer than 60 line breaks means at most 60 lines. Such a text can still wrap into a tall
    // box, so the size hint decides: with 768 pixels free, up to 614 is accepted. A box that fails
    // is destroyed before the long window is made.
    if (text.count(u'\n') < kBoxLinesAtMost) {
        auto box = std::make_unique<QMessageBox>(parent);
        box->setText(text);
        box->setWindowTitle(shownTitle);
        box->setIcon(IconOf(icon));
        box->setStandardButtons(ButtonsOf(buttons));
        box->setDefaultButton(DefaultButtonOf(buttons));
        if (box->sizeHint().height() <= free.height() * kScreenShare)
            return box;
    }
    return LongMessageWindow(text, shownTitle, buttons, icon, parent, free);
}

MsgAnswer QtMessageBox::Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon)
{
    // The window is owned here and destroyed on return, even when it has a parent.
    const std::unique_ptr<QDialog> window = MakeMessageWindow(text, title, buttons, icon, m_parent);
    switch (window->exec()) {
    case QMessageBox::Ok: return MsgAnswer::OK;
    case QMessageBox::Yes:
    // Save shares the answer Yes and Discard the answer No, so callers of a save question test the
    // same values as for a yes-or-no one.
    case QMessageBox::Save: return MsgAnswer::Yes;
    case QMessageBox::No:
    case QMessageBox::Discard: return MsgAnswer::No;
    default: return MsgAnswer::Cancel;
    }
}

} // namespace korvane
