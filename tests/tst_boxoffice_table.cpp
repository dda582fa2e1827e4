// The box office's behaviour table on Qt: real widgets, real events, the
// real message boxes, under whichever platform plugin runs it.
#define DOCTEST_CONFIG_IMPLEMENT
#include "boxoffice/fixture.h"
#include "boxoffice/text.h"
#include "kasse.h"
#include "startzustand.h"

#include <QAccessible>

namespace {

using namespace boxoffice;

// Ok leaves the switch for the return at the end. With no default branch, a compiler can warn when
// Knopf gains a value that has no case here.
QMessageBox::StandardButton standardButton(Knopf knopf)
{
    switch (knopf) {
    case Knopf::Ja:
        return QMessageBox::Yes;
    case Knopf::Nein:
        return QMessageBox::No;
    case Knopf::Ok:
        break;
    }
    return QMessageBox::Ok;
}

// Carries out the shared table's steps on a real form. Each instance is a performance of its own:
// the constructor resets the globals and opens a window, the destructor checks that questions and
// prepared answers matched up and removes the window. Controls are looked up by the names the
// table uses.
class QtBoxOffice : public Fixture
{
public:
    QtBoxOffice()
    {
        // The takings and owners are globals that outlive a form, so they are reset before the
        // next form is created.
        startzustandHerstellen();
        Application->CreateForm(&Form1);
        form = Form1;
        form->Show();
        CHECK(QTest::qWaitForWindowExposed(NativeWidget(form)));
    }

    ~QtBoxOffice() override
    {
        // CHECK records a failure and goes on, while REQUIRE throws, which a destructor must not
        // do.
        CHECK_MESSAGE(boxes.unanswered == 0, "a question went unanswered");
        CHECK_MESSAGE(boxes.pendingAnswers() == 0, "an answer was left unused");
        delete form;
        Form1 = nullptr;
        CHECK(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }));
    }

    void enter(std::string_view field, const UnicodeString &text) override
    {
        // A string_view need not end in a null character, so it is copied into a string before
        // c_str(). An unknown name, or one that is no TEdit, gives null and ends the case at
        // REQUIRE.
        auto *edit = dynamic_cast<TEdit *>(form->FindComponent(std::string(field).c_str()));
        REQUIRE(edit);
        Kasse::enter(edit, qs(text));
    }

    void click(std::string_view button) override { QTest::mouseClick(buttonNamed(button), Qt::LeftButton); }

    // A screen reader's "Press" (AT-SPI's DoAction) clicks when the press
    // ends, from a timer that runs inside the box's loop.
    void pressPastTheBox(std::string_view name) override
    {
        QAbstractButton *button = buttonNamed(name);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        // The second pair of parentheses makes the condition one value, because doctest cannot
        // take apart an expression with && in it.
        REQUIRE((accessible && accessible->actionInterface()));
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press ends on a timer, after doAction has returned. Waiting for it keeps the click
        // from falling into the table's next step.
        CHECK(QTest::qWaitFor([button] { return !button->isDown(); }));
    }

    void answer(Antwort antwort) override
    {
        // Runs while the box is open: the table's function sees the box's contents and names a
        // button, which is then clicked with the mouse like a user would.
        boxes.answer([this, antwort](QMessageBox *box) {
            const Knopf knopf = antwort(shown(box));
            QAbstractButton *target = box->button(standardButton(knopf));
            if (!target) {
                // FAIL_CHECK does not stop the case, so the box is closed here as well; otherwise
                // the code waiting for it would never continue.
                FAIL_CHECK("the box has no such button");
                box->close();
                return;
            }
            QTest::mouseClick(target, Qt::LeftButton);
        });
    }

    std::vector<Box> takeBoxes() override
    {
        std::vector<Box> taken;
        for (const BoxWatcher::Box &seen : boxes.seen)
            taken.push_back({us(seen.title), us(seen.text), symbol(seen.icon), strings(seen.buttons),
                             seen.blocksMainWindow, seen.transientParent == NativeWidget(form)->windowHandle()});
        // Emptied after copying, so each box is handed to the table once and the next call returns
        // just the newer ones.
        boxes.seen.clear();
        return taken;
    }

    void activateWindow() override { QApplication::setActiveWindow(NativeWidget(form)); }

    bool openBoxInFront() override
    {
        // A Wayland compositor gives the focus only on its own terms.
        return QGuiApplication::platformName() == "wayland"
            || QTest::qWaitFor([] { return qobject_cast<QMessageBox *>(QApplication::activeWindow()) != nullptr; });
    }

    int openBoxes() override
    {
        int open = 0;
        // Each visible message box adds 1. Visibility is asked for because a box that is already
        // closed can still be among the top-level widgets.
        for (QWidget *window : QApplication::topLevelWidgets())
            open += qobject_cast<QMessageBox *>(window) && window->isVisible();
        return open;
    }

    UnicodeString cell(int column, int row) override { return form->StringGrid1->Cells(column, row); }
    int rowCount() override { return form->StringGrid1->RowCount(); }
    int colCount() override { return form->StringGrid1->ColCount(); }
    UnicodeString takingsLabel() override { return form->lblGesamteinnahmen->Caption(); }
    UnicodeString boxShows(const UnicodeString &text) override { return BoxText(text).Shown; }
    UnicodeString applicationTitle() override { return Application->Title(); }
    // The array is indexed by seat first and then by row, both from zero: row 5, seat 6 is
    // besitzer[5][4].
    std::string owner(int reihe, int platz) override { return besitzer[platz - 1][reihe - 1].Bytes(); }
    int takings() override { return gesamteinnahmen; }
    bool windowVisible() override { return NativeWidget(form)->isVisible(); }
    // A modal box blocks a window without changing its enabled flag, so both have to be asked.
    bool windowTakesInput() override { return NativeWidget(form)->isEnabled() && !QApplication::activeModalWidget(); }

private:
    QAbstractButton *buttonNamed(std::string_view name)
    {
        auto *button = NativeWidget(form)->findChild<QAbstractButton *>(QString::fromUtf8(name.data(), qsizetype(name.size())));
        REQUIRE(button);
        return button;
    }

    static Symbol symbol(QMessageBox::Icon icon)
    {
        return icon == QMessageBox::NoIcon ? Symbol::Keins : icon == QMessageBox::Critical ? Symbol::Fehler
                                                                                            : Symbol::Anderes;
    }

    static std::vector<UnicodeString> strings(const QStringList &texts)
    {
        std::vector<UnicodeString> converted;
        for (const QString &text : texts)
            converted.push_back(us(text));
        return converted;
    }

    // Describes a box that is still open, with the same fields in the same order as takeBoxes
    // builds from the records. Change both together.
    Box shown(QMessageBox *box) const
    {
        QStringList buttons;
        for (QAbstractButton *button : box->buttons())
            buttons << button->text();
        // A widget has no QWindow before its native window is created; such a box counts as having
        // no parent window.
        const QWindow *window = box->windowHandle();
        return {us(box->windowTitle()), us(box->text()), symbol(box->icon()), strings(buttons),
                box->windowModality() == Qt::ApplicationModal,
                window && window->transientParent() == NativeWidget(form)->windowHandle()};
    }

    TForm1 *form = nullptr;
    BoxWatcher boxes;
};

} // namespace

std::unique_ptr<Fixture> boxoffice::OpenBoxOffice()
{
    return std::make_unique<QtBoxOffice>();
}

int main(int argc, char *argv[])
{
    // The order matters: Qt's application object must exist before any widget, and the layer's
    // application is initialized before doctest runs the first case.
    QApplication qt(argc, argv);
    TApplication application;
    application.Initialize();
    doctest::Context context(argc, argv);
    return context.run();
}
