// A platform without a window system: native parts that only remember what
// their control told them, so that the portable rules can be tried alone.
#pragma once

#include "vcl/boxes.h"
#include "vcl/forms.h"
#include "vcl/grids.h"
#include "vcl/stdctrls.h"

#include <functional>
#include <string>
#include <memory>
#include <vector>

// What native parts are made inside here: a name to tell them apart.
class TNativeParent
{
public:
    std::string Name;
};

// What a control's native part was told: its state as made and as changed since.
struct TTestNative : TNativeControl, TNativeParent
{
    TTestNative(TNativeKind kind, TNativeParent &parent, TNativeEvents &events)
        : Kind(kind), Parent(parent), Events(events)
    {
    }

    void SetText(const UnicodeString &text) override { Shown = text; }
    UnicodeString EditedText() const override { return Shown; }
    void SetEnabled(bool enabled) override { IsEnabled = enabled; }
    void SetVisible(bool visible) override { IsVisible = visible; }
    void SetBounds(const TRect &bounds) override { Bounds = bounds; }
    void FitToText() override { ++Fits; }
    void AnnounceText(const UnicodeString &text) override { Announced.push_back(text); }
    TNativeParent *Container() override { return Kind == TNativeKind::GroupBox ? this : nullptr; }

    TNativeKind Kind;
    TNativeParent &Parent;
    TNativeEvents &Events;
    UnicodeString Shown; // a field's: as if typed
    bool IsEnabled = true;
    bool IsVisible = true;
    TRect Bounds;
    int Fits = 0;
    std::vector<UnicodeString> Announced;
};

// How many native parts of controls and grids the factories made.
extern int testNativesMade;

// A window of its own that controls can be placed in, as a form's.
struct TTestWindow : TComponent
{
    TTestWindow() : TComponent(nullptr) { Container.Name = "Fenster"; }
    TNativeParent *NativeContainer() const override { return &Container; }
    mutable TNativeParent Container;
};

inline TTestNative &NativeOf(const TControl &control)
{
    return *static_cast<TTestNative *>(control.Native());
}

// A grid's native part that records what its grid asked of it.
struct TTestGrid : TNativeGrid
{
    explicit TTestGrid(TNativeGridEvents &events) : Events(events) {}

    void SetEnabled(bool enabled) override { IsEnabled = enabled; }
    void SetVisible(bool visible) override { IsVisible = visible; }
    void SetBounds(const TRect &bounds) override { Bounds = bounds; }
    void Reshape() override { ++Reshapes; }
    void CellsChanged(const TGridRect &cells) override { Changed.push_back(cells); }
    void Repaint(const TGridRect &cells) override { Repainted.push_back(cells); }
    void ShowCursor(bool extend) override { Shown.push_back(extend); }
    void Announce(TGridEvent event, int column, int row) override { Heard.push_back({event, column, row}); }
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
    bool IsEnabled = true;
    bool IsVisible = true;
    TRect Bounds;
};

inline TTestGrid &NativeOf(const TStringGrid &grid)
{
    return *static_cast<TTestGrid *>(grid.Native());
}

// A form's window that records what its form told it.
struct TTestForm : TNativeForm, TNativeParent
{
    TTestForm(const TNativeFormShape &shape, TNativeFormEvents &events, bool tabsInCreationOrder)
        : Shape(shape), Events(events), TabsInCreationOrder(tabsInCreationOrder)
    {
    }

    void Show() override { IsVisible = true; }
    void Hide() override { IsVisible = false; }
    void SetCaption(const UnicodeString &caption) override { Shape.Caption = caption; }
    TNativeParent &Container() override { return *this; }
    bool TabOrderIsCreationOrder() const override { return TabsInCreationOrder; }
    void SetTabOrder(const std::vector<TComponent *> &controls) override
    {
        for (const TComponent *control : controls)
            TabOrder.push_back(control->Name());
    }
    void SetBuddy(TComponent &label, TComponent &control) override { Buddies.emplace_back(label.Name(), control.Name()); }
    void *Window() const override { return const_cast<TTestForm *>(this); }

    TNativeFormShape Shape;
    TNativeFormEvents &Events;
    bool TabsInCreationOrder;
    bool IsVisible = false;
    std::vector<std::string> TabOrder;
    std::vector<std::pair<std::string, std::string>> Buddies;
};

inline TTestForm &NativeOf(const TForm &form)
{
    return *static_cast<TTestForm *>(form.Native());
}

// Whether the windows of the forms made next walk their controls in the order they were made.
extern bool testTabsInCreationOrder;

// The application's part: its loop runs testLoop once, as the user would act
// while it runs, and returns; showing the main window runs testShowing.
struct TTestApplication : TNativeApplication
{
    void Initialize() override { ++Initialized; }
    void ShowMainWindow(TNativeForm &mainForm) override;
    void RunLoop(const bool &terminated) override;
    void Quit(bool loopRuns) override { Quits.push_back(loopRuns); }
    bool ProcessMessages() override;

    int Initialized = 0;
    int Loops = 0;
    bool TerminatedInLoop = false;
    std::vector<bool> Quits; // whether the loop ran, for each
};

// The application object's part while one lives; null else. The program's file is "KASSE.EXE".
extern TTestApplication *testApplication;
extern std::function<void()> testShowing, testLoop;
// What ProcessMessages handles, as a message waiting would.
extern std::function<void()> testMessages;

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
    int LoopsWhileOpen = 0; // nested loops running, the box's own included
    int Fronted = 0;
    std::size_t FitsUpTo = 1000000;
    int Answer = 1;
};

// The boxes made, in order, and what each does while open; they live on after closing.
extern std::vector<std::unique_ptr<TTestBox>> testBoxes;
extern std::function<void(TTestBox &)> testBoxOpen;
extern std::size_t testBoxFitsUpTo;
