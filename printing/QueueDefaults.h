#pragma once

#include <QPageLayout>
#include <QString>

namespace printing {

// What a CUPS queue announces for the jobs sent to it without options.

// The queue's default vertical resolution in pixels per inch (1200 when it
// announces none); 0 when the queue is not there.
int defaultResolutionOf(const QString& queue);

// The queue's default paper in the orientation it prints by default, with
// the part the printer cannot reach as margins, in points: its media-default
// looked up in its PPD (ImageableArea) or its IPP media database (margins);
// a paper the queue does not describe gets no margins. A queue that announces
// no paper prints on A4 without margins.
QPageLayout defaultPageOf(const QString& queue);

}  // namespace printing
