#pragma once
// A back end made from the schema script holding the library, stored parts and linked tables of
// tests/fixtures/reports/report_rows.sql.

#include "support/Paths.h"
#include "support/TempBackend.h"

#include <QFile>

#include <gtest/gtest.h>

namespace korvane::test {

class ReportRowsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        QFile script(FixturePath(QStringLiteral("reports/report_rows.sql")));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        ASSERT_TRUE(backend.ExecScript(QString::fromUtf8(script.readAll())));
    }

    TempBackend backend;
};

} // namespace korvane::test
