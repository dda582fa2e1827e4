/*
 * Keeps the state of the portable controls and passes it to their native parts. Each CreateIn goes
 * through placeIn, which stores the place and caption, and then has a factory make the part. The
 * setters store first and push down only if a part exists, so they work before and after creation.
 * Input comes back through NativeClick and NativeEnter, and a button's click and an Enter in a
 * grouped field both end in TButton::Click.
 */
#include "vcl/stdctrls.h"

#include "vcl/modal.h"

TControl::TControl(TComponent *Owner) : TComponent(Owner) {}

TNativeParent &TControl::placeIn(TComponent &parentControl, const TRect &at, const UnicodeString &text)
{
    TNativeParent *window = parentControl.NativeContainer();
    if (!window)
        throw Exception(UnicodeString("Das Steuerelement ") + Name().c_str() + " hat kein Fenster, in dem es liegen kann");
    // Stored only after the check, so a refused parent leaves the control unchanged, and before
    // the factory runs, since that reads them. They replace bounds and caption set earlier;
    // enabled and visible are kept.
    parent = &parentControl;
    controlBounds = at;
    controlCaption = text;
    return *window;
}

void TControl::CreateNative(TNativeKind kind, TComponent &parentControl, const TRect &at, const UnicodeString &text)
{
    TNativeParent &window = placeIn(parentControl, at, text);
    // The control is passed twice: as the state to show and as the receiver of the events.
    native = CreateNativeControl(kind, *this, window, *this);
}

void TControl::CreateNative(TComponent &parentControl, const TRect &at,
                            const std::function<std::unique_ptr<TNativeControl>(TNativeParent &)> &make)
{
    native = make(placeIn(parentControl, at, UnicodeString()));
}

void TControl::SetBounds(const TRect &newBounds)
{
    if (newBounds == controlBounds)
        return;
    controlBounds = newBounds;
    if (native)
        native->SetBounds(controlBounds);
}

void TControl::SetEnabled(bool value)
{
    if (value == controlEnabled)
        return;
    controlEnabled = value;
    if (native)
        native->SetEnabled(controlEnabled);
}

void TControl::SetVisible(bool value)
{
    if (value == controlVisible)
        return;
    controlVisible = value;
    if (native)
        native->SetVisible(controlVisible);
}

void TControl::SetCaptionText(const UnicodeString &text)
{
    // No test for an equal text, unlike the setters above, so the same caption is pushed down
    // again.
    controlCaption = text;
    if (native)
        native->SetText(controlCaption);
}

void TLabel::CreateIn(TComponent &parentControl, const TRect &at, const UnicodeString &text)
{
    CreateNative(TNativeKind::Label, parentControl, at, text);
    // The part was just made at its stored size, so the fit has to come after it.
    if (!text.IsEmpty())
        Native()->FitToText();
}

void TLabel::SetCaption(const UnicodeString &text)
{
    SetCaptionText(text);
    if (!Native())
        return;
    // After the new text has been set, since the fit measures what the widget shows.
    if (!text.IsEmpty())
        Native()->FitToText();
    // The same text again too: a reader has no other way to hear it once more.
    Native()->AnnounceText(text);
}

// From its new place, a label with a caption is as large as its text again.
void TLabel::SetBounds(const TRect &newBounds)
{
    // Puts the stored size on the widget, which the fit below then overrides. BoundsRect goes on
    // returning the stored size, not the fitted one.
    TControl::SetBounds(newBounds);
    if (Native() && !Caption().IsEmpty())
        Native()->FitToText();
}

void TEdit::CreateIn(TComponent &parentControl, const TRect &at)
{
    CreateNative(TNativeKind::Edit, parentControl, at);
    if (!pendingText.IsEmpty())
        Native()->SetText(pendingText);
    // From here on the text lives in the native part alone.
    pendingText = UnicodeString();
}

UnicodeString TEdit::Text() const
{
    return Native() ? Native()->EditedText() : pendingText;
}

void TEdit::SetText(const UnicodeString &newText)
{
    if (Native())
        Native()->SetText(newText);
    else
        pendingText = newText;
}

TButton *TEdit::groupButton() const
{
    if (!dynamic_cast<const TGroupBox *>(Parent()) || !Owner())
        return nullptr;
    TButton *found = nullptr;
    // Searched on each call, so buttons added or removed later count. A second button in the same
    // group makes the choice ambiguous and gives null.
    for (TComponent *component : Owner()->Components()) {
        auto *button = dynamic_cast<TButton *>(component);
        if (button && button->Parent() == Parent()) {
            if (found)
                return nullptr;
            found = button;
        }
    }
    return found;
}

bool TEdit::NativeWantsEnter() const
{
    // True even while the group's button is disabled, as NativeEnter takes the key then too.
    return groupButton() != nullptr;
}

bool EnterPresses(const TKeyPress &key)
{
    // Without the AutoRepeat test, holding the key down would press again and again.
    return key.Key == TKey::Enter && !key.Shift && !key.Ctrl && !key.Alt && !key.AutoRepeat;
}

// A field of a group takes every Enter, so that none reaches another control.
bool TEdit::NativeEnter(const TKeyPress &key)
{
    TButton *button = groupButton();
    if (!button)
        return false;
    // Click does not look at Enabled itself, so it is tested here.
    if (EnterPresses(key) && button->Enabled())
        button->Click();
    return true;
}

void TGroupBox::CreateIn(TComponent &parentControl, const TRect &at, const UnicodeString &text)
{
    CreateNative(TNativeKind::GroupBox, parentControl, at, text);
}

void TButton::CreateIn(TComponent &parentControl, const TRect &at, const UnicodeString &text)
{
    CreateNative(TNativeKind::Button, parentControl, at, text);
}

void TButton::Click()
{
    if (OnClick && ApplicationRuns())
        CallCommand([this] { OnClick(this); }, ShowApplicationException);
}

void TButton::NativeClick()
{
    Click();
}

bool TButton::NativeEnter(const TKeyPress &key)
{
    if (EnterPresses(key))
        Click();
    // Taken even when it did not press, as with Shift+Enter, so the platform's button does not act
    // on it.
    return true;
}
