#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <fcntl.h>
#include <pk11pub.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <memory>

#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "settings/SigningModules.h"
#include "signing/AssinarWnd.h"
#include "signing/TokenSession.h"
#include "signing/Wipe.h"
#include "signing/tests/support/TestToken.h"

using frame::test::child;
using frame::test::ModalDriver;
using signing::test::TestToken;

namespace {

// The PIN typed, held by this test only as a number: its digits are made
// one at a time as they are typed or looked for, so that the test itself
// keeps no copy of it as text.
constexpr quint32 kPinNumber = 73915824;
constexpr int kPinLength = 8;

std::array<int, kPinLength> pinDigits() {
    std::array<int, kPinLength> digits{};
    quint32 rest = kPinNumber;
    for (int i = kPinLength - 1; i >= 0; --i) {
        digits[i] = int(rest % 10);
        rest /= 10;
    }
    return digits;
}

// Whether at points the PIN's digits are, one byte each (UTF-8, Latin-1) or
// one every two bytes with a zero between (UTF-16).
bool pinAt(const unsigned char* at, const unsigned char* end, int step) {
    const std::array<int, kPinLength> digits = pinDigits();
    if (end - at < kPinLength * step) {
        return false;
    }
    for (int i = 0; i < kPinLength; ++i) {
        if (at[i * step] != '0' + digits[i] || (step == 2 && at[i * step + 1] != 0)) {
            return false;
        }
    }
    return true;
}

// The sanitizers' shadow memory is mapped whole but barely touched: a
// terabyte of it read page by page would never end. No mapping of the
// program's own comes near this.
constexpr quintptr kLargestMapping = quintptr(1) << 32;

// A private, readable and writable mapping of the process with no file
// behind it: the heap, what the allocators map, the threads' stacks.
struct Mapping {
    quintptr start = 0;
    quintptr end = 0;
    char name[16] = {};
};
constexpr int kMostMappings = 1 << 14;

// A mapping's name, cut to fit.
void copyName(char (&to)[16], const char* from) {
    size_t k = 0;
    for (; k + 1 < sizeof(to) && from[k] != '\0'; ++k) {
        to[k] = from[k];
    }
    to[k] = '\0';
}

// The search allocates nothing until it is over, so that it overwrites
// nothing the code under test left behind: the list of mappings and each
// piece of memory read go into memory mapped for the purpose, left out of
// what is read.
class MemorySearch {
  public:
    MemorySearch() {
        area_ = static_cast<unsigned char*>(
            mmap(nullptr, kArea, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (area_ == MAP_FAILED) {
            qFatal("cannot map memory for the search");
        }
    }
    ~MemorySearch() {
        explicit_bzero(area_, kArea);
        munmap(area_, kArea);
    }
    MemorySearch(const MemorySearch&) = delete;
    MemorySearch& operator=(const MemorySearch&) = delete;

    // Where the process's memory holds the PIN.
    QStringList placesHoldingThePin() {
        const int mappings = readMappings();
        const int memory = open("/proc/self/mem", O_RDONLY);
        if (memory < 0) {
            qFatal("cannot read the process's memory");
        }
        found_ = 0;
        for (int m = 0; m < mappings; ++m) {
            search(memory, mappingList()[m]);
        }
        close(memory);
        QStringList places;
        for (int k = 0; k < found_; ++k) {
            places << QStringLiteral("%1 at 0x%2 in %3")
                          .arg(places_[k].step == 1 ? QStringLiteral("UTF-8")
                                                    : QStringLiteral("UTF-16"))
                          .arg(places_[k].address, 0, 16)
                          .arg(QString::fromLatin1(places_[k].name));
        }
        return places;
    }

  private:
    static constexpr qsizetype kChunk = 1 << 22;
    static constexpr qsizetype kOverlap = 2 * kPinLength;
    static constexpr qsizetype kMapsText = 1 << 21;
    static constexpr qsizetype kArea =
        kChunk + kOverlap + kMapsText + qsizetype(sizeof(Mapping)) * kMostMappings;

    unsigned char* chunk() const { return area_; }
    char* mapsText() const { return reinterpret_cast<char*>(area_ + kChunk + kOverlap); }
    Mapping* mappingList() const {
        return reinterpret_cast<Mapping*>(area_ + kChunk + kOverlap + kMapsText);
    }

    int readMappings() {
        const int maps = open("/proc/self/maps", O_RDONLY);
        qsizetype length = 0;
        for (ssize_t n = 1; maps >= 0 && n > 0 && length < kMapsText - 1; length += n) {
            n = read(maps, mapsText() + length, kMapsText - 1 - length);
            if (n < 0) {
                break;
            }
        }
        if (maps >= 0) {
            close(maps);
        }
        mapsText()[length] = '\0';
        int count = 0;
        for (char* line = mapsText(); *line != '\0' && count < kMostMappings;) {
            char* next = strchr(line, '\n');
            if (next != nullptr) {
                *next = '\0';
            }
            unsigned long start = 0;
            unsigned long end = 0;
            char perms[8] = {};
            unsigned long inode = 1;
            char name[64] = {};
            const int fields =
                sscanf(line, "%lx-%lx %7s %*s %*s %lu %63s", &start, &end, perms, &inode, name);
            const bool anonymous = strcmp(name, "") == 0 || strcmp(name, "[heap]") == 0 ||
                                   strcmp(name, "[stack]") == 0;
            if (fields >= 4 && perms[0] == 'r' && perms[1] == 'w' && perms[3] == 'p' &&
                inode == 0 && anonymous && end - start < kLargestMapping) {
                Mapping& mapping = mappingList()[count++];
                mapping.start = start;
                mapping.end = end;
                copyName(mapping.name, name[0] != '\0' ? name : "anonymous");
            }
            line = next != nullptr ? next + 1 : line + strlen(line);
        }
        return count;
    }

    void search(int memory, const Mapping& mapping) {
        const auto areaStart = quintptr(area_);
        const quintptr areaEnd = areaStart + kArea;
        for (quintptr at = mapping.start; at < mapping.end; at += kChunk) {
            const quintptr end = std::min<quintptr>(at + kChunk + kOverlap, mapping.end);
            if (at < areaEnd && end > areaStart) {
                continue;
            }
            const ssize_t read = pread(memory, chunk(), end - at, off_t(at));
            if (read <= 0) {
                continue;
            }
            const unsigned char* last = chunk() + read;
            const auto first = char('0' + pinDigits()[0]);
            for (const unsigned char* p = chunk();
                 (p = static_cast<const unsigned char*>(memchr(p, first, last - p))) != nullptr;
                 ++p) {
                // What starts in the overlap is found again with the next chunk.
                if (p - chunk() >= kChunk) {
                    break;
                }
                for (const int step : {1, 2}) {
                    if (pinAt(p, last, step) && found_ < kMostPlaces) {
                        Place& place = places_[found_++];
                        place.address = at + (p - chunk());
                        place.step = step;
                        copyName(place.name, mapping.name);
                    }
                }
            }
        }
    }

    struct Place {
        quintptr address = 0;
        int step = 1;
        char name[16] = {};
    };
    static constexpr int kMostPlaces = 32;
    unsigned char* area_ = nullptr;
    std::array<Place, kMostPlaces> places_{};
    int found_ = 0;
};

QStringList placesHoldingThePin() {
    MemorySearch search;
    return search.placesHoldingThePin();
}

// Types the PIN into the field, a key for each digit, as a user would.
void typePin(QWidget* field) {
    for (const int digit : pinDigits()) {
        QTest::keyClick(field, char('0' + digit));
    }
}

// The PIN as NSS takes it, in a buffer of the caller's to wipe.
void writePin(std::array<char, kPinLength + 1>& pin) {
    const std::array<int, kPinLength> digits = pinDigits();
    for (int i = 0; i < kPinLength; ++i) {
        pin[i] = char('0' + digits[i]);
    }
    pin[kPinLength] = '\0';
}

// Gives the token the PIN typed instead of its own, or its own back, through
// the token's library in this process, as the card's owner would change it.
bool changeTokenPin(const QString& token, bool toTyped) {
    PK11SlotInfo* slot = PK11_FindSlotByName(token.toUtf8().constData());
    if (slot == nullptr) {
        return false;
    }
    std::array<char, kPinLength + 1> typed{};
    writePin(typed);
    const char* own = TestToken::kPin;
    const bool changed = toTyped ? PK11_ChangePW(slot, own, typed.data()) == SECSuccess
                                 : PK11_ChangePW(slot, typed.data(), own) == SECSuccess;
    explicit_bzero(typed.data(), typed.size());
    PK11_Logout(slot);
    PK11_FreeSlot(slot);
    return changed;
}

QString termPdf(const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("Termo.pdf"));
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.drawText(QPointF(400, 800), QStringLiteral("TERMO DE ENCERRAMENTO"));
    painter.end();
    return path;
}

}  // namespace

// However the PIN's dialog ends, and whatever came of signing, no copy of
// the PIN is left in the process's memory once it is over, and nothing
// answers the token with it afterwards.
class PinTest : public QObject {
    Q_OBJECT
    QTemporaryDir config_;
    std::unique_ptr<TestToken> token_;

  private Q_SLOTS:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        token_ = std::make_unique<TestToken>();
        token_->addSigner(QStringLiteral("Maria Teste Silva"));
        settings::addSigningModule(QString::fromUtf8(TestToken::kModule));
    }

    // The search finds the PIN where a field that is not wiped keeps it, as
    // UTF-16 and as UTF-8, and nowhere before it is typed.
    void theSearchFindsAPinLeftInAField() {
        QVERIFY2(placesHoldingThePin().isEmpty(), qPrintable(placesHoldingThePin().join('\n')));
        auto field = std::make_unique<QLineEdit>();
        field->setEchoMode(QLineEdit::Password);
        typePin(field.get());
        QString text = field->text();
        QByteArray bytes = text.toUtf8();
        const QString places = placesHoldingThePin().join('\n');
        signing::wipe(bytes);
        signing::wipe(text);
        field.reset();
        QVERIFY2(
            places.contains(QStringLiteral("UTF-16")) && places.contains(QStringLiteral("UTF-8")),
            qPrintable(places));
        QVERIFY2(placesHoldingThePin().isEmpty(), qPrintable(placesHoldingThePin().join('\n')));
    }

    void noCopyOfThePinIsLeft_data() {
        QTest::addColumn<QString>("ending");
        for (const char* ending : {"cancelled", "Escape", "closed", "failed", "signed"}) {
            QTest::newRow(ending) << QString::fromLatin1(ending);
        }
    }
    void noCopyOfThePinIsLeft() {
        QFETCH(QString, ending);
        const bool signs = ending == QLatin1String("signed");
        const bool entered = signs || ending == QLatin1String("failed");
        QVERIFY2(placesHoldingThePin().isEmpty(), qPrintable(placesHoldingThePin().join('\n')));
        QTemporaryDir folder;
        const QString term = termPdf(folder.path());
        {
            signing::TAssinarWnd window(term);
            window.show();
            QVERIFY(child<QTreeWidget>(window, "TreeCertificados")->topLevelItemCount() > 0);
            if (signs) {
                QVERIFY(changeTokenPin(token_->label(), true));
            }
            ModalDriver driver;
            driver.expect([&](QWidget* dialog) {
                auto* field = dialog->findChild<QLineEdit*>();
                QVERIFY(field != nullptr);
                QCOMPARE(field->echoMode(), QLineEdit::Password);
                typePin(field);
                if (ending == QLatin1String("cancelled")) {
                    child<QDialogButtonBox>(*dialog, QString())
                        ->button(QDialogButtonBox::Cancel)
                        ->click();
                } else if (ending == QLatin1String("Escape")) {
                    QTest::keyClick(field, Qt::Key_Escape);
                } else if (ending == QLatin1String("closed")) {
                    dialog->close();
                } else {
                    QTest::keyClick(field, Qt::Key_Return);
                }
            });
            if (entered) {
                driver.expectBox();  // signed, or the PIN refused
            }
            QTest::mouseClick(child<QPushButton>(window, "ButtonAssinar"), Qt::LeftButton);
            QTRY_COMPARE(driver.pending(), 0);
            // At once, before anything else could take the memory it was in.
            const QStringList places = placesHoldingThePin();
            const QString told = driver.texts().value(0);
            if (signs) {
                QVERIFY(changeTokenPin(token_->label(), false));
                QVERIFY2(told.contains(QStringLiteral("assinado")), qPrintable(told));
            } else if (entered) {
                QVERIFY2(told.contains(QStringLiteral("PIN não está correto")), qPrintable(told));
            }
            QCOMPARE(QFileInfo::exists(folder.filePath(QStringLiteral("Termo - assinado.pdf"))),
                     signs);
            QVERIFY2(places.isEmpty(), qPrintable(places.join('\n')));
        }
    }

    // Once a document is signed, a request of the token's library for the
    // PIN gets no answer: the signing library's own answer (the PIN it was
    // given, again and again) does not stay behind.
    void noPinIsAnsweredAfterSigning() {
        QTemporaryDir folder;
        const QString term = termPdf(folder.path());
        {
            signing::TokenSession session;
            QByteArray pin(TestToken::kPin);
            session.sign(session.certificates().value(0), pin, term,
                         folder.filePath(QStringLiteral("assinado.pdf")));
        }
        PK11SlotInfo* slot = PK11_FindSlotByName(token_->label().toUtf8().constData());
        QVERIFY(slot != nullptr);
        const auto freeSlot = qScopeGuard([slot] { PK11_FreeSlot(slot); });
        PK11_Logout(slot);
        QByteArray offered(TestToken::kPin);
        QVERIFY(PK11_Authenticate(slot, PR_TRUE, offered.data()) != SECSuccess);
        QVERIFY(!PK11_IsLoggedIn(slot, nullptr));
    }
};

QTEST_MAIN(PinTest)
#include "PinTest.moc"
