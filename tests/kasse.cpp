/*
 * Works the real form as a person would: the command methods type into fields, click the button
 * and hand back the texts of the boxes that appeared. The constructor sets the starting state
 * before it creates and shows the form, and the destructor fails the test if a question or a
 * prepared answer is left over. stand() copies grid, owners' names and takings, so a test can
 * compare before and after.
 */
#include "kasse.h"
#include "startzustand.h"

#include <algorithm>

Kasse::Kasse()
{
    startzustandHerstellen();

    Application->CreateForm(&Form1);
    form = Form1;
    form->Show();
    if (!QTest::qWaitForWindowExposed(window()))
        qWarning("the window was not exposed");
}

Kasse::~Kasse()
{
    if (boxes.unanswered || boxes.pendingAnswers())
        QTest::qFail("a question went unanswered or an answer was left unused", __FILE__, __LINE__);
    delete form;
    // Form1 still points to the deleted form here, so it is cleared.
    Form1 = nullptr;
}

void Kasse::enter(TEdit *edit, const QString &text)
{
    QLineEdit *field = NativeWidget(edit);
    field->clear();
    // Printable ASCII up to 200 characters is typed key by key; an umlaut or a 201st character
    // sends the whole text through insert. An empty text just leaves the field cleared.
    const bool typeable = text.size() <= 200
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
    if (typeable)
        QTest::keyClicks(field, text);
    else
        field->insert(text); // as pasted: key events carry ASCII only
}

void Kasse::click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

QStringList Kasse::verkaufen(const QString &reihe, const QString &platz, const QString &name)
{
    enter(form->Edit1, reihe);
    enter(form->Edit2, platz);
    enter(form->txtName, name);
    click(form->cmdPlatzVerkaufen);
    return boxes.takeTexts();
}

QStringList Kasse::stornieren(const QString &reihe, const QString &platz)
{
    enter(form->Edit6, reihe);
    enter(form->Edit7, platz);
    click(form->cmdPlatzStornieren);
    return boxes.takeTexts();
}

QStringList Kasse::besitzerAnzeigen(const QString &reihe, const QString &platz)
{
    enter(form->Edit3, reihe);
    enter(form->Edit4, platz);
    click(form->cmdBesitzerAnzeigen);
    return boxes.takeTexts();
}

QStringList Kasse::neueVorstellung(QMessageBox::StandardButton answer)
{
    // The answer must be ready before the click, because the question comes up while the click is
    // handled.
    boxes.press(answer);
    click(form->cmdNeueVorstellung);
    return boxes.takeTexts();
}

QString Kasse::gesamteinnahmenAnzeigen()
{
    click(form->cmdGesamteinnahmenAnzeigen);
    return qs(form->lblGesamteinnahmen->Caption());
}

Kasse::Stand Kasse::stand() const
{
    Stand s;
    for (int row = 0; row < form->StringGrid1->RowCount(); ++row)
        for (int column = 0; column < form->StringGrid1->ColCount(); ++column)
            s.zellen << qs(form->StringGrid1->Cells(column, row));
    for (const auto &platz : besitzer)
        for (const AnsiString &name : platz)
            s.namen << QByteArray::fromStdString(name.Bytes());
    s.einnahmen = gesamteinnahmen;
    s.einnahmenText = qs(form->lblGesamteinnahmen->Caption());
    return s;
}
