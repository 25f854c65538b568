#pragma once
// Sets the user's ANSI code page for the life of a test and puts the former value back.

#include "common/RegistrySettings.h"

#include <QRegularExpression>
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

// A box that is the back end's code-page refusal and nothing else: it starts "The text of "<file>" "
// and holds `words`, with no function's name or error number around it.
inline QRegularExpression WholePageRefusal(const QString& words)
{
    return QRegularExpression(QStringLiteral("^The text of \"[^\"]+\" [^\n]*") + QRegularExpression::escape(words)
                              + QStringLiteral("[^\n]*$"));
}

} // namespace korvane::test
