#pragma once
// The notice of a wait for another user's write to the back end, shown with Qt: a small window
// over the program with what the command waits for, a moving bar and Cancel. It is modal, so that
// no other command starts while this one waits in the middle of its work.

#include "common/WaitNotice.h"

#include <memory>

class QDialog;
class QLabel;
class QWidget;

namespace korvane {

class QtWaitNotice : public IWaitNotice {
public:
    explicit QtWaitNotice(QWidget* parent = nullptr);
    ~QtWaitNotice() override;
    QtWaitNotice(const QtWaitNotice&) = delete;
    QtWaitNotice& operator=(const QtWaitNotice&) = delete;

    bool Waiting(const QString& text, int milliseconds) override;
    void Done() override;

    // The notice's window while one is shown (for the tests of the view); null otherwise.
    QDialog* Window() const;

private:
    void Make();

    QWidget* m_parent;
    std::unique_ptr<QDialog> m_window;
    QLabel* m_text = nullptr;
    bool m_cancelled = false;
};

} // namespace korvane
