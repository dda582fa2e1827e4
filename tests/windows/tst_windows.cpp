// The application through its real Win32 window: a form shown and hidden.
// The error box, the guards, the question and WinMain's end are the shared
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
    // Without an owner no other component deletes the form, so the unique_ptr has to.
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

    // Compared with the earlier value and not with false, because all tests share one application
    // and another may already have ended it.
    const bool wasTerminated = Application->Terminated();
    form->Show();
    PostMessageW(window, WM_CLOSE, 0, 0);
    // Still visible, because the posted close has not been handled yet.
    CHECK(form->Visible());
    Application->ProcessMessages();
    CHECK_FALSE(form->Visible());
    CHECK(Application->Terminated() == wasTerminated);
}

// ---- Terminate with boxes open ----

namespace {

thread_local int frageAntwort = -1;

void CALLBACK askWhenShown(HWND, UINT, UINT_PTR id, DWORD)
{
    if (!Form1 || !Form1->Visible())
        return;
    KillTimer(nullptr, id);
    frageAntwort = MessageBoxA(nullptr, "Alles zurücksetzen?", "Frage", MB_YESNO);
}

} // namespace

// Terminate ends every open box unanswered, the ownerless question too: 0,
// neither yes nor no, as on Linux (tests/tst_application.cpp).
TEST_CASE("Terminate ends the open question unanswered")
{
    frageAntwort = -1;
    BoxWatcher boxes;
    boxes.answer([](HWND) { Application->Terminate(); });
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, askWhenShown);
    const DWORD start = GetTickCount();
    CHECK(WinMain(nullptr, nullptr, nullptr, 0) == 0);
    KillTimer(nullptr, timer);
    CHECK(GetTickCount() - start < 3000);
    CHECK(boxes.seen.size() == 1);
    CHECK(frageAntwort == 0);
    CHECK(OpenBoxes().empty());
    delete Form1;
    Form1 = nullptr;
}

// ---- what a box's owner means ----

// A box modal to the program holds up every window of it, the ownerless
// question too, as on Linux (tests/tst_application.cpp).
TEST_CASE("a box modal to the program holds up the open question too")
{
    BoxWatcher boxes;
    boxes.answer([&boxes](HWND question) {
        boxes.answer([question](HWND information) {
            CHECK_FALSE(IsWindowEnabled(question));
            BoxWatcher::click(information, IDOK);
        });
        ShowMessage("Verkauft");
        CHECK(IsWindowEnabled(question));
        BoxWatcher::click(question, IDNO);
    });
    CHECK(MessageBoxA(nullptr, "Alles zurücksetzen?", "Frage", MB_YESNO) == IDNO);
    CHECK(boxes.seen.size() == 2);
    CHECK(OpenBoxes().empty());
}

int main(int argc, char **argv)
{
    // The tests use Application without creating it, so this object is made and initialized first
    // and lives until all of them have run.
    TApplication application;
    application.Initialize();
    doctest::Context context(argc, argv);
    return context.run();
}
