// draw_assets: paints Ortavel's pictures with QPainter and writes them into a folder.
//
//   background.bmp  main window picture, 600 x 401, 8-bit palette BMP
//   logo.bmp        About window logo, 45 x 242, 8-bit palette BMP
//   ortavel.ico     program icon, 72 x 72, 24-bit colour with a 1-bit mask
//   ortavel.png     the same icon as PNG with alpha
//   icons/ortavel-N.png  the icon drawn at 48, 64, 128 and 256 pixels, for the desktop
//
// Each picture is painted in its own file (Background, Logo, Icon) with the helpers in Drawing;
// the BMP pictures are reduced to 256 colours by Quantiser, and the BMP and ICO files are written
// byte by byte by ImageWriters so that their layout does not depend on Qt's image writers.
// Usage: draw_assets <output-folder>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <vector>

#include "resources/draw/Background.h"
#include "resources/draw/Icon.h"
#include "resources/draw/ImageWriters.h"
#include "resources/draw/Logo.h"
#include "resources/draw/Quantiser.h"

using draw::drawBackground;
using draw::drawIcon;
using draw::drawLogo;
using draw::quantise;
using draw::writeBmp8;
using draw::writeIco24;

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: draw_assets <output-folder>\n");
        return 2;
    }
    const QDir dir(args.at(1));
    if (!QDir().mkpath(dir.absolutePath())) {
        std::fprintf(stderr, "draw_assets: cannot create %s\n", qPrintable(dir.absolutePath()));
        return 1;
    }

    const QImage icon = drawIcon(72);
    struct Output {
        QString name;
        bool ok;
    };
    std::vector<Output> outputs = {
        {"background.bmp", writeBmp8(dir.filePath("background.bmp"), quantise(drawBackground()))},
        {"logo.bmp", writeBmp8(dir.filePath("logo.bmp"), quantise(drawLogo()))},
        {"ortavel.ico", writeIco24(dir.filePath("ortavel.ico"), icon)},
        {"ortavel.png",
         icon.convertToFormat(QImage::Format_ARGB32).save(dir.filePath("ortavel.png"), "PNG")},
    };
    // The desktop's icon theme sizes.
    for (const int size : {48, 64, 128, 256}) {
        const QString name = QStringLiteral("icons/ortavel-%1.png").arg(size);
        dir.mkpath(QStringLiteral("icons"));
        outputs.push_back({name, drawIcon(size)
                                     .convertToFormat(QImage::Format_ARGB32)
                                     .save(dir.filePath(name), "PNG")});
    }
    int failures = 0;
    for (const Output& o : outputs) {
        if (!o.ok) {
            std::fprintf(stderr, "draw_assets: failed to write %s\n",
                         qPrintable(dir.filePath(o.name)));
            ++failures;
        } else {
            std::printf("wrote %s\n", qPrintable(dir.filePath(o.name)));
        }
    }
    return failures == 0 ? 0 : 1;
}
