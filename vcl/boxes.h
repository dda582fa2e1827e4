// Message boxes: what every platform's boxes do alike. The backend shows
// them (vcl/native.h); the rules for their texts are in vcl/textrules.h.
#pragma once

#include "vcl/native.h"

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
