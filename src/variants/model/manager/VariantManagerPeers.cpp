/*
 * Puts a thin adapter between a caller and a window of the browser module, so that the caller can
 * read a part type or drive the part editor through a small interface. Two factory functions test
 * the window's dynamic type and choose the adapter: one over the concrete window's members, or one
 * that forwards to the interface the window implements itself. The caller owns the returned
 * adapter but not the window, which may be destroyed first.
 */
#include "variants/model/manager/VariantManagerPeers.h"

#include "browser/frmPartEditor.h"
#include "browser/frmPartFinder.h"
#include "common/WindowRegistry.h"

#include <QPointer>

namespace korvane {

namespace {

// Both adapters hold the window weakly: an unloaded window reads as empty and takes no calls.
class PartFinderPartType : public IPartBrowserPartType {
public:
    explicit PartFinderPartType(frmPartFinder* finder) : m_finder(finder) {}
    QString txbPtyp() const override { return m_finder ? m_finder->txbPtyp : QString(); }

private:
    QPointer<frmPartFinder> m_finder;
};

// Keeps two pointers to one window: the QPointer turns null when the window is destroyed, the raw
// interface pointer takes the call. m_own must not be used before m_form is tested, since it
// cannot tell that its object is gone.
class PartTypeOfWindow : public IPartBrowserPartType {
public:
    PartTypeOfWindow(Form* form, IPartBrowserPartType* own) : m_form(form), m_own(own) {}
    QString txbPtyp() const override { return m_form ? m_own->txbPtyp() : QString(); }

private:
    QPointer<Form> m_form;
    IPartBrowserPartType* m_own;
};

class PartEditorAdapter : public IPartEditorForVariants {
public:
    explicit PartEditorAdapter(frmPartEditor* editor) : m_editor(editor) {}
    void ShowAttrs(const QString& ptypeName, bool highlight, const QString& searchText) override
    {
        if (m_editor)
            m_editor->ShowAttrs(ptypeName, highlight, searchText);
    }
    void SelectItem(const QString& itemKind) override
    {
        if (m_editor)
            m_editor->SelectItem(itemKind);
    }

private:
    QPointer<frmPartEditor> m_editor;
};

class EditorOfWindow : public IPartEditorForVariants {
public:
    EditorOfWindow(Form* form, IPartEditorForVariants* own) : m_form(form), m_own(own) {}
    void ShowAttrs(const QString& ptypeName, bool highlight, const QString& searchText) override
    {
        if (m_form)
            m_own->ShowAttrs(ptypeName, highlight, searchText);
    }
    void SelectItem(const QString& itemKind) override
    {
        if (m_form)
            m_own->SelectItem(itemKind);
    }

private:
    QPointer<Form> m_form;
    IPartEditorForVariants* m_own;
};

} // namespace

// The concrete browser class is tested before the interface. A null form fails both casts and so
// ends at the null result.
std::unique_ptr<IPartBrowserPartType> PartBrowserPartTypeOf(Form* form)
{
    if (auto* finder = dynamic_cast<frmPartFinder*>(form))
        return std::make_unique<PartFinderPartType>(finder);
    if (auto* own = dynamic_cast<IPartBrowserPartType*>(form))
        return std::make_unique<PartTypeOfWindow>(form, own);
    return nullptr;
}

std::unique_ptr<IPartEditorForVariants> PartEditorOf(Form* form)
{
    if (auto* editor = dynamic_cast<frmPartEditor*>(form))
        return std::make_unique<PartEditorAdapter>(editor);
    if (auto* own = dynamic_cast<IPartEditorForVariants*>(form))
        return std::make_unique<EditorOfWindow>(form, own);
    return nullptr;
}

} // namespace korvane
