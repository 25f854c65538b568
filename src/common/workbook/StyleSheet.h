#pragma once
// The styles part of a workbook: number formats of cell styles, and new cell styles derived
// from existing ones. Existing fonts, fills and styles are never changed, only added to.

#include <QDomDocument>
#include <QString>

#include <QHash>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace korvane::workbook {

class StyleSheet {
public:
    bool load(const QByteArray& bytes, const QString& what, QString& error);
    QByteArray save() const;
    bool isDirty() const { return dirty_; }

    // The number-format id and code of cell style `xf` (0 and "General" for an unknown style).
    int numFmtId(int xf) const;
    QString numFmtCode(int xf) const;
    bool isDateStyle(int xf) const;
    bool isTimeOnlyStyle(int xf) const;

    // Each returns the index of a cell style equal to `xf` with the one change.
    int withBold(int xf);
    int withFontColor(int xf, int paletteIndex);
    int withSolidFill(int xf, int paletteIndex);
    int withWrap(int xf);
    int withNumberFormat(int xf, const QString& code);
    int withNumberFormatId(int xf, int numFmtId);

    // A minimal styles part: one font, the two fills every reader expects, style 0 = General.
    static QByteArray minimalPart();

private:
    QDomElement xfAt(int xf) const;
    int derive(int xf, const std::function<void(QDomElement&)>& change);
    int derivedFont(int xf, const std::function<void(QDomElement&)>& change);
    // Appends `item` under the list `listName` unless an equal one is there; returns its index.
    int addListItem(const QString& listName, const QDomElement& item);
    QDomElement ensureList(const QString& listName);
    int numFmtIdForCode(const QString& code);

    enum class DateKind : quint8 { Unknown, None, Date, TimeOnly };
    DateKind dateKind(int xf) const;
    int xfCount() const;

    QDomDocument doc_;
    bool dirty_ = false;
    mutable std::vector<DateKind> dateKinds_;      // by style
    mutable int xfCount_ = -1;
    std::map<std::pair<int, int>, int> numFmtMemo_; // (style, format id) -> derived style
    QHash<QString, int> codeMemo_;                  // format code -> format id
};

} // namespace korvane::workbook
