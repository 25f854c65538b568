#include "support/ServerPasses.h"

#include "database/Backend.h"
#include "database/SqlDialect.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace korvane::test {

namespace {

// The current test's name as CTest has it: suite and test, with the parameter it prints (its
// words are part of the name CTest matches); empty outside a test.
QString CurrentTestName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info)
        return QString();
    QString name = QString::fromUtf8(info->test_suite_name()) + u'.' + QString::fromUtf8(info->name());
    if (info->value_param())
        name += u' ' + QString::fromUtf8(info->value_param());
    if (info->type_param())
        name += u' ' + QString::fromUtf8(info->type_param());
    return name;
}

// Whether the module of this test program (test_<module>) is among those pass 2 runs.
bool ModuleListedForTheServer(QString* module)
{
    *module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (module->startsWith(QLatin1String("test_")))
        module->remove(0, 5);
    QFile list(QStringLiteral(KORVANE_SERVER_TEST_MODULES));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    for (const QString& line : QString::fromUtf8(list.readAll()).split(u'\n')) {
        const QString entry = line.trimmed();
        if (!entry.startsWith(u'#') && entry == *module)
            return true;
    }
    return false;
}

// Why pass 2 leaves the current test out; empty when it takes it.
QString WhyPassTwoLeavesItOut(const QString& name)
{
    for (const char* word : {"Server", "OnAFileBackEnd"})
        if (name.contains(QLatin1String(word)))
            return QStringLiteral("its name holds \"%1\"").arg(QLatin1String(word));
    QString module;
    if (!ModuleListedForTheServer(&module))
        return QStringLiteral("its module '%1' is not in tools/server-test-modules.txt").arg(module);
    return QString();
}

} // namespace

bool CurrentBackEndOnServer()
{
    if (EngineOf(adoConn()) == BackendEngine::PostgreSql)
        return true;
    const QString name = CurrentTestName();
    if (!name.isEmpty()) {
        const QString why = WhyPassTwoLeavesItOut(name);
        if (!why.isEmpty())
            ADD_FAILURE() << name.toStdString() << " checks a server back end, but the test command never runs it on one: "
                          << why.toStdString() << " (see tests/support/ServerPasses.h)";
    }
    return false;
}

void ExpectAPassOnTheTestServer()
{
    const QString name = CurrentTestName();
    if (name.isEmpty() || name.contains(QLatin1String("Server")))
        return;
    const QString why = WhyPassTwoLeavesItOut(name);
    if (!why.isEmpty())
        ADD_FAILURE() << name.toStdString() << " needs the test server, but the test command never runs it with one: "
                      << why.toStdString() << " (see tests/support/ServerPasses.h)";
}

} // namespace korvane::test
