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
    void gridCursor_data();
    void gridCursor();
    void gridMouseRange();
    void typingIntoTheGridChangesNothing();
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
    controls.removeIf([](QWidget *w) { return w->objectName().isEmpty() || w->objectName().startsWith("qt_"); });
    QCOMPARE(controls.size(), 25);
    for (QWidget *control : controls)
        before.insert(control->objectName(), control->geometry());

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
    for (int row = 0; row < 19; ++row)
        for (int column = 0; column < 11; ++column)
            QVERIFY(qs(form->StringGrid1->Cells(column, row)).isEmpty());
    for (QLineEdit *edit : NativeWidget(form)->findChildren<QLineEdit *>()) {
        QVERIFY(edit->text().isEmpty());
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
    for (int column = 0; column < 11; ++column)
        QCOMPARE(view->columnWidth(column), 20 + TStringGrid::GridLineWidth);
    for (int row = 0; row < 19; ++row)
        QCOMPARE(view->rowHeight(row), 20 + TStringGrid::GridLineWidth);
    QVERIFY(!view->horizontalScrollBar()->isVisible());
    QVERIFY(!view->verticalScrollBar()->isVisible());

    // Fixed cells can be neither selected nor reached with the cursor.
    const QAbstractItemModel *cells = view->model();
    QCOMPARE(cells->flags(cells->index(0, 5)), Qt::NoItemFlags);
    QCOMPARE(cells->flags(cells->index(7, 0)), Qt::NoItemFlags);
    QCOMPARE(view->currentIndex(), cells->index(1, 1));
    QVERIFY(view->selectionModel()->selectedIndexes().isEmpty());
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Left);
    QCOMPARE(view->currentIndex(), cells->index(1, 1));
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(view->currentIndex(), cells->index(2, 2));
    QCOMPARE(view->selectionMode(), QAbstractItemView::ContiguousSelection);
}

using GridKeys = QList<QPair<int, Qt::KeyboardModifiers>>;

void TestMainWindow::gridCursor_data()
{
    QTest::addColumn<GridKeys>("keys");
    // Cursor as (column, row); range as left, top, right, bottom.
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QRect>("range");

    const Qt::KeyboardModifiers none, shift = Qt::ShiftModifier;
    QTest::newRow("end and page down") << GridKeys{{Qt::Key_End, none}, {Qt::Key_PageDown, none}} << QPoint(10, 18)
                                       << QRect(QPoint(10, 18), QPoint(10, 18));
    QTest::newRow("page up stops on the first normal row")
        << GridKeys{{Qt::Key_Right, none}, {Qt::Key_PageDown, none}, {Qt::Key_PageUp, none}} << QPoint(2, 1)
        << QRect(QPoint(2, 1), QPoint(2, 1));
    QTest::newRow("home stops on the first normal column")
        << GridKeys{{Qt::Key_End, none}, {Qt::Key_Down, none}, {Qt::Key_Home, none}} << QPoint(1, 2)
        << QRect(QPoint(1, 2), QPoint(1, 2));
    QTest::newRow("shift grows a range from the anchor")
        << GridKeys{{Qt::Key_Down, none}, {Qt::Key_Down, shift}, {Qt::Key_Right, shift}, {Qt::Key_Right, shift}}
        << QPoint(3, 3) << QRect(QPoint(1, 2), QPoint(3, 3));
    QTest::newRow("shift back over the anchor")
        << GridKeys{{Qt::Key_End, none}, {Qt::Key_Down, none}, {Qt::Key_Left, shift}, {Qt::Key_Up, shift}}
        << QPoint(9, 1) << QRect(QPoint(9, 1), QPoint(10, 2));
    QTest::newRow("shift page up from the last row")
        << GridKeys{{Qt::Key_PageDown, none}, {Qt::Key_PageUp, shift}} << QPoint(1, 1)
        << QRect(QPoint(1, 1), QPoint(1, 18));
    // Keys the Windows grid does not take move nothing here either.
    const Qt::KeyboardModifiers control = Qt::ControlModifier;
    QTest::newRow("ctrl+a selects no more")
        << GridKeys{{Qt::Key_Down, none}, {Qt::Key_A, control}} << QPoint(1, 2) << QRect(QPoint(1, 2), QPoint(1, 2));
    QTest::newRow("space keeps the range")
        << GridKeys{{Qt::Key_Right, none}, {Qt::Key_Down, shift}, {Qt::Key_Space, none}} << QPoint(2, 2)
        << QRect(QPoint(2, 1), QPoint(2, 2));
}

// What the keys do to the cursor is what the grid shows as current and selected.
void TestMainWindow::gridCursor()
{
    QFETCH(GridKeys, keys);
    QFETCH(QPoint, cursor);
    QFETCH(QRect, range);
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    QTableView *view = NativeWidget(grid);
    view->setFocus();
    for (const auto &[key, modifiers] : keys)
        QTest::keyClick(view, Qt::Key(key), modifiers);
    QCOMPARE(view->currentIndex(), view->model()->index(cursor.y(), cursor.x()));
    QModelIndexList expected;
    for (int row = range.top(); row <= range.bottom(); ++row)
        for (int column = range.left(); column <= range.right(); ++column)
            expected << view->model()->index(row, column);
    QModelIndexList selected = view->selectionModel()->selectedIndexes();
    std::sort(selected.begin(), selected.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(selected, expected);
}

// Pressed on one cell, let go on another; a fixed cell takes no click; Shift extends.
void TestMainWindow::gridMouseRange()
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    QTableView *view = NativeWidget(grid);
    const auto at = [view](int column, int row) { return view->visualRect(view->model()->index(row, column)).center(); };
    const auto range = [view] {
        QModelIndexList selected = view->selectionModel()->selectedIndexes();
        QRect area;
        for (const QModelIndex &index : selected)
            area |= QRect(index.column(), index.row(), 1, 1);
        return std::pair{area, int(selected.size())};
    };
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at(3, 4));
    QMouseEvent move(QEvent::MouseMove, at(5, 7), view->viewport()->mapToGlobal(at(5, 7)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at(5, 7));
    QCOMPARE(range(), std::pair(QRect(QPoint(3, 4), QPoint(5, 7)), 12));
    QCOMPARE(view->currentIndex(), view->model()->index(7, 5));
    QVERIFY(view->hasFocus());

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(0, 9));
    QCOMPARE(range(), std::pair(QRect(QPoint(3, 4), QPoint(5, 7)), 12));

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(8, 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(6, 3));
    QCOMPARE(range(), std::pair(QRect(QPoint(6, 2), QPoint(8, 3)), 6));
    QCOMPARE(view->currentIndex(), view->model()->index(3, 6));

    // Dragged out of the grid, the cursor stops at its edges: above and left of it, then below and right.
    const auto drag = [view](QPoint to) {
        QMouseEvent out(QEvent::MouseMove, to, view->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(view->viewport(), &out);
    };
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at(3, 4));
    drag({-30, -45});
    QCOMPARE(range(), std::pair(QRect(QPoint(1, 1), QPoint(3, 4)), 12));
    drag({1000, 5000});
    QCOMPARE(range(), std::pair(QRect(QPoint(3, 4), QPoint(10, 18)), 120));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, {1000, 5000});
    drag(at(5, 5));
    QCOMPARE(view->currentIndex(), view->model()->index(18, 10));
}

void TestMainWindow::typingIntoTheGridChangesNothing()
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    QTableView *view = NativeWidget(grid);
    const Kasse::Stand before = kasse.stand();

    const QPoint cell = view->visualRect(view->model()->index(3, 4)).center();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
    QTest::keyClicks(view, "X7");
    QTest::keyClick(view, Qt::Key_F2);
    QTest::keyClicks(view, "X");
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Delete);

    QCOMPARE(kasse.stand(), before);
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
}

void TestMainWindow::everyButtonReachesItsHandler()
{
    Kasse kasse;
    QList<TButton *> buttons;
    for (TComponent *component : kasse.form->Components())
        if (auto *button = dynamic_cast<TButton *>(component))
            buttons << button;
    QCOMPARE(buttons.size(), 5);
    for (TButton *button : buttons)
        QVERIFY2(bool(button->OnClick), button->Name().c_str());
}

KASSE_TEST_MAIN(TestMainWindow)
#include <tst_mainwindow.moc>
