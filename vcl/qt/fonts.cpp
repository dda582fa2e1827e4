#include "vcl/qt/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

void SubstituteLayoutFonts()
{
    // Stored layouts are measured in Tahoma; without it, a face of nearly the
    // same widths keeps captions inside their controls. Only then: a substitute
    // makes Qt look up the fallback faces of the substitute too, at the first
    // text. The list of families, not hasFamily(): that one resolves aliases
    // through fontconfig, which costs more than the substitute saves.
    if (!QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive))
        QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
}
