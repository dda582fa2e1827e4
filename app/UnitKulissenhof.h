// The box office of one performance.
//
// The seat grid is the record of sold seats ("X" in cell (seat, row)); the
// owner table and the takings are globals of this unit. Each button of the
// stored layout names one of the handlers below as its OnClick; they read the
// entry fields, change grid, table and takings, and answer with message boxes.
#pragma once

#include "vcl/vcl.h"

constexpr int anzahlReihen = 18;
constexpr int anzahlPlaetze = 10;

struct Preiszone
{
    int ersteReihe;
    int letzteReihe;
    int preis;
    const char *verkauftMeldung;
    const char *storniertMeldung;
    TColor farbe; // hue of the zone's seats in the grid
};

// Tried in this order; the first zone holding the row sets its price.
extern const Preiszone preiszonen[3];

// Buyer per seat, seat-major: besitzer[platz - 1][reihe - 1].
extern AnsiString besitzer[anzahlPlaetze][anzahlReihen];
// Whole euros taken for the current performance.
extern int gesamteinnahmen;

class TForm1 : public TForm
{
public: // controls of the stored layout
    TGroupBox *grpPlaetze;
    TGroupBox *grpKartenverkauf;
    TStringGrid *StringGrid1;
    TButton *cmdNeueVorstellung;
    TButton *cmdGesamteinnahmenAnzeigen;
    TLabel *Label1;
    TLabel *Label2;
    TButton *cmdPlatzVerkaufen;
    TEdit *Edit1;
    TEdit *Edit2;
    TGroupBox *grpStornieren;
    TLabel *Label3;
    TLabel *Label4;
    TButton *cmdBesitzerAnzeigen;
    TEdit *Edit3;
    TEdit *Edit4;
    TLabel *lblGesamteinnahmen;
    TLabel *Label5;
    TEdit *txtName;
    TGroupBox *GroupBox1;
    TLabel *Label6;
    TLabel *Label7;
    TButton *cmdPlatzStornieren;
    TEdit *Edit6;
    TEdit *Edit7;

public: // handlers the stored layout names
    void cmdPlatzVerkaufenClick(TObject *Sender);
    void cmdPlatzStornierenClick(TObject *Sender);
    void cmdNeueVorstellungClick(TObject *Sender);
    void cmdGesamteinnahmenAnzeigenClick(TObject *Sender);
    void cmdBesitzerAnzeigenClick(TObject *Sender);

public:
    explicit TForm1(TComponent *Owner);

    // Frees every seat, forgets every buyer and sets the takings to 0.
    void datenZuruecksetzen();

protected:
    void Loaded() override;

private:
    bool platzGibtEs(int reihe, int platz);
    static TCellHints platzHinweise(int platz, int reihe, const UnicodeString &markierung);
};

extern TForm1 *Form1;
