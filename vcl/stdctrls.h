// The controls of a form that every platform shows alike: each holds its
// state and rules here, and a native part of its platform shows it.
#pragma once

#include "vcl/classes.h"
#include "vcl/native.h"

#include <functional>
#include <memory>

class TControl : public TComponent, public TNativeEvents
{
public:
    explicit TControl(TComponent *Owner);

    // Where the stored layout put it: pixels at 96 per inch.
    TRect StoredBounds() const { return stored; }
    TComponent *Parent() const { return parent; }
    bool Enabled() const { return native && native->Enabled(); }
    // Null until the control is made inside its parent.
    TNativeControl *Native() const { return native.get(); }

protected:
    void CreateNative(TNativeKind kind, TComponent &parentControl, const TRect &bounds,
                      const UnicodeString &text = UnicodeString());
    // Before the control's own state goes, where its native part reads it.
    void DestroyNative() { native.reset(); }
    // A native part that a factory of its own kind makes (the grid's).
    void CreateNative(TComponent &parentControl, const TRect &bounds,
                      const std::function<std::unique_ptr<TNativeControl>()> &make);

private:
    std::unique_ptr<TNativeControl> native;
    TComponent *parent = nullptr;
    TRect stored;
};

// A line of plain text ("&" is shown, not taken for a shortcut) that sizes
// itself to its caption from its stored place; an empty label keeps its
// stored size. A new caption is announced to screen readers.
class TLabel : public TControl
{
public:
    using TControl::TControl;

    void CreateIn(TComponent &parentControl, const TRect &bounds, const UnicodeString &caption);
    UnicodeString Caption() const;
    void SetCaption(const UnicodeString &caption);
};

// An entry field without a length limit. Enter in a field of a group box
// presses the group's button, if it has exactly one, so a group's command
// needs no mouse; such a field takes every Enter, and only a plain one
// presses (EnterPresses).
class TEdit : public TControl
{
public:
    using TControl::TControl;

    void CreateIn(TComponent &parentControl, const TRect &bounds);
    UnicodeString Text() const;
    void SetText(const UnicodeString &text);

protected:
    bool NativeEnter(const TKeyPress &key) override;
    bool NativeWantsEnter() const override;

private:
    class TButton *groupButton() const;
};

// A frame with a caption round the controls placed in it.
class TGroupBox : public TControl
{
public:
    using TControl::TControl;

    void CreateIn(TComponent &parentControl, const TRect &bounds, const UnicodeString &caption);
    UnicodeString Caption() const;
};

// A click calls OnClick, inside the application's guard, unless a modal box
// is open (see vcl/modal.h). A plain Enter on a focused button presses it, as
// Space does; the button takes every Enter.
class TButton : public TControl
{
public:
    using TControl::TControl;

    void CreateIn(TComponent &parentControl, const TRect &bounds, const UnicodeString &caption);
    UnicodeString Caption() const;
    void SetCaption(const UnicodeString &caption);
    // What a click does: OnClick, guarded; nothing while a modal box is open.
    void Click();

    TNotifyEvent OnClick;

protected:
    void NativeClick() override;
    bool NativeEnter(const TKeyPress &key) override;
};
