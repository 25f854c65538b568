#pragma once
// Small builders of the variant records for tests: variants, per-part update records and their
// items.

#include "common/Records.h"
#include "common/VariantTexts.h"
#include "variants/model/VariantItems.h"

#include <QList>
#include <QString>

namespace korvane::test {

inline VariantRec MakeVariant(const QString& name, const QString& rev = QString(), bool split = false)
{
    VariantRec v;
    v.Name = name;
    v.Rev = rev;
    v.SplitCreated = split;
    return v;
}

// The part in a variant: "" fitted as is, "-NI-" not installed, else substituted by that part type.
inline VariantItem MakeItem(const VariantRec& variant, const QString& state = QString())
{
    VariantItem item;
    item.VariantName = variant.Name;
    item.VariantRev = variant.Rev;
    item.PartType = state;
    item.HasData = !state.isEmpty();
    return item;
}

// One record with one item per variant, states in variant order.
inline PartVarUpdate MakeUpdate(const QString& refDes, const QList<VariantRec>& variants, const QStringList& states)
{
    PartVarUpdate p;
    p.RefDes = refDes;
    for (qsizetype i = 0; i < variants.size(); ++i)
        p.Items << MakeItem(variants.at(i), i < states.size() ? states.at(i) : QString());
    p.HasSubstitute = std::any_of(p.Items.cbegin(), p.Items.cend(),
                                  [](const VariantItem& it) { return it.HasData && it.PartType != kNotInstalled; });
    return p;
}

} // namespace korvane::test

#include "variants/output/table/VarTableRecords.h"

namespace korvane::test {

// A table layout at the default table settings.
inline VarTblLayoutRec DefaultVarTblLayout()
{
    VarTblLayoutRec t;
    t.WOutline = 15;
    t.WVertical = 15;
    t.WUnderHeader = 15;
    t.WHoriz = 8;
    t.TitleRowHeight = 160;
    t.TitleTextHeight = 120;
    t.TitleTextLineWidth = 11;
    t.TitleFont = QStringLiteral("regular verdana");
    t.AvgTitleCharWidth = 60;
    t.CellRowHeight = 120;
    t.CellMargin = 30;
    t.CellFont = QStringLiteral("regular verdana");
    t.CellTextHeight = 100;
    t.CellTextLineWidth = 10;
    t.AvgCellChWidth = 60;
    t.LogicFamily = QStringLiteral("HOL");
    t.TableMarginOnPage = 500;
    return t;
}

// A variant column with those header lines.
inline VarTblColumnRec MakeColumn(const QStringList& lines)
{
    VarTblColumnRec c;
    for (const QString& text : lines)
        c.HeaderCells << VarTblCellRec{text, QString(), 0};
    c.HeaderLineCount = c.HeaderCells.size();
    return c;
}

// A table part with one display text per variant.
inline PartVarUpdate MakeTablePart(const QString& refDes, const QStringList& texts, const QStringList& sheets = {})
{
    PartVarUpdate p;
    p.RefDes = refDes;
    for (const QString& t : texts) {
        VariantItem item;
        item.DisplayText = t;
        p.Items << item;
    }
    p.SheetNames = sheets;
    return p;
}

} // namespace korvane::test
