#include "vcl/qt/fonts.h"

#include <QFont>

void SubstituteLayoutFonts()
{
    // Stored layouts are measured in Tahoma; without it, a face of nearly the
    // same widths keeps captions inside their controls.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
}
