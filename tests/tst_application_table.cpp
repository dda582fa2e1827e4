// The application object's table on Qt: the real message boxes, watched and
// answered from their own loops, and a form's real button.
#define DOCTEST_CONFIG_IMPLEMENT
#include "application/fixture.h"
#include "application/werfen.h"
#include "kasse.h"

#include <doctest/doctest.h>

#include <TWerfenForm.layout.h>

namespace {

using namespace application;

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

class QtBoxes : public Fixture
{
public:
    ~QtBoxes() override
    {
        CHECK_MESSAGE(boxes.unanswered == 0, "a question went unanswered");
        CHECK_MESSAGE(boxes.pendingAnswers() == 0, "an answer was left unused");
    }

    void answer(Antwort antwort) override
    {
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
        boxes.seen.clear();
        return taken;
    }

    void click(TButton *button) override { Kasse::click(button); }
    bool shown(TForm *form) override { return NativeWidget(form)->isVisible(); }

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
    QApplication qt(argc, argv);
    TApplication application;
    application.Initialize();
    doctest::Context context(argc, argv);
    return context.run();
}
