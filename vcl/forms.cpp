/*
 * Implements the application object and the forms over a native backend, and builds a form's
 * controls from its stored layout. LoadLayout makes the native form, creates the controls
 * recursively through CreateControl, links labels, sets the tab order, binds the fields and
 * connects the button handlers, in that order. Run shows the main form and loops until Terminate;
 * closing the main form leads there through NativeCloseAsked. The global Application is shared
 * with the free functions below, which return null or empty, or do nothing, while there is none.
 */
#include "vcl/forms.h"

#include "vcl/boxes.h"
#include "vcl/grids.h"
#include "vcl/modal.h"
#include "vcl/stdctrls.h"
#include "vcl/textrules.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

TApplication *Application = nullptr;

TApplication::TApplication()
    : TComponent(nullptr), native(CreateNativeApplication()), title(TitleFromFileName(NativeProgramFileName()))
{
    Application = this;
}

TApplication::~TApplication()
{
    // Owned forms must go while this object is whole, because ~TForm calls release on it.
    DestroyComponents();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    native->Initialize();
}

void TApplication::Run()
{
    if (!mainForm || !mainForm->Native())
        return;
    // Cleared before the window is shown, so that a Terminate during ShowMainWindow is still seen
    // by the check below. One made before Run is forgotten.
    terminated = false;
    // ShowMainWindow does not go through TForm::Show, so the flag is set here.
    mainForm->formVisible = true;
    native->ShowMainWindow(*mainForm->Native());
    // A close request handled while the window was being shown came before any loop ran.
    if (terminated)
        return;
    // Terminate passes this to Quit, so the backend can tell a loop that is running from one that
    // has not started.
    running = true;
    native->RunLoop(terminated);
    running = false;
}

void TApplication::Terminate()
{
    terminated = true;
    // Every box ends unanswered (0), ownerless ones too, whose loops would run on.
    EndOpenBoxes();
    native->Quit(running);
}

void TApplication::ProcessMessages()
{
    // Counted as a nested loop for the length of the call: a main form closed in here is hidden
    // rather than ended, since the caller goes on afterwards.
    const TNestedLoop loop;
    if (!native->ProcessMessages())
        terminated = true;
}

int TApplication::NestedLoops() const
{
    // The :: is needed; without it the method would call itself without end.
    return ::NestedLoops();
}

void TApplication::ShowException(const Exception *exception)
{
    ShowErrorBox(ExceptionBoxText(exception->Message));
}

void TApplication::Guard(const std::function<void()> &handler)
{
    CallGuarded(handler, [this](const Exception &exception) { ShowException(&exception); });
}

// Called by ~TForm, so that mainForm does not point at a deleted form.
void TApplication::release(TForm *form)
{
    if (mainForm == form)
        mainForm = nullptr;
}

bool ApplicationRuns()
{
    return Application != nullptr;
}

void ShowApplicationException(const Exception &exception)
{
    if (Application)
        Application->ShowException(&exception);
}

void *NativeMainWindow()
{
    // The main form can exist before LoadLayout has given it a native part, hence the third test.
    return Application && Application->MainForm() && Application->MainForm()->Native()
        ? Application->MainForm()->Native()->Window()
        : nullptr;
}

UnicodeString NativeApplicationTitle()
{
    return Application ? Application->Title() : UnicodeString();
}

// ---- forms ----

TForm::TForm(TComponent *Owner) : TComponent(Owner), application(dynamic_cast<TApplication *>(Owner)) {}

TForm::~TForm()
{
    // The controls go first, while the form is still there; the platform may
    // end their windows with its own before.
    if (native)
        native->Release();
    DestroyComponents();
    // Null when the owner was not a TApplication; then there is nothing to release.
    if (application)
        application->release(this);
}

namespace {

using Clicks = std::vector<std::pair<TButton *, std::string>>;

// Where Tab walks in the order controls are made, the controls of each
// parent are made in the stored tab order: a group where its first field is,
// each label just before the field it names (a screen reader names a field
// after the label before it), the rest behind.
std::vector<const TLayoutControl *> inTabOrder(const TLayoutControl &parentLayout,
                                               const std::vector<std::string> &tabOrder)
{
    // A name outside the tab order ranks as infinity and so sorts behind the listed ones.
    const auto tabIndex = [&tabOrder](const std::string &name) -> double {
        const auto found = std::find(tabOrder.begin(), tabOrder.end(), name);
        return found == tabOrder.end() ? std::numeric_limits<double>::infinity() : double(found - tabOrder.begin());
    };
    // Takes the lowest rank of the control, its buddy less a half, and its children. With the tab
    // order A, B, a label for B gets 0.5 and lands between A (0) and B (1); a group holding that
    // label also gets 0.5. The lambda receives itself as an argument in order to recurse.
    const auto rank = [&](const TLayoutControl &control, const auto &self) -> double {
        double own = tabIndex(control.Name);
        if (const TLayoutProperty *buddy = control.Property("buddy"))
            own = std::min(own, tabIndex(buddy->Text) - 0.5);
        for (const TLayoutControl &child : control.Children)
            own = std::min(own, self(child, self));
        return own;
    };
    std::vector<std::pair<double, const TLayoutControl *>> ranked;
    for (const TLayoutControl &child : parentLayout.Children)
        ranked.emplace_back(rank(child, rank), &child);
    // Stable, so controls of equal rank, such as those at infinity, keep their layout order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<const TLayoutControl *> ordered;
    for (const auto &[ignored, child] : ranked)
        ordered.push_back(child);
    return ordered;
}

std::vector<const TLayoutControl *> inLayoutOrder(const TLayoutControl &parentLayout)
{
    std::vector<const TLayoutControl *> ordered;
    for (const TLayoutControl &child : parentLayout.Children)
        ordered.push_back(&child);
    return ordered;
}

// Makes the controls below parentLayout and notes the handler each button names.
void createControls(const TLayoutControl &parentLayout, TComponent &parent, TForm *form,
                    const std::vector<std::string> *tabOrder, Clicks &clicks)
{
    for (const TLayoutControl *child : tabOrder ? inTabOrder(parentLayout, *tabOrder) : inLayoutOrder(parentLayout)) {
        TComponent *control = CreateControl(*child, parent, form);
        // An unknown class stops the whole form; the controls made so far already belong to it.
        if (!control)
            throw Exception(UnicodeString("Die Steuerelementklasse ") + child->ClassName.c_str() + " gibt es nicht");
        // The name is only noted, because the form's methods are not published until Bind has run.
        // On a control that is not a TButton the property is ignored.
        if (const TLayoutProperty *handler = child->Property("OnClick"))
            if (auto *button = dynamic_cast<TButton *>(control))
                clicks.emplace_back(button, handler->Text);
        createControls(*child, *control, form, tabOrder, clicks);
    }
}

// A pass of its own after creation, since a label may be made before the control it names. A pair
// with a missing half is skipped.
void linkBuddies(const TLayoutControl &parentLayout, TForm &form, TNativeForm &native)
{
    for (const TLayoutControl &child : parentLayout.Children) {
        if (const TLayoutProperty *buddy = child.Property("buddy")) {
            TComponent *label = form.FindComponent(child.Name.c_str());
            TComponent *target = form.FindComponent(buddy->Text.c_str());
            if (label && target)
                native.SetBuddy(*label, *target);
        }
        linkBuddies(child, form, native);
    }
}

} // namespace

// The object is handed to Bind as an untyped pointer, so it must be the form of the class that
// formClass names.
void TForm::LoadLayout(const std::type_info &formClass, void *object)
{
    const TFormLayout &layout = StoredLayout(formClass);
    const TLayoutControl &form = layout.Form;
    SetName(form.Name);

    TNativeFormShape shape;
    shape.ClassName = layout.ClassName;
    shape.Name = form.Name;
    shape.Caption = formCaption = form.String("windowTitle");
    // Only the size is used; the stored position of the form is ignored.
    if (const TLayoutProperty *geometry = form.Property("geometry")) {
        shape.ClientWidth = geometry->Rect.Width;
        shape.ClientHeight = geometry->Rect.Height;
    }
    if (const TLayoutProperty *font = form.Property("font"))
        shape.Font = font->Font;
    native = CreateNativeForm(*this, shape, *this);

    Clicks clicks;
    // A null tab order makes createControls keep the layout's order, for a backend where creation
    // order does not decide how Tab walks.
    createControls(form, *this, this, native->TabOrderIsCreationOrder() ? &layout.TabOrder : nullptr, clicks);
    linkBuddies(form, *this, *native);
    std::vector<TComponent *> tabbed;
    for (const std::string &name : layout.TabOrder)
        if (TComponent *control = FindComponent(name.c_str()))
            tabbed.push_back(control);
    native->SetTabOrder(tabbed);

    // Must come after the controls exist, as it points fields at them, and before MethodAddress
    // looks up the published methods. FindFormClass is not null here, because StoredLayout above
    // throws for a class without a layout.
    FindFormClass(formClass)->Bind(object);
    for (const auto &[button, handler] : clicks) {
        button->OnClick = MethodAddress(handler);
        // A misspelt handler name fails while the form loads instead of leaving a button that does
        // nothing.
        if (!button->OnClick)
            throw Exception(UnicodeString("Die Methode ") + handler.c_str() + " fehlt");
    }
    // Last, so that code in it finds fields, handlers and tab order in place.
    Loaded();
}

// An unknown name gives an empty function, which callers must test before calling.
TNotifyEvent TForm::MethodAddress(const std::string &methodName) const
{
    const auto found = publishedMethods.find(methodName);
    return found == publishedMethods.end() ? TNotifyEvent() : found->second;
}

void TForm::Show()
{
    // Recorded even without a native part, so Visible answers the same either way.
    formVisible = true;
    if (native)
        native->Show();
}

void TForm::Hide()
{
    formVisible = false;
    if (native)
        native->Hide();
}

void TForm::SetCaption(const UnicodeString &text)
{
    formCaption = text;
    if (native)
        native->SetCaption(formCaption);
}

TCloseAction TForm::NativeCloseAsked()
{
    // Its window is hidden, or about to be.
    formVisible = false;
    // A form that is not the main one, or whose owner is not the application, only hides and the
    // program goes on. For the main form, a close handled inside ProcessMessages finds a nested
    // loop and gets Hide; one from the plain main loop gets End.
    if (!application || application->MainForm() != this)
        return TCloseAction::Hide;
    application->Terminate();
    // The main form's window ends at once, as the platform's own close ends
    // it, rather than hidden now and ended after the loop; not while code
    // waits below a nested loop to go on with it.
    return application->NestedLoops() == 0 ? TCloseAction::End : TCloseAction::Hide;
}

// ---- controls of the stored layout ----

namespace {

// Without a stored geometry the control gets an empty rectangle at 0, 0.
TRect boundsOf(const TLayoutControl &control)
{
    const TLayoutProperty *geometry = control.Property("geometry");
    return geometry ? geometry->Rect : TRect{};
}

// The form owns the control whatever parent it is placed in, so FindComponent on the form also
// finds controls inside groups, and the form deletes them.
template <class T>
T *made(const TLayoutControl &control, TForm *form)
{
    auto *component = new T(form);
    component->SetName(control.Name);
    return component;
}

} // namespace

// The class name picks the type, parent says where the native part goes and form who owns it. Null
// for an unknown class, which createControls turns into an exception. A new control class needs a
// branch here.
TComponent *CreateControl(const TLayoutControl &control, TComponent &parent, TForm *form)
{
    const std::string &kind = control.ClassName;
    if (kind == "TLabel") {
        auto *label = made<TLabel>(control, form);
        label->CreateIn(parent, boundsOf(control), control.String("text"));
        return label;
    }
    if (kind == "TButton") {
        auto *button = made<TButton>(control, form);
        button->CreateIn(parent, boundsOf(control), control.String("text"));
        return button;
    }
    if (kind == "TEdit") {
        auto *edit = made<TEdit>(control, form);
        edit->CreateIn(parent, boundsOf(control));
        return edit;
    }
    if (kind == "TGroupBox") {
        auto *group = made<TGroupBox>(control, form);
        group->CreateIn(parent, boundsOf(control), control.String("title"));
        return group;
    }
    if (kind == "TStringGrid") {
        auto *grid = made<TStringGrid>(control, form);
        // Shaped before its native part is made, which then takes the shape once.
        grid->SetColCount(control.Number("ColCount").value_or(5));
        grid->SetRowCount(control.Number("RowCount").value_or(5));
        grid->SetDefaultColWidth(control.Number("DefaultColWidth").value_or(64));
        grid->SetDefaultRowHeight(control.Number("DefaultRowHeight").value_or(24));
        grid->CreateIn(parent, boundsOf(control));
        return grid;
    }
    return nullptr;
}
