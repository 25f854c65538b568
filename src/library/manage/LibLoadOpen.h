#pragma once
// The library load window frmLibLoad as the start-up check drives it. It registers under
// "frmLibLoad"; the duplicate check "frmDupCheck" is opened by name alone
// (common/WindowOpeners.h). The flags it sets (blnLibsChanged, blnPadsSessionLibs,
// blnLibLoadClosed) are in the run state.

namespace korvane {

class frmLibLoadApi {
public:
    virtual ~frmLibLoadApi() = default;
    // Compares the libraries of the running PADS Logic (blnLogic) or the INI files with the back
    // end's and marks the changed ones.
    virtual void updX(bool blnDec, bool blnLogic, bool bDisp) = 0;
    // Updates every changed part-type library, then every changed decal library.
    virtual void UpdateChangedLibs() = 0;
};

} // namespace korvane
