/*
 * Checks the main window as it stands right after it is built: title, font, sizes, empty contents,
 * grid dimensions and button wiring. Each test makes its own Kasse and looks at it from two sides,
 * through the form's own properties (kasse.form) and through the Qt widgets behind them, reached
 * with NativeWidget or kasse.window(). No button is clicked and no cell written here, so the
 * expected values are those of a fresh window.
 */
#include "kasse.h"

#include <QFontInfo>
#include <QScrollBar>
#include <QTableView>

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void window();
    void buttonCaptionsFit();
    void resizeKeepsEveryControl();
    void everythingStartsEmpty();
    void grid();
    void everyButtonReachesItsHandler();
};

void TestMainWindow::window()
{
    Kasse kasse;
    TForm1 *form = kasse.form;
    QCOMPARE(NativeWidget(form)->objectName(), "Form1");
    QCOMPARE(qs(form->Caption()), texte::titel);
    QCOMPARE(NativeWidget(form)->font().family(), "Tahoma");
    // The files the program adds for itself, not a stand-in (the tests' fontconfig
    // refuses any Tahoma of the system's); without those files, the face of nearly its widths.
    QCOMPARE(QFontInfo(NativeWidget(form)->font()).family(),
             qEnvironmentVariable("KULISSENHOF_EXPECTED_FACE", QStringLiteral("Tahoma")));
    QCOMPARE(NativeWidget(form)->font().pointSize(), 8);
    QVERIFY(NativeWidget(form)->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(NativeWidget(form)->windowFlags() & Qt::WindowMaximizeButtonHint);
    QCOMPARE(Application->MainForm(), form);
}

// Its layout, as every platform's, is the window table's (tests/boxoffice/window.cpp).
void TestMainWindow::buttonCaptionsFit()
{
    Kasse kasse;
    const QList<QPushButton *> buttons = kasse.window()->findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 5);
    for (const QPushButton *button : buttons)
        QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->objectName() + " clipped"));
}

void TestMainWindow::resizeKeepsEveryControl()
{
    Kasse kasse;
    QHash<QString, QRect> before;
    QList<QWidget *> controls = kasse.window()->findChildren<QWidget *>();
    // Qt gives its own helper widgets, such as a table's viewport, names beginning with qt_ or
    // none at all; they follow Qt's layout, so only the other named controls are held to a fixed
    // place.
    controls.removeIf([](QWidget *w) { return w->objectName().isEmpty() || w->objectName().startsWith("qt_"); });
    QCOMPARE(controls.size(), 25);
    for (QWidget *control : controls)
        before.insert(control->objectName(), control->geometry());

    // Geometry is relative to the parent, so it must stay the same even at 200 by 150, however
    // little of the window is left to show the controls.
    for (const QSize size : {QSize(800, 700), QSize(200, 150), QSize(413, 485)}) {
        kasse.window()->resize(size);
        QCoreApplication::processEvents();
        for (QWidget *control : controls)
            QCOMPARE(control->geometry(), before.value(control->objectName()));
    }
}

void TestMainWindow::everythingStartsEmpty()
{
    Kasse kasse;
    TForm1 *form = kasse.form;
    // Cells takes the column first, then the row; the 19 rows and 11 columns include the fixed row
    // 0 and column 0.
    for (int row = 0; row < 19; ++row)
        for (int column = 0; column < 11; ++column)
            QVERIFY(qs(form->StringGrid1->Cells(column, row)).isEmpty());
    for (QLineEdit *edit : NativeWidget(form)->findChildren<QLineEdit *>()) {
        QVERIFY(edit->text().isEmpty());
        // QLineEdit stops at 32767 characters by default, so this holds only if the limit was
        // raised explicitly.
        QCOMPARE(edit->maxLength(), std::numeric_limits<int>::max());
    }
    QVERIFY(form->lblGesamteinnahmen->Caption().IsEmpty());
    QCOMPARE(gesamteinnahmen, 0);
    for (const auto &platz : besitzer)
        for (const AnsiString &name : platz)
            QVERIFY(name.IsEmpty());
}

void TestMainWindow::grid()
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    QTableView *view = NativeWidget(grid);
    QCOMPARE(grid->ColCount(), 11);
    QCOMPARE(grid->RowCount(), 19);
    QCOMPARE(grid->DefaultColWidth(), 20);
    QCOMPARE(grid->DefaultRowHeight(), 20);
    // A section of the view includes its grid line, so it is wider than the cell width the grid
    // reports.
    for (int column = 0; column < 11; ++column)
        QCOMPARE(view->columnWidth(column), 20 + TStringGrid::GridLineWidth);
    for (int row = 0; row < 19; ++row)
        QCOMPARE(view->rowHeight(row), 20 + TStringGrid::GridLineWidth);
    QVERIFY(!view->horizontalScrollBar()->isVisible());
    QVERIFY(!view->verticalScrollBar()->isVisible());

    // Fixed cells can be neither selected nor reached with the cursor, no
    // cell is edited; the cursor's moves are the window table's
    // (tests/boxoffice/window.cpp), which checks the view against the grid.
    const QAbstractItemModel *cells = view->model();
    // A model index takes the row first, the reverse of Cells: (0, 5) lies in the fixed row, (7,
    // 0) in the fixed column.
    QCOMPARE(cells->flags(cells->index(0, 5)), Qt::NoItemFlags);
    QCOMPARE(cells->flags(cells->index(7, 0)), Qt::NoItemFlags);
    QCOMPARE(view->selectionMode(), QAbstractItemView::ContiguousSelection);
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
}

void TestMainWindow::everyButtonReachesItsHandler()
{
    Kasse kasse;
    QList<TButton *> buttons;
    // The cast picks the buttons out of the form's components; the count below keeps an empty list
    // from passing the loop unnoticed.
    for (TComponent *component : kasse.form->Components())
        if (auto *button = dynamic_cast<TButton *>(component))
            buttons << button;
    QCOMPARE(buttons.size(), 5);
    for (TButton *button : buttons)
        QVERIFY2(bool(button->OnClick), button->Name().c_str());
}

KASSE_TEST_MAIN(TestMainWindow)
#include <tst_mainwindow.moc>
