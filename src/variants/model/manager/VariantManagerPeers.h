#pragma once
// What the variant manager asks of the part browser ("frmPartFinder") and the part editor
// ("frmPartEditor"), which live in the browser module: the part type the browser shows, and the
// editor opened on a part type. Those windows implement these interfaces (not yet: until then the
// variant manager finds nothing and says so); the variant manager finds them through the window
// registry. Their visibility and frmCaller are their Form's.

#include <QString>

namespace korvane {

class IPartBrowserPartType {
public:
    virtual ~IPartBrowserPartType() = default;
    // The text of the browser's part-type box txbPtyp.
    virtual QString txbPtyp() const = 0;
};

class IPartEditorForVariants {
public:
    virtual ~IPartEditorForVariants() = default;
    virtual void ShowAttrs(const QString& ptypeName, bool highlight, const QString& searchText) = 0;
    virtual void SelectItem(const QString& itemKind) = 0;
};

} // namespace korvane
