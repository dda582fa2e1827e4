#include "vcl/qt/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

#ifndef VCL_LAYOUT_FONTS
#define VCL_LAYOUT_FONTS
#endif

namespace {

// The font files the program that builds the layer names (VCL_LAYOUT_FONTS).
constexpr const char *layoutFonts[] = {VCL_LAYOUT_FONTS nullptr};

} // namespace

void AddLayoutFonts()
{
    // The faces stored layouts are measured in, for this process alone: the
    // system's font choice, and so every other program's, stays as it is. A
    // file that is not there is no error; then the stand-in below does.
    for (const char *file : layoutFonts) {
        if (file)
            QFontDatabase::addApplicationFont(QString::fromUtf8(file));
    }
    // Without Tahoma, a face of nearly the same widths keeps captions inside
    // their controls. Only then: a substitute makes Qt look up the fallback
    // faces of the substitute too, at the first text. The list of families,
    // not hasFamily(): that one resolves aliases through fontconfig, which
    // costs more than the substitute saves.
    if (!QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive))
        QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
}
