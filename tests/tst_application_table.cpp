// The application object's table on Qt: the real message boxes, watched and
// answered from their own loops, and a form's real button.
#define DOCTEST_CONFIG_IMPLEMENT
#include "application/fixture.h"
#include "application/werfen.h"
#include "kasse.h"
#include "vcl/winmain.h"

#include <QElapsedTimer>
#include <QTimer>

#include <doctest/doctest.h>

#include <TWerfenForm.layout.h>

namespace {

using namespace application;

// Only the two icons that matter to the table have a value of their own; a question, warning or
// information icon all come out as Anderes.
Symbol symbol(QMessageBox::Icon icon)
{
    return icon == QMessageBox::NoIcon ? Symbol::Keins : icon == QMessageBox::Critical ? Symbol::Fehler
                                                                                        : Symbol::Anderes;
}

std::vector<UnicodeString> strings(const QStringList &texts)
{
    std::vector<UnicodeString> converted;
    for (const QString &text : texts)
        converted.push_back(us(text));
    return converted;
}

// Answers wait in the watcher until a box opens and asks for one, so a test hands them over before
// the call that opens the box. What the boxes showed is collected afterwards with takeBoxes.
class QtBoxes : public Fixture
{
public:
    ~QtBoxes() override
    {
        // Both directions are checked: a box that no answer was waiting for, and an answer whose
        // box never came.
        CHECK_MESSAGE(boxes.unanswered == 0, "a question went unanswered");
        CHECK_MESSAGE(boxes.pendingAnswers() == 0, "an answer was left unused");
    }

    void answer(Antwort antwort) override
    {
        // The test's function is captured by value, because it runs only later, when the box is
        // already open.
        boxes.answer([antwort](QMessageBox *box) {
            QStringList buttons;
            for (QAbstractButton *button : box->buttons())
                buttons << button->text();
            const Knopf knopf = antwort({us(box->windowTitle()), us(box->text()), symbol(box->icon()), strings(buttons)});
            BoxWatcher::click(box, knopf == Knopf::Ja ? QMessageBox::Yes : knopf == Knopf::Nein ? QMessageBox::No
                                                                                              : QMessageBox::Ok);
        });
    }

    std::vector<Box> takeBoxes() override
    {
        std::vector<Box> taken;
        for (const BoxWatcher::Box &seen : boxes.seen)
            taken.push_back({us(seen.title), us(seen.text), symbol(seen.icon), strings(seen.buttons)});
        // Emptied here, so that the next call returns only the boxes opened since this one.
        boxes.seen.clear();
        return taken;
    }

    void click(TButton *button) override { Kasse::click(button); }
    bool shown(TForm *form) override { return NativeWidget(form)->isVisible(); }

    // Qt has one: the close event a window manager's request becomes.
    std::vector<std::string> closeWays() override { return {"close request"}; }

    // Closes the main window while the given kind of box is open, or none, and reports how the
    // program ended. Everything is queued first, because WinMain returns only once the program is
    // over.
    Ende runAndClose(Offen offen, std::size_t) override
    {
        QElapsedTimer sinceClose;
        const auto close = [&sinceClose] {
            sinceClose.start();
            NativeWidget(Form1)->close();
        };
        // For an open box, the close is its answer: it runs while the box is still up, and nothing
        // here clicks one of its buttons.
        if (offen != Offen::Nichts)
            boxes.answer([close](QMessageBox *) { close(); });
        // Form1 is read when the timer fires inside the message loop, not when the timer is set.
        QTimer::singleShot(0, [offen, close] {
            switch (offen) {
            case Offen::Nichts: close(); break;
            case Offen::Frage: Kasse::click(Form1->cmdNeueVorstellung); break;
            case Offen::Preisbox:
                Kasse::enter(Form1->Edit1, "3");
                Kasse::enter(Form1->Edit2, "4");
                Kasse::click(Form1->cmdPlatzVerkaufen);
                break;
            }
        });
        Ende ende;
        ende.code = WinMain(nullptr, nullptr, nullptr, 0);
        // The clock starts with the close, so it measures the ending alone; -1 says that no close
        // was ever asked for.
        ende.milliseconds = sinceClose.isValid() ? long(sinceClose.elapsed()) : -1;
        // Events still waiting are handled before the visible windows are counted.
        QCoreApplication::processEvents();
        ende.shownAfter = 0;
        for (const QWidget *window : QApplication::topLevelWidgets())
            ende.shownAfter += window->isVisible();
        return ende;
    }

private:
    BoxWatcher boxes;
};

} // namespace

std::unique_ptr<Fixture> application::WatchBoxes()
{
    return std::make_unique<QtBoxes>();
}

int main(int argc, char *argv[])
{
    // The Qt application must exist before any widget is made, and it outlives the test run, being
    // destroyed last.
    QApplication qt(argc, argv);
    TApplication application;
    application.Initialize();
    doctest::Context context(argc, argv);
    return context.run();
}
