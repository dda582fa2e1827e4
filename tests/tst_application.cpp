#include "kasse.h"
#include "vcl/winmain.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>

#include "application/werfen.h"

#include <TWerfenForm.layout.h>

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void errorBoxBlocksTheWindow();
    void handlersErrorBoxBelongsToTheMainWindow();
    void hugeMessageShowsQuickly();
    void questionClosedCountsAsNeinAndHasNoOwner();
    void questionBoxBlocksNoWindow();
    void formShowsHidesAndHandlesWaitingMessages();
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

// The boxes' words, icons, buttons and answers are the shared table's
// (tests/application/table.cpp); here which window each belongs to on Qt.
void TestApplication::errorBoxBlocksTheWindow()
{
    BoxWatcher boxes;
    const Exception exception("Fehler");
    Application->ShowException(&exception);
    QCOMPARE(boxes.seen.size(), 1);
    QVERIFY(boxes.seen.first().blocksMainWindow);
}

void TestApplication::handlersErrorBoxBelongsToTheMainWindow()
{
    TWerfenForm *form = nullptr;
    Application->CreateForm(&form);
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(NativeWidget(form)));
    BoxWatcher boxes;
    form->art = "Exception";
    Kasse::click(form->cmdWerfen);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen.first().transientParent, NativeWidget(Application->MainForm())->windowHandle());
    delete form;
}

void TestApplication::hugeMessageShowsQuickly()
{
    BoxWatcher boxes;
    // 1 << 20 is 1,048,576 characters, enough for a layout whose cost grows steeply with the
    // length to miss the two seconds.
    const QString name(1 << 20, u'x');
    QElapsedTimer clock;
    clock.start();
    ShowMessage(us(texte::gehoert + name));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    // Unlike first(), value(0) gives a default Box when the list is empty, so a missing box fails
    // the comparison instead of reading outside the list. The text may be a shortened form, while
    // details must hold the whole message.
    QCOMPARE(boxes.seen.value(0).text, boxText(texte::gehoert + name));
    QCOMPARE(boxes.seen.value(0).details, texte::gehoert + name);
}

void TestApplication::questionClosedCountsAsNeinAndHasNoOwner()
{
    BoxWatcher boxes;
    boxes.answer([](QMessageBox *box) { box->close(); });
    QCOMPARE(MessageBoxA(nullptr, "Wirklich löschen?", "Frage", MB_YESNO), IDNO);
    QCOMPARE(boxes.seen.size(), 1);
    QVERIFY(!boxes.seen.first().blocksMainWindow);
    QVERIFY(!boxes.seen.first().transientParent);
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
        // Clicked while MessageBoxA is still waiting. If the question blocked the form, the click
        // would be lost and aufrufe would stay 0.
        Kasse::click(form->cmdWerfen);
        QCOMPARE(form->aufrufe, 1);
        BoxWatcher::click(box, QMessageBox::No);
    });
    QCOMPARE(MessageBoxA(nullptr, "Frage?", "Frage", MB_YESNO), IDNO);
    QCOMPARE(form->aufrufe, 1);
    delete form;
}

// Closing in every state is the shared table's (tests/application/table.cpp).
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
            // False lets the event continue to its receiver, so showing the window takes its
            // normal course.
            return false;
        }
    } closer;
    qApp->installEventFilter(&closer);
    // Ends a loop that runs on, with exit code 1 after two seconds. A single-shot timer is
    // inactive once it has fired, so isActive() afterwards proves that WinMain returned by itself.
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
    // Without an owner nothing else deletes the form, so the unique_ptr does.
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

    // Compared with its earlier value and not with false, so the check holds whatever previous
    // tests left in the flag.
    const bool wasTerminated = Application->Terminated();
    form->Show();
    window->close();
    QVERIFY(!form->Visible());
    QCOMPARE(Application->Terminated(), wasTerminated);
}

KASSE_TEST_MAIN(TestApplication)
#include <tst_application.moc>
