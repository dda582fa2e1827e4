#include "UnitKulissenhof.h"
#include "ui_UnitKulissenhof.h"

TForm1 *Form1 = nullptr;

const Preiszone preiszonen[3] = {
    {1, 6, 30, "Karte eingebucht. Dies kostet 30 EUR.", "Karte storniert. 30EUR werden zurückgegeben.", 0xfdecea},
    {7, 12, 20, "Karte eingebucht. Dies kostet 20 EUR.", "Karte storniert. 20EUR werden zurückgegeben.", 0xfdf6dc},
    {13, 18, 10, "Karte eingebucht. Dies kostet 10 EUR.", "Karte storniert. 10EUR werden zurückgegeben.", 0xe6f2ea},
};

AnsiString besitzer[anzahlPlaetze][anzahlReihen];
int gesamteinnahmen = 0;

namespace {

const char *const nochNichtVerkauft = "Das Platz ist noch nicht verkauft.";

// Only called for rows that exist, so a zone is always found.
const Preiszone &preiszone(int reihe)
{
    for (const Preiszone &zone : preiszonen) {
        if (reihe >= zone.ersteReihe && reihe <= zone.letzteReihe)
            return zone;
    }
    throw Exception(QStringLiteral("Reihe %1 liegt in keiner Preiszone").arg(reihe));
}

} // namespace

TForm1::TForm1(TComponent *Owner) : TForm(Owner)
{
    Ui::TForm1 layout;
    layout.setupUi(this);

    grpPlaetze = layout.grpPlaetze;
    grpKartenverkauf = layout.grpKartenverkauf;
    StringGrid1 = layout.StringGrid1;
    cmdNeueVorstellung = layout.cmdNeueVorstellung;
    cmdGesamteinnahmenAnzeigen = layout.cmdGesamteinnahmenAnzeigen;
    Label1 = layout.Label1;
    Label2 = layout.Label2;
    cmdPlatzVerkaufen = layout.cmdPlatzVerkaufen;
    Edit1 = layout.Edit1;
    Edit2 = layout.Edit2;
    grpStornieren = layout.grpStornieren;
    Label3 = layout.Label3;
    Label4 = layout.Label4;
    cmdBesitzerAnzeigen = layout.cmdBesitzerAnzeigen;
    Edit3 = layout.Edit3;
    Edit4 = layout.Edit4;
    lblGesamteinnahmen = layout.lblGesamteinnahmen;
    Label5 = layout.Label5;
    txtName = layout.txtName;
    GroupBox1 = layout.GroupBox1;
    Label6 = layout.Label6;
    Label7 = layout.Label7;
    cmdPlatzStornieren = layout.cmdPlatzStornieren;
    Edit6 = layout.Edit6;
    Edit7 = layout.Edit7;

    StringGrid1->SetCellHints(&TForm1::platzHinweise);
}

// Tooltip, screen-reader text and zone tint of a seat; a sold seat is said in words too.
TCellHints TForm1::platzHinweise(int platz, int reihe, const UnicodeString &markierung)
{
    // Asked while the grid paints: nothing may throw here.
    if (reihe < 1 || reihe > anzahlReihen || platz < 1 || platz > anzahlPlaetze)
        return {};
    const Preiszone &zone = preiszone(reihe);
    const QString platzName = QStringLiteral("Reihe %1, Platz %2").arg(reihe).arg(platz);
    const QString zustand = markierung == "X" ? QStringLiteral("verkauft") : QStringLiteral("frei");
    return {
        QStringLiteral("%1: %2 EUR, %3").arg(platzName).arg(zone.preis).arg(zustand),
        platzName + QStringLiteral(", ") + zustand,
        QColor(zone.farbe),
    };
}

void TForm1::datenZuruecksetzen()
{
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

    if (StringGrid1->Cells(platz, reihe).isEmpty()) {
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
    if (MessageBoxA(nullptr, "Achtung! Dadurch werden alle Daten zurückgesetzt! OK?", "Frage", MB_YESNO) == IDYES)
        datenZuruecksetzen();
}

void TForm1::cmdGesamteinnahmenAnzeigenClick(TObject *)
{
    lblGesamteinnahmen->SetCaption("Gesamteinnahmen: " + IntToStr(gesamteinnahmen) + " EUR");
}

void TForm1::cmdBesitzerAnzeigenClick(TObject *)
{
    const int reihe = StrToInt(Edit3->Text());
    const int platz = StrToInt(Edit4->Text());
    if (!platzGibtEs(reihe, platz))
        return;

    if (StringGrid1->Cells(platz, reihe).isEmpty()) {
        ShowMessage(nochNichtVerkauft);
        return;
    }
    ShowMessage(AnsiString("Dieser Platz gehört ") + besitzer[platz - 1][reihe - 1]);
}
