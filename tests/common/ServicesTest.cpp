// The service bundle: what the free functions reach through it, and a bundle put in force for a
// while.

#include "common/Clock.h"
#include "common/RegistrySettings.h"
#include "common/Services.h"
#include "common/SettingsStore.h"

#include <QHash>

#include <gtest/gtest.h>

namespace korvane {
namespace {

class FixedClock : public IClock {
public:
    QDateTime moment;
    QDateTime Now() override { return moment; }
};

class MemorySettings : public ISettingsStore {
public:
    QHash<QString, QString> values;
    QString Value(const QString& key) override { return values.value(key); }
    bool SetValue(const QString& key, const QString& value) override
    {
        values.insert(key, value);
        return true;
    }
};

TEST(Services, TheClockAndTheSettingsOfTheBundleInForceAreRead)
{
    FixedClock clock;
    clock.moment = QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7));
    MemorySettings settings;
    Services bundle = AppServices();
    bundle.clock = &clock;
    bundle.settings = &settings;
    {
        ScopedServices inForce(bundle);
        EXPECT_EQ(Now(), clock.moment);
        ASSERT_TRUE(SaveRegSetting(QStringLiteral("ExportDirPath"), QStringLiteral("/out")));
        EXPECT_EQ(GetRegSetting(QStringLiteral("exportdirpath")), QStringLiteral("/out"));
        // Keys are stored folded, as the per-user settings keep them.
        EXPECT_EQ(settings.values.keys(), QStringList{QStringLiteral("Korvane/exportdirpath")});
    }
    // The bundle it replaced is back: the system clock and the per-user settings.
    EXPECT_NE(Now(), clock.moment);
    EXPECT_EQ(GetRegSetting(QStringLiteral("ExportDirPath")), QString());
}

} // namespace
} // namespace korvane
