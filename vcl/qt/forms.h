// The application object and forms, on Qt Widgets.
//
// The layer's main() makes the QApplication and the one TApplication, then
// calls the program's WinMain. CreateForm builds a form's controls from its
// stored layout; a button of the layout names its click handler (OnClick),
// a method the form publishes, and the layer calls it inside the one guard
// that turns any exception into the error box.
#pragma once

#include "vcl/classes.h"
#include "vcl/formclass.h"
#include "vcl/formlayout.h"
#include "vcl/sysutils.h"

#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

class TForm;

class TApplication : public TComponent
{
public:
    // The one application object; it is Application while it lives.
    TApplication();
    ~TApplication() override;

    // Fonts, the program's icon and version from its resources, Qt's texts in German.
    void Initialize();

    // Creates a form owned by the application from its stored layout; the
    // first one is the main form.
    template <class T>
    void CreateForm(T **reference);

    // Shows the main form and runs the message loop until it is closed.
    void Run();
    // Ends the message loop, or keeps Run from starting one.
    void Terminate();

    // The error box: the message with a full stop, error icon, OK.
    void ShowException(const Exception *exception);

    // Calls handler inside the one guard: whatever it throws ends in ShowException.
    void Guard(const std::function<void()> &handler);

    TForm *MainForm() const { return mainForm; }
    UnicodeString Title() const { return title; }

private:
    friend class TForm;
    void release(TForm *form);

    TForm *mainForm = nullptr;
    UnicodeString title;
    bool terminated = false;
};

extern TApplication *Application;

// A form's controls come from its stored layout: make forms with
// TApplication::CreateForm or TForm::Create, which build them. The form owns
// its controls as components, and Qt's widget tree holds them as children.
class TForm : public QWidget, public TComponent
{
    Q_OBJECT

public:
    // A form whose owner is the application is destroyed with it.
    explicit TForm(TComponent *Owner);
    ~TForm() override;

    // A form of class T with the controls of its stored layout.
    template <class T>
    static T *Create(TComponent *Owner)
    {
        T *form = new T(Owner);
        try {
            form->LoadLayout(typeid(T), form);
        } catch (...) {
            delete form;
            throw;
        }
        return form;
    }

    // Builds the controls of the stored layout of formClass; object is the
    // form as that class, for the layout's binder.
    void LoadLayout(const std::type_info &formClass, void *object);

    // For the binder: a field pointed at the control of that name.
    template <class T>
    void BindControl(T *&field, const char *name)
    {
        field = dynamic_cast<T *>(FindComponent(name));
        if (!field)
            throw Exception(UnicodeString("Das Steuerelement ") + name + " fehlt im Fensterlayout");
    }
    // For the binder: a method that buttons can name as their OnClick.
    template <class F>
    void PublishMethod(const char *name, F *form, void (F::*method)(TObject *Sender))
    {
        publishedMethods[name] = [form, method](TObject *sender) { (form->*method)(sender); };
    }

    using TComponent::FindComponent;
    // The published method of that name; empty when there is none.
    TNotifyEvent MethodAddress(const std::string &name) const;

protected:
    // Called once the controls of the stored layout are there.
    virtual void Loaded() {}

    void closeEvent(QCloseEvent *event) override;

private:
    TApplication *application = nullptr;
    std::map<std::string, TNotifyEvent, std::less<>> publishedMethods;
};

template <class T>
void TApplication::CreateForm(T **reference)
{
    T *form = TForm::Create<T>(this);
    *reference = form;
    if (!mainForm)
        mainForm = form;
}
