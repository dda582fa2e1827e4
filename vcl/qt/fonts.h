// The fonts that stored layouts name, as the platform has them.
#pragma once

// Adds the font files the build names for this process and, where Tahoma is
// still missing, stands in a face of nearly its widths.
void AddLayoutFonts();
