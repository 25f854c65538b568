#pragma once
// The small verification library (fixtures/verify/library.sql) on a temporary back end, and short
// ways to build and show attribute lists in the tests.

#include "common/Records.h"
#include "support/Paths.h"
#include "support/TempBackend.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace korvane::test {

class VerifyLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_backend.IsValid()) << m_backend.ErrorText().toStdString();
        QFile script(FixturePath(QStringLiteral("verify/library.sql")));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        ASSERT_TRUE(m_backend.ExecScript(QString::fromUtf8(script.readAll())));
    }

    TempBackend m_backend;
};

inline NameValueRec Attr(const QString& name, const QString& value)
{
    NameValueRec rec;
    rec.Name = name;
    rec.Value = value;
    return rec;
}

// "Name=Value" entries joined by "; ".
inline QString Joined(const QList<NameValueRec>& attrs)
{
    QStringList out;
    for (const NameValueRec& a : attrs)
        out << a.Name + QLatin1Char('=') + a.Value;
    return out.join(QStringLiteral("; "));
}

} // namespace korvane::test
