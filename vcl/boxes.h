// Message boxes: what every platform's boxes do alike. The backend shows
// them (vcl/native.h); the rules for their texts are in vcl/textrules.h.
#pragma once

#include "vcl/native.h"

#include <functional>
#include <optional>
#include <utility>

// Shows a box and returns its answer (IDOK, IDYES, IDNO, or 0). A box
// without an owner is asked once at a time: asked again with the same text
// and caption while it is open, the open box comes to the front and the call
// returns 0 at once, as for a box that could not be shown. Every other box
// holds up the commands while it is open (TModalBoxOpen). A text the box
// cannot show whole is shown shortened, and whole in its details.
int ShowBox(TBoxKind kind, TBoxOwner ownership, void *owner, const UnicodeString &caption,
            const UnicodeString &text);

// A box's buttons and their captions, German whatever the system's
// language ("&" marks the access key). A backend sets each button it has to
// its caption where the platform's own differs.
enum class TBoxButton
{
    Ok,
    Yes,
    No,
    Details,
};
UnicodeString BoxButtonCaption(TBoxButton button);

// An information box: no icon, OK, the application title; modal to the main form.
void ShowMessage(const UnicodeString &text);

// The error box of TApplication::ShowException.
void ShowErrorBox(const UnicodeString &text);

// Ends every open box unanswered; their callers get 0, on
// every platform. TApplication::Terminate calls it: boxes without an owner
// would keep their own loops running, and a question closed by the end of
// the program was answered neither yes nor no.
void EndOpenBoxes();

// A box's geometry, worked out once for every platform from what its native
// part measures, in the screen's pixels: the work area, the box as the
// platform laid it out (Frame: its frame's place and size), what its frame
// adds to the client area, and the client area's height at a client width.
struct TBoxMeasure
{
    TRect Work;
    TRect Frame;
    int FrameWidth = 0;  // the frame's part of Frame.Width
    int FrameHeight = 0; // and of Frame.Height, the title bar included
    std::function<int(int clientWidth)> ClientHeightAt;
};

// The box's frame once fitted: as laid out where it is no taller than the
// work area; else as narrow as still fits it (as wide as the work area where
// none does), and no taller than it. Resized, it keeps its centre; either
// way it is then moved within the work area.
TRect FitBoxToWorkArea(const TBoxMeasure &box);

// Whether a box's text fits the work area whole, decided once for every
// platform before the box is laid out, so from what the native part measures
// or allows for: the frame, the room beside the text (frame, icon, margins),
// the box's client height at a client width and the widest line of the text
// broken to a width. It fits if no line is wider than the room beside the
// icon leaves and the box, widened to the work area, is no taller than it
// (so FitBoxToWorkArea finds a width for it). Unbroken, where the native part
// knows it at little cost: the text's width on one line each and the box's
// client height then, which settles a short text without breaking it.
struct TBoxTextMeasure
{
    TRect Work;
    int FrameWidth = 0;
    int FrameHeight = 0;
    int Beside = 0;
    std::optional<std::pair<int, int>> Unbroken; // text width, client height
    std::function<int(int clientWidth)> ClientHeightAt;
    std::function<int(int textWidth)> WidestLineAt;
};
bool BoxTextFits(const TBoxTextMeasure &box);
