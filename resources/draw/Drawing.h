// Painting helpers shared by the pictures: gilt colours and gradients, lettering, tooling
// ornaments, pseudo-random numbers and bound book spines.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <initializer_list>

namespace draw {

inline const QColor kGoldPale(0xfb, 0xec, 0xb6);
inline const QColor kGold(0xdc, 0xb2, 0x58);
inline const QColor kGoldDeep(0x9c, 0x6c, 0x24);
inline const QColor kPaper(0xf5, 0xec, 0xd4);
inline const QColor kInk(0x24, 0x2c, 0x4a);

QColor withAlpha(QColor c, int alpha);

// Metallic gilt brush running from a to b.
QLinearGradient gilt(QPointF a, QPointF b);

QFont makeFont(const QString& family, int pixelSize, QFont::Weight weight, bool italic = false,
               double letterSpacing = 0.0);

// Text advance without the spacing that letter spacing adds after the last character.
double textWidth(const QFont& f, const QString& text);

// Fills `text` centred on `centre`, rotated by `angle` degrees; capitals are centred vertically.
// The font shrinks until the text fits into maxLength.
void drawCentredText(QPainter& p, QPointF centre, double angle, QFont f, const QString& text,
                     double maxLength, const QBrush& brush);

// A picture of width x height in premultiplied ARGB, filled with fill, to
// paint on.
QImage blankPicture(int width, int height, const QColor& fill);

// One colour stop of a spine's shading, from its left edge (0) to its right (1).
struct ShadeStop {
    double at;
    QColor color;
};

// Rounds a book's spine in r: the stops shade it across from left to right.
void roundSpine(QPainter& p, const QRectF& r, std::initializer_list<ShadeStop> stops);

// Small gilt tooling ornament: a lozenge with four dots.
void drawFleuron(QPainter& p, QPointF c, double size);

// Deterministic pseudo-random numbers in [0, 1).
class Sequence {
  public:
    explicit Sequence(std::uint32_t seed) : state_(seed) {}
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24);
    }

  private:
    std::uint32_t state_;
};

struct SpineLook {
    QColor leather;
    QColor label;
    QString title;
    QString volume;
};

// Paints a leather spine standing in `r`: raised bands, gilt rules, title and volume labels.
void drawSpine(QPainter& p, const QRectF& r, const SpineLook& look);

}  // namespace draw
