/*
 * Finds what in a PDF's pages breaks PDF/A-1b, walking from each page's resources and contents
 * down through forms, images, fonts, patterns and shadings. One walker serves the whole document:
 * the dictionary checks and the parser callbacks set bits in the same fault set, and the ids of
 * indirect objects already entered are kept from page to page. Content streams are read for
 * operators and inline images, while what they draw with by name is judged in the resource
 * dictionaries, whether the contents use it or not. The bits are read out after the last page, so
 * a kind met many times is reported once.
 */
#include "printing/PdfAFaults.h"

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <bitset>
#include <set>
#include <string>
#include <vector>

namespace printing {

namespace {

// Forbidden has to stay the last enumerator: a kind added after it would lie beyond the bitset,
// and set() throws for such a position.
constexpr int kFaultKinds = int(PdfAFault::Forbidden) + 1;

bool isOneOf(const std::string& value, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (value == name) {
            return true;
        }
    }
    return false;
}

// qpdf gives names with their leading slash, so the lists carry it too. An object that is no name,
// such as the null of an absent key, matches nothing.
bool isName(QPDFObjectHandle object, std::initializer_list<const char*> names) {
    return object.isName() && isOneOf(object.getName(), names);
}

// A number that is not 1 (an alpha below 1).
bool isNotOne(QPDFObjectHandle object) {
    // An absent /CA or /ca comes as null, which is no number, so the default of 1 stands and no
    // fault follows; 0.5 gives true.
    return object.isNumber() && object.getNumericValue() != 1.0;
}

bool isTrue(QPDFObjectHandle object) {
    return object.isBool() && object.getBoolValue();
}

// What PDF 1.4 names, in a stream's dictionary and as an inline image
// abbreviates it, save LZW.
bool isAllowedFilter(QPDFObjectHandle filter) {
    // /LZWDecode and /LZW are both absent, so either is a fault wherever this list is asked, and
    // /JPXDecode fails the same way.
    return isName(filter, {"/FlateDecode", "/ASCIIHexDecode", "/ASCII85Decode", "/CCITTFaxDecode",
                           "/DCTDecode", "/JBIG2Decode", "/RunLengthDecode", "/Fl", "/AHx", "/A85",
                           "/CCF", "/DCT", "/RL"});
}

// What the file of sheets decodes and compresses again with Flate, as qpdf
// writes it with its streams compressed: a stream filtered by these alone
// reaches the file in Flate, whatever it was in the user's PDF.
bool isRecompressed(QPDFObjectHandle filter) {
    // /DCTDecode is not among them: such data stays as it is in the file, so a chain that holds it
    // is judged by isAllowedFilter instead.
    return isName(filter, {"/FlateDecode", "/LZWDecode", "/ASCII85Decode", "/ASCIIHexDecode"});
}

bool isRenderingIntent(QPDFObjectHandle intent) {
    return isName(intent,
                  {"/Perceptual", "/Saturation", "/AbsoluteColorimetric", "/RelativeColorimetric"});
}

// Walks a page's contents and everything they draw with, noting each fault.
class FaultFinder {
  public:
    QList<PdfAFault> faults() const {
        QList<PdfAFault> found;
        for (int k = 0; k < kFaultKinds; ++k) {
            if (found_[size_t(k)]) {
                found << PdfAFault(k);
            }
        }
        return found;
    }

    // A page as it is placed, a form XObject of its contents and resources
    // (its own group left off there): what it draws with, and its contents
    // read as one stream.
    void page(QPDFPageObjectHelper page) {
        // getAttribute also finds resources inherited from the page tree. With false it does not
        // give the page a copy of its own of a shared dictionary, so the document stays as it was
        // read.
        resources(page.getAttribute("/Resources", false));
        Operators operators(*this);
        try {
            page.parseContents(&operators);
        } catch (const std::exception&) {
            note(PdfAFault::Forbidden);  // what cannot be read cannot be vouched for
        }
    }

  private:
    void note(PdfAFault fault) { found_.set(size_t(fault)); }

    // Whether an object is seen for the first time; direct objects always
    // are.
    bool firstVisit(QPDFObjectHandle object) {
        // Asking marks the object, so ask only right before walking it. This also ends loops, such
        // as a form whose resources name the form itself: a loop in a PDF has to pass through an
        // indirect object, and that one is refused the second time.
        return !object.isIndirect() || seen_.insert(object.getObjGen()).second;
    }

    // Takes one filter or an array of them. Null, the filter of an uncompressed stream, passes.
    void filters(QPDFObjectHandle filter) {
        if (filter.isArray()) {
            for (QPDFObjectHandle each : filter.aitems()) {
                filters(each);
            }
        } else if (!filter.isNull() && !isAllowedFilter(filter)) {
            note(PdfAFault::Compression);
        }
    }

    // What every stream is held to: its filters as the file of sheets
    // writes them, and its data in the file.
    void stream(QPDFObjectHandle dictionary) {
        QPDFObjectHandle filter = dictionary.getKey("/Filter");
        const std::vector<QPDFObjectHandle> chain =
            filter.isArray() ? filter.getArrayAsVector() : std::vector<QPDFObjectHandle>{filter};
        // The whole chain has to be of the recompressed kind. [/ASCII85Decode /LZWDecode] is, and
        // passes; [/LZWDecode /DCTDecode] is not, so filters() sees each name and notes
        // Compression for the LZW.
        if (!std::all_of(chain.begin(), chain.end(), isRecompressed)) {
            filters(filter);
        }
        // /F points to a file outside the PDF that holds the data; the other two keys describe
        // that file's filters, and either of them alone counts as well.
        if (dictionary.hasKey("/F") || dictionary.hasKey("/FFilter") ||
            dictionary.hasKey("/FDecodeParms")) {
            note(PdfAFault::Forbidden);
        }
    }

    // /None is how a graphics state turns masking off, so it is no fault, and neither is an absent
    // entry.
    void softMask(QPDFObjectHandle mask) {
        if (!mask.isNull() && !isName(mask, {"/None"})) {
            note(PdfAFault::Transparency);
        }
    }

    // What an image and a form XObject are both held to.
    void xObjectDictionary(QPDFObjectHandle dictionary) {
        softMask(dictionary.getKey("/SMask"));
        if (dictionary.hasKey("/OPI") || dictionary.hasKey("/Ref") ||
            dictionary.hasKey("/Subtype2") || dictionary.hasKey("/PS")) {
            note(PdfAFault::Forbidden);
        }
    }

    // Follows a colour space down to the one it rests on: for [/Indexed /DeviceCMYK 255 ...]
    // element 1 is the name /DeviceCMYK, which notes CmykColour. Indexed and Pattern have their
    // base in element 1, Separation and DeviceN their alternate in element 2.
    void colourSpace(QPDFObjectHandle space) {
        if (space.isName()) {
            if (isName(space, {"/DeviceCMYK", "/CMYK"})) {
                note(PdfAFault::CmykColour);
            }
            return;
        }
        // The length test keeps element 1 in range below; [/Pattern] alone has no base to follow.
        // firstVisit comes last so that only an array about to be walked is marked.
        if (!space.isArray() || space.getArrayNItems() < 2 || !firstVisit(space)) {
            return;
        }
        const QPDFObjectHandle family = space.getArrayItem(0);
        if (isName(family, {"/ICCBased"})) {
            if (space.getArrayItem(1).isStream()) {
                stream(space.getArrayItem(1).getDict());
            }
        } else if (isName(family, {"/Indexed", "/I", "/Pattern"})) {
            colourSpace(space.getArrayItem(1));
        } else if (isName(family, {"/Separation"}) && space.getArrayNItems() > 2) {
            colourSpace(space.getArrayItem(2));
        } else if (isName(family, {"/DeviceN"}) && space.getArrayNItems() > 2) {
            colourSpace(space.getArrayItem(2));
        }
    }

    void image(QPDFObjectHandle picture) {
        QPDFObjectHandle dictionary = picture.getDict();
        stream(dictionary);
        xObjectDictionary(dictionary);
        // A nonzero value says that the opacity is encoded in the image data itself, where no
        // /SMask entry would show it.
        if (dictionary.getKey("/SMaskInData").isNumber() &&
            dictionary.getKey("/SMaskInData").getNumericValue() != 0) {
            note(PdfAFault::Transparency);
        }
        // /Intent is judged only when it is there, as isRenderingIntent is false for null and
        // would make every image without one a fault.
        if (dictionary.hasKey("/Alternates") || isTrue(dictionary.getKey("/Interpolate")) ||
            (dictionary.hasKey("/Intent") && !isRenderingIntent(dictionary.getKey("/Intent")))) {
            note(PdfAFault::Forbidden);
        }
        colourSpace(dictionary.getKey("/ColorSpace"));
        // A mask image is drawn in no colour of its own, but is a stream.
        QPDFObjectHandle mask = dictionary.getKey("/Mask");
        // /Mask may also be an array of colour keys, which is no stream and needs no check.
        if (mask.isStream() && firstVisit(mask)) {
            image(mask);
        }
    }

    void form(QPDFObjectHandle xObject) {
        QPDFObjectHandle dictionary = xObject.getDict();
        stream(dictionary);
        xObjectDictionary(dictionary);
        QPDFObjectHandle group = dictionary.getKey("/Group");
        // A group that does not say its kind counts as a transparency group. This is reached for
        // forms only; page() does not look at the page's own /Group.
        if (group.isDictionary() &&
            (group.getKey("/S").isNull() || isName(group.getKey("/S"), {"/Transparency"}))) {
            note(PdfAFault::Transparency);
        }
        resources(dictionary.getKey("/Resources"));
        contents(xObject);
    }

    // The contents may draw the same XObject under several names and on many pages; the first
    // meeting settles its faults for the document.
    void xObjectResource(QPDFObjectHandle object) {
        if (!object.isStream() || !firstVisit(object)) {
            return;
        }
        QPDFObjectHandle subtype = object.getDict().getKey("/Subtype");
        if (isName(subtype, {"/Image"})) {
            image(object);
        } else if (isName(subtype, {"/Form"})) {
            form(object);
        } else {
            note(PdfAFault::Forbidden);  // a PostScript XObject
        }
    }

    void extGState(QPDFObjectHandle state) {
        if (!state.isDictionary() || !firstVisit(state)) {
            return;
        }
        softMask(state.getKey("/SMask"));
        if (isNotOne(state.getKey("/CA")) || isNotOne(state.getKey("/ca"))) {
            note(PdfAFault::Transparency);
        }
        // /BM may be an array of modes in order of preference, of which the first is judged:
        // [/Multiply /Normal] is a fault, [/Normal /Multiply] is not. An empty array leaves an
        // uninitialized handle, which the next test drops before asking anything else of it.
        QPDFObjectHandle blend = state.getKey("/BM");
        if (blend.isArray()) {
            blend = blend.getArrayNItems() > 0 ? blend.getArrayItem(0) : QPDFObjectHandle();
        }
        if (blend.isInitialized() && !blend.isNull() &&
            !isName(blend, {"/Normal", "/Compatible"})) {
            note(PdfAFault::Transparency);
        }
        // /TR counts whatever it holds, /TR2 only when it is something other than /Default, which
        // keeps the device's own transfer function.
        if (state.hasKey("/TR") ||
            (state.hasKey("/TR2") && !isName(state.getKey("/TR2"), {"/Default"})) ||
            (state.hasKey("/RI") && !isRenderingIntent(state.getKey("/RI")))) {
            note(PdfAFault::Forbidden);
        }
        // A graphics state can select a font by an array of font and size. That font need not be
        // in any /Font resource, so it is walked from here too.
        QPDFObjectHandle font = state.getKey("/Font");
        if (font.isArray() && font.getArrayNItems() > 0) {
            this->font(font.getArrayItem(0));
        }
    }

    // Expects the dictionary that carries the descriptor: the font itself, or the descendant of a
    // Type0 font. The first program stream found under one of the three keys settles it. A font
    // without a descriptor, as a standard font may be, finds none and counts as unembedded.
    void fontProgram(QPDFObjectHandle font) {
        QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
        for (const char* key : {"/FontFile", "/FontFile2", "/FontFile3"}) {
            QPDFObjectHandle program =
                descriptor.isDictionary() ? descriptor.getKey(key) : QPDFObjectHandle::newNull();
            if (program.isStream()) {
                stream(program.getDict());
                return;
            }
        }
        note(PdfAFault::UnembeddedFont);
    }

    void font(QPDFObjectHandle font) {
        if (!font.isDictionary() || !firstVisit(font)) {
            return;
        }
        QPDFObjectHandle subtype = font.getKey("/Subtype");
        if (isName(subtype, {"/Type3"})) {
            // Its glyphs are drawn as contents are.
            resources(font.getKey("/Resources"));
            QPDFObjectHandle glyphs = font.getKey("/CharProcs");
            if (glyphs.isDictionary()) {
                for (auto& [name, glyph] : glyphs.ditems()) {
                    if (glyph.isStream() && firstVisit(glyph)) {
                        stream(glyph.getDict());
                        contents(glyph);
                    }
                }
            }
        } else if (isName(subtype, {"/Type0"})) {
            // A composite font has no descriptor of its own; it is its descendant, a single one in
            // an array, that holds the font program.
            QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
            if (descendants.isArray() && descendants.getArrayNItems() > 0) {
                fontProgram(descendants.getArrayItem(0));
            } else {
                note(PdfAFault::UnembeddedFont);
            }
        } else {
            fontProgram(font);
        }
    }

    void shading(QPDFObjectHandle shading) {
        if (!firstVisit(shading)) {
            return;
        }
        // Mesh shadings are streams and the others plain dictionaries; from here on both are read
        // through the dictionary alone.
        QPDFObjectHandle dictionary = shading.isStream() ? shading.getDict() : shading;
        if (shading.isStream()) {
            stream(dictionary);
        }
        if (dictionary.isDictionary()) {
            colourSpace(dictionary.getKey("/ColorSpace"));
        }
    }

    void pattern(QPDFObjectHandle pattern) {
        if (!firstVisit(pattern)) {
            return;
        }
        if (pattern.isStream()) {  // a tiling pattern, drawn as contents are
            stream(pattern.getDict());
            resources(pattern.getDict().getKey("/Resources"));
            contents(pattern);
        } else if (pattern.isDictionary()) {
            // A shading pattern may hold its shading and graphics state directly, where the page's
            // /Shading and /ExtGState resources do not list them.
            shading(pattern.getKey("/Shading"));
            extGState(pattern.getKey("/ExtGState"));
        }
    }

    void resources(QPDFObjectHandle resources) {
        if (!resources.isDictionary() || !firstVisit(resources)) {
            return;
        }
        // A kind the resources lack comes as null and is passed over. Entries are handed on
        // whatever their type, so each check has to sort out those it cannot use.
        const auto each = [&](const char* kind, auto check) {
            QPDFObjectHandle entries = resources.getKey(kind);
            if (entries.isDictionary()) {
                for (auto& [name, entry] : entries.ditems()) {
                    check(entry);
                }
            }
        };
        each("/ExtGState", [this](QPDFObjectHandle o) { extGState(o); });
        each("/ColorSpace", [this](QPDFObjectHandle o) { colourSpace(o); });
        each("/Pattern", [this](QPDFObjectHandle o) { pattern(o); });
        each("/Shading", [this](QPDFObjectHandle o) { shading(o); });
        each("/XObject", [this](QPDFObjectHandle o) { xObjectResource(o); });
        each("/Font", [this](QPDFObjectHandle o) { font(o); });
    }

    // The operators of a content stream that name what PDF/A-1b forbids;
    // what they draw with by name is checked in the resources.
    class Operators : public QPDFObjectHandle::ParserCallbacks {
      public:
        explicit Operators(FaultFinder& finder) : finder_(finder) {}
        // The parser delivers operands before their operator, so they are gathered until one
        // arrives and cleared once it is judged. For "0 0 0 1 k" four numbers are held when k
        // comes, and the fault is noted from the operator alone. Without the clearing, back()
        // could give an operand of an earlier operator.
        void handleObject(QPDFObjectHandle object) override {
            if (!object.isOperator()) {
                operands_.push_back(object);
                return;
            }
            const std::string op = object.getOperatorValue();
            if (op == "k" || op == "K") {
                finder_.note(PdfAFault::CmykColour);
            } else if (op == "cs" || op == "CS") {
                // Only a space named outright, such as /DeviceCMYK, can be a fault here. A name
                // defined in the resources matches no device space and passes, its entry being
                // judged there.
                if (!operands_.empty()) {
                    finder_.colourSpace(operands_.back());
                }
            } else if (op == "ri") {
                if (operands_.empty() || !isRenderingIntent(operands_.back())) {
                    finder_.note(PdfAFault::Forbidden);
                }
            } else if (op == "PS") {
                finder_.note(PdfAFault::Forbidden);
            } else if (op == "ID") {
                // BI, an operator itself, has emptied the list, so at ID it holds just the image's
                // pairs. The image data then comes as an operand and is dropped at EI.
                inlineImage();
            }
            operands_.clear();
        }
        void handleEOF() override {}

      private:
        // The dictionary of an inline image: the key and value pairs
        // between BI and ID.
        void inlineImage() {
            // The bound leaves off a last key without a value: of five operands, 0 to 3 are read
            // as two pairs and 4 is ignored.
            for (size_t k = 0; k + 1 < operands_.size(); k += 2) {
                const QPDFObjectHandle key = operands_[k];
                const QPDFObjectHandle value = operands_[k + 1];
                if (isName(key, {"/F", "/Filter"})) {
                    // The image data is part of the content stream and keeps its own filter when
                    // that stream is compressed again. So the exemption in stream() does not
                    // apply, and /LZW is a fault here.
                    finder_.filters(value);
                } else if (isName(key, {"/CS", "/ColorSpace"})) {
                    finder_.colourSpace(value);
                } else if (isName(key, {"/I", "/Interpolate"}) && isTrue(value)) {
                    finder_.note(PdfAFault::Forbidden);
                } else if (isName(key, {"/Intent"}) && !isRenderingIntent(value)) {
                    finder_.note(PdfAFault::Forbidden);
                }
            }
        }

        FaultFinder& finder_;
        std::vector<QPDFObjectHandle> operands_;
    };

    // Reads the operators only; callers check the stream's dictionary and resources themselves.
    // Faults noted before a parse error stay, and Forbidden joins them.
    void contents(QPDFObjectHandle stream) {
        Operators operators(*this);
        try {
            stream.parseAsContents(&operators);
        } catch (const std::exception&) {
            note(PdfAFault::Forbidden);  // what cannot be read cannot be vouched for
        }
    }

    // Object ids are unique within one PDF only, so a finder must not be used for a second
    // document: equal ids there would be skipped unread.
    std::set<QPDFObjGen> seen_;
    std::bitset<kFaultKinds> found_;
};

}  // namespace

// Walks only what a placed page takes along, its contents and resources. Annotations and whatever
// else hangs from the page or the catalog are not looked at.
QList<PdfAFault> faultsOf(const PdfDocument& document) {
    FaultFinder finder;
    for (int k = 0; k < document.pageCount(); ++k) {
        finder.page(QPDFPageObjectHelper(document.pageObject(k)));
    }
    return finder.faults();
}

}  // namespace printing
