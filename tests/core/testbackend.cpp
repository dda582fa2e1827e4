#include "testbackend.h"

bool testApplicationRuns = true;
std::vector<UnicodeString> testErrorBoxes;

std::unique_ptr<TNativeControl> CreateNativeControl(TNativeKind kind, TComponent &, TComponent &, const TRect &,
                                                    const UnicodeString &text, TNativeEvents &events)
{
    auto native = std::make_unique<TTestNative>(kind, events);
    native->Shown = text;
    return native;
}

bool ApplicationRuns()
{
    return testApplicationRuns;
}

void ShowApplicationException(const Exception &exception)
{
    testErrorBoxes.push_back(exception.Message);
}
