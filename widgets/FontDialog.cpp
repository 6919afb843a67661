#include "widgets/FontDialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QStyledItemDelegate>

#include "widgets/FontStyleNames.h"
#include "widgets/WidgetsTexts.h"

namespace widgets {
namespace {

struct NamedColor {
    const char* name;
    QRgb rgb;
};

// The colours a font can be given, in the order the list shows them.
constexpr NamedColor kColors[] = {
    {"Preto", 0x000000},         {"Castanho", 0x800000},     {"Verde", 0x008000},
    {"Azeitona", 0x808000},      {"Azul-marinho", 0x000080}, {"Roxo", 0x800080},
    {"Azul-petróleo", 0x008080}, {"Cinzento", 0x808080},     {"Prateado", 0xC0C0C0},
    {"Vermelho", 0xFF0000},      {"Lima", 0x00FF00},         {"Amarelo", 0xFFFF00},
    {"Azul", 0x0000FF},          {"Fúcsia", 0xFF00FF},       {"Água", 0x00FFFF},
    {"Branco", 0xFFFFFF},
};

QIcon swatch(const QColor& color) {
    QPixmap pixmap(16, 12);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// The group box that holds the strikeout and underline boxes.
QGroupBox* effectsBox(QFontDialog& dialog) {
    for (auto* box : dialog.findChildren<QGroupBox*>()) {
        if (box->findChild<QCheckBox*>() != nullptr) {
            return box;
        }
    }
    return nullptr;
}

// Shows a style list's names in Portuguese; the list keeps the fonts' own.
class PortugueseStyleDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        return portugueseStyleName(QStyledItemDelegate::displayText(value, locale));
    }
};

}  // namespace

FontDialog::FontDialog(QWidget* parent) : QFontDialog(parent) {
    setOptions(QFontDialog::ScalableFonts | QFontDialog::DontUseNativeDialog);
    addColorChoice();
    showStylesInPortuguese();
}

// The dialog lists the styles by the names the font files give, in English,
// and chooses the face by them; only what the list and the box above it show
// changes. Its lists and boxes come in the order face, style, size.
void FontDialog::showStylesInPortuguese() {
    const QList<QListView*> lists = findChildren<QListView*>();
    const QList<QLineEdit*> boxes = findChildren<QLineEdit*>();
    if (lists.size() < 3 || boxes.size() < 3) {
        return;
    }
    lists[1]->setItemDelegate(new PortugueseStyleDelegate(lists[1]));
    QLineEdit* styleBox = boxes[1];
    connect(styleBox, &QLineEdit::textChanged, styleBox, [styleBox](const QString& text) {
        const QString shown = portugueseStyleName(text);
        if (shown != text) {
            styleBox->setText(shown);
        }
    });
}

void FontDialog::addColorChoice() {
    colorBox_ = new QComboBox(this);
    colorBox_->setObjectName(QStringLiteral("ColorBox"));
    for (const NamedColor& c : kColors) {
        colorBox_->addItem(swatch(QColor(c.rgb)), QString::fromUtf8(c.name), QColor(c.rgb));
    }
    auto* label = new QLabel(QString::fromUtf8(texts::kColorLabel), this);
    label->setBuddy(colorBox_);
    // The colour goes below strikeout and underline, in the effects box.
    QGroupBox* effects = effectsBox(*this);
    auto* layout = effects ? qobject_cast<QBoxLayout*>(effects->layout()) : nullptr;
    if (layout != nullptr) {
        layout->addWidget(label);
        layout->addWidget(colorBox_);
    } else {
        label->hide();  // a dialog laid out otherwise keeps the text's colour
        colorBox_->hide();
    }
}

void FontDialog::select(const QFont& font, const QColor& color) {
    QFont shown = font;
    shown.setFamily(QFontInfo(font).family());
    setCurrentFont(shown);
    setColor(color);
}

bool FontDialog::Execute() {
    return exec() == QDialog::Accepted;
}

QColor FontDialog::color() const {
    return colorBox_->currentData().value<QColor>();
}

// A colour outside the list is offered as its first entry.
void FontDialog::setColor(const QColor& color) {
    if (colorBox_->count() > static_cast<int>(std::size(kColors))) {
        colorBox_->removeItem(0);  // the previous colour from outside the list
    }
    int index = -1;
    for (int i = 0; i < colorBox_->count() && index < 0; ++i) {
        if (colorBox_->itemData(i).value<QColor>().rgb() == color.rgb()) {
            index = i;
        }
    }
    if (index < 0) {
        colorBox_->insertItem(0, swatch(color), QString::fromUtf8(texts::kOtherColor), color);
        index = 0;
    }
    colorBox_->setCurrentIndex(index);
}

}  // namespace widgets
