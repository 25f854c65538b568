#pragma once
// What the library sync window needs of the part browser, which lies above library management:
// whether it was activated in this run, its refresh-on-activate flag and its blnNoEnd. The part
// browser implements it; a build without one has none.
namespace korvane {

class ILibLoadPartBrowser {
public:
    virtual ~ILibLoadPartBrowser() = default;
    virtual bool blnIsActivated() const = 0;
    virtual void SetRefreshOnActivate(bool on) = 0;
    virtual void SetNoEnd(bool on) = 0;
};

} // namespace korvane
