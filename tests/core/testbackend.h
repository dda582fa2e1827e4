// A platform without a window system: native parts that only remember what
// their control told them, so that the portable rules can be tried alone.
#pragma once

#include "vcl/boxes.h"
#include "vcl/grids.h"
#include "vcl/stdctrls.h"

#include <functional>
#include <memory>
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

// A grid's native part that records what its grid asked of it, and plays
// the part of the platform's focus.
struct TTestGrid : TNativeGrid
{
    explicit TTestGrid(TNativeGridEvents &events) : Events(events) {}

    void Reshape() override { ++Reshapes; }
    void CellsChanged(const TGridRect &cells) override { Changed.push_back(cells); }
    void Repaint(const TGridRect &cells) override { Repainted.push_back(cells); }
    void ShowCursor(bool extend) override { Shown.push_back(extend); }
    void Announce(TGridEvent event, int column, int row) override { Heard.push_back({event, column, row}); }
    bool Focused() const override { return HasFocus; }
    bool Enabled() const override { return true; }
    TRect CellRect(int column, int row) const override { return {column * 10, row * 10, 9, 9}; }

    struct Event
    {
        TGridEvent Kind;
        int Column, Row;
        friend bool operator==(const Event &, const Event &) = default;
    };
    TNativeGridEvents &Events;
    int Reshapes = 0;
    std::vector<TGridRect> Changed, Repainted;
    std::vector<bool> Shown;
    std::vector<Event> Heard;
    bool HasFocus = false;
};

inline TTestGrid &NativeOf(const TStringGrid &grid)
{
    return *static_cast<TTestGrid *>(grid.Native());
}

// Whether an application object is there, and the messages its error box showed.
extern bool testApplicationRuns;
extern std::vector<UnicodeString> testErrorBoxes;

// A box that only records what it was told; Run calls OnRun, as the user
// would act while it is open, and answers Answer.
struct TTestBox : TNativeBox
{
    const TBoxLines &Lines() const override { return UnicodeBoxLines; }
    bool Fits(const UnicodeString &text) override { return text.Length() <= FitsUpTo; }
    int Run(const UnicodeString &text, const UnicodeString &details) override;
    bool BringToFront() override
    {
        ++Fronted;
        return true;
    }
    void End() override { Ended = true; }

    TBoxKind Kind{};
    TBoxOwner Ownership{};
    void *Owner = nullptr;
    UnicodeString Caption, Shown, Details;
    bool ModalWhileOpen = false, Ended = false;
    int Fronted = 0;
    std::size_t FitsUpTo = 1000000;
    int Answer = 1;
};

// The boxes made, in order, and what each does while open; they live on after closing.
extern std::vector<std::unique_ptr<TTestBox>> testBoxes;
extern std::function<void(TTestBox &)> testBoxOpen;
extern std::size_t testBoxFitsUpTo;
// The main form's window and the application's title that the program's boxes get.
extern int testMainWindow;
extern UnicodeString testApplicationTitle;
