#include "vcl/stdctrls.h"

#include "vcl/modal.h"

TControl::TControl(TComponent *Owner) : TComponent(Owner) {}

void TControl::CreateNative(TNativeKind kind, TComponent &parentControl, const TRect &bounds,
                            const UnicodeString &text)
{
    parent = &parentControl;
    stored = bounds;
    native = CreateNativeControl(kind, *this, parentControl, bounds, text, *this);
}

void TControl::CreateNative(TComponent &parentControl, const TRect &bounds,
                            const std::function<std::unique_ptr<TNativeControl>()> &make)
{
    parent = &parentControl;
    stored = bounds;
    native = make();
}

void TLabel::CreateIn(TComponent &parentControl, const TRect &bounds, const UnicodeString &caption)
{
    CreateNative(TNativeKind::Label, parentControl, bounds, caption);
    if (!caption.IsEmpty())
        Native()->FitToText();
}

UnicodeString TLabel::Caption() const
{
    return Native() ? Native()->Text() : UnicodeString();
}

void TLabel::SetCaption(const UnicodeString &caption)
{
    Native()->SetText(caption);
    if (!caption.IsEmpty())
        Native()->FitToText();
    // The same text again too: a reader has no other way to hear it once more.
    Native()->AnnounceText(caption);
}

void TEdit::CreateIn(TComponent &parentControl, const TRect &bounds)
{
    CreateNative(TNativeKind::Edit, parentControl, bounds);
}

UnicodeString TEdit::Text() const
{
    return Native() ? Native()->Text() : UnicodeString();
}

void TEdit::SetText(const UnicodeString &text)
{
    Native()->SetText(text);
}

TButton *TEdit::groupButton() const
{
    if (!dynamic_cast<const TGroupBox *>(Parent()) || !Owner())
        return nullptr;
    TButton *found = nullptr;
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
    return groupButton() != nullptr;
}

bool EnterPresses(const TKeyPress &key)
{
    return key.Key == TKey::Enter && !key.Shift && !key.Ctrl && !key.Alt && !key.AutoRepeat;
}

// A field of a group takes every Enter, so that none reaches another control.
bool TEdit::NativeEnter(const TKeyPress &key)
{
    TButton *button = groupButton();
    if (!button)
        return false;
    if (EnterPresses(key) && button->Enabled())
        button->Click();
    return true;
}

void TGroupBox::CreateIn(TComponent &parentControl, const TRect &bounds, const UnicodeString &caption)
{
    CreateNative(TNativeKind::GroupBox, parentControl, bounds, caption);
}

UnicodeString TGroupBox::Caption() const
{
    return Native() ? Native()->Text() : UnicodeString();
}

void TButton::CreateIn(TComponent &parentControl, const TRect &bounds, const UnicodeString &caption)
{
    CreateNative(TNativeKind::Button, parentControl, bounds, caption);
}

UnicodeString TButton::Caption() const
{
    return Native() ? Native()->Text() : UnicodeString();
}

void TButton::SetCaption(const UnicodeString &caption)
{
    Native()->SetText(caption);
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
    return true;
}
