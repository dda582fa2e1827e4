/*
 * Drives a live TForm1 for the tests and collects what it shows. The constructor sets up the
 * starting state and creates the form; the destructor checks that no question or prepared answer
 * is left over, then deletes it. In between, the command methods write into the fields, post a
 * click and return the box texts taken from the BoxWatcher. Clicks and keys end in post(), which
 * queues a marker behind the message and pumps until the marker arrives. The form is also held in
 * the global Form1, so only one Kasse may exist at a time.
 */
#include "kasse.h"
#include "startzustand.h"

namespace {

// A message-only window: a message posted to it after a click arrives once
// everything posted before it, the click included, has been handled.
LRESULT CALLBACK sentinelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP) {
        *reinterpret_cast<bool *>(lParam) = true;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND sentinel()
{
    // Created on the first call and kept for all later ones, so the class is registered only once.
    static HWND window = [] {
        WNDCLASSW description{};
        description.lpfnWndProc = sentinelProcedure;
        description.hInstance = GetModuleHandleW(nullptr);
        description.lpszClassName = L"KasseSentinel";
        RegisterClassW(&description);
        return CreateWindowExW(0, L"KasseSentinel", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    }();
    return window;
}

const wchar_t *wide(const UnicodeString &text)
{
    return reinterpret_cast<const wchar_t *>(text.Data());
}

} // namespace

void PumpUntil(const std::function<bool()> &done, const char *what)
{
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        Application->ProcessMessages();
        if (done())
            return;
        if (GetTickCount64() - start > 10000) {
            // FAIL_CHECK records the failure and lets the test go on, so callers come back from
            // here even though done() does not hold.
            FAIL_CHECK("waited 10 s for " << what);
            return;
        }
        // Sleeps until a message arrives, but for 20 ms at most, so a condition that changes
        // without any message is noticed too.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

Kasse::Kasse()
{
    startzustandHerstellen();

    Application->CreateForm(&Form1);
    form = Form1;
    form->Show();
    Application->ProcessMessages();
}

Kasse::~Kasse()
{
    // CHECK and not REQUIRE: REQUIRE leaves by an exception, which must not escape from a
    // destructor.
    CHECK_MESSAGE(boxes.unanswered == 0, "a question went unanswered");
    CHECK_MESSAGE(boxes.pendingAnswers() == 0, "an answer was left unused");
    CHECK_MESSAGE(!boxes.callbackFailed, "a box had not the button to click");
    delete form;
    Form1 = nullptr;
}

void Kasse::enter(TEdit *field, const UnicodeString &text)
{
    SendMessageW(NativeHandle(field), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide(text)));
}

void Kasse::post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    bool handled = false;
    PostMessageW(window, message, wParam, lParam);
    PostMessageW(sentinel(), WM_APP, 0, reinterpret_cast<LPARAM>(&handled));
    // If a click opens a box whose own message loop delivers the marker early, the flag is still
    // read only after ProcessMessages returns, and so after the click's handler.
    PumpUntil([&handled] { return handled; }, "a posted message to be handled");
}

void Kasse::click(TButton *button)
{
    post(NativeHandle(button), BM_CLICK);
}

void Kasse::key(HWND focus, UINT key)
{
    SetFocus(focus);
    // Posted rather than sent, so that the key passes through the message loop, where Tab and
    // Enter can be treated as dialog keys. The 1 is the repeat count.
    PostMessageW(focus, WM_KEYDOWN, key, 1);
    // The top two bits say that the key was down and is now released. The marker follows this
    // message, so it covers the key press as well.
    post(focus, WM_KEYUP, key, LPARAM(0xC0000001));
}

std::vector<UnicodeString> Kasse::verkaufen(const UnicodeString &reihe, const UnicodeString &platz,
                                            const UnicodeString &name)
{
    enter(form->Edit1, reihe);
    enter(form->Edit2, platz);
    enter(form->txtName, name);
    click(form->cmdPlatzVerkaufen);
    return boxes.takeTexts();
}

std::vector<UnicodeString> Kasse::stornieren(const UnicodeString &reihe, const UnicodeString &platz)
{
    enter(form->Edit6, reihe);
    enter(form->Edit7, platz);
    click(form->cmdPlatzStornieren);
    return boxes.takeTexts();
}

std::vector<UnicodeString> Kasse::besitzerAnzeigen(const UnicodeString &reihe, const UnicodeString &platz)
{
    enter(form->Edit3, reihe);
    enter(form->Edit4, platz);
    click(form->cmdBesitzerAnzeigen);
    return boxes.takeTexts();
}

std::vector<UnicodeString> Kasse::neueVorstellung(int answer)
{
    // The answer has to be queued before the click, since the question comes up while the click is
    // being handled.
    boxes.press(answer);
    click(form->cmdNeueVorstellung);
    return boxes.takeTexts();
}

UnicodeString Kasse::gesamteinnahmenAnzeigen()
{
    click(form->cmdGesamteinnahmenAnzeigen);
    return form->lblGesamteinnahmen->Caption();
}

void Kasse::sell(int reihe, int platz, const UnicodeString &name)
{
    const std::vector<UnicodeString> texts = verkaufen(IntToStr(reihe), IntToStr(platz), name);
    REQUIRE(texts.size() == 1);
    // Only the beginning is compared, so the check holds for every price group.
    CHECK(texts.front().Units().starts_with(u"Karte eingebucht."));
}

Kasse::Stand Kasse::stand() const
{
    Stand s;
    for (int row = 0; row < form->StringGrid1->RowCount(); ++row)
        for (int column = 0; column < form->StringGrid1->ColCount(); ++column)
            s.zellen.push_back(form->StringGrid1->Cells(column, row));
    // The names are kept as raw bytes, so two states are equal only if every name matches byte for
    // byte.
    for (const auto &platz : besitzer)
        for (const AnsiString &name : platz)
            s.namen.push_back(name.Bytes());
    s.einnahmen = gesamteinnahmen;
    s.einnahmenText = form->lblGesamteinnahmen->Caption();
    return s;
}
