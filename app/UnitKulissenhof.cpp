#include "UnitKulissenhof.h"
// Made by the build from the .ui; angle brackets, so that no file beside this one stands in for it.
#include <UnitKulissenhof.layout.h>

TForm1 *Form1 = nullptr;

// The ranges must cover rows 1 to anzahlReihen without a gap, or preiszone throws for a row that
// platzGibtEs accepts. Each price also stands inside its two message texts, so preis and texts
// have to change together.
const Preiszone preiszonen[3] = {
    {1, 6, 30, "Karte eingebucht. Dies kostet 30 EUR.", "Karte storniert. 30EUR werden zurückgegeben.", {0xe0, 0x47, 0x3c}},
    {7, 12, 20, "Karte eingebucht. Dies kostet 20 EUR.", "Karte storniert. 20EUR werden zurückgegeben.", {0xf2, 0xb7, 0x05}},
    {13, 18, 10, "Karte eingebucht. Dies kostet 10 EUR.", "Karte storniert. 10EUR werden zurückgegeben.", {0x3c, 0x9a, 0x5f}},
};

AnsiString besitzer[anzahlPlaetze][anzahlReihen];
int gesamteinnahmen = 0;

namespace {

const char *const nochNichtVerkauft = "Das Platz ist noch nicht verkauft.";

// Only called for rows that exist, so a zone is always found.
const Preiszone &preiszone(int reihe)
{
    // Both ends of a range belong to it: row 6 still costs 30, row 7 already 20.
    for (const Preiszone &zone : preiszonen) {
        if (reihe >= zone.ersteReihe && reihe <= zone.letzteReihe)
            return zone;
    }
    throw Exception("Reihe " + IntToStr(reihe) + " liegt in keiner Preiszone");
}

} // namespace

TForm1::TForm1(TComponent *Owner) : TForm(Owner) {}

void TForm1::Loaded()
{
    TForm::Loaded();
    // Needs StringGrid1 to point at the finished grid, which the constructor does nothing to
    // ensure.
    StringGrid1->SetCellHints(&TForm1::platzHinweise);
}

// Tooltip, screen-reader text and zone tint of a seat; a sold seat is said in words too.
TCellHints TForm1::platzHinweise(int platz, int reihe, const UnicodeString &markierung)
{
    // Asked while the grid paints: nothing may throw here.
    if (reihe < 1 || reihe > anzahlReihen || platz < 1 || platz > anzahlPlaetze)
        return {};
    const Preiszone &zone = preiszone(reihe);
    const UnicodeString platzName = "Reihe " + IntToStr(reihe) + ", Platz " + IntToStr(platz);
    const UnicodeString zustand = markierung == "X" ? "verkauft" : "frei";
    return {
        platzName + ": " + IntToStr(zone.preis) + " EUR, " + zustand,
        platzName + ", " + zustand,
        true,
        zone.farbe,
    };
}

void TForm1::datenZuruecksetzen()
{
    // Cell column 0 and row 0 are left alone. The table counts from 0, so seat 10 in row 18 is
    // cell (10, 18) but besitzer[9][17].
    for (int platz = 1; platz <= anzahlPlaetze; ++platz) {
        for (int reihe = 1; reihe <= anzahlReihen; ++reihe) {
            StringGrid1->SetCells(platz, reihe, "");
            besitzer[platz - 1][reihe - 1] = "";
        }
    }
    gesamteinnahmen = 0;
}

// Numbers that name no seat are refused before anything is read or changed.
bool TForm1::platzGibtEs(int reihe, int platz)
{
    if (reihe < 1 || reihe > anzahlReihen) {
        ShowMessage("Diese Reihe gibt es nicht. Gültig sind die Reihen 1 bis 18.");
        return false;
    }
    if (platz < 1 || platz > anzahlPlaetze) {
        ShowMessage("Diesen Platz gibt es nicht. Gültig sind die Plätze 1 bis 10.");
        return false;
    }
    return true;
}

void TForm1::cmdPlatzVerkaufenClick(TObject *)
{
    // StrToInt throws on text that is not a number, which leaves the handler before anything has
    // changed.
    const int reihe = StrToInt(Edit1->Text());
    const int platz = StrToInt(Edit2->Text());
    if (!platzGibtEs(reihe, platz))
        return;

    if (StringGrid1->Cells(platz, reihe) == "X") {
        ShowMessage("Der Platz wurde bereits verkauft.");
        return;
    }

    const Preiszone &zone = preiszone(reihe);
    ShowMessage(zone.verkauftMeldung);
    gesamteinnahmen += zone.preis;
    StringGrid1->SetCells(platz, reihe, "X");
    besitzer[platz - 1][reihe - 1] = txtName->Text();
}

void TForm1::cmdPlatzStornierenClick(TObject *)
{
    const int reihe = StrToInt(Edit6->Text());
    const int platz = StrToInt(Edit7->Text());
    if (!platzGibtEs(reihe, platz))
        return;

    if (StringGrid1->Cells(platz, reihe).IsEmpty()) {
        ShowMessage(nochNichtVerkauft);
        return;
    }

    // The name stays: it is only read while the seat is marked.
    StringGrid1->SetCells(platz, reihe, "");
    const Preiszone &zone = preiszone(reihe);
    ShowMessage(zone.storniertMeldung);
    gesamteinnahmen -= zone.preis;
}

void TForm1::cmdNeueVorstellungClick(TObject *)
{
    // Any answer other than Yes keeps all data.
    if (MessageBoxA(nullptr, "Achtung! Dadurch werden alle Daten zurückgesetzt! OK?", "Frage", MB_YESNO) == IDYES)
        datenZuruecksetzen();
}

void TForm1::cmdGesamteinnahmenAnzeigenClick(TObject *)
{
    // The caption is a snapshot: later sales show up only after another click.
    lblGesamteinnahmen->SetCaption("Gesamteinnahmen: " + IntToStr(gesamteinnahmen) + " EUR");
}

void TForm1::cmdBesitzerAnzeigenClick(TObject *)
{
    const int reihe = StrToInt(Edit3->Text());
    const int platz = StrToInt(Edit4->Text());
    if (!platzGibtEs(reihe, platz))
        return;

    if (StringGrid1->Cells(platz, reihe).IsEmpty()) {
        ShowMessage(nochNichtVerkauft);
        return;
    }
    ShowMessage(AnsiString("Dieser Platz gehört ") + besitzer[platz - 1][reihe - 1]);
}
