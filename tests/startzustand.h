// The form unit's globals as the program starts with them, so that each test
// begins a performance of its own.
#pragma once

#include "UnitKulissenhof.h"

inline void startzustandHerstellen()
{
    gesamteinnahmen = 0;
    for (auto &platz : besitzer)
        for (AnsiString &name : platz)
            name = AnsiString();
}
