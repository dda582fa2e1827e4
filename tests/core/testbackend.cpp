#include "testbackend.h"

bool testApplicationRuns = true;
std::vector<UnicodeString> testErrorBoxes;

std::unique_ptr<TNativeControl> CreateNativeControl(TNativeKind kind, TComponent &, TComponent &, const TRect &,
                                                    TNativeEvents &events)
{
    return std::make_unique<TTestNative>(kind, events);
}

bool ApplicationRuns()
{
    return testApplicationRuns;
}

void ShowApplicationException(const Exception &exception)
{
    testErrorBoxes.push_back(exception.Message);
}
