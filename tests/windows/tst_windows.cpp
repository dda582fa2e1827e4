// The application through its real Win32 window: the error box, the handler
// guard, the question box and WinMain's end. The box office's own behaviour
// is the shared table (tests/boxoffice), the rest in a file per concern.
#define DOCTEST_CONFIG_IMPLEMENT
#include "helpers.h"
#include "vcl/winmain.h"

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>

// A form whose one button throws what the test asks for.
class TWerfenForm : public TForm
{
public:
    explicit TWerfenForm(TComponent *Owner) : TForm(Owner) {}

    TButton *cmdWerfen = nullptr;
    std::string art;
    int aufrufe = 0;
    TObject *sender = nullptr;

    void cmdWerfenClick(TObject *Sender)
    {
        sender = Sender;
        ++aufrufe;
        if (art == "Exception")
            throw Exception("Kaputt");
        if (art == "EConvertError")
            StrToInt("abc");
        if (art == "std::exception")
            throw std::runtime_error("kaputt");
        if (art == "std::bad_alloc")
            throw std::bad_alloc();
        if (art == "int")
            throw 42;
    }
};

#include <TWerfenForm.layout.h>

TEST_CASE("the error box adds a full stop and shows the error icon")
{
    const std::pair<const char *, const char *> rows[] = {
        {"Fehler", "Fehler."}, {"Fehler!", "Fehler!"}, {"", ""}, {"Größe ändern", "Größe ändern."}};
    for (const auto &[message, shown] : rows) {
        CAPTURE(std::string(message));
        BoxWatcher boxes;
        const Exception exception(message);
        Application->ShowException(&exception);
        const SeenBox &box = onlyBox(boxes);
        CHECK(box.text == shown);
        CHECK(box.title == Application->Title());
        CHECK(box.icon == UINT(MB_ICONERROR));
        CHECK(box.buttons == std::vector<UnicodeString>{"OK"});
    }
}

TEST_CASE("an exception in a handler shows the error box and the program goes on")
{
    const std::pair<const char *, const char *> rows[] = {
        {"Exception", "Kaputt."},
        {"EConvertError", "'abc' ist kein gültiger Integerwert."},
        {"std::exception", "Interner Fehler: kaputt."},
        {"std::bad_alloc", "Nicht genügend Arbeitsspeicher."},
        {"int", "Ein unerwarteter interner Fehler ist aufgetreten."},
    };
    for (const auto &[art, shown] : rows) {
        CAPTURE(std::string(art));
        TWerfenForm *form = nullptr;
        Application->CreateForm(&form);
        form->Show();
        BoxWatcher boxes;
        form->art = art;
        Kasse::click(form->cmdWerfen);
        const SeenBox &box = onlyBox(boxes);
        CHECK(box.text == shown);
        CHECK(box.icon == UINT(MB_ICONERROR));
        CHECK(form->sender == form->cmdWerfen);

        // The window is still there and takes the next click.
        CHECK(form->Visible());
        form->art.clear();
        Kasse::click(form->cmdWerfen);
        CHECK(form->aufrufe == 2);
        CHECK(boxes.seen.size() == 1);
        delete form;
    }
}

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

// WinMain's steps run inside the application's guard: what escapes them
// reaches the error box in words, whatever was thrown.
TEST_CASE("a throw in the start-up's guard shows the error box in words")
{
    const std::pair<const char *, const char *> rows[] = {
        {"Exception", "Kaputt."},
        {"std::exception", "Interner Fehler: kaputt."},
        {"std::bad_alloc", "Nicht genügend Arbeitsspeicher."},
        {"int", "Ein unerwarteter interner Fehler ist aufgetreten."},
    };
    for (const auto &[art, shown] : rows) {
        CAPTURE(std::string(art));
        BoxWatcher boxes;
        const std::string kind = art;
        Application->Guard([&kind] {
            if (kind == "Exception")
                throw Exception("Kaputt");
            if (kind == "std::exception")
                throw std::runtime_error("kaputt");
            if (kind == "std::bad_alloc")
                throw std::bad_alloc();
            throw 42;
        });
        const SeenBox &box = onlyBox(boxes);
        CHECK(box.text == shown);
        CHECK(box.icon == UINT(MB_ICONERROR));
        CHECK(box.buttons == std::vector<UnicodeString>{"OK"});
    }
}

TEST_CASE("the question box returns what was answered, with German buttons")
{
    const std::pair<int, const char *> rows[] = {{IDYES, "Ja"}, {IDNO, "Nein"}};
    for (const auto &[answer, name] : rows) {
        CAPTURE(std::string(name));
        BoxWatcher boxes;
        boxes.press(answer);
        CHECK(MessageBoxA(nullptr, "Wirklich löschen?", "Frage", MB_YESNO) == answer);
        const SeenBox &box = onlyBox(boxes);
        CHECK(box.title == "Frage");
        CHECK(box.text == "Wirklich löschen?");
        CHECK(box.icon == 0u);
        CHECK(box.buttons == std::vector<UnicodeString>{"&Ja", "&Nein"});
        CHECK(box.owner == nullptr);
    }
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
    TApplication application;
    application.Initialize();
    doctest::Context context(argc, argv);
    return context.run();
}
