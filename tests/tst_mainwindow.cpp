#include "kasse.h"

#include <QFontInfo>
#include <QScrollBar>
#include <QTableView>

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void window();
    void controls_data();
    void controls();
    void resizeKeepsEveryControl();
    void everythingStartsEmpty();
    void grid();
    void gridCursor_data();
    void gridCursor();
    void gridMouseRange();
    void typingIntoTheGridChangesNothing();
    void tabOrderAndFocus();
    void everyButtonReachesItsHandler();
};

void TestMainWindow::window()
{
    Kasse kasse;
    TForm1 *form = kasse.form;
    QCOMPARE(NativeWidget(form)->objectName(), "Form1");
    QCOMPARE(NativeWidget(form)->windowTitle(), texte::titel);
    QCOMPARE(qs(form->Caption()), texte::titel);
    QCOMPARE(NativeWidget(form)->size(), QSize(413, 485));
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

void TestMainWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");

    const auto row = [](const char *name, const char *cls, const char *parent, QRect geometry, const char *caption) {
        QTest::newRow(name) << QString(name) << QString(cls) << QString(parent) << geometry << QString(caption);
    };
    row("lblGesamteinnahmen", "TLabel", "Form1", {260, 458, 3, 13}, "");
    row("grpPlaetze", "TGroupBox", "Form1", {8, 27, 241, 425}, "Sitzplätze");
    row("StringGrid1", "TStringGrid", "grpPlaetze", {3, 16, 235, 406}, "");
    row("grpKartenverkauf", "TGroupBox", "Form1", {260, 39, 145, 153}, "Kartenverkauf");
    row("Label1", "TLabel", "grpKartenverkauf", {16, 17, 31, 13}, "Reihe:");
    row("Label2", "TLabel", "grpKartenverkauf", {16, 42, 27, 13}, "Platz:");
    row("Label5", "TLabel", "grpKartenverkauf", {16, 72, 31, 13}, "Name:");
    row("cmdPlatzVerkaufen", "TButton", "grpKartenverkauf", {16, 115, 113, 25}, "Platz verkaufen");
    row("Edit1", "TEdit", "grpKartenverkauf", {61, 15, 44, 21}, "");
    row("Edit2", "TEdit", "grpKartenverkauf", {61, 40, 44, 21}, "");
    row("txtName", "TEdit", "grpKartenverkauf", {16, 88, 121, 21}, "");
    row("cmdNeueVorstellung", "TButton", "Form1", {260, 8, 145, 25}, "neue Vorstellung");
    row("cmdGesamteinnahmenAnzeigen", "TButton", "Form1", {260, 427, 145, 25}, "Gesamteinnahmen anzeigen");
    row("grpStornieren", "TGroupBox", "Form1", {260, 309, 145, 105}, "Besitzername anzeigen");
    row("Label3", "TLabel", "grpStornieren", {16, 17, 31, 13}, "Reihe:");
    row("Label4", "TLabel", "grpStornieren", {16, 42, 27, 13}, "Platz:");
    row("cmdBesitzerAnzeigen", "TButton", "grpStornieren", {16, 67, 113, 25}, "Besitzer anzeigen");
    row("Edit3", "TEdit", "grpStornieren", {61, 15, 44, 21}, "");
    row("Edit4", "TEdit", "grpStornieren", {61, 40, 44, 21}, "");
    row("GroupBox1", "TGroupBox", "Form1", {260, 198, 145, 105}, "Stornieren");
    row("Label6", "TLabel", "GroupBox1", {16, 17, 31, 13}, "Reihe:");
    row("Label7", "TLabel", "GroupBox1", {16, 42, 27, 13}, "Platz:");
    row("cmdPlatzStornieren", "TButton", "GroupBox1", {16, 67, 113, 25}, "Platz stornieren");
    row("Edit6", "TEdit", "GroupBox1", {61, 15, 44, 21}, "");
    row("Edit7", "TEdit", "GroupBox1", {61, 40, 44, 21}, "");
}

namespace {

// The layer's class of a control of the form.
QString classOf(TComponent *control)
{
    if (dynamic_cast<TGroupBox *>(control))
        return "TGroupBox";
    if (dynamic_cast<TLabel *>(control))
        return "TLabel";
    if (dynamic_cast<TEdit *>(control))
        return "TEdit";
    if (dynamic_cast<TButton *>(control))
        return "TButton";
    if (dynamic_cast<TStringGrid *>(control))
        return "TStringGrid";
    return QString();
}

QString captionOf(QWidget *control)
{
    if (auto *group = qobject_cast<QGroupBox *>(control))
        return group->title();
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    return QString();
}

} // namespace

void TestMainWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);

    Kasse kasse;
    auto *control = kasse.window()->findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(classOf(kasse.form->FindComponent(qPrintable(name))), className);
    QCOMPARE(control->parentWidget()->objectName(), parentName);
    QCOMPARE(captionOf(control), caption);

    if (auto *label = qobject_cast<QLabel *>(control)) {
        // Labels size themselves to their caption, from their stored place;
        // an empty one keeps its stored size, as on every platform.
        QCOMPARE(control->pos(), geometry.topLeft());
        if (caption.isEmpty()) {
            QCOMPARE(control->size(), geometry.size());
        } else {
            QCOMPARE(control->size(), label->sizeHint());
            QVERIFY2(qAbs(control->width() - geometry.width()) <= 4, "the font is far from Tahoma's width");
        }
    } else {
        QCOMPARE(control->geometry(), geometry);
    }

    // Every caption fits its control.
    if (qobject_cast<QAbstractButton *>(control))
        QVERIFY2(control->sizeHint().width() <= control->width(), "caption clipped");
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

void TestMainWindow::tabOrderAndFocus()
{
    Kasse kasse;
    TForm1 *form = kasse.form;
    QApplication::setActiveWindow(NativeWidget(form));
    QVERIFY(QTest::qWaitForWindowActive(NativeWidget(form)));
    QCOMPARE(QApplication::focusWidget(), NativeWidget(form->StringGrid1));

    QList<QWidget *> order;
    for (TComponent *control : std::initializer_list<TComponent *>{
             form->StringGrid1, form->cmdPlatzVerkaufen, form->Edit1, form->Edit2, form->txtName,
             form->cmdNeueVorstellung, form->cmdGesamteinnahmenAnzeigen, form->cmdBesitzerAnzeigen, form->Edit3,
             form->Edit4, form->cmdPlatzStornieren, form->Edit6, form->Edit7})
        order << NativeWidget(control);
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order[i]);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), order.first());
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
