#pragma once
// A small window for tests of the window protocol: counts its activations and notes the state it
// saw at each.

#include "common/WindowRegistry.h"

namespace korvane::test {

class CountingWindow : public Form {
public:
    explicit CountingWindow(const QString& name) : Form(name) {}

    int activations = 0;
    bool visibleWhenActivated = false;

    void Form_Activate() override
    {
        ++activations;
        visibleWhenActivated = Visible();
    }
};

} // namespace korvane::test
