/*
 * Checks PDFs against PDF/A-1b by running an external Java validator, and separately reads what a
 * PDF claims of itself through qpdf. For the check, preflightFaults numbers the files in a
 * temporary folder, gives the validator their list, and lets readReport turn its XML report into
 * faults by file name. The numbers then lead each fault back to the caller's path. Failures of the
 * run itself come back as lines of the same result, so an empty list means that each file was
 * answered for without a fault.
 */
#include "printing/tests/support/Preflight.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>

namespace printing::test {

namespace {

// Debian's PDFBox 2 (libpdfbox2-java) with what its validator needs on a
// current Java: the activation and JAXB interfaces.
QString classPath() {
    QStringList jars;
    for (const char* jar : {"preflight", "pdfbox2", "fontbox2", "xmpbox", "javax.activation",
                            "jaxb-api", "commons-logging"}) {
        jars << QStringLiteral("/usr/share/java/%1.jar").arg(QLatin1String(jar));
    }
    return jars.join(QLatin1Char(':'));
}

// Each file's faults, by the name it was given to the validator; a file it
// gave no answer for is missing.
QMap<QString, QStringList> readReport(QIODevice& report) {
    QMap<QString, QStringList> faults;
    QXmlStreamReader xml(&report);
    QString file;
    QString code;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            continue;
        }
        if (xml.name() == QLatin1String("preflight")) {
            file = xml.attributes().value(QLatin1String("name")).toString();
            // Indexing adds an empty entry, so a file without faults still counts as checked; a
            // missing entry means no answer.
            faults[file];
        } else if (xml.name() == QLatin1String("isValid")) {
            if (xml.readElementText() != QLatin1String("true")) {
                faults[file] << QStringLiteral("not valid");
            }
        } else if (xml.name() == QLatin1String("code")) {
            code = xml.readElementText();
        } else if (xml.name() == QLatin1String("details")) {
            // Relies on the code element coming before its details: code "2.4.3" and details "not
            // embedded" give "2.4.3 not embedded". simplified() keeps the fault on one line.
            faults[file] << code + QLatin1Char(' ') + xml.readElementText().simplified();
        }
    }
    if (xml.hasError()) {
        // A report cut short could pass a file off as faultless, so nothing of it is kept and each
        // path is then told as not checked.
        faults.clear();
    }
    return faults;
}

}  // namespace

QStringList preflightFaults(const QStringList& paths) {
    // Takes the links, the list and the report with it when the function returns; the PDFs the
    // links point to stay.
    QTemporaryDir dir;
    // The report names a file by its name alone: each goes to the validator
    // under a name of its own.
    QStringList list;
    for (qsizetype k = 0; k < paths.size(); ++k) {
        const QString link = dir.filePath(QStringLiteral("%1.pdf").arg(k));
        // The link lies in another folder, so a relative path would lead nowhere from there.
        QFile::link(QFileInfo(paths[k]).absoluteFilePath(), link);
        list << link;
    }
    const QString listFile = dir.filePath(QStringLiteral("files"));
    QFile listing(listFile);
    if (!listing.open(QIODevice::WriteOnly) || listing.write(list.join('\n').toUtf8()) < 0) {
        return {QStringLiteral("the list of files to check cannot be written")};
    }
    // Closing flushes the list to disk before the validator opens it.
    listing.close();

    QProcess validator;
    validator.setProcessChannelMode(QProcess::MergedChannels);
    validator.start(QStringLiteral("java"),
                    {QStringLiteral("-cp"), classPath(),
                     QStringLiteral("org.apache.pdfbox.preflight.Validator_A1b"),
                     QStringLiteral("xml"), QStringLiteral("group"), listFile});
    // Two minutes are for the whole list, not for one file.
    const bool ran = validator.waitForFinished(120000);
    const QString said = QString::fromLocal8Bit(validator.readAll());
    QFile report(listFile + QStringLiteral(".preflight.xml"));
    if (!ran || !report.open(QIODevice::ReadOnly)) {
        return {QStringLiteral("Preflight gave no report: ") + validator.errorString() +
                QLatin1Char(' ') + said};
    }
    const QMap<QString, QStringList> faults = readReport(report);
    QStringList told;
    for (qsizetype k = 0; k < paths.size(); ++k) {
        const QString name = QStringLiteral("%1.pdf").arg(k);
        if (!faults.contains(name)) {
            told << paths[k] + QStringLiteral(": not checked ") + said;
        }
        // value() gives an empty list for a missing name, so a file told as not checked gets no
        // second line here.
        for (const QString& fault : faults.value(name)) {
            told << paths[k] + QStringLiteral(": ") + fault;
        }
    }
    return told;
}

PdfAClaim readPdfAClaim(const QString& path) {
    QPDF pdf;
    pdf.processFile(qPrintable(path));
    PdfAClaim claim;
    claim.outputIntents = pdf.getRoot().hasKey("/OutputIntents");
    QPDFObjectHandle metadata = pdf.getRoot().getKey("/Metadata");
    if (metadata.isStream()) {
        // Undoes general compression such as Flate, so the claim can be searched as plain XML
        // text.
        const std::shared_ptr<Buffer> xmp = metadata.getStreamData(qpdf_dl_generalized);
        claim.metadata = QString::fromUtf8(reinterpret_cast<const char*>(xmp->getBuffer()),
                                           qsizetype(xmp->getSize()));
    }
    return claim;
}

}  // namespace printing::test
