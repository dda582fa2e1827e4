// The fonts that stored layouts name, as the platform has them.
#pragma once

// Where fontconfig has no face of a layout's family, one of nearly its widths.
void SubstituteLayoutFonts();
