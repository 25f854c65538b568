#pragma once
// What the General Settings window asks of the Excel library update (window "frmUpdateLib"): to
// rebuild its candidate index attributes after the main-table columns changed. The window's logic
// implements this interface; callers find it through the window registry.

namespace korvane {

class IUpdateLibIndex {
public:
    virtual ~IUpdateLibIndex() = default;
    // Rebuilds the candidate index attributes from the attribute columns of the main table (not
    // the names kept only in QX_Attributes) and shows the index selector with them.
    virtual void SetIndexFrAttrs() = 0;
};

} // namespace korvane
