/*
 * Keeps the property lists of the variants in line with the settings table and builds the column
 * titles shown for them. The table is read in two steps: raw rows first, then a typed list in
 * which a bad order number fails the whole read. Adding a variant and synchronizing work from the
 * typed list, while the comparison uses the raw rows and so does not depend on the order numbers.
 * Reordering and title collection read no settings themselves. Elements past a variant's
 * PropertyCount are ignored, and functions that rebuild a list set the count along with it.
 */
#include "variants/model/basVarProperties.h"

#include "common/MessageBox.h"
#include "common/StringArrays.h"
#include "database/Backend.h"
#include "database/RecordsetHelpers.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace korvane {

namespace {

// The numbers the old run-time gave for a Null where a number belongs and for a text that is no
// number.
constexpr int kInvalidUseOfNull = 94;
constexpr int kTypeMismatch = 13;

// The sort order here becomes the order of the settings list, and through AlignVariantProperties
// the order of each variant's properties.
const QString kSettingsSql = QStringLiteral("select * from tblVarAttrNms order by Lorder");

// Guards against a count larger than the list: a count of 4 over 3 properties gives 3. A variant
// whose count is 0 has no properties here, even when its list holds some.
qsizetype PropLimit(const VariantRec& v) { return std::min(v.PropertyCount, v.Properties.size()); }

void ShowFailure(const DbError& err, const QString& function)
{
    MsgBox(QStringLiteral("Error %1 %2 in function '%3'.").arg(err.number).arg(err.description, function));
}

// The first property of the variant (within its count) named exactly `name`; -1 when none.
qsizetype FindProperty(const VariantRec& v, const QString& name)
{
    for (qsizetype i = 0; i < PropLimit(v); ++i)
        if (v.Properties.at(i).Name == name)
            return i;
    return -1;
}

} // namespace

bool ReadVarAttrNameRows(QList<VarAttrNameRow>& rows, DbError* err)
{
    QSqlQuery q(adoConn());
    q.setForwardOnly(true);
    if (!RunQuery(q, kSettingsSql, {}, err))
        return false;
    const QSqlRecord rec = q.record();
    const int cId = rec.indexOf(QStringLiteral("nmID"));
    const int cName = rec.indexOf(QStringLiteral("AttrName"));
    const int cOrder = rec.indexOf(QStringLiteral("LOrder"));
    const int cType = rec.indexOf(QStringLiteral("Attrtype"));
    const int cTitle = rec.indexOf(QStringLiteral("AttrTitleHeader"));
    // Three columns are required. nmID and AttrTitleHeader may be absent: the ID, used in error
    // texts, is then 0 and the title keeps its default.
    if (cName < 0 || cOrder < 0 || cType < 0) {
        SetDbError(err, DbError::Refused(QStringLiteral("the table tblVarAttrNms lacks AttrName, LOrder or Attrtype")));
        return false;
    }
    QList<VarAttrNameRow> read;
    while (q.next()) {
        VarAttrNameRow row;
        row.Name = GetFieldText(q.value(cName));
        // A row without a name is dropped here, so it also does not count when
        // CompareVariantProperties compares the sizes.
        if (row.Name.isEmpty())
            continue;
        row.NmID = cId >= 0 ? q.value(cId).toLongLong() : 0;
        // Order and type are kept as raw values so that a Null stays visible to the caller;
        // converting here would turn it into an ordinary 0 or empty text.
        row.LOrder = q.value(cOrder);
        row.Attrtype = q.value(cType);
        if (cTitle >= 0)
            TryGetFieldText(q.value(cTitle), row.TitleHeader);
        read.append(row);
    }
    rows = read;
    return true;
}

bool ReadSettingsPropertyList(QList<VariantPropertyRec>& list, DbError* err)
{
    QList<VarAttrNameRow> rows;
    if (!ReadVarAttrNameRows(rows, err))
        return false;
    // Built apart from `list`, so a bad row further down leaves the caller's list untouched.
    QList<VariantPropertyRec> settings;
    settings.reserve(rows.size());
    for (const VarAttrNameRow& row : rows) {
        VariantPropertyRec p;
        p.Name = row.Name;
        // Tested before the conversion, because a Null and a text that is no number are reported
        // under different error numbers.
        if (row.LOrder.isNull()) {
            SetDbError(err, DbError{kInvalidUseOfNull,
                                    QStringLiteral("Invalid use of Null: tblVarAttrNms.LOrder of the row nmID %1")
                                        .arg(row.NmID)});
            return false;
        }
        bool ok = false;
        p.LOrder = row.LOrder.toInt(&ok);
        if (!ok) {
            SetDbError(err, DbError{kTypeMismatch,
                                    QStringLiteral("Type mismatch: tblVarAttrNms.LOrder of the row nmID %1 is '%2'")
                                        .arg(row.NmID)
                                        .arg(row.LOrder.toString())});
            return false;
        }
        p.TitleHeader = row.TitleHeader;
        // Visible needs exactly "Y"; a Null, an empty text or a lower-case "y" gives an invisible
        // property.
        p.Visible = !row.Attrtype.isNull() && row.Attrtype.toString() == QStringLiteral("Y");
        settings.append(p);
    }
    list = settings;
    return true;
}

bool AddVariantProperties(QList<VariantRec>& variants, const QString& name, const QString& rev)
{
    QList<VariantPropertyRec> settings;
    DbError err;
    if (!ReadSettingsPropertyList(settings, &err)) {
        ShowFailure(err, QStringLiteral("AddVariantProperties"));
        return false;
    }
    // The settings are read before this test, so a failed read is shown and gives false even when
    // there are no variants.
    if (variants.isEmpty())
        return true;

    // A single variant takes the settings without a question. With more, the first variant stands
    // for the design and its names are compared as sets, ignoring order: A,B against B,A agrees, A
    // against A,B asks. A first variant without properties also leads to the question.
    bool useSettings = false;
    if (variants.size() == 1) {
        useSettings = true;
    } else {
        const VariantRec& v0 = variants.first();
        if (PropLimit(v0) > 0) {
            QStringList settingNames;
            for (const VariantPropertyRec& s : settings)
                settingNames << s.Name;
            QStringList ownNames;
            for (qsizetype i = 0; i < PropLimit(v0); ++i)
                ownNames << v0.Properties.at(i).Name;
            const auto allIn = [](const QStringList& a, const QStringList& b) {
                return std::all_of(a.cbegin(), a.cend(), [&b](const QString& n) { return b.contains(n); });
            };
            useSettings = allIn(ownNames, settingNames) && allIn(settingNames, ownNames);
        }
    }

    QList<VariantPropertyRec> list = settings;
    if (!useSettings) {
        const MsgAnswer answer =
            MsgBox(QStringLiteral("The variant property list differs from Settings. Click 'Yes' to use the Settings "
                                  "list or 'No' to use the list used in the design.\r\n(You can modify the list and "
                                  "values in the 'Settings-Properties' later.)"),
                   MsgButtons::YesNo, QStringLiteral("Difference between design's variant property list and settings"));
        // Anything but Yes keeps the design's own list.
        if (answer != MsgAnswer::Yes) {
            const VariantRec& v0 = variants.first();
            list = v0.Properties.mid(0, PropLimit(v0));
            // The copy comes from the first variant, so its values are cleared; otherwise the
            // target variant would take over values that belong to another.
            for (VariantPropertyRec& p : list)
                p.Value.clear();
        }
    }

    // The first variant with this name and revision gets the list in place of its own, values
    // included. When none matches, nothing changes and the result is still true.
    for (VariantRec& v : variants) {
        if (v.Name == name && v.Rev == rev) {
            v.Properties = list;
            v.PropertyCount = list.size();
            break;
        }
    }
    return true;
}

// Rebuilds the list in the order of the settings. With A=1 and C=3 in the variant and B, A in the
// settings, the result is B, A=1: B is added and C is dropped together with its value. True means
// that a property was added to a list that already had some; a dropped one is not reported.
bool AlignVariantProperties(VariantRec& variant, const QList<VariantPropertyRec>& settings)
{
    if (settings.isEmpty()) {
        variant.Properties.clear();
        variant.PropertyCount = 0;
        return false;
    }
    // A variant without properties takes the settings as a whole and answers false, so
    // SyncProperties does not count it.
    if (PropLimit(variant) == 0) {
        variant.Properties = settings;
        variant.PropertyCount = settings.size();
        return false;
    }
    bool added = false;
    QList<VariantPropertyRec> aligned;
    aligned.reserve(settings.size());
    for (const VariantPropertyRec& s : settings) {
        const qsizetype i = FindProperty(variant, s.Name);
        if (i >= 0) {
            // The value stays the variant's own; visibility, order and title are overwritten from
            // the settings.
            VariantPropertyRec p = variant.Properties.at(i);
            p.Visible = s.Visible;
            p.LOrder = s.LOrder;
            p.TitleHeader = s.TitleHeader;
            aligned.append(p);
        } else {
            aligned.append(s);
            added = true;
        }
    }
    variant.Properties = aligned;
    variant.PropertyCount = aligned.size();
    return added;
}

// The result is 0 on success and on failure alike, so it tells the caller nothing. `vpsCount` is
// added to, not reset, and the caller must give it a starting value.
int SyncProperties(LoadedDesign& design, qsizetype& vpsCount)
{
    QList<VariantPropertyRec> settings;
    DbError err;
    if (!ReadSettingsPropertyList(settings, &err)) {
        ShowFailure(err, QStringLiteral("SyncProperties"));
        return 0;
    }
    for (VariantRec& v : design.vmVariants)
        if (AlignVariantProperties(v, settings))
            ++vpsCount;
    return 0;
}

// Sorts each variant's properties by `order` without adding or losing any within the count. With
// A, B, C and the order C, A the result is C, A, B. Names in `order` that the variant lacks are
// passed over.
void UpdatevmVariants(LoadedDesign& design, const QList<VariantPropertyRec>& order)
{
    for (VariantRec& v : design.vmVariants) {
        if (v.PropertyCount <= 0)
            continue;
        const QList<VariantPropertyRec> own = v.Properties.mid(0, PropLimit(v));
        // Marks properties already placed, so each is moved once. When two share a name, one
        // mention in `order` takes the first and the second goes to the end with the rest.
        QList<bool> taken(own.size(), false);
        QList<VariantPropertyRec> ordered;
        ordered.reserve(own.size());
        for (const VariantPropertyRec& o : order) {
            for (qsizetype i = 0; i < own.size(); ++i) {
                if (!taken.at(i) && own.at(i).Name == o.Name) {
                    VariantPropertyRec p = own.at(i);
                    p.LOrder = o.LOrder;
                    ordered.append(p);
                    taken[i] = true;
                    break;
                }
            }
        }
        // Properties that `order` does not name follow in their old sequence and keep their old
        // LOrder.
        for (qsizetype i = 0; i < own.size(); ++i)
            if (!taken.at(i))
                ordered.append(own.at(i));
        v.Properties = ordered;
        v.PropertyCount = ordered.size();
    }
}

// False means no difference found, but also a failed read or an empty variant list. `message` is
// written just when a difference is found, so it keeps its earlier text otherwise.
bool CompareVariantProperties(const QList<VariantRec>& variants, QString& message)
{
    QList<VarAttrNameRow> rows;
    DbError err;
    if (!ReadVarAttrNameRows(rows, &err)) {
        MsgBox(QStringLiteral("Error  %1 Desc: %2 in function 'CompareVariantProperties'.")
                   .arg(err.number)
                   .arg(err.description));
        return false;
    }
    if (variants.isEmpty())
        return false;

    const VariantRec& v0 = variants.first();
    const qsizetype own = PropLimit(v0);
    bool listDiffers = false;
    bool visDiffers = false;
    // Different sizes already settle that the lists differ, and visibility is then not examined.
    // Both flags can be set only with equal sizes, for example A, B against A, C where A also
    // differs in visibility.
    if (rows.size() != v0.PropertyCount) {
        listDiffers = true;
    } else if (!rows.isEmpty() && own > 0) {
        for (const VarAttrNameRow& row : rows) {
            // Names are compared here without regard to case, unlike in FindProperty, where
            // "Value" and "VALUE" are two properties.
            const QString lower = row.Name.toLower();
            qsizetype found = -1;
            for (qsizetype i = 0; i < own && found < 0; ++i)
                if (v0.Properties.at(i).Name.toLower() == lower)
                    found = i;
            if (found < 0)
                listDiffers = true;
            else if (GetFieldBool(row.Attrtype) != v0.Properties.at(found).Visible)
                visDiffers = true;
        }
        // The way back is needed because equal sizes do not prove equal lists: with rows "A" and
        // "a" and properties A and B, both rows find A, and just this loop notices B.
        for (qsizetype i = 0; i < own; ++i) {
            const QString lower = v0.Properties.at(i).Name.toLower();
            if (std::none_of(rows.cbegin(), rows.cend(),
                             [&lower](const VarAttrNameRow& r) { return r.Name.toLower() == lower; }))
                listDiffers = true;
        }
    }

    if (listDiffers && visDiffers)
        message = QStringLiteral("Differences found in property list and property visibility against settings.");
    else if (listDiffers)
        message = QStringLiteral("Differences found between property list and settings");
    else if (visDiffers)
        message = QStringLiteral("Differences found between property visibility and settings.");
    return listDiffers || visDiffers;
}

// Collects the titles of the visible properties over all variants, using the name where the title
// is empty. If no property has a value, the result is the single title "Name".
QStringList CollectVarTableAttrHeaders(const QList<VariantRec>& variants)
{
    QStringList titles;
    bool anyValue = false;
    for (const VariantRec& v : variants) {
        for (qsizetype i = 0; i < PropLimit(v); ++i) {
            const VariantPropertyRec& p = v.Properties.at(i);
            // Invisible properties count here too, so one hidden value is enough to return the
            // visible titles, and that list may then be empty.
            if (!p.Value.isEmpty())
                anyValue = true;
            if (p.Visible)
                AddStrIfNew(p.TitleHeader.isEmpty() ? p.Name : p.TitleHeader, titles);
        }
    }
    if (!anyValue)
        return {QStringLiteral("Name")};
    return titles;
}

} // namespace korvane
