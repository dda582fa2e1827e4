// The box office's behaviour table on Qt: real widgets, real events, the
// real message boxes, under whichever platform plugin runs it.
#define DOCTEST_CONFIG_IMPLEMENT
#include "boxoffice/fixture.h"
#include "boxoffice/text.h"
#include "kasse.h"
#include "startzustand.h"

#include <QAccessible>
#include <QTableView>

#include <algorithm>

namespace {

using namespace boxoffice;

// Ok leaves the switch for the return after it, which also gives the function a value on every
// path.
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

// Drives one form by the names of its controls and reads the results from the form, from Qt's
// widgets and from the unit's globals. Where the grid and its view each hold the same state, the
// two are compared on the way.
class QtBoxOffice : public Fixture
{
public:
    QtBoxOffice()
    {
        // The owners and the takings are globals that outlive a form, so they are reset before a
        // new form is made, or one test's sales would show up in the next.
        startzustandHerstellen();
        Application->CreateForm(&Form1);
        form = Form1;
        form->Show();
        CHECK(QTest::qWaitForWindowExposed(NativeWidget(form)));
    }

    ~QtBoxOffice() override
    {
        // An unexpected box and an expected one that never came both fail the test here.
        CHECK_MESSAGE(boxes.unanswered == 0, "a question went unanswered");
        CHECK_MESSAGE(boxes.pendingAnswers() == 0, "an answer was left unused");
        // Form1 points to the same form and is cleared right after it, so that the global never
        // keeps a dangling pointer into the next test.
        delete form;
        Form1 = nullptr;
        // The next test must not start while a modal box still holds up its window.
        CHECK(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }));
    }

    void enter(std::string_view field, const UnicodeString &text) override
    {
        // The cast gives null for a name that does not exist and for a component that is no TEdit
        // alike; either ends the test.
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
        // The inner parentheses are needed: doctest takes an expression apart and refuses a bare
        // && in it.
        REQUIRE((accessible && accessible->actionInterface()));
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The button stays down until the timer ends the press; returning earlier would let the
        // test look before the click has happened.
        CHECK(QTest::qWaitFor([button] { return !button->isDown(); }));
    }

    void answer(Antwort antwort) override
    {
        // The box is read at the moment it is open, and the test's function picks the button from
        // what it shows.
        boxes.answer([this, antwort](QMessageBox *box) {
            const Knopf knopf = antwort(shown(box));
            QAbstractButton *target = box->button(standardButton(knopf));
            if (!target) {
                // The failure is recorded without leaving the function, and the box is closed so
                // that its loop ends; otherwise the test would hang in it.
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
        // The last value says whether the box belongs to this form's window: its transient parent
        // must be that very window.
        for (const BoxWatcher::Box &seen : boxes.seen)
            taken.push_back({us(seen.title), us(seen.text), symbol(seen.icon), strings(seen.buttons),
                             seen.blocksMainWindow, seen.transientParent == NativeWidget(form)->windowHandle()});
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
        // Each test gives 0 or 1, so the sum counts the boxes on the screen; one that is hidden
        // but not yet deleted does not count.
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
    // The array is indexed by seat first and then by row, both from 0: row 5, seat 6 is
    // besitzer[5][4].
    std::string owner(int reihe, int platz) override { return besitzer[platz - 1][reihe - 1].Bytes(); }
    int takings() override { return gesamteinnahmen; }
    bool windowVisible() override { return NativeWidget(form)->isVisible(); }
    // Qt leaves a window enabled while a modal box blocks it, so isEnabled alone would say yes
    // with a box open.
    bool windowTakesInput() override { return NativeWidget(form)->isEnabled() && !QApplication::activeModalWidget(); }

    UnicodeString windowCaption() override { return us(NativeWidget(form)->windowTitle()); }
    std::pair<int, int> clientSize() override
    {
        // A widget's size leaves out the window frame, which makes it the client size.
        const QSize size = NativeWidget(form)->size();
        return {size.width(), size.height()};
    }

    std::vector<std::string> nativeControls() override
    {
        std::vector<std::string> names;
        // Qt gives its own inner widgets no name or one that starts with "qt_", as for a scroll
        // area's viewport; only the form's own controls remain.
        for (const QWidget *widget : NativeWidget(form)->findChildren<QWidget *>())
            if (!widget->objectName().isEmpty() && !widget->objectName().startsWith("qt_"))
                names.push_back(widget->objectName().toStdString());
        return names;
    }

    Steuerelement control(std::string_view name) override
    {
        // A string_view need not end in a zero byte, so its length is passed along.
        QWidget *widget = NativeWidget(form)->findChild<QWidget *>(QString::fromUtf8(name.data(), qsizetype(name.size())));
        REQUIRE(widget);
        // A widget of none of the kinds below keeps the default klasse and caption but still
        // reports its parent and bounds.
        Steuerelement seen;
        if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            seen.klasse = "TGroupBox";
            seen.caption = us(group->title());
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            seen.klasse = "TLabel";
            seen.caption = us(label->text());
            // The size hint is the room the text asks for, apart from the bounds below, so that a
            // test can tell a cut-off label.
            seen.textWidth = label->sizeHint().width();
            seen.textHeight = label->sizeHint().height();
        } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
            seen.klasse = "TButton";
            seen.caption = us(button->text());
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            seen.klasse = "TEdit";
            seen.caption = us(edit->text());
        } else if (qobject_cast<QTableView *>(widget)) {
            seen.klasse = "TStringGrid";
        }
        seen.eltern = widget->parentWidget()->objectName().toStdString();
        // The geometry counts from the parent's corner: for a control in a group box, from the
        // group's, not the window's.
        const QRect place = widget->geometry();
        seen.bounds = {place.x(), place.y(), place.width(), place.height()};
        return seen;
    }

    void bringToFront() override
    {
        QApplication::setActiveWindow(NativeWidget(form));
        CHECK(QTest::qWaitForWindowActive(NativeWidget(form)));
    }

    std::string focused() override
    {
        const QWidget *focus = QApplication::focusWidget();
        // With the focus nowhere in the program the name is empty.
        return focus ? focus->objectName().toStdString() : std::string();
    }

    // Goes to whatever has the focus, so something must have it before the call.
    void tab() override { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }

    // Builds the key events by hand so that both press and release can carry the auto-repeat flag,
    // which tells a key held down from one struck again.
    void key(std::string_view name, Taste taste, Umschalter umschalter, bool repeated) override
    {
        bringToFront();
        QWidget *target = NativeWidget(form)->findChild<QWidget *>(QString::fromUtf8(name.data(), qsizetype(name.size())));
        REQUIRE(target);
        target->setFocus(Qt::TabFocusReason);
        // Without this, a control that refuses the focus would still get the key and the test
        // would prove nothing about the keyboard.
        REQUIRE(QApplication::focusWidget() == target);
        Qt::KeyboardModifiers modifiers;
        modifiers.setFlag(Qt::ShiftModifier, umschalter.shift);
        modifiers.setFlag(Qt::ControlModifier, umschalter.ctrl);
        modifiers.setFlag(Qt::AltModifier, umschalter.alt);
        // Qt marks the keypad's Enter twice, by a key code of its own and by this modifier; both
        // are set, as a real key press has them.
        modifiers.setFlag(Qt::KeypadModifier, taste == Taste::ZifferblockEnter);
        const int code = taste == Taste::Enter ? Qt::Key_Return : taste == Taste::ZifferblockEnter ? Qt::Key_Enter
                                                                                                  : Qt::Key_Space;
        const QString text = taste == Taste::Leertaste ? QStringLiteral(" ") : QStringLiteral("\r");
        QKeyEvent press(QEvent::KeyPress, code, modifiers, text, repeated);
        QKeyEvent release(QEvent::KeyRelease, code, modifiers, text, repeated);
        // sendEvent delivers at once and does not take the event over, so events on the stack will
        // do.
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
        // Lets anything the key has posted, rather than done directly, happen before the test
        // looks.
        QCoreApplication::processEvents();
    }

    void gridKey(Gittertaste taste, Umschalter umschalter) override
    {
        bringToFront();
        QTableView *view = NativeWidget(form->StringGrid1);
        view->setFocus(Qt::TabFocusReason);
        REQUIRE(QApplication::focusWidget() == view);
        // Indexed by the value of Gittertaste, so the order here must be that of its enumerators.
        static const Qt::Key codes[] = {Qt::Key_Up,     Qt::Key_Down,   Qt::Key_Left,      Qt::Key_Right,
                                        Qt::Key_Home,   Qt::Key_End,    Qt::Key_PageUp,    Qt::Key_PageDown,
                                        Qt::Key_Space,  Qt::Key_Return, Qt::Key_F2,        Qt::Key_Delete,
                                        Qt::Key_Backspace, Qt::Key_A,   Qt::Key_X,         Qt::Key_7};
        Qt::KeyboardModifiers modifiers;
        modifiers.setFlag(Qt::ShiftModifier, umschalter.shift);
        modifiers.setFlag(Qt::ControlModifier, umschalter.ctrl);
        modifiers.setFlag(Qt::AltModifier, umschalter.alt);
        QTest::keyClick(view, codes[int(taste)], modifiers);
    }

    void gridMouse(Maus maus, int column, int row, bool shift) override
    {
        QTableView *view = NativeWidget(form->StringGrid1);
        const QPoint at = cellPoint(view, column, row);
        const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
        // A press brings the window to the front, as the window manager does.
        if (maus == Maus::Druecken || maus == Maus::Doppelklick)
            bringToFront();
        switch (maus) {
        case Maus::Druecken:
            QTest::mousePress(view->viewport(), Qt::LeftButton, modifiers, at);
            break;
        case Maus::Ziehen: {
            // A move has no button of its own; the left one is given as held, which is what makes
            // it a drag.
            QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             modifiers);
            QApplication::sendEvent(view->viewport(), &move);
            break;
        }
        case Maus::Loslassen:
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, modifiers, at);
            break;
        case Maus::Doppelklick:
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, modifiers, at);
            break;
        }
    }

    // The model wants the row first, while the grid's pairs put the column first. The check fails
    // if the view's current cell and the grid's cursor ever part.
    std::pair<int, int> gridCursor() override
    {
        TStringGrid *grid = form->StringGrid1;
        QTableView *view = NativeWidget(grid);
        CHECK(view->currentIndex() == view->model()->index(grid->Row(), grid->Col()));
        return {grid->Col(), grid->Row()};
    }

    // Returns the grid's range once the view is found to select exactly its cells. Both edges
    // belong to the range: columns 1 to 2 in rows 1 to 2 are four cells. Without a range the view
    // must select nothing.
    std::optional<TGridRect> gridRange() override
    {
        TStringGrid *grid = form->StringGrid1;
        QTableView *view = NativeWidget(grid);
        const std::optional<TGridRect> range = grid->Selection();
        QModelIndexList expected;
        if (range)
            for (int row = range->Top; row <= range->Bottom; ++row)
                for (int column = range->Left; column <= range->Right; ++column)
                    expected << view->model()->index(row, column);
        QModelIndexList selected = view->selectionModel()->selectedIndexes();
        // The view promises no order for its selected cells, so both lists are sorted before they
        // are compared.
        std::sort(selected.begin(), selected.end());
        std::sort(expected.begin(), expected.end());
        CHECK_MESSAGE(selected == expected, "the view selects other cells than the grid's range");
        return range;
    }

private:
    // The middle of a cell, or beyond an edge for a column or row outside the grid.
    static QPoint cellPoint(QTableView *view, int column, int row)
    {
        const QAbstractItemModel *cells = view->model();
        // The column is looked up in row 0 and the row in column 0, so each coordinate is right
        // even when the other lies outside the grid.
        const int x = column < 0 ? -30 : column >= cells->columnCount() ? 1000
                                                                         : view->visualRect(cells->index(0, column)).center().x();
        const int y = row < 0 ? -45 : row >= cells->rowCount() ? 5000 : view->visualRect(cells->index(row, 0)).center().y();
        return {x, y};
    }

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

    // Describes a box while it is open, in the same form that takeBoxes gives afterwards. A box
    // without a native window yet counts as not owned by the form.
    Box shown(QMessageBox *box) const
    {
        QStringList buttons;
        for (QAbstractButton *button : box->buttons())
            buttons << button->text();
        const QWindow *window = box->windowHandle();
        return {us(box->windowTitle()), us(box->text()), symbol(box->icon()), strings(buttons),
                box->windowModality() == Qt::ApplicationModal,
                window && window->transientParent() == NativeWidget(form)->windowHandle()};
    }

    // Owned by the fixture and deleted in its destructor; the same object as Form1.
    TForm1 *form = nullptr;
    // Destroyed only after the destructor's body, so boxes are still watched while the form is
    // being deleted.
    BoxWatcher boxes;
};

} // namespace

std::unique_ptr<Fixture> boxoffice::OpenBoxOffice()
{
    return std::make_unique<QtBoxOffice>();
}

int main(int argc, char *argv[])
{
    // QApplication comes before anything that may touch a widget, and both application objects
    // outlive the tests run below.
    QApplication qt(argc, argv);
    TApplication application;
    application.Initialize();
    doctest::Context context(argc, argv);
    return context.run();
}
