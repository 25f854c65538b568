#pragma once
// The remap window frmRemap as its openers drive it. It registers under "frmRemap";
// "frmUpdateLib", "frmLibraryExcelConversion" and "frmLinkedData" are opened by name alone
// (common/WindowOpeners.h).

namespace korvane {

class frmRemapApi {
public:
    virtual ~frmRemapApi() = default;
    bool bLoaddata = false; // load the data when shown
};

} // namespace korvane
