#pragma once
// LogicTests: whether PADS Logic runs and the current back end is usable for a Logic feature.
// The implementation shows its own messages ("No Logic session...").

namespace korvane {

class Form;

class ILogicTests {
public:
    virtual ~ILogicTests() = default;
    virtual bool LogicTests(Form* owner) = 0;
};

namespace detail {
inline ILogicTests* g_logicTests = nullptr;
}

inline ILogicTests* LogicTestsService() { return detail::g_logicTests; }
inline ILogicTests* SetLogicTestsService(ILogicTests* service)
{
    ILogicTests* old = detail::g_logicTests;
    detail::g_logicTests = service;
    return old;
}

// False without a message when no service is installed (no PADS Logic to test).
inline bool LogicTests(Form* owner) { return LogicTestsService() && LogicTestsService()->LogicTests(owner); }

} // namespace korvane
