// The application object's and the forms' rules, on the test backend: no window system.
#include <doctest/doctest.h>

#include "testbackend.h"

#include <string>
#include <vector>

namespace {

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
    int loaded = 0;
    static inline int ended = 0;

    void cmdVerkaufenClick(TObject *) { ++verkauft; }

protected:
    void Loaded() override { ++loaded; }
};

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
                                   auto &form = *static_cast<TKasse *>(object);
                                   form.BindControl(form.lblReihe, "lblReihe");
                                   form.BindControl(form.edReihe, "edReihe");
                                   form.BindControl(form.cmdVerkaufen, "cmdVerkaufen");
                                   form.BindControl(form.grid, "grid");
                                   form.PublishMethod("cmdVerkaufenClick", &form, &TKasse::cmdVerkaufenClick);
                               });

// Layouts that cannot become a form.
template <int>
class TKaputt : public TForm
{
public:
    using TForm::TForm;
    ~TKaputt() override { ++ended; }
    TButton *cmd = nullptr;
    static inline int ended = 0;
};

constexpr const char *kaputtUi = R"(<ui version="4.0"><class>T</class><widget class="QWidget" name="K">%s</widget></ui>)";

std::string kaputtLayout(const std::string &controls)
{
    std::string ui = kaputtUi;
    return ui.replace(ui.find("%s"), 2, controls);
}

const std::string unknownClass = kaputtLayout(R"(<widget class="TListBox" name="lst"/>)");
const std::string missingMethod =
    kaputtLayout(R"(<widget class="TButton" name="cmd"><property name="OnClick"><string>cmdClick</string></property></widget>)");
const std::string missingControl = kaputtLayout(R"(<widget class="TLabel" name="cmd"/>)");

const TFormClass<TKaputt<0>> kaputt0("K0", unknownClass, [](void *) {});
const TFormClass<TKaputt<1>> kaputt1("K1", missingMethod, [](void *) {});
const TFormClass<TKaputt<2>> kaputt2("K2", missingControl, [](void *object) {
    auto &form = *static_cast<TKaputt<2> *>(object);
    form.BindControl(form.cmd, "cmd");
});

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
    const int ended = Form::ended;
    try {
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
    const Row rows[] = {
        {"in the layout's order", false, {"lblFrei", "grpVerkauf", "edReihe", "cmdVerkaufen", "lblReihe", "grid"}},
        // Each group where its first field is, each label just before the field it names, the rest behind.
        {"in the tab order where Tab follows it",
         true,
         {"grpVerkauf", "lblReihe", "edReihe", "cmdVerkaufen", "grid", "lblFrei"}},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        testTabsInCreationOrder = row.tabsInCreationOrder;
        TApplication application;
        TKasse *form = nullptr;
        application.CreateForm(&form);
        testTabsInCreationOrder = false;
        REQUIRE(form);
        CHECK(application.MainForm() == form);

        const TTestForm &window = NativeOf(*form);
        CHECK(window.Shape.ClassName == "TKasse");
        CHECK(form->Name() == "Kasse");
        CHECK(form->Caption() == "Kasse");
        CHECK(window.Shape.ClientWidth == 300);
        CHECK(window.Shape.ClientHeight == 200);
        CHECK(window.Shape.Font.Family == "Tahoma");
        CHECK(window.Shape.Font.PointSize == 8);
        CHECK_FALSE(form->Visible());

        CHECK(namesOf(*form) == row.made);
        CHECK(window.TabOrder == std::vector<std::string>{"edReihe", "cmdVerkaufen", "grid"});
        CHECK(window.Buddies == std::vector<std::pair<std::string, std::string>>{{"lblReihe", "edReihe"}});
        CHECK(form->lblReihe->Caption() == "Reihe:");
        CHECK(form->cmdVerkaufen->Caption() == "Verkaufen");
        CHECK(form->lblReihe->Parent() == form->FindComponent("grpVerkauf"));
        CHECK(form->grid->ColCount() == 3);
        CHECK(form->grid->RowCount() == 5);
        CHECK(form->grid->DefaultColWidth() == 64);
        CHECK(form->grid->DefaultRowHeight() == 24);
        CHECK(form->loaded == 1);

        NativeOf(*form->cmdVerkaufen).Events.NativeClick();
        CHECK(form->verkauft == 1);
        CHECK(static_cast<bool>(form->MethodAddress("cmdVerkaufenClick")));
        CHECK_FALSE(static_cast<bool>(form->MethodAddress("cmdStornierenClick")));
    }
}

TEST_CASE("A layout that cannot become a form is refused, and the half-made form is gone")
{
    CHECK(refusal<TKaputt<0>>() == "Die Steuerelementklasse TListBox gibt es nicht");
    CHECK(refusal<TKaputt<1>>() == "Die Methode cmdClick fehlt");
    CHECK(refusal<TKaputt<2>>() == "Das Steuerelement cmd fehlt im Fensterlayout");
}

TEST_CASE("Closing the main form ends the program, closing another only that form")
{
    struct Row
    {
        const char *name;
        bool closeWhileShowing;
        int loops;
        std::vector<bool> quits;
    };
    const Row rows[] = {
        {"closed in the loop: the loop ends", false, 1, {true}},
        // A close handled while the window is being shown comes before any loop runs.
        {"closed while being shown: no loop runs", true, 0, {false}},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        TApplication application;
        TKasse *main = nullptr, *other = nullptr;
        application.CreateForm(&main);
        application.CreateForm(&other);
        application.Initialize();
        CHECK(testApplication->Initialized == 1);

        const auto close = [](TForm *form) { NativeOf(*form).Events.NativeClosed(); };
        (row.closeWhileShowing ? testShowing : testLoop) = [&] {
            CHECK(main->Visible());
            close(other);
            CHECK_FALSE(application.Terminated());
            close(main);
        };
        application.Run();
        testShowing = testLoop = nullptr;

        // Closed, its window is hidden or gone.
        CHECK_FALSE(main->Visible());
        CHECK(application.Terminated());
        CHECK(testApplication->Loops == row.loops);
        CHECK(testApplication->Quits == row.quits);
        if (row.loops)
            CHECK(testApplication->TerminatedInLoop);
    }
}

TEST_CASE("The application's title comes from the program's file, and a deleted main form is none")
{
    TApplication application;
    CHECK(Application == &application);
    CHECK(application.Title() == "Kasse");
    TKasse *form = nullptr;
    application.CreateForm(&form);
    delete form;
    CHECK(application.MainForm() == nullptr);
    application.Run();
    CHECK(testApplication->Loops == 0);
}

TEST_CASE("A form's caption and whether it is shown are its own, and its window is told of each change")
{
    TApplication application;
    TKasse *main = nullptr, *form = nullptr;
    application.CreateForm(&main);
    application.CreateForm(&form);
    TTestForm &window = NativeOf(*form);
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
    window.Events.NativeClosed();
    CHECK_FALSE(form->Visible());
    CHECK_FALSE(application.Terminated());
}
