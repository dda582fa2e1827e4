// What the program says, word for word, as its description gives it. Plain
// UTF-8, for the Linux and the Windows suites alike.
#pragma once

namespace texte {

inline constexpr const char *titel = "Kulissenhof";

inline constexpr const char *verkauft30 = "Karte eingebucht. Dies kostet 30 EUR.";
inline constexpr const char *verkauft20 = "Karte eingebucht. Dies kostet 20 EUR.";
inline constexpr const char *verkauft10 = "Karte eingebucht. Dies kostet 10 EUR.";
inline constexpr const char *storniert30 = "Karte storniert. 30EUR werden zurückgegeben.";
inline constexpr const char *storniert20 = "Karte storniert. 20EUR werden zurückgegeben.";
inline constexpr const char *storniert10 = "Karte storniert. 10EUR werden zurückgegeben.";
inline constexpr const char *bereitsVerkauft = "Der Platz wurde bereits verkauft.";
inline constexpr const char *nochNichtVerkauft = "Das Platz ist noch nicht verkauft.";
inline constexpr const char *gehoert = "Dieser Platz gehört ";
inline constexpr const char *frage = "Achtung! Dadurch werden alle Daten zurückgesetzt! OK?";
inline constexpr const char *frageTitel = "Frage";
inline constexpr const char *einnahmenVor = "Gesamteinnahmen: ";
inline constexpr const char *einnahmenNach = " EUR";
// StrToInt's message; "%s" stands for the field's text.
inline constexpr const char *keinInteger = "'%s' ist kein gültiger Integerwert";

// Our own refusals of seats that do not exist.
inline constexpr const char *falscheReihe = "Diese Reihe gibt es nicht. Gültig sind die Reihen 1 bis 18.";
inline constexpr const char *falscherPlatz = "Diesen Platz gibt es nicht. Gültig sind die Plätze 1 bis 10.";

} // namespace texte
