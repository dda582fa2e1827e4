// The application object's table on Windows: Windows' own message boxes,
// watched and answered from their own loops, and a form's real button.
#include "application/fixture.h"
#include "helpers.h"
#include "vcl/winmain.h"

namespace {

using namespace application;

// How the in-process WinMain is closed once its window is up, and what is open then.
enum class Schliessen { Nachricht, Schliessfeld, AltF4 };

// A timer callback carries no pointer to the fixture, so runAndClose leaves its choices here for
// whenShown and closeForm1.
thread_local Schliessen schliessen = Schliessen::Nachricht;
thread_local Fixture::Offen offen = Fixture::Offen::Nichts;
thread_local DWORD closeAsked = 0;

// Posts the request instead of sending it, so this returns at once and whichever message loop is
// running, even a message box's, handles the close.
void closeForm1()
{
    closeAsked = GetTickCount();
    HWND window = NativeHandle(Form1);
    switch (schliessen) {
    case Schliessen::Nachricht:
        PostMessageW(window, WM_CLOSE, 0, 0);
        break;
    case Schliessen::Schliessfeld:
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case Schliessen::AltF4:
        // Bit 29 of lParam marks Alt as held and the low word is a repeat count of one, which lets
        // default window handling turn F4 into a close.
        PostMessageW(window, WM_SYSKEYDOWN, VK_F4, LPARAM(1) | (LPARAM(1) << 29));
        break;
    }
}

void CALLBACK whenShown(HWND, UINT, UINT_PTR id, DWORD)
{
    // The timer is started before WinMain runs, so it keeps firing until Form1 is there and
    // visible; killing it then makes the rest run once.
    if (!Form1 || !Form1->Visible())
        return;
    KillTimer(nullptr, id);
    switch (offen) {
    case Fixture::Offen::Nichts:
        closeForm1();
        break;
    case Fixture::Offen::Frage:
        PostMessageW(NativeHandle(Form1->cmdNeueVorstellung), BM_CLICK, 0, 0);
        break;
    case Fixture::Offen::Preisbox:
        // 3 and 4 are each valid as a row or a seat, so the click leads to the price box and not
        // to a refusal.
        SetWindowTextW(NativeHandle(Form1->Edit1), L"3");
        SetWindowTextW(NativeHandle(Form1->Edit2), L"4");
        PostMessageW(NativeHandle(Form1->cmdPlatzVerkaufen), BM_CLICK, 0, 0);
        break;
    }
}

Symbol symbol(UINT icon)
{
    return icon == 0 ? Symbol::Keins : icon == UINT(MB_ICONERROR) ? Symbol::Fehler : Symbol::Anderes;
}

class Win32Boxes : public Fixture
{
public:
    ~Win32Boxes() override
    {
        CHECK_MESSAGE(boxes.unanswered == 0, "a question went unanswered");
        CHECK_MESSAGE(boxes.pendingAnswers() == 0, "an answer was left unused");
    }

    void answer(Antwort antwort) override
    {
        boxes.answer([this, antwort](HWND box) {
            const SeenBox *seen = nullptr;
            // Searched from the newest back, because Windows can reuse the handle of a closed box
            // and an older entry might then match.
            for (auto it = boxes.seen.rbegin(); it != boxes.seen.rend() && !seen; ++it)
                if (it->handle == box)
                    seen = &*it;
            REQUIRE(seen);
            const Knopf knopf = antwort({seen->title, seen->text, symbol(seen->icon), seen->buttons});
            BoxWatcher::click(box, knopf == Knopf::Ja ? IDYES : knopf == Knopf::Nein ? IDNO : IDOK);
        });
    }

    std::vector<Box> takeBoxes() override
    {
        std::vector<Box> taken;
        for (const SeenBox &seen : boxes.seen)
            taken.push_back({seen.title, seen.text, symbol(seen.icon), seen.buttons});
        boxes.seen.clear();
        return taken;
    }

    void click(TButton *button) override { Kasse::click(button); }
    bool shown(TForm *form) override { return IsWindowVisible(NativeHandle(form)); }

    // The position in this list is the way passed to runAndClose, so both must keep the same
    // order.
    std::vector<std::string> closeWays() override { return {"WM_CLOSE", "close box", "Alt+F4"}; }

    Ende runAndClose(Offen what, std::size_t way) override
    {
        schliessen = way == 1 ? Schliessen::Schliessfeld : way == 2 ? Schliessen::AltF4 : Schliessen::Nachricht;
        offen = what;
        closeAsked = 0;
        // With a box to open, whenShown only clicks the button; the form is closed from here,
        // while the box is still up.
        if (what != Offen::Nichts)
            boxes.answer([](HWND) { closeForm1(); });
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, whenShown);
        Ende ende;
        ende.code = WinMain(nullptr, nullptr, nullptr, 0);
        KillTimer(nullptr, timer);
        // -1 means the close was never asked for. The unsigned subtraction stays right when the
        // tick count wraps.
        ende.milliseconds = closeAsked ? long(GetTickCount() - closeAsked) : -1;
        ende.shownAfter = int(OpenBoxes().size()) + (Form1 && IsWindowVisible(NativeHandle(Form1)) ? 1 : 0);
        return ende;
    }

private:
    BoxWatcher boxes;
};

} // namespace

std::unique_ptr<Fixture> application::WatchBoxes()
{
    return std::make_unique<Win32Boxes>();
}
