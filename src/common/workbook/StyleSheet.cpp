/*
 * Answers which number format a cell style has and builds new styles by copying an existing one,
 * changing the copy and looking for an equal entry before appending it. The public change methods
 * meet in derive and addListItem; where a change needs a new font or fill, that item is added
 * first, because the style refers to it by index. Indices handed out stay good because list items
 * are not removed or reordered. Date answers and format lookups are cached beside the DOM
 * document, so load must run first and drops those caches.
 */
#include "common/workbook/StyleSheet.h"

#include "common/workbook/NumberFormats.h"
#include "common/workbook/XlsxPackage.h"

namespace korvane::workbook {

namespace {

// Children of <styleSheet> in the order the schema wants them.
const QStringList kStyleSheetOrder = {QStringLiteral("numFmts"),      QStringLiteral("fonts"),
                                      QStringLiteral("fills"),        QStringLiteral("borders"),
                                      QStringLiteral("cellStyleXfs"), QStringLiteral("cellXfs"),
                                      QStringLiteral("cellStyles"),   QStringLiteral("dxfs"),
                                      QStringLiteral("tableStyles"),  QStringLiteral("colors"),
                                      QStringLiteral("extLst")};

// Children of <font> in schema order.
const QStringList kFontOrder = {QStringLiteral("b"),       QStringLiteral("i"),       QStringLiteral("strike"),
                                QStringLiteral("condense"), QStringLiteral("extend"), QStringLiteral("outline"),
                                QStringLiteral("shadow"),  QStringLiteral("u"),       QStringLiteral("vertAlign"),
                                QStringLiteral("sz"),      QStringLiteral("color"),   QStringLiteral("name"),
                                QStringLiteral("family"),  QStringLiteral("charset"), QStringLiteral("scheme")};

// Inserts `child` into `parent` before the first existing child that comes later in `order`.
void InsertOrdered(QDomElement& parent, const QDomElement& child, const QStringList& order)
{
    // The position in `order` is the rank of an element; the children already there are taken to
    // be in rank order.
    const qsizetype rank = order.indexOf(LocalName(child));
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const qsizetype r = order.indexOf(LocalName(e));
        // Adding "color" (rank 10) to a font with b (0), sz (9) and name (11) stops at name. An
        // element the list does not know has rank -1 and counts as later, so known elements stay
        // in front of it.
        if (r > rank || r < 0) {
            parent.insertBefore(child, e);
            return;
        }
    }
    parent.appendChild(child);
}

// Counts the children afresh instead of adding one, so a wrong count in the loaded file is
// corrected with the first addition.
void UpdateCount(QDomElement& list)
{
    list.setAttribute(QStringLiteral("count"), int(ChildElements(list, QString()).size()));
}

} // namespace

// The caches hold answers about the previous document, so they go before the new one is parsed.
// Style and format indices from before a load mean nothing after it.
bool StyleSheet::load(const QByteArray& bytes, const QString& what, QString& error)
{
    dirty_ = false;
    dateKinds_.clear();
    xfCount_ = -1;
    numFmtMemo_.clear();
    codeMemo_.clear();
    return ParseXmlPart(bytes, doc_, what, error);
}

// Writes out the whole document, with the parts of it this class never looks at. The dirty flag is
// left alone; load is what clears it.
QByteArray StyleSheet::save() const
{
    return SerializeXmlPart(doc_);
}

// Gives a null element for an index outside the list. The element is a handle into doc_, not a
// copy, so a caller that wants to change it must clone it first, as derive does. The list is
// gathered anew on each call, which makes this too slow to ask for every cell.
QDomElement StyleSheet::xfAt(int xf) const
{
    const QList<QDomElement> xfs = ChildElements(FirstChild(doc_.documentElement(), QStringLiteral("cellXfs")),
                                                 QStringLiteral("xf"));
    return xf >= 0 && xf < xfs.size() ? xfs[xf] : QDomElement();
}

// A style that is unknown or names no format counts as format 0, General.
int StyleSheet::numFmtId(int xf) const
{
    const QDomElement e = xfAt(xf);
    return e.isNull() ? 0 : e.attribute(QStringLiteral("numFmtId"), QStringLiteral("0")).toInt();
}

QString StyleSheet::numFmtCode(int xf) const
{
    // Definitions in the file are searched before the built-in table, so a file that redefines a
    // built-in id gets its own code. An id found in neither place reads as General.
    const int id = numFmtId(xf);
    const QDomElement numFmts = FirstChild(doc_.documentElement(), QStringLiteral("numFmts"));
    for (const QDomElement& f : ChildElements(numFmts, QStringLiteral("numFmt"))) {
        if (f.attribute(QStringLiteral("numFmtId")).toInt() == id)
            return f.attribute(QStringLiteral("formatCode"));
    }
    const QString builtin = BuiltinFormatCode(id);
    return builtin.isEmpty() ? QStringLiteral("General") : builtin;
}

int StyleSheet::xfCount() const
{
    // -1 means not counted yet; load and addListItem set it back to that.
    if (xfCount_ < 0)
        xfCount_ = int(
            ChildElements(FirstChild(doc_.documentElement(), QStringLiteral("cellXfs")), QStringLiteral("xf")).size());
    return xfCount_;
}

StyleSheet::DateKind StyleSheet::dateKind(int xf) const
{
    // Asked for every number cell read: worked out once per style. Styles are only ever added,
    // so an answer never goes stale.
    if (xf < 0 || xf >= xfCount())
        return DateKind::None; // an unknown style is General

    // Slots are made on demand: asking for style 7 first makes eight, with 0 to 6 left Unknown
    // until they are asked for.
    if (std::size_t(xf) >= dateKinds_.size())
        dateKinds_.resize(std::size_t(xf) + 1, DateKind::Unknown);
    // The reference stays valid below because numFmtId and numFmtCode do not touch the vector.
    DateKind& kind = dateKinds_[std::size_t(xf)];
    if (kind == DateKind::Unknown) {
        // Both are needed, since a built-in date format can be recognised by its id and a custom
        // one by its code.
        const int id = numFmtId(xf);
        const QString code = numFmtCode(xf);
        kind = !IsDateFormat(id, code)      ? DateKind::None
               : IsTimeOnlyFormat(id, code) ? DateKind::TimeOnly
                                            : DateKind::Date;
    }
    return kind;
}

bool StyleSheet::isDateStyle(int xf) const
{
    // True for time-only styles too. dateKind never returns Unknown, so comparing with None is
    // enough.
    return dateKind(xf) != DateKind::None;
}

bool StyleSheet::isTimeOnlyStyle(int xf) const
{
    return dateKind(xf) == DateKind::TimeOnly;
}

QDomElement StyleSheet::ensureList(const QString& listName)
{
    // A list made here does not set dirty_ by itself: the callers go on to append an item to an
    // empty list, and that does.
    QDomElement root = doc_.documentElement();
    QDomElement list = FirstChild(root, listName);
    if (list.isNull()) {
        list = NewElementLike(root, listName);
        list.setAttribute(QStringLiteral("count"), 0);
        InsertOrdered(root, list, kStyleSheetOrder);
    }
    return list;
}

int StyleSheet::addListItem(const QString& listName, const QDomElement& item)
{
    QDomElement list = ensureList(listName);
    // Compared as canonical text, so asking twice for the same change gives the same index and the
    // list does not grow.
    const QString wanted = CanonicalText(item);
    const QList<QDomElement> items = ChildElements(list, QString());
    for (int i = 0; i < items.size(); ++i) {
        if (CanonicalText(items[i]) == wanted)
            return i;
    }
    list.appendChild(item);
    UpdateCount(list);
    dirty_ = true;
    xfCount_ = -1;
    // `items` was taken before the append, so its size is the index of the new item: with three
    // items at 0 to 2 the new one is 3.
    return int(items.size());
}

int StyleSheet::derive(int xf, const std::function<void(QDomElement&)>& change)
{
    // An unknown style is replaced by style 0, and if the part has no styles at all, by an xf
    // whose ids are all 0.
    QDomElement base = xfAt(xf);
    if (base.isNull())
        base = xfAt(0);
    QDomElement copy;
    if (base.isNull()) {
        QDomElement list = ensureList(QStringLiteral("cellXfs"));
        copy = NewElementLike(list, QStringLiteral("xf"));
        for (const char* a : {"numFmtId", "fontId", "fillId", "borderId", "xfId"})
            copy.setAttribute(QString::fromLatin1(a), 0);
    } else {
        // A deep copy, so that `change` cannot reach the style other cells still use.
        copy = base.cloneNode(true).toElement();
    }
    change(copy);
    return addListItem(QStringLiteral("cellXfs"), copy);
}

// Copies the font of style `xf`, applies `change` and returns the font's index. The style itself
// still has the old font until derive sets the new index. A font id beyond the list starts from an
// empty font element.
int StyleSheet::derivedFont(int xf, const std::function<void(QDomElement&)>& change)
{
    const QDomElement base = xfAt(xf);
    const int fontId = base.isNull() ? 0 : base.attribute(QStringLiteral("fontId"), QStringLiteral("0")).toInt();
    const QDomElement fonts = ensureList(QStringLiteral("fonts"));
    const QList<QDomElement> all = ChildElements(fonts, QStringLiteral("font"));
    QDomElement font = fontId < all.size() ? all[fontId].cloneNode(true).toElement()
                                           : NewElementLike(fonts, QStringLiteral("font"));
    change(font);
    return addListItem(QStringLiteral("fonts"), font);
}

int StyleSheet::withBold(int xf)
{
    // The font comes first because the style below stores its index.
    const int font = derivedFont(xf, [](QDomElement& f) {
        if (FirstChild(f, QStringLiteral("b")).isNull())
            InsertOrdered(f, NewElementLike(f, QStringLiteral("b")), kFontOrder);
    });
    return derive(xf, [font](QDomElement& e) {
        e.setAttribute(QStringLiteral("fontId"), font);
        // Marks the font as set by this style itself instead of taken from its parent cell style.
        e.setAttribute(QStringLiteral("applyFont"), 1);
    });
}

int StyleSheet::withFontColor(int xf, int paletteIndex)
{
    const int font = derivedFont(xf, [paletteIndex](QDomElement& f) {
        // The old element is removed, not edited: it may give its colour by another attribute,
        // such as theme="1" in minimalPart, which would be left beside `indexed`.
        QDomElement old = FirstChild(f, QStringLiteral("color"));
        if (!old.isNull())
            f.removeChild(old);
        QDomElement color = NewElementLike(f, QStringLiteral("color"));
        color.setAttribute(QStringLiteral("indexed"), paletteIndex);
        InsertOrdered(f, color, kFontOrder);
    });
    return derive(xf, [font](QDomElement& e) {
        e.setAttribute(QStringLiteral("fontId"), font);
        e.setAttribute(QStringLiteral("applyFont"), 1);
    });
}

int StyleSheet::withSolidFill(int xf, int paletteIndex)
{
    // The fill is put together completely before addListItem sees it, because the search for an
    // equal one compares the whole element. In a solid pattern the foreground colour is the one
    // that fills the cell.
    const QDomElement fills = ensureList(QStringLiteral("fills"));
    QDomElement fill = NewElementLike(fills, QStringLiteral("fill"));
    QDomElement pattern = NewElementLike(fills, QStringLiteral("patternFill"));
    pattern.setAttribute(QStringLiteral("patternType"), QStringLiteral("solid"));
    QDomElement fg = NewElementLike(fills, QStringLiteral("fgColor"));
    fg.setAttribute(QStringLiteral("indexed"), paletteIndex);
    QDomElement bg = NewElementLike(fills, QStringLiteral("bgColor"));
    bg.setAttribute(QStringLiteral("indexed"), 64);
    pattern.appendChild(fg);
    pattern.appendChild(bg);
    fill.appendChild(pattern);
    const int fillId = addListItem(QStringLiteral("fills"), fill);
    return derive(xf, [fillId](QDomElement& e) {
        e.setAttribute(QStringLiteral("fillId"), fillId);
        e.setAttribute(QStringLiteral("applyFill"), 1);
    });
}

int StyleSheet::withWrap(int xf)
{
    // An alignment already in the copied style is kept, so its other settings, such as horizontal
    // alignment, survive.
    return derive(xf, [](QDomElement& e) {
        QDomElement align = FirstChild(e, QStringLiteral("alignment"));
        if (align.isNull()) {
            align = NewElementLike(e, QStringLiteral("alignment"));
            e.insertBefore(align, e.firstChildElement()); // alignment comes first in an xf
        }
        align.setAttribute(QStringLiteral("wrapText"), 1);
        e.setAttribute(QStringLiteral("applyAlignment"), 1);
    });
}

int StyleSheet::numFmtIdForCode(const QString& code)
{
    // Built-in codes need no entry in the file, so they are settled before the list is touched.
    const int builtin = BuiltinFormatId(code);
    if (builtin >= 0)
        return builtin;
    QDomElement numFmts = ensureList(QStringLiteral("numFmts"));
    int next = kFirstCustomFormatId;
    for (const QDomElement& f : ChildElements(numFmts, QStringLiteral("numFmt"))) {
        const int id = f.attribute(QStringLiteral("numFmtId")).toInt();
        if (f.attribute(QStringLiteral("formatCode")) == code)
            return id;
        // One above the highest id in use, and at least 164: with 164 and 170 present the next is
        // 171, and the gap between them is not filled.
        next = qMax(next, id + 1);
    }
    QDomElement f = NewElementLike(numFmts, QStringLiteral("numFmt"));
    f.setAttribute(QStringLiteral("numFmtId"), next);
    f.setAttribute(QStringLiteral("formatCode"), code);
    numFmts.appendChild(f);
    UpdateCount(numFmts);
    dirty_ = true;
    dateKinds_.clear(); // a style that named this id before it existed reads it from now on
    return next;
}

int StyleSheet::withNumberFormat(int xf, const QString& code)
{
    // A writer giving every cell one format asks this for each cell: remember the answers. The
    // style found for a code never changes, since styles are only added.
    auto known = codeMemo_.constFind(code);
    // insert returns an iterator to the new entry, so the line below reads the id from `known` in
    // both cases.
    if (known == codeMemo_.constEnd())
        known = codeMemo_.insert(code, numFmtIdForCode(code));
    return withNumberFormatId(xf, known.value());
}

int StyleSheet::withNumberFormatId(int xf, int numFmtId)
{
    const auto key = std::make_pair(xf, numFmtId);
    const auto known = numFmtMemo_.find(key);
    // A hit saves copying the style and comparing it with each existing one.
    if (known != numFmtMemo_.end())
        return known->second;
    const int derived = derive(xf, [numFmtId](QDomElement& e) {
        e.setAttribute(QStringLiteral("numFmtId"), numFmtId);
        e.setAttribute(QStringLiteral("applyNumberFormat"), 1);
    });
    if (xf >= 0 && xf < xfCount()) // an unknown style derives from style 0, until it exists
        numFmtMemo_.emplace(key, derived);
    return derived;
}

// Also stands in when a workbook has no styles part. The indices in the xf entries point at the
// first font, fill and border here, so those lists must not be empty.
QByteArray StyleSheet::minimalPart()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<fonts count=\"1\"><font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/>"
        "<family val=\"2\"/><scheme val=\"minor\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "<dxfs count=\"0\"/><tableStyles count=\"0\"/>"
        "</styleSheet>");
}

} // namespace korvane::workbook
