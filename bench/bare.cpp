/*
 * Builds a window from plain Qt widgets at fixed pixel positions, giving the benchmarks something
 * to time the program against. buildBareWindow sets up title, font and size, then makes each
 * widget through place, which also applies the caption. Coordinates are relative to the direct
 * parent, so widgets in a group box are measured from that box. No signals are connected: the
 * buttons do nothing when clicked. Parents own their children, so destroying the window frees
 * everything.
 */
#include "bare.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The caption is routed at compile time, because the types share no common setter: group boxes
// take it as title, labels and buttons as text. For other types, such as line edits and the table,
// it is ignored.
template <class T>
T *place(QWidget *parent, int x, int y, int w, int h, const QString &text = QString())
{
    auto *widget = new T(parent);
    widget->setGeometry(x, y, w, h);
    if constexpr (std::is_base_of_v<QGroupBox, T>)
        widget->setTitle(text);
    else if constexpr (std::is_base_of_v<QLabel, T> || std::is_base_of_v<QPushButton, T>)
        widget->setText(text);
    return widget;
}

} // namespace

void buildBareWindow(QWidget *window)
{
    window->setWindowTitle(QStringLiteral("Kulissenhof"));
    QFontDatabase::addApplicationFont(QStringLiteral(BENCH_TAHOMA_DIR "/tahoma.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(BENCH_TAHOMA_DIR "/tahomabd.ttf"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    window->setFont(font);
    window->resize(413, 485);

    auto *plaetze = place<QGroupBox>(window, 8, 27, 241, 425, QStringLiteral("Sitzplätze"));
    auto *grid = place<QTableWidget>(plaetze, 3, 16, 235, 406);
    // Ten seats and eighteen rows plus one heading column and row. At 21 px a cell that makes 231
    // by 399 px, which fits the 235 by 406 px of the table.
    grid->setColumnCount(11);
    grid->setRowCount(19);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setMinimumSectionSize(21);
    grid->horizontalHeader()->setDefaultSectionSize(21);
    grid->verticalHeader()->setMinimumSectionSize(21);
    grid->verticalHeader()->setDefaultSectionSize(21);

    auto *verkauf = place<QGroupBox>(window, 260, 39, 145, 153, QStringLiteral("Kartenverkauf"));
    place<QLabel>(verkauf, 16, 17, 31, 13, QStringLiteral("Reihe:"));
    place<QLabel>(verkauf, 16, 42, 27, 13, QStringLiteral("Platz:"));
    place<QLabel>(verkauf, 16, 72, 31, 13, QStringLiteral("Name:"));
    place<QPushButton>(verkauf, 16, 115, 113, 25, QStringLiteral("Platz verkaufen"));
    place<QLineEdit>(verkauf, 61, 15, 44, 21);
    place<QLineEdit>(verkauf, 61, 40, 44, 21);
    place<QLineEdit>(verkauf, 16, 88, 121, 21);

    place<QPushButton>(window, 260, 8, 145, 25, QStringLiteral("neue Vorstellung"));
    place<QPushButton>(window, 260, 427, 145, 25, QStringLiteral("Gesamteinnahmen anzeigen"));

    auto *besitzer = place<QGroupBox>(window, 260, 309, 145, 105, QStringLiteral("Besitzername anzeigen"));
    place<QLabel>(besitzer, 16, 17, 31, 13, QStringLiteral("Reihe:"));
    place<QLabel>(besitzer, 16, 42, 27, 13, QStringLiteral("Platz:"));
    place<QPushButton>(besitzer, 16, 67, 113, 25, QStringLiteral("Besitzer anzeigen"));
    place<QLineEdit>(besitzer, 61, 15, 44, 21);
    place<QLineEdit>(besitzer, 61, 40, 44, 21);

    auto *stornieren = place<QGroupBox>(window, 260, 198, 145, 105, QStringLiteral("Stornieren"));
    place<QLabel>(stornieren, 16, 17, 31, 13, QStringLiteral("Reihe:"));
    place<QLabel>(stornieren, 16, 42, 27, 13, QStringLiteral("Platz:"));
    place<QPushButton>(stornieren, 16, 67, 113, 25, QStringLiteral("Platz stornieren"));
    place<QLineEdit>(stornieren, 61, 15, 44, 21);
    place<QLineEdit>(stornieren, 61, 40, 44, 21);

    // The only label placed directly on the window. The takings benchmark finds it that way, so
    // another direct label added after it would be picked instead.
    place<QLabel>(window, 260, 458, 3, 13);
}
