/*
 * Stands in for the PADS session by handing out simulated applications that answer the texts a
 * test set. Logic() and Layout() build a new application from the current settings at each call,
 * and its ActiveDocument() passes the design's name on to a document on the same session file.
 */
#include "support/FakePadsSession.h"

#include "pads/sim/PadsSession.h"
#include "pads/sim/SimApplications.h"
#include "pads/sim/SimLayoutDocument.h"
#include "pads/sim/SimLogicDocument.h"

namespace korvane::test {

namespace {

// A design of the simulated session that answers the file name the test set.
template <class Document>
class FakeDocument : public Document {
public:
    FakeDocument(const QString& sessionFile, QString fullName) : Document(sessionFile), m_fullName(std::move(fullName)) {}
    QString FullName() const override { return m_fullName; }

private:
    QString m_fullName;
};

// An application of the simulated session on the test's own session file that answers the
// program file and the open design the test set.
template <class Application, class Document, class DocumentInterface>
class FakeApplication : public Application {
public:
    explicit FakeApplication(PadsAppInfo info) : Application(PadsSession::DefaultSessionFile()), m_info(std::move(info)) {}
    QString FullName() const override { return m_info.FullName; }
    std::shared_ptr<DocumentInterface> ActiveDocument() override
    {
        // With no design open this is still a document, not null; its FullName() is then empty.
        return std::make_shared<FakeDocument<Document>>(this->m_session.SessionFile(), m_info.ActiveDocumentFullName);
    }

private:
    PadsAppInfo m_info;
};

using FakeLogicApplication = FakeApplication<SimLogicApplication, SimLogicDocument, ILogicDocument>;
using FakeLayoutApplication = FakeApplication<SimLayoutApplication, SimLayoutDocument, ILayoutDocument>;

} // namespace

FakePadsSession::FakePadsSession() { m_previous = SetPadsSession(this); }

// Puts back the session found at construction, so nested fakes must go in reverse order.
FakePadsSession::~FakePadsSession() { SetPadsSession(m_previous); }

std::unique_ptr<QObject> FakePadsSession::Watch(std::function<void()> changed)
{
    auto watch = std::make_unique<QObject>();
    // The caller owns the watch; once it is deleted the QPointer turns null and the entry is
    // passed over.
    m_watches.append({QPointer<QObject>(watch.get()), std::move(changed)});
    return watch;
}

void FakePadsSession::NotifyChanged()
{
    // Works on a copy, so a callback may call Watch(); the new watcher is first told at the next
    // change. A watch deleted by an earlier callback is skipped.
    const auto watches = m_watches;
    for (const auto& [watch, changed] : watches)
        if (watch)
            changed();
}

std::shared_ptr<ILogicApplication> FakePadsSession::Logic()
{
    if (!logic)
        return nullptr;
    // The application copies the settings, so later changes show only in the next one handed out.
    return std::make_shared<FakeLogicApplication>(*logic);
}

std::shared_ptr<ILayoutApplication> FakePadsSession::Layout()
{
    if (!layout)
        return nullptr;
    return std::make_shared<FakeLayoutApplication>(*layout);
}

bool FakePadsSession::StartLogic()
{
    ++startLogicCalls;
    if (!logic)
        logic = PadsAppInfo{};
    return true;
}

} // namespace korvane::test
