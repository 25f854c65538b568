#pragma once
// "Open with the default program" through QDesktopServices.

#include "common/DesktopService.h"

namespace korvane {

class QtDesktopService : public IDesktopService {
public:
    bool OpenWithDefaultProgram(const QString& path) override;
    bool OpenUrl(const QString& url) override;
    bool SetClipboardText(const QString& text) override;
};

} // namespace korvane
