// The real window at the cashier's hands: a fresh TForm1 from its stored
// layout, fields typed into and buttons clicked as a person would.
#pragma once

#include "boxwatcher.h"
#include "texte.h"
#include "UnitKulissenhof.h"
#include "vcl/qt/peers.h"
#include "vcl/qt/qtstrings.h"
#include "vcl/textrules.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

inline QString qs(const UnicodeString &text)
{
    return ToQString(text);
}
inline QString qs(const AnsiString &text)
{
    return ToQString(text);
}
inline UnicodeString us(const QString &text)
{
    return FromQString(text);
}
// What a message box shows of a text in its main line.
inline QString boxText(const QString &text)
{
    return qs(BoxText(us(text)).Shown);
}
// The program's texts, from the one header that holds them.
inline QString keinInteger(const QString &text)
{
    return QString::fromUtf8(texte::keinInteger).replace("%s", text) + ".";
}
inline QString verkauftFuer(int preis)
{
    return QString::fromUtf8(preis == 30 ? texte::verkauft30 : preis == 20 ? texte::verkauft20 : texte::verkauft10);
}
inline QString storniertFuer(int preis)
{
    return QString::fromUtf8(preis == 30 ? texte::storniert30 : preis == 20 ? texte::storniert20 : texte::storniert10);
}


// Failures print the layer's strings as text.
inline char *toString(const UnicodeString &text)
{
    return QTest::toString(qs(text));
}
inline char *toString(const AnsiString &text)
{
    return QTest::toString(qs(text));
}

class Kasse
{
public:
    Kasse();
    ~Kasse();

    Kasse(const Kasse &) = delete;
    Kasse &operator=(const Kasse &) = delete;

    static void enter(TEdit *field, const QString &text);
    static void click(QAbstractButton *button);
    static void click(TButton *button) { click(NativeWidget(button)); }

    // Each fills the command's fields, clicks its button and returns the
    // texts of the boxes it showed (info boxes are closed with OK).
    QStringList verkaufen(const QString &reihe, const QString &platz, const QString &name = QString());
    QStringList stornieren(const QString &reihe, const QString &platz);
    QStringList besitzerAnzeigen(const QString &reihe, const QString &platz);
    QStringList neueVorstellung(QMessageBox::StandardButton answer);
    QString gesamteinnahmenAnzeigen();

    // What the window and the unit hold, for comparing before and after.
    struct Stand
    {
        QStringList zellen;
        QList<QByteArray> namen;
        int einnahmen;
        QString einnahmenText;
        friend bool operator==(const Stand &, const Stand &) = default;
    };
    Stand stand() const;

    // The form's window.
    QWidget *window() const { return NativeWidget(form); }

    TForm1 *form;
    BoxWatcher boxes;
};

// Like QTEST_MAIN, with the platform layer's application object as the program has it.
#define KASSE_TEST_MAIN(TestObject)                                                                \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QApplication qt(argc, argv);                                                               \
        TApplication application;                                                                  \
        application.Initialize();                                                                  \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
