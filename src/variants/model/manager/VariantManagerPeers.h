#pragma once
// What the variant manager asks of the part browser ("frmPartFinder") and the part editor
// ("frmPartEditor"), which live in the browser module: the part type the browser shows, and the
// editor opened on a part type. The browser module knows nothing of the variants, so the variant
// manager reaches those windows through adapters over their public members (PartBrowserPartTypeOf,
// PartEditorOf); a window that implements the interface itself is used as it is. The variant
// manager finds the windows through the window registry. Their visibility and frmCaller are their
// Form's.

#include <QString>

#include <memory>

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

class Form;

// The part-type box of the window: the part browser's txbPtyp; null for a window that is neither
// the part browser nor implements the interface (or for none).
std::unique_ptr<IPartBrowserPartType> PartBrowserPartTypeOf(Form* form);
// The part editor's ShowAttrs and SelectItem; null for another window.
std::unique_ptr<IPartEditorForVariants> PartEditorOf(Form* form);

} // namespace korvane
