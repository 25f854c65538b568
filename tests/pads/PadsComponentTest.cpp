/*
 * Checks that DeletePadsAttr deletes through the component's virtual DeleteAttribute and lets no
 * failure out: not a name that is missing, not an exception, not a null component. The fake keeps
 * its attributes in a plain list, so the effect can be read back.
 */
#include "pads/PadsComponent.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace korvane;

namespace {

class FakeComponent : public PadsComponent {
public:
    QStringList attributes{QStringLiteral("Value"), QStringLiteral("Tolerance")};
    bool throws = false;
    bool DeleteAttribute(const QString& name) override
    {
        if (throws)
            throw std::runtime_error("session gone");
        return attributes.removeOne(name);
    }
};

} // namespace

TEST(DeletePadsAttr, DeletesByNameAndIgnoresEveryFailure)
{
    FakeComponent part;
    DeletePadsAttr(&part, QStringLiteral("Tolerance"));
    EXPECT_EQ(part.attributes, QStringList{QStringLiteral("Value")});
    DeletePadsAttr(&part, QStringLiteral("Missing"));
    EXPECT_EQ(part.attributes, QStringList{QStringLiteral("Value")});
    // These two calls have no expectation after them: returning is the check, since an escaping
    // exception would fail the test.
    part.throws = true;
    DeletePadsAttr(&part, QStringLiteral("Value"));
    DeletePadsAttr(nullptr, QStringLiteral("Value"));
}

