// Where the preview's guide lines go.
#ifndef LUMIVEX_PREVIEWGRID_H
#define LUMIVEX_PREVIEWGRID_H

#include <QVector>

namespace PreviewGrid {

// Positions 0, s, 2s, ... below `size`, with s = size × stepPercent / 100
// truncated. When s comes to 0 pixels (a picture narrower than 100 pixels at
// a small step) only the line at 0 is drawn: stepping by 0 would never end.
QVector<int> lines(int size, int stepPercent);

} // namespace PreviewGrid

#endif
