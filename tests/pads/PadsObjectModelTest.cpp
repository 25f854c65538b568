/*
 * Checks the shared behaviour of the PADS object interfaces with in-memory fakes in place of an
 * application. The fakes supply the basic operations, while DeleteAttribute and the range-for walk
 * are inherited from the interfaces and run on top of them. A component hands out one shared
 * attribute collection, so a deletion made through the component can be seen by looking at the
 * collection directly.
 */
#include "pads/PadsApplications.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

using namespace korvane;

namespace {

class FakeAttribute : public IPadsAttribute {
public:
    QString name, value;
    QString Name() const override { return name; }
    QString Value() const override { return value; }
    PadsStatus SetValue(const QString& v) override
    {
        value = v;
        return PadsStatus::Success();
    }
};

// Keeps names unique without regard to case, because Add looks a name up before it appends. Lookup
// and deletion can therefore stop at the first match.
class FakeAttributes : public IPadsAttributes {
public:
    QList<std::shared_ptr<FakeAttribute>> items;
    int Count() const override { return items.size(); }
    std::shared_ptr<IPadsAttribute> Item(int index) const override
    {
        // Positions run from 1 to Count(); with three items, 0 and 4 both give null rather than
        // failing.
        return index >= 1 && index <= items.size() ? items[index - 1] : nullptr;
    }
    std::shared_ptr<IPadsAttribute> Item(const QString& name) const override
    {
        for (const auto& a : items)
            if (a->name.compare(name, Qt::CaseInsensitive) == 0)
                return a;
        return nullptr;
    }
    PadsStatus Add(const QString& name, const QString& value) override
    {
        // A known name gets the new value but keeps its first spelling: adding VALUE=22k after
        // Value=10k leaves one item, Value=22k.
        if (auto existing = Item(name))
            return existing->SetValue(value);
        auto a = std::make_shared<FakeAttribute>();
        a->name = name;
        a->value = value;
        items.append(a);
        return PadsStatus::Success();
    }
    PadsStatus Delete(const QString& name) override
    {
        for (int i = 0; i < items.size(); ++i)
            if (items[i]->name.compare(name, Qt::CaseInsensitive) == 0) {
                // Returns right after the removal, because the later items have moved down by one
                // and the loop index no longer fits them.
                items.removeAt(i);
                return PadsStatus::Success();
            }
        return PadsStatus::Error(PadsStatus::NotFound, name);
    }
    QStringList Names() const
    {
        QStringList names;
        // Walks through the inherited iteration rather than items, so each check of the names
        // tests that as well. Nothing is deleted during this walk, so no item is null.
        for (const auto& a : *this)
            names << a->Name();
        return names;
    }
};

class FakeComponent : public ILogicComponent {
public:
    std::shared_ptr<FakeAttributes> attributes = std::make_shared<FakeAttributes>();
    // Only Delete clears this. The attributes stay in place, so a test can still see whether
    // something touched them afterwards.
    bool valid = true;
    QString Name() const override { return QStringLiteral("U1"); }
    QString Parttype() const override { return QStringLiteral("74HC00"); }
    QString PartTypeLogic() const override { return QStringLiteral("TTL"); }
    QString PCBDecal() const override { return QStringLiteral("SO14"); }
    std::shared_ptr<IPadsAttributes> Attributes() override { return attributes; }
    std::shared_ptr<ILogicGates> Gates() override { return nullptr; }
    bool Selected() const override { return false; }
    PadsStatus SetSelected(bool) override { return PadsStatus::Success(); }
    PadsStatus ZoomSelected(bool) override { return PadsStatus::Success(); }
    PadsStatus ChangePartType(int, int, const QString&) override { return PadsStatus::Success(); }
    PadsStatus Delete() override
    {
        valid = false;
        return PadsStatus::Success();
    }
    bool IsValid() const override { return valid; }
};

} // namespace

// The attribute clean-ups of other windows reach a design component through DeletePadsAttr.
TEST(LogicComponent, DeletePadsAttrRemovesTheAttributeIgnoringCase)
{
    FakeComponent part;
    part.attributes->Add(QStringLiteral("Value"), QStringLiteral("10k"));
    part.attributes->Add(QStringLiteral("Tolerance"), QStringLiteral("1%"));
    part.attributes->Add(QStringLiteral("VALUE"), QStringLiteral("22k"));
    // Three calls to Add, two names: the third one changed Value instead of adding an item.
    EXPECT_EQ(part.attributes->Names(), (QStringList{QStringLiteral("Value"), QStringLiteral("Tolerance")}));

    EXPECT_TRUE(part.DeleteAttribute(QStringLiteral("tolerance")));
    EXPECT_FALSE(part.DeleteAttribute(QStringLiteral("Missing")));
    // DeletePadsAttr gives no result to check here, so the unchanged list of names shows that a
    // missing name does no harm.
    DeletePadsAttr(&part, QStringLiteral("Missing"));
    EXPECT_EQ(part.attributes->Names(), QStringList{QStringLiteral("Value")});
}

TEST(LogicComponent, ADeletedComponentDeletesNothing)
{
    FakeComponent part;
    part.attributes->Add(QStringLiteral("Value"), QStringLiteral("10k"));
    part.Delete();
    // The attribute is still there and the fake collection would delete it, so the refusal can
    // only come from the component no longer being valid.
    EXPECT_FALSE(part.DeleteAttribute(QStringLiteral("Value")));
    DeletePadsAttr(&part, QStringLiteral("Value"));
    EXPECT_EQ(part.attributes->Count(), 1);
}

TEST(PadsCollection, ItemsAreOneBasedAndAWalkKeepsItsEnd)
{
    FakeAttributes attributes;
    for (const char* name : {"A", "B", "C"})
        attributes.Add(QString::fromLatin1(name), QString());
    EXPECT_EQ(attributes.Item(0), nullptr);
    EXPECT_EQ(attributes.Item(1)->Name(), QStringLiteral("A"));
    EXPECT_EQ(attributes.Item(4), nullptr);
    EXPECT_EQ(attributes.Item(QStringLiteral("c"))->Name(), QStringLiteral("C"));
    EXPECT_EQ(attributes.Item(QStringLiteral("D")), nullptr);

    // Deleting while walking ends the walk at the old end with nulls rather than running past it.
    int seen = 0;
    // The number of steps is fixed when the walk starts: three steps run although two items
    // remain. A loop body that deletes must therefore test each item for null, as the condition
    // below does.
    for (const auto& a : attributes) {
        ++seen;
        if (a && a->Name() == QLatin1String("A"))
            attributes.Delete(QStringLiteral("A"));
    }
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(attributes.Count(), 2);
}
