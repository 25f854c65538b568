#include "support/FakePadsSession.h"

#include "pads/sim/PadsSession.h"
#include "pads/sim/SimApplications.h"
#include "pads/sim/SimLayoutDocument.h"
#include "pads/sim/SimLogicDocument.h"

namespace korvane::test {

namespace {

class FakeLogicDocument : public SimLogicDocument {
public:
    FakeLogicDocument(const QString& sessionFile, QString fullName)
        : SimLogicDocument(sessionFile), m_fullName(std::move(fullName))
    {
    }
    QString FullName() const override { return m_fullName; }

private:
    QString m_fullName;
};

class FakeLayoutDocument : public SimLayoutDocument {
public:
    FakeLayoutDocument(const QString& sessionFile, QString fullName)
        : SimLayoutDocument(sessionFile), m_fullName(std::move(fullName))
    {
    }
    QString FullName() const override { return m_fullName; }

private:
    QString m_fullName;
};

class FakeLogicApplication : public SimLogicApplication {
public:
    explicit FakeLogicApplication(PadsAppInfo info)
        : SimLogicApplication(PadsSession::DefaultSessionFile()), m_info(std::move(info))
    {
    }
    QString FullName() const override { return m_info.FullName; }
    std::shared_ptr<ILogicDocument> ActiveDocument() override
    {
        return std::make_shared<FakeLogicDocument>(m_session.SessionFile(), m_info.ActiveDocumentFullName);
    }

private:
    PadsAppInfo m_info;
};

class FakeLayoutApplication : public SimLayoutApplication {
public:
    explicit FakeLayoutApplication(PadsAppInfo info)
        : SimLayoutApplication(PadsSession::DefaultSessionFile()), m_info(std::move(info))
    {
    }
    QString FullName() const override { return m_info.FullName; }
    std::shared_ptr<ILayoutDocument> ActiveDocument() override
    {
        return std::make_shared<FakeLayoutDocument>(m_session.SessionFile(), m_info.ActiveDocumentFullName);
    }

private:
    PadsAppInfo m_info;
};

} // namespace

FakePadsSession::FakePadsSession() { m_previous = SetPadsSession(this); }

FakePadsSession::~FakePadsSession() { SetPadsSession(m_previous); }

std::shared_ptr<ILogicApplication> FakePadsSession::Logic()
{
    if (!logic)
        return nullptr;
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
