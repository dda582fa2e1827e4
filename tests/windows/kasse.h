// The real window at the cashier's hands, on Windows: a fresh TForm1 from its
// stored layout, its EDIT controls filled with WM_SETTEXT and its buttons
// clicked with a posted BM_CLICK that the layer's own message handling runs,
// every box read and answered by the BoxWatcher.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "boxoffice/text.h"
#include "boxwatcher.h"
#include "texte.h"
#include "UnitKulissenhof.h"
#include "vcl/textrules.h"
#include "vcl/win32/peers.h"

#include <doctest/doctest.h>

#include <string>
#include <vector>

// Handles messages the way the application's loop does until done() holds;
// fails the test after a few seconds instead of hanging.
void PumpUntil(const std::function<bool()> &done, const char *what);

// Where a child window lies in its parent's client area, and its size.
inline TRect BoundsOf(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT *>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

class Kasse
{
public:
    Kasse();
    ~Kasse();
    Kasse(const Kasse &) = delete;
    Kasse &operator=(const Kasse &) = delete;

    static void enter(TEdit *field, const UnicodeString &text);
    // A click on the real button, posted; returns once its handler has run.
    static void click(TButton *button);
    // Posts a message and returns once it, and all posted before, are handled.
    static void post(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // A key pressed and let go in the focused control, as the keyboard sends it.
    static void key(HWND focus, UINT key);

    // Each fills the command's fields, clicks its button and returns the
    // texts of the boxes it showed (information boxes are closed with OK).
    std::vector<UnicodeString> verkaufen(const UnicodeString &reihe, const UnicodeString &platz,
                                         const UnicodeString &name = UnicodeString());
    std::vector<UnicodeString> stornieren(const UnicodeString &reihe, const UnicodeString &platz);
    std::vector<UnicodeString> besitzerAnzeigen(const UnicodeString &reihe, const UnicodeString &platz);
    std::vector<UnicodeString> neueVorstellung(int answer);
    UnicodeString gesamteinnahmenAnzeigen();

    // Sells one seat and checks that its price box came.
    void sell(int reihe, int platz, const UnicodeString &name = "Anna");

    // What the window and the unit hold, for comparing before and after.
    struct Stand
    {
        std::vector<UnicodeString> zellen;
        std::vector<std::string> namen;
        int einnahmen = 0;
        UnicodeString einnahmenText;
        friend bool operator==(const Stand &, const Stand &) = default;
    };
    Stand stand() const;

    TForm1 *form = nullptr;
    BoxWatcher boxes;
};
