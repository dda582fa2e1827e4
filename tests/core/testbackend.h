// A platform without a window system: native parts that only remember what
// their control told them, so that the portable rules can be tried alone.
#pragma once

#include "vcl/stdctrls.h"

#include <vector>

struct TTestNative : TNativeControl
{
    TTestNative(TNativeKind kind, TNativeEvents &events) : Kind(kind), Events(events) {}

    void SetText(const UnicodeString &text) override { Shown = text; }
    UnicodeString Text() const override { return Shown; }
    void FitToText() override { ++Fits; }
    void AnnounceText(const UnicodeString &text) override { Announced.push_back(text); }
    bool Enabled() const override { return IsEnabled; }

    TNativeKind Kind;
    TNativeEvents &Events;
    UnicodeString Shown;
    int Fits = 0;
    std::vector<UnicodeString> Announced;
    bool IsEnabled = true;
};

inline TTestNative &NativeOf(const TControl &control)
{
    return *static_cast<TTestNative *>(control.Native());
}

// Whether an application object is there, and the messages its error box showed.
extern bool testApplicationRuns;
extern std::vector<UnicodeString> testErrorBoxes;
