#pragma once
// Sets the user's ANSI code page for the life of a test and puts the former value back.

#include "common/RegistrySettings.h"

#include <QString>

namespace korvane::test {

class CodePageScope {
public:
    explicit CodePageScope(const QString& codePage) : m_before(GetRegSetting(QStringLiteral("AnsiCodePage")))
    {
        SaveRegSetting(QStringLiteral("AnsiCodePage"), codePage);
    }
    ~CodePageScope() { SaveRegSetting(QStringLiteral("AnsiCodePage"), m_before); }
    CodePageScope(const CodePageScope&) = delete;
    CodePageScope& operator=(const CodePageScope&) = delete;

private:
    QString m_before;
};

} // namespace korvane::test
