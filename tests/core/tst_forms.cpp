// The application object's and the forms' rules, on the test backend: no window system.
#include <doctest/doctest.h>

#include "testbackend.h"
#include "vcl/dialogs.h"
#include "vcl/modal.h"

#include <string>
#include <vector>

namespace {

// Checks the rules of TForm and TApplication on a backend that draws nothing and records what each
// window is told. Form classes are tied to stored layouts by objects at namespace scope, and the
// test cases then make forms through CreateForm or TForm::Create. Hooks such as testShowing,
// testLoop, testBoxOpen and testMessages are shared globals that the backend calls at set moments,
// so a test sets them before Run and clears them afterwards. What happened is read back from the
// native windows, from testApplication and from testBoxes.
class TKasse : public TForm
{
public:
    using TForm::TForm;
    ~TKasse() override { ++ended; }

    TLabel *lblReihe = nullptr;
    TEdit *edReihe = nullptr;
    TButton *cmdVerkaufen = nullptr;
    TStringGrid *grid = nullptr;
    int verkauft = 0;
    // Counts the calls of Loaded, so that a test can tell one call from none or two.
    int loaded = 0;
    static inline int ended = 0;

    void cmdVerkaufenClick(TObject *) { ++verkauft; }

protected:
    void Loaded() override { ++loaded; }
};

// The layout is arranged so that the two creation orders differ: lblFrei comes first but names no
// field, and lblReihe stands behind edReihe, the field it names. The tab order is given apart from
// both. Only ColCount is set for the grid, which leaves its other sizes to the defaults.
const TFormClass<TKasse> kasse("TKASSE", R"(<ui version="4.0">
 <class>TKasse</class>
 <widget class="QWidget" name="Kasse">
  <property name="geometry"><rect><x>0</x><y>0</y><width>300</width><height>200</height></rect></property>
  <property name="windowTitle"><string>Kasse</string></property>
  <property name="font"><font><family>Tahoma</family><pointsize>8</pointsize></font></property>
  <widget class="TLabel" name="lblFrei"><property name="text"><string>frei</string></property></widget>
  <widget class="TGroupBox" name="grpVerkauf">
   <property name="title"><string>Verkauf</string></property>
   <widget class="TEdit" name="edReihe"/>
   <widget class="TButton" name="cmdVerkaufen">
    <property name="text"><string>Verkaufen</string></property>
    <property name="OnClick"><string notr="true">cmdVerkaufenClick</string></property>
   </widget>
   <widget class="TLabel" name="lblReihe">
    <property name="text"><string>Reihe:</string></property>
    <property name="buddy"><cstring>edReihe</cstring></property>
   </widget>
  </widget>
  <widget class="TStringGrid" name="grid"><property name="ColCount"><number>3</number></property></widget>
 </widget>
 <tabstops><tabstop>edReihe</tabstop><tabstop>cmdVerkaufen</tabstop><tabstop>grid</tabstop></tabstops>
</ui>)",
                               [](void *object) {
                                   // The form arrives as a bare pointer, so the cast holds only
                                   // while this function is registered for TKasse itself.
                                   auto &form = *static_cast<TKasse *>(object);
                                   // Each binding fills a member from the control of that name;
                                   // the name must match the layout's and the member's type the
                                   // control's class.
                                   form.BindControl(form.lblReihe, "lblReihe");
                                   form.BindControl(form.edReihe, "edReihe");
                                   form.BindControl(form.cmdVerkaufen, "cmdVerkaufen");
                                   form.BindControl(form.grid, "grid");
                                   // The published name must be spelled as in the layout's
                                   // OnClick, since the handler is looked up by this text.
                                   form.PublishMethod("cmdVerkaufenClick", &form, &TKasse::cmdVerkaufenClick);
                               });

// Layouts that cannot become a form.
template <int>
class TKaputt : public TForm
{
public:
    using TForm::TForm;
    // Counts the end of a half-made form too: the base is complete by the time the layout is
    // refused, so deleting the object runs this destructor.
    ~TKaputt() override { ++ended; }
    TButton *cmd = nullptr;
    // Each number makes a class of its own with its own counter and its own registered layout, so
    // the three refusals do not mix.
    static inline int ended = 0;
};

// The %s is replaced by kaputtLayout and is not a format for printf.
constexpr const char *kaputtUi = R"(<ui version="4.0"><class>T</class><widget class="QWidget" name="K">%s</widget></ui>)";

// Puts the controls in place of the two characters %s. Without that mark find would give npos and
// replace would throw.
std::string kaputtLayout(const std::string &controls)
{
    std::string ui = kaputtUi;
    return ui.replace(ui.find("%s"), 2, controls);
}

// These strings must stay above the TFormClass objects that take them: objects of one source file
// are initialized in the order of their definitions.
const std::string unknownClass = kaputtLayout(R"(<widget class="TListBox" name="lst"/>)");
// The handler is named here, but the function registered for K1 publishes nothing, so cmdClick
// cannot be found.
const std::string missingMethod =
    kaputtLayout(R"(<widget class="TButton" name="cmd"><property name="OnClick"><string>cmdClick</string></property></widget>)");
// There is a control named cmd, but it is a label while the member wants a TButton; a control of
// the wrong class counts as missing.
const std::string missingControl = kaputtLayout(R"(<widget class="TLabel" name="cmd"/>)");

const TFormClass<TKaputt<0>> kaputt0("K0", unknownClass, [](void *) {});
const TFormClass<TKaputt<1>> kaputt1("K1", missingMethod, [](void *) {});
const TFormClass<TKaputt<2>> kaputt2("K2", missingControl, [](void *object) {
    auto &form = *static_cast<TKaputt<2> *>(object);
    form.BindControl(form.cmd, "cmd");
});

// Keeps the order of Components, which the first test case compares with the expected order of
// creation.
std::vector<std::string> namesOf(const TComponent &owner)
{
    std::vector<std::string> names;
    for (const TComponent *component : owner.Components())
        names.push_back(component->Name());
    return names;
}

template <class Form>
UnicodeString refusal()
{
    // Taken before the attempt, because the counter is static and keeps its value between calls.
    const int ended = Form::ended;
    try {
        // If the layout is refused, Create throws and nothing is left to delete. If a form is made
        // after all, it is deleted here and "made" comes back, which matches none of the expected
        // messages.
        delete TForm::Create<Form>(nullptr);
    } catch (const Exception &refused) {
        // The half-made form is gone with its controls.
        CHECK(Form::ended == ended + 1);
        return refused.Message;
    }
    return "made";
}

} // namespace

TEST_CASE("A form is made from its stored layout: its window, its controls with the layout's defaults, buddies and handlers")
{
    struct Row
    {
        const char *name;
        bool tabsInCreationOrder;
        std::vector<std::string> made;
    };
    // In the second row edReihe is the first tab stop, so grpVerkauf is made first and lblReihe
    // directly before its field; lblFrei has no field and goes last.
    const Row rows[] = {
        {"in the layout's order", false, {"lblFrei", "grpVerkauf", "edReihe", "cmdVerkaufen", "lblReihe", "grid"}},
        // Each group where its first field is, each label just before the field it names, the rest behind.
        {"in the tab order where Tab follows it",
         true,
         {"grpVerkauf", "lblReihe", "edReihe", "cmdVerkaufen", "grid", "lblFrei"}},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        // A global switch of the backend, set before the form is made because it governs the order
        // in which controls are created.
        testTabsInCreationOrder = row.tabsInCreationOrder;
        TApplication application;
        TKasse *form = nullptr;
        application.CreateForm(&form);
        // Reset before the REQUIRE below, which leaves the test case when it fails and would
        // otherwise pass the switch on to later ones.
        testTabsInCreationOrder = false;
        REQUIRE(form);
        // The first form made through CreateForm becomes the main form.
        CHECK(application.MainForm() == form);

        const TTestForm &window = NativeOf(*form);
        CHECK(window.Shape.ClassName == "TKasse");
        CHECK(form->Name() == "Kasse");
        CHECK(form->Caption() == "Kasse");
        CHECK(window.Shape.ClientWidth == 300);
        CHECK(window.Shape.ClientHeight == 200);
        CHECK(window.Shape.Font.Family == "Tahoma");
        CHECK(window.Shape.Font.PointSize == 8);
        // Making a form does not show it.
        CHECK_FALSE(form->Visible());

        CHECK(namesOf(*form) == row.made);
        // The same in both rows: the order of creation changes, the tab order does not.
        CHECK(window.TabOrder == std::vector<std::string>{"edReihe", "cmdVerkaufen", "grid"});
        CHECK(window.Buddies == std::vector<std::pair<std::string, std::string>>{{"lblReihe", "edReihe"}});
        CHECK(form->lblReihe->Caption() == "Reihe:");
        CHECK(form->cmdVerkaufen->Caption() == "Verkaufen");
        CHECK(form->lblReihe->Parent() == form->FindComponent("grpVerkauf"));
        CHECK(form->grid->ColCount() == 3);
        // Neither the row count nor the two cell sizes stand in the layout, so 5, 64 and 24 are
        // the grid's own defaults.
        CHECK(form->grid->RowCount() == 5);
        CHECK(form->grid->DefaultColWidth() == 64);
        CHECK(form->grid->DefaultRowHeight() == 24);
        CHECK(form->loaded == 1);

        // Plays the click as the native button would report it, which tests the whole way from the
        // layout's OnClick to the member function.
        NativeOf(*form->cmdVerkaufen).Events.NativeClick();
        CHECK(form->verkauft == 1);
        CHECK(static_cast<bool>(form->MethodAddress("cmdVerkaufenClick")));
        // A name that was never published gives an empty method instead of an exception.
        CHECK_FALSE(static_cast<bool>(form->MethodAddress("cmdStornierenClick")));
    }
}

TEST_CASE("A layout that cannot become a form is refused, and the half-made form is gone")
{
    CHECK(refusal<TKaputt<0>>() == "Die Steuerelementklasse TListBox gibt es nicht");
    CHECK(refusal<TKaputt<1>>() == "Die Methode cmdClick fehlt");
    CHECK(refusal<TKaputt<2>>() == "Das Steuerelement cmd fehlt im Fensterlayout");
}

// The form decides what its window does with a close (vcl/forms.cpp); the
// platform only carries it out.
TEST_CASE("Closing the main form ends the program, closing another only that form")
{
    // The moment at which the windows are closed; each value picks the hook that does it.
    enum class Where { Showing, Loop, Box, Messages };
    struct Row
    {
        const char *name;
        Where where;
        TCloseAction mainWindow; // what the main form's window does
        int loops;
        // One entry for each time the backend is told to quit: true in the rows where a loop was
        // running, false where the close came before one.
        std::vector<bool> quits;
    };
    const Row rows[] = {
        {"closed in the loop: the loop ends, the window at once", Where::Loop, TCloseAction::End, 1, {true}},
        // A close handled while the window is being shown comes before any loop runs.
        {"closed while being shown: no loop runs", Where::Showing, TCloseAction::End, 0, {false}},
        // Code below a nested loop goes on with the form once the loop returns.
        {"closed under a box's loop: the window only hides", Where::Box, TCloseAction::Hide, 1, {true}},
        {"closed inside ProcessMessages: the window only hides", Where::Messages, TCloseAction::Hide, 1, {true}},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        // The list of boxes is global, so it is emptied for at(0) to be this row's box.
        testBoxes.clear();
        TApplication application;
        TKasse *main = nullptr, *other = nullptr;
        application.CreateForm(&main);
        application.CreateForm(&other);
        application.Initialize();
        CHECK(testApplication->Initialized == 1);

        // Asks the form as its window would and returns the action the window is to carry out.
        const auto close = [](TForm *form) { return NativeOf(*form).Events.NativeCloseAsked(); };
        TCloseAction otherWindow{}, mainWindow{};
        // The other form goes first: its close must leave the program running, which could no
        // longer be seen once the main form has ended it.
        const auto closeBoth = [&] {
            CHECK(main->Visible());
            otherWindow = close(other);
            CHECK_FALSE(application.Terminated());
            mainWindow = close(main);
        };
        // A value that stands for "not set", so that the 0 checked below must come from ShowBox.
        int answer = -1;
        switch (row.where) {
        case Where::Showing: testShowing = closeBoth; break;
        case Where::Loop: testLoop = closeBoth; break;
        case Where::Box:
            // Runs while the box is open, so both closes happen inside the box's loop, which
            // itself runs inside the program's.
            testBoxOpen = [&](TTestBox &) { closeBoth(); };
            testLoop = [&] { answer = ShowBox(TBoxKind::Info, TBoxOwner::Program, nullptr, "Kasse", "Verkauft"); };
            break;
        case Where::Messages:
            testMessages = closeBoth;
            testLoop = [&] { application.ProcessMessages(); };
            break;
        }
        application.Run();
        // The hooks refer to variables of this pass of the loop and must not outlive it.
        testShowing = testLoop = testMessages = nullptr;
        testBoxOpen = nullptr;

        CHECK(otherWindow == TCloseAction::Hide);
        CHECK(mainWindow == row.mainWindow);
        // Closed, its window is hidden or gone.
        CHECK_FALSE(main->Visible());
        CHECK(application.Terminated());
        // Each nested loop has to be counted out again, even when the program ended inside it.
        CHECK(application.NestedLoops() == 0);
        CHECK(testApplication->Loops == row.loops);
        CHECK(testApplication->Quits == row.quits);
        if (row.loops)
            CHECK(testApplication->TerminatedInLoop);
        if (row.where == Where::Box) {
            // Ended with the program: unanswered.
            CHECK(answer == 0);
            CHECK(testBoxes.at(0)->Ended);
        }
    }
    testBoxes.clear();
}

// Terminate decides for every platform what becomes of the open boxes: each
// ends unanswered, the ownerless question too, whose loop would run on.
TEST_CASE("Terminate ends every open box unanswered before the loop is told to end")
{
    testBoxes.clear();
    TApplication application;
    TKasse *main = nullptr;
    application.CreateForm(&main);
    int question = -1, error = -1;
    std::size_t quitsWithBoxesOpen = 1;
    // The loop asks the question, the question's opening brings up the error box, and that box's
    // opening calls Terminate. Both boxes are therefore open at that moment, one inside the other.
    testLoop = [&] {
        testBoxOpen = [&](TTestBox &) {
            testBoxOpen = [&](TTestBox &) {
                application.Terminate();
                quitsWithBoxesOpen = testApplication->Quits.size();
            };
            error = ShowBox(TBoxKind::Error, TBoxOwner::Program, nullptr, "Kasse", "Fehler.");
        };
        // With no window given, the question has no owner; the check of Ownership below relies on
        // that.
        question = MessageBoxA(nullptr, "Alles zurücksetzen?", "Frage", MB_YESNO);
    };
    application.Run();
    testLoop = nullptr;
    testBoxOpen = nullptr;

    // Neither Yes nor No was chosen, so 0 reports a question ended from outside.
    CHECK(question == 0);
    CHECK(error == 0);
    REQUIRE(testBoxes.size() == 2);
    CHECK(testBoxes[0]->Ownership == TBoxOwner::None);
    CHECK(testBoxes[0]->Ended);
    CHECK(testBoxes[1]->Ended);
    CHECK(quitsWithBoxesOpen == 1);
    // One request to quit, however many boxes had to be ended for it.
    CHECK(testApplication->Quits == std::vector<bool>{true});
    CHECK_FALSE(ModalBoxOpen());
    testBoxes.clear();
}

TEST_CASE("The application's title comes from the program's file, and a deleted main form is none")
{
    TApplication application;
    // The constructor makes this object the global Application.
    CHECK(Application == &application);
    CHECK(application.Title() == "Kasse");
    TKasse *form = nullptr;
    application.CreateForm(&form);
    delete form;
    CHECK(application.MainForm() == nullptr);
    // Without a main form Run returns without starting a loop.
    application.Run();
    CHECK(testApplication->Loops == 0);
}

TEST_CASE("A form's caption and whether it is shown are its own, and its window is told of each change")
{
    TApplication application;
    // Two forms are needed, because the first becomes the main form and closing that one would end
    // the program.
    TKasse *main = nullptr, *form = nullptr;
    application.CreateForm(&main);
    application.CreateForm(&form);
    TTestForm &window = NativeOf(*form);
    // Changed behind the form's back: Caption and Visible must answer from the form's own state
    // and not ask the window.
    window.Shape.Caption = "anders";
    window.IsVisible = true;
    CHECK(form->Caption() == "Kasse");
    CHECK_FALSE(form->Visible());

    form->SetCaption("Abendkasse");
    CHECK(form->Caption() == "Abendkasse");
    CHECK(window.Shape.Caption == "Abendkasse");
    form->Show();
    CHECK(form->Visible());
    CHECK(window.IsVisible);
    form->Hide();
    CHECK_FALSE(form->Visible());
    CHECK_FALSE(window.IsVisible);

    form->Show();
    // A close of a form that is not the main form hides it, and the form's own state follows
    // without a call of Hide.
    CHECK(window.Events.NativeCloseAsked() == TCloseAction::Hide);
    CHECK_FALSE(form->Visible());
    CHECK_FALSE(application.Terminated());
}
