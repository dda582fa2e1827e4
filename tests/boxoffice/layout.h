// The main window's stored layout as its table expects it, at 96 pixels per
// inch: every platform's window is checked against these rows.
#pragma once

#include "vcl/formlayout.h"

namespace boxoffice {

// Holds the expected controls of the main window as plain rows and, beside them, the order in
// which Tab reaches them. A test looks a control up by its name and compares what the window made
// with the row. Nesting is told by text: a control sits inside a group box by naming that box as
// its parent. The tables are inline constants, so several sources can include them and share one
// copy.
struct LayoutRow
{
    const char *name;
    const char *klasse;
    const char *eltern;
    // Left, top, width and height, measured from the parent's corner: Label1 at 16, 17 lies inside
    // grpKartenverkauf, not at that place in the window.
    TRect bounds;
    const char *caption;
};

// A control added to the window needs a row here and, if Tab stops on it, an entry in tabOrder,
// since the window's controls are compared with this whole list by name.
inline const LayoutRow storedLayout[] = {
    {"lblGesamteinnahmen", "TLabel", "Form1", {260, 458, 3, 13}, ""},
    {"grpPlaetze", "TGroupBox", "Form1", {8, 27, 241, 425}, "Sitzplätze"},
    {"StringGrid1", "TStringGrid", "grpPlaetze", {3, 16, 235, 406}, ""},
    {"grpKartenverkauf", "TGroupBox", "Form1", {260, 39, 145, 153}, "Kartenverkauf"},
    {"Label1", "TLabel", "grpKartenverkauf", {16, 17, 31, 13}, "Reihe:"},
    {"Label2", "TLabel", "grpKartenverkauf", {16, 42, 27, 13}, "Platz:"},
    {"Label5", "TLabel", "grpKartenverkauf", {16, 72, 31, 13}, "Name:"},
    {"cmdPlatzVerkaufen", "TButton", "grpKartenverkauf", {16, 115, 113, 25}, "Platz verkaufen"},
    {"Edit1", "TEdit", "grpKartenverkauf", {61, 15, 44, 21}, ""},
    {"Edit2", "TEdit", "grpKartenverkauf", {61, 40, 44, 21}, ""},
    {"txtName", "TEdit", "grpKartenverkauf", {16, 88, 121, 21}, ""},
    {"cmdNeueVorstellung", "TButton", "Form1", {260, 8, 145, 25}, "neue Vorstellung"},
    {"cmdGesamteinnahmenAnzeigen", "TButton", "Form1", {260, 427, 145, 25}, "Gesamteinnahmen anzeigen"},
    {"grpStornieren", "TGroupBox", "Form1", {260, 309, 145, 105}, "Besitzername anzeigen"},
    {"Label3", "TLabel", "grpStornieren", {16, 17, 31, 13}, "Reihe:"},
    {"Label4", "TLabel", "grpStornieren", {16, 42, 27, 13}, "Platz:"},
    {"cmdBesitzerAnzeigen", "TButton", "grpStornieren", {16, 67, 113, 25}, "Besitzer anzeigen"},
    {"Edit3", "TEdit", "grpStornieren", {61, 15, 44, 21}, ""},
    {"Edit4", "TEdit", "grpStornieren", {61, 40, 44, 21}, ""},
    {"GroupBox1", "TGroupBox", "Form1", {260, 198, 145, 105}, "Stornieren"},
    {"Label6", "TLabel", "GroupBox1", {16, 17, 31, 13}, "Reihe:"},
    {"Label7", "TLabel", "GroupBox1", {16, 42, 27, 13}, "Platz:"},
    {"cmdPlatzStornieren", "TButton", "GroupBox1", {16, 67, 113, 25}, "Platz stornieren"},
    {"Edit6", "TEdit", "GroupBox1", {61, 15, 44, 21}, ""},
    {"Edit7", "TEdit", "GroupBox1", {61, 40, 44, 21}, ""},
};

// Where Tab goes from the grid, where the focus starts, round to it again.
inline const char *const tabOrder[] = {
    "StringGrid1", "cmdPlatzVerkaufen", "Edit1", "Edit2", "txtName", "cmdNeueVorstellung",
    "cmdGesamteinnahmenAnzeigen", "cmdBesitzerAnzeigen", "Edit3", "Edit4", "cmdPlatzStornieren", "Edit6", "Edit7",
};

} // namespace boxoffice
