// The application through its real Win32 window: a form shown and hidden.
// The error box, the guards, the question and WinMain's end are the shared
// table (tests/application), the box office's behaviour and its window too
// (tests/boxoffice), the rest in a file per concern.
#define DOCTEST_CONFIG_IMPLEMENT
#include "helpers.h"
#include "application/werfen.h"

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

int main(int argc, char **argv)
{
    TApplication application;
    application.Initialize();
    doctest::Context context(argc, argv);
    return context.run();
}
