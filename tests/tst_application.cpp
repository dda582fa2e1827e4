#include "kasse.h"
#include "vcl/winmain.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>
#include <new>
#include <stdexcept>

// A form whose one button throws what the test asks for.
class TWerfenForm : public TForm
{
public:
    explicit TWerfenForm(TComponent *Owner) : TForm(Owner) {}

    TButton *cmdWerfen = nullptr;
    QString art;
    int aufrufe = 0;

    void cmdWerfenClick(TObject *Sender)
    {
        QCOMPARE(Sender, cmdWerfen);
        ++aufrufe;
        if (art == "Exception")
            throw Exception("Kaputt");
        if (art == "EConvertError")
            StrToInt("abc");
        if (art == "std::exception")
            throw std::runtime_error("kaputt");
        if (art == "std::bad_alloc")
            throw std::bad_alloc();
        if (art == "int")
            throw 42;
    }
};

#include <TWerfenForm.layout.h>

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void errorBoxAddsFullStop_data();
    void errorBoxAddsFullStop();
    void exceptionInHandlerReachesErrorBox_data();
    void exceptionInHandlerReachesErrorBox();
    void throwInStartUpReachesErrorBox_data();
    void throwInStartUpReachesErrorBox();
    void hugeMessageShowsQuickly();
    void questionBoxAnswers_data();
    void questionBoxAnswers();
    void questionBoxBlocksNoWindow();
    void formShowsHidesAndHandlesWaitingMessages();
    void closingTheWindowEndsWinMain();
    void closingTheWindowWhileQuestionIsOpen();
    void closingTheWindowBeforeTheLoopRuns();
    void terminateEndsTheOpenQuestionUnanswered();
    void programBoxHoldsUpTheOpenQuestion();
    void cleanup();
};

void TestApplication::cleanup()
{
    QTRY_VERIFY(std::none_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                             [](QWidget *w) { return w->isVisible(); }));
}

void TestApplication::errorBoxAddsFullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    // The rule itself is the core's (its table); here the box that shows it.
    QTest::newRow("plain text gets a full stop") << "Fehler" << "Fehler.";
    QTest::newRow("exclamation mark kept") << "Fehler!" << "Fehler!";
    QTest::newRow("empty stays empty") << "" << "";
}

void TestApplication::errorBoxAddsFullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);

    BoxWatcher boxes;
    const Exception exception(us(message));
    Application->ShowException(&exception);

    QCOMPARE(boxes.seen.size(), 1);
    const BoxWatcher::Box box = boxes.seen.first();
    QCOMPARE(box.text, shown);
    QCOMPARE(box.title, qs(Application->Title()));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QStringList{"OK"});
    QVERIFY(box.blocksMainWindow);
}

void TestApplication::exceptionInHandlerReachesErrorBox_data()
{
    QTest::addColumn<QString>("art");
    QTest::addColumn<QString>("shown");

    QTest::newRow("Exception") << "Exception" << "Kaputt.";
    QTest::newRow("EConvertError") << "EConvertError" << "'abc' ist kein gültiger Integerwert.";
    QTest::newRow("std::exception shows its text") << "std::exception" << "Interner Fehler: kaputt.";
    QTest::newRow("std::bad_alloc says memory ran out") << "std::bad_alloc" << "Nicht genügend Arbeitsspeicher.";
    QTest::newRow("int says an internal error happened") << "int" << "Ein unerwarteter interner Fehler ist aufgetreten.";
}

void TestApplication::exceptionInHandlerReachesErrorBox()
{
    QFETCH(QString, art);
    QFETCH(QString, shown);

    TWerfenForm *form = nullptr;
    Application->CreateForm(&form);
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(NativeWidget(form)));
    BoxWatcher boxes;

    form->art = art;
    Kasse::click(form->cmdWerfen);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen.first().text, shown);
    QCOMPARE(boxes.seen.first().icon, QMessageBox::Critical);
    QCOMPARE(boxes.seen.first().transientParent, NativeWidget(Application->MainForm())->windowHandle());

    // The program goes on: the window is still there and takes the next click.
    QVERIFY(NativeWidget(form)->isVisible());
    form->art.clear();
    Kasse::click(form->cmdWerfen);
    QCOMPARE(form->aufrufe, 2);
    QCOMPARE(boxes.seen.size(), 1);
    delete form;
}

// WinMain's steps run inside the application's guard: what escapes them
// reaches the error box in words, whatever was thrown.
void TestApplication::throwInStartUpReachesErrorBox_data()
{
    QTest::addColumn<QString>("art");
    QTest::addColumn<QString>("shown");

    QTest::newRow("Exception") << "Exception" << "Kaputt.";
    QTest::newRow("std::exception") << "std::exception" << "Interner Fehler: kaputt.";
    QTest::newRow("std::bad_alloc") << "std::bad_alloc" << "Nicht genügend Arbeitsspeicher.";
    QTest::newRow("int") << "int" << "Ein unerwarteter interner Fehler ist aufgetreten.";
}

void TestApplication::throwInStartUpReachesErrorBox()
{
    QFETCH(QString, art);
    QFETCH(QString, shown);

    BoxWatcher boxes;
    Application->Guard([&art] {
        if (art == "Exception")
            throw Exception("Kaputt");
        if (art == "std::exception")
            throw std::runtime_error("kaputt");
        if (art == "std::bad_alloc")
            throw std::bad_alloc();
        throw 42;
    });
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen.first().text, shown);
    QCOMPARE(boxes.seen.first().icon, QMessageBox::Critical);
    QCOMPARE(boxes.seen.first().buttons, QStringList{"OK"});
}

void TestApplication::hugeMessageShowsQuickly()
{
    BoxWatcher boxes;
    const QString name(1 << 20, u'x');
    QElapsedTimer clock;
    clock.start();
    ShowMessage(us(texte::gehoert + name));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(boxes.seen.value(0).text, boxText(texte::gehoert + name));
    QCOMPARE(boxes.seen.value(0).details, texte::gehoert + name);
}

void TestApplication::questionBoxAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("result");

    QTest::newRow("Ja") << int(QMessageBox::Yes) << IDYES;
    QTest::newRow("Nein") << int(QMessageBox::No) << IDNO;
    QTest::newRow("closed counts as Nein") << int(QMessageBox::NoButton) << IDNO;
}

void TestApplication::questionBoxAnswers()
{
    QFETCH(int, answer);
    QFETCH(int, result);

    BoxWatcher boxes;
    boxes.answer([answer](QMessageBox *box) {
        if (answer == QMessageBox::NoButton)
            box->close();
        else
            BoxWatcher::click(box, QMessageBox::StandardButton(answer));
    });
    QCOMPARE(MessageBoxA(nullptr, "Wirklich löschen?", "Frage", MB_YESNO), result);

    QCOMPARE(boxes.seen.size(), 1);
    const BoxWatcher::Box box = boxes.seen.first();
    QCOMPARE(box.title, "Frage");
    QCOMPARE(box.text, "Wirklich löschen?");
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, (QStringList{"&Ja", "&Nein"}));
    QVERIFY(!box.blocksMainWindow);
    QVERIFY(!box.transientParent);
}

void TestApplication::questionBoxBlocksNoWindow()
{
    TWerfenForm *form = nullptr;
    Application->CreateForm(&form);
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(NativeWidget(form)));
    BoxWatcher boxes;

    boxes.answer([form](QMessageBox *box) {
        QVERIFY(!QApplication::activeModalWidget());
        Kasse::click(form->cmdWerfen);
        QCOMPARE(form->aufrufe, 1);
        BoxWatcher::click(box, QMessageBox::No);
    });
    QCOMPARE(MessageBoxA(nullptr, "Frage?", "Frage", MB_YESNO), IDNO);
    QCOMPARE(form->aufrufe, 1);
    delete form;
}

void TestApplication::closingTheWindowEndsWinMain()
{
    QTimer::singleShot(0, [] { NativeWidget(Form1)->close(); });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(WinMain(nullptr, nullptr, nullptr, 0), 0);
    QVERIFY(clock.elapsed() < 1000);
    QVERIFY(!NativeWidget(Form1)->isVisible());
    delete Form1;
    Form1 = nullptr;
}

void TestApplication::closingTheWindowWhileQuestionIsOpen()
{
    gesamteinnahmen = 30;
    BoxWatcher boxes;
    boxes.answer([](QMessageBox *) { NativeWidget(Form1)->close(); });
    QTimer::singleShot(0, [] { Kasse::click(Form1->cmdNeueVorstellung); });

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(WinMain(nullptr, nullptr, nullptr, 0), 0);
    QVERIFY(clock.elapsed() < 1000);

    // The question went unanswered, which is not "Ja": nothing was reset.
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen.first().title, "Frage");
    QCOMPARE(gesamteinnahmen, 30);
    delete Form1;
    Form1 = nullptr;
}

// A close request handled while the window is still being shown, before any
// message loop runs, must not leave an invisible program behind.
void TestApplication::closingTheWindowBeforeTheLoopRuns()
{
    struct CloseWhenShown : QObject
    {
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (watched == NativeWidget(Form1) && event->type() == QEvent::Show)
                QMetaObject::invokeMethod(NativeWidget(Form1), &QWidget::close, Qt::DirectConnection);
            return false;
        }
    } closer;
    qApp->installEventFilter(&closer);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(2000);

    QCOMPARE(WinMain(nullptr, nullptr, nullptr, 0), 0);
    QVERIFY2(watchdog.isActive(), "the message loop ran on after the window was closed");
    qApp->removeEventFilter(&closer);
    delete Form1;
    Form1 = nullptr;
}

// Terminate ends every open box unanswered, the ownerless question too: 0,
// neither yes nor no, as on Windows (tests/windows/tst_windows.cpp).
void TestApplication::terminateEndsTheOpenQuestionUnanswered()
{
    BoxWatcher boxes;
    boxes.answer([](QMessageBox *) { Application->Terminate(); });
    int answer = -1;
    QTimer::singleShot(0, [&answer] { answer = MessageBoxA(nullptr, "Alles zurücksetzen?", "Frage", MB_YESNO); });

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(WinMain(nullptr, nullptr, nullptr, 0), 0);
    QVERIFY(clock.elapsed() < 1000);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(answer, 0);
    delete Form1;
    Form1 = nullptr;
}

// A box modal to the program holds up every window of it, the ownerless
// question too, as on Windows (tests/windows/tst_windows.cpp): a click on the
// question's Yes, come through its window as the user's would, goes nowhere.
void TestApplication::programBoxHoldsUpTheOpenQuestion()
{
    BoxWatcher boxes;
    boxes.answer([&boxes](QMessageBox *question) {
        boxes.answer([question](QMessageBox *information) {
            QAbstractButton *yes = question->button(QMessageBox::Yes);
            QTest::mouseClick(question->windowHandle(), Qt::LeftButton, {},
                              yes->mapTo(question, yes->rect().center()));
            QVERIFY(question->isVisible());
            BoxWatcher::click(information, QMessageBox::Ok);
        });
        ShowMessage("Verkauft");
        BoxWatcher::click(question, QMessageBox::No);
    });
    QCOMPARE(MessageBoxA(nullptr, "Alles zurücksetzen?", "Frage", MB_YESNO), IDNO);
    QCOMPARE(boxes.seen.size(), 2);
}

// A form made without an owner, shown and hidden through the layer's calls,
// which reach its window; ProcessMessages handles what waits and returns.
// Closed, a form that is not the main one only hides.
void TestApplication::formShowsHidesAndHandlesWaitingMessages()
{
    std::unique_ptr<TWerfenForm> form(TForm::Create<TWerfenForm>(nullptr));
    QWidget *window = NativeWidget(form.get());
    QCOMPARE(qs(form->Caption()), "Werfen");
    QVERIFY(!form->Visible());

    form->Show();
    QVERIFY(window->isVisible());
    QVERIFY(form->Visible());
    bool handled = false;
    QTimer::singleShot(0, [&handled] { handled = true; });
    Application->ProcessMessages();
    QVERIFY(handled);

    form->Hide();
    QVERIFY(!window->isVisible());
    QVERIFY(!form->Visible());

    const bool wasTerminated = Application->Terminated();
    form->Show();
    window->close();
    QVERIFY(!form->Visible());
    QCOMPARE(Application->Terminated(), wasTerminated);
}

KASSE_TEST_MAIN(TestApplication)
#include <tst_application.moc>
