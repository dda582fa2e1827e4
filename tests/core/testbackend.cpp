/*
 * Supplies the factories through which portable controls, grids, forms, boxes and the application
 * get their native parts, here plain recorders with no window system behind them. A part is seeded
 * with its control's current state, and a test reads it back through NativeOf, testApplication or
 * testBoxes. Hooks such as testLoop, testMessages and testBoxOpen play the user and run inside the
 * call that would otherwise wait for input. Hooks, records and counters are globals, so they
 * outlast a test case until something resets them.
 */
#include "testbackend.h"

#include "vcl/modal.h"

int testNativesMade = 0;

std::unique_ptr<TNativeControl> CreateNativeControl(TNativeKind kind, TControl &control, TNativeParent &parent,
                                                    TNativeEvents &events)
{
    auto native = std::make_unique<TTestNative>(kind, parent, events);
    native->Name = control.Name();
    native->Shown = control.Caption();
    native->IsEnabled = control.Enabled();
    native->IsVisible = control.Visible();
    native->Bounds = control.BoundsRect();
    ++testNativesMade;
    return native;
}

std::unique_ptr<TNativeGrid> CreateNativeGrid(TStringGrid &grid, TNativeParent &, TNativeGridEvents &events)
{
    auto native = std::make_unique<TTestGrid>(events);
    native->IsEnabled = grid.Enabled();
    native->IsVisible = grid.Visible();
    native->Bounds = grid.BoundsRect();
    ++testNativesMade;
    return native;
}

bool testTabsInCreationOrder = false;

std::unique_ptr<TNativeForm> CreateNativeForm(TComponent &, const TNativeFormShape &shape, TNativeFormEvents &events)
{
    return std::make_unique<TTestForm>(shape, events, testTabsInCreationOrder);
}

TTestApplication *testApplication = nullptr;
std::function<void()> testShowing, testLoop, testMessages;

namespace {

// Tells the tests which application part is the living one.
struct TTestApplicationPart : TTestApplication
{
    TTestApplicationPart() { testApplication = this; }
    ~TTestApplicationPart() override { testApplication = nullptr; }
};

} // namespace

void TTestApplication::ShowMainWindow(TNativeForm &mainForm)
{
    mainForm.Show();
    // The hook runs after Show, so it finds the window already visible.
    if (testShowing)
        testShowing();
}

void TTestApplication::RunLoop(const bool &terminated)
{
    ++Loops;
    if (testLoop)
        testLoop();
    // Read after the hook: terminated is a reference, so a request to quit made inside testLoop is
    // caught here.
    TerminatedInLoop = terminated;
}

bool TTestApplication::ProcessMessages()
{
    // The copy keeps the running function alive if it replaces or clears testMessages itself.
    if (const auto messages = testMessages)
        messages();
    return true;
}

std::unique_ptr<TNativeApplication> CreateNativeApplication()
{
    return std::make_unique<TTestApplicationPart>();
}

UnicodeString NativeProgramFileName()
{
    return "KASSE.EXE";
}

std::vector<std::unique_ptr<TTestBox>> testBoxes;
std::function<void(TTestBox &)> testBoxOpen;
std::size_t testBoxFitsUpTo = 1000000;

namespace {

// The box goes, its record stays for the test to read.
struct TTestBoxPart : TNativeBox
{
    TTestBox *box;
    explicit TTestBoxPart(TTestBox *recorded) : box(recorded) {}
    const TBoxLines &Lines() const override { return box->Lines(); }
    bool Fits(const UnicodeString &text) override { return box->Fits(text); }
    int Run(const UnicodeString &text, const UnicodeString &details) override { return box->Run(text, details); }
    bool BringToFront() override { return box->BringToFront(); }
    void End() override { box->End(); }
};

} // namespace

int TTestBox::Run(const UnicodeString &text, const UnicodeString &details)
{
    Shown = text;
    Details = details;
    // Taken before the hook runs, so these two values describe this box alone, without anything
    // the hook opens.
    ModalWhileOpen = ModalBoxOpen();
    LoopsWhileOpen = NestedLoops();
    // A copy: what the user does may change what the next box sees.
    if (const auto user = testBoxOpen)
        user(*this);
    // An ended box gives 0, whatever Answer holds.
    return Ended ? 0 : Answer;
}

std::unique_ptr<TNativeBox> CreateNativeBox(TBoxKind kind, TBoxOwner ownership, void *owner,
                                            const UnicodeString &caption)
{
    // Each record has its own allocation, so this reference and the part's pointer survive the
    // vector growing when a box opens another.
    auto &box = *testBoxes.emplace_back(std::make_unique<TTestBox>());
    box.Kind = kind;
    box.Ownership = ownership;
    box.Owner = owner;
    box.Caption = caption;
    box.FitsUpTo = testBoxFitsUpTo;
    return std::make_unique<TTestBoxPart>(&box);
}
