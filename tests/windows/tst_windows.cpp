// The application through its real Win32 window: a form shown and hidden,
// WinMain's end. The error box, the guards and the question are the shared
// table (tests/application), the box office's behaviour and its window too
// (tests/boxoffice), the rest in a file per concern.
#define DOCTEST_CONFIG_IMPLEMENT
#include "helpers.h"
#include "application/werfen.h"
#include "vcl/winmain.h"

#include <memory>

#include <TWerfenForm.layout.h>

// Closed, a form that is not the main one only hides; the close waits as a
// message until ProcessMessages handles it.
TEST_CASE("a form made without an owner shows and hides through the layer, and a close only hides it")
{
    std::unique_ptr<TWerfenForm> form(TForm::Create<TWerfenForm>(nullptr));
    const HWND window = NativeHandle(form.get());
    CHECK(form->Caption() == "Werfen");
    CHECK_FALSE(form->Visible());
    form->Show();
    CHECK(IsWindowVisible(window));
    CHECK(form->Visible());
    form->Hide();
    CHECK_FALSE(IsWindowVisible(window));
    CHECK_FALSE(form->Visible());

    const bool wasTerminated = Application->Terminated();
    form->Show();
    PostMessageW(window, WM_CLOSE, 0, 0);
    CHECK(form->Visible());
    Application->ProcessMessages();
    CHECK_FALSE(form->Visible());
    CHECK(Application->Terminated() == wasTerminated);
}

namespace {

// How the in-process WinMain below is closed: by a message of the test's choice once its window is up.
enum class Schliessen { Nachricht, Schliessfeld, AltF4 };
enum class Offen { Nichts, Frage, Preisbox };

thread_local Schliessen schliessen = Schliessen::Nachricht;
thread_local Offen offen = Offen::Nichts;

void closeForm1()
{
    HWND window = NativeHandle(Form1);
    switch (schliessen) {
    case Schliessen::Nachricht:
        PostMessageW(window, WM_CLOSE, 0, 0);
        break;
    case Schliessen::Schliessfeld:
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case Schliessen::AltF4:
        PostMessageW(window, WM_SYSKEYDOWN, VK_F4, LPARAM(1) | (LPARAM(1) << 29));
        break;
    }
}

void CALLBACK whenShown(HWND, UINT, UINT_PTR id, DWORD)
{
    if (!Form1 || !Form1->Visible())
        return;
    KillTimer(nullptr, id);
    switch (offen) {
    case Offen::Nichts:
        closeForm1();
        break;
    case Offen::Frage:
        PostMessageW(NativeHandle(Form1->cmdNeueVorstellung), BM_CLICK, 0, 0);
        break;
    case Offen::Preisbox:
        SetWindowTextW(NativeHandle(Form1->Edit1), L"3");
        SetWindowTextW(NativeHandle(Form1->Edit2), L"4");
        PostMessageW(NativeHandle(Form1->cmdPlatzVerkaufen), BM_CLICK, 0, 0);
        break;
    }
}

} // namespace

TEST_CASE("closing the window ends WinMain with 0 in every state, the open question included")
{
    struct Row
    {
        const char *name;
        Schliessen wie;
        Offen was;
    };
    const Row rows[] = {
        {"WM_CLOSE", Schliessen::Nachricht, Offen::Nichts},
        {"close box", Schliessen::Schliessfeld, Offen::Nichts},
        {"Alt+F4", Schliessen::AltF4, Offen::Nichts},
        {"WM_CLOSE, question open", Schliessen::Nachricht, Offen::Frage},
        {"close box, question open", Schliessen::Schliessfeld, Offen::Frage},
        {"Alt+F4, question open", Schliessen::AltF4, Offen::Frage},
        {"WM_CLOSE, price box open", Schliessen::Nachricht, Offen::Preisbox},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        schliessen = row.wie;
        offen = row.was;
        gesamteinnahmen = 50;
        BoxWatcher boxes;
        boxes.answer([](HWND) { closeForm1(); });
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, whenShown);
        const DWORD start = GetTickCount();
        CHECK(WinMain(nullptr, nullptr, nullptr, 0) == 0);
        KillTimer(nullptr, timer);
        CHECK(GetTickCount() - start < 3000);
        CHECK_FALSE(Form1->Visible());
        CHECK(OpenBoxes().empty());
        if (row.was == Offen::Nichts)
            CHECK(boxes.seen.empty());
        else
            REQUIRE(boxes.seen.size() == 1);
        if (row.was == Offen::Frage) {
            // Closed unanswered, which is not "Ja": nothing was reset.
            CHECK(boxes.seen.front().title == texte::frageTitel);
            CHECK(gesamteinnahmen == 50);
        }
        if (row.was == Offen::Preisbox) {
            CHECK(boxes.seen.front().text == texte::verkauft30);
            CHECK(gesamteinnahmen == 80);
        }
        delete Form1;
        Form1 = nullptr;
    }
}

int main(int argc, char **argv)
{
    TApplication application;
    application.Initialize();
    doctest::Context context(argc, argv);
    return context.run();
}
