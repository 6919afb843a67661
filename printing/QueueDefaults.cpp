/*
 * Each of the two public functions opens the named queue through CUPS, asks it for its defaults
 * and releases it on return, so nothing is kept between calls and a changed queue shows at the
 * next one. The page is built in steps: paper and margins come in hundredths of millimetres for
 * the portrait sheet, the margins become points, and they are then turned to match the default
 * orientation. What the queue leaves out falls back to fixed values.
 */
#include "printing/QueueDefaults.h"

#include <QPageSize>
#include <QScopeGuard>
#include <QSizeF>

#include <cups/cups.h>

#include <optional>

namespace printing {

namespace {

constexpr int kResolutionWhenNoneAnnounced = 1200;

// IPP orientation-requested values.
constexpr int kLandscape = 4;
constexpr int kReverseLandscape = 5;

// The queue and what it announces, for as long as one question takes.
class Destination {
  public:
    // A queue can be found and still yield no description; the lookups below then come back empty
    // and the callers use their fallbacks.
    explicit Destination(const QString& queue)
        : dest_(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr)),
          info_(dest_ != nullptr ? cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest_) : nullptr) {}
    ~Destination() {
        if (info_ != nullptr) {
            cupsFreeDestInfo(info_);
        }
        if (dest_ != nullptr) {
            cupsFreeDests(1, dest_);
        }
    }
    // Both pointers are owned, so a copy would free them twice.
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;

    bool exists() const { return dest_ != nullptr; }
    bool described() const { return info_ != nullptr; }

    // The queue's default for an IPP attribute ("printer-resolution" asks
    // for printer-resolution-default); null when it announces none.
    ipp_attribute_t* defaultOf(const char* attribute) const {
        // The attribute belongs to info_, so it and strings read from it are valid only while this
        // object lives.
        return described() ? cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest_, info_, attribute)
                           : nullptr;
    }

    // The paper of a PWG media name with its margins, as the queue
    // describes it.
    std::optional<cups_size_t> media(const char* name) const {
        cups_size_t size{};
        if (described() && cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, dest_, info_, name,
                                                  CUPS_MEDIA_FLAGS_DEFAULT, &size) != 0) {
            return size;
        }
        return std::nullopt;
    }

    // The paper its PPD or media database marks as the default.
    std::optional<cups_size_t> defaultMedia() const {
        cups_size_t size{};
        if (described() &&
            cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest_, info_, 0, &size) != 0) {
            return size;
        }
        return std::nullopt;
    }

  private:
    // Must stay declared before info_, whose initializer reads it.
    cups_dest_t* dest_;
    cups_dinfo_t* info_;
};

// Paper in hundredths of millimetres, as CUPS gives it; the margins as the
// printer's portrait sheet has them.
std::optional<cups_size_t> defaultPaper(const Destination& destination) {
    ipp_attribute_t* announced = destination.defaultOf("media");
    // Stays null when there is no default or its value is not a string; the named lookups are then
    // skipped.
    const char* name = announced != nullptr ? ippGetString(announced, 0, nullptr) : nullptr;
    if (name != nullptr) {
        if (auto described = destination.media(name)) {
            return described;
        }
    }
    // Tried before the PWG table because this answer can carry margins, while the table has only
    // dimensions.
    if (auto described = destination.defaultMedia()) {
        return described;
    }
    if (const pwg_media_t* known = name != nullptr ? pwgMediaForPWG(name) : nullptr) {
        // Zeroed first, so the margins stay 0.
        cups_size_t size{};
        size.width = known->width;
        size.length = known->length;
        return size;
    }
    return std::nullopt;
}

double pointsOfHundredthsMm(int value) {
    // 2540 hundredths of a millimetre make an inch of 72 points: 635 gives 18.
    return value * 72.0 / 2540.0;
}

// QPageLayout has no reverse landscape, so that half of the answer goes out through reversed,
// which is set on every call. Values other than 4 and 5 give portrait.
QPageLayout::Orientation defaultOrientation(const Destination& destination, bool* reversed) {
    ipp_attribute_t* requested = destination.defaultOf("orientation-requested");
    const int value = requested != nullptr && ippGetValueTag(requested) == IPP_TAG_ENUM
                          ? ippGetInteger(requested, 0)
                          : 0;
    *reversed = value == kReverseLandscape;
    return value == kLandscape || value == kReverseLandscape ? QPageLayout::Landscape
                                                             : QPageLayout::Portrait;
}

// A landscape page is the portrait sheet turned a quarter counter-clockwise
// (its left edge becomes the top); reverse landscape a quarter clockwise.
QMarginsF marginsAsPrinted(const QMarginsF& portrait, QPageLayout::Orientation orientation,
                           bool reversed) {
    if (orientation == QPageLayout::Portrait) {
        return portrait;
    }
    if (reversed) {
        // QMarginsF takes left, top, right, bottom. Portrait margins 18, 24, 12, 36 become 24, 12,
        // 36, 18 here and 36, 18, 24, 12 in plain landscape.
        return {portrait.top(), portrait.right(), portrait.bottom(), portrait.left()};
    }
    return {portrait.bottom(), portrait.left(), portrait.top(), portrait.right()};
}

}  // namespace

int defaultResolutionOf(const QString& queue) {
    const Destination destination(queue);
    if (!destination.exists()) {
        return 0;
    }
    ipp_attribute_t* resolution = destination.defaultOf("printer-resolution");
    if (resolution == nullptr || ippGetValueTag(resolution) != IPP_TAG_RESOLUTION) {
        return kResolutionWhenNoneAnnounced;
    }
    // Starts at 0 so that a failed read ends in the fallback below.
    int yres = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    ippGetResolution(resolution, 0, &yres, &units);
    if (units == IPP_RES_PER_CM) {
        // 236 dots per centimetre become 599 per inch.
        yres = qRound(yres * 2.54);
    }
    return yres >= 72 ? yres : kResolutionWhenNoneAnnounced;
}

QPageLayout defaultPageOf(const QString& queue) {
    const Destination destination(queue);
    const std::optional<cups_size_t> paper = defaultPaper(destination);
    // A queue that does not exist ends here too, unlike in defaultResolutionOf, which reports it
    // as 0.
    if (!paper) {
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    }
    // The size stays portrait, 21000 x 29700 becoming 210 x 297 mm; the layout swaps the sides for
    // landscape. Fuzzy matching lets a size slightly off a standard one count as that standard.
    const QPageSize size(QSizeF(paper->width / 100.0, paper->length / 100.0), QPageSize::Millimeter,
                         QString(), QPageSize::FuzzyMatch);
    const QMarginsF portrait(pointsOfHundredthsMm(paper->left), pointsOfHundredthsMm(paper->top),
                             pointsOfHundredthsMm(paper->right),
                             pointsOfHundredthsMm(paper->bottom));
    bool reversed = false;
    const QPageLayout::Orientation orientation = defaultOrientation(destination, &reversed);
    const QMarginsF margins = marginsAsPrinted(portrait, orientation, reversed);
    // Passed a second time as the minimum, margins that a later change in standard mode may not go
    // below.
    return QPageLayout(size, orientation, margins, QPageLayout::Point, margins);
}

}  // namespace printing
