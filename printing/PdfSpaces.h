#pragma once

#include <QBuffer>
#include <QByteArray>

namespace printing {

// The toolkit's PDF maps each glyph back to the first character that gives
// it, and it gives the space's glyph for a tab too: copied from the page,
// every space would read as a tab. This maps such glyphs back to the space,
// in the fonts' character maps only, changing no byte's place in the file.
void restoreSpaces(QByteArray& pdf);

// The PDF written into document, once its writer has finished: closed,
// taken out of it (which is left empty) and its spaces restored.
QByteArray takePdf(QBuffer& document);

}  // namespace printing
