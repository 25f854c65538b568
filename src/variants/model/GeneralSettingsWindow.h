#pragma once
// What the variant manager asks of the General Settings window ("frmGeneralSettings"), which sits
// in the shell above it: show it with the variant manager as its caller, running its activation.
// The General Settings window implements it; the variant manager finds it through the window
// openers and the window registry.

namespace korvane {

class Form;

class IGeneralSettingsWindow {
public:
    virtual ~IGeneralSettingsWindow() = default;
    virtual void ShowFromVariantManager(Form* variantManager) = 0;
};

} // namespace korvane
